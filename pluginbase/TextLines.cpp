#include "pluginbase/TextLines.h"

#include <algorithm>
#include <string_view>

#include "platform/text/Cp932.h"
#include "pluginbase/NumberHelpers.h"

namespace {

// Whole characters only: a tag never starts on a trail byte.
void replaceTag(std::wstring& text, std::wstring_view tag) {
    for (size_t at = 0; (at = text.find(tag, at)) != std::wstring::npos; ++at)
        text.replace(at, tag.size(), 1, L'\n');
}

}  // namespace

std::vector<std::string> splitBreakLines(const std::string& text, bool square) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::wstring wide = plat::text::toWide(text);
    replaceTag(wide, L"<BR>");
    if (square) replaceTag(wide, L"[BR]");
    size_t start = 0;
    for (;;) {
        const size_t end = wide.find(L'\n', start);
        std::wstring_view line(wide.data() + start,
                               (end == std::wstring::npos ? wide.size() : end) - start);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.push_back(plat::text::fromWide(line));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return lines;
}

void drawTextLines(plat::DeviceContext& dc, const std::vector<std::string>& lines, int x, int y,
                   int width, int fontHeight, uint32_t format) {
    // In 64 bits, so that no height or origin overflows a band.
    const int64_t h = fontHeight;
    const int64_t step = (12 * h + 10) / 10;
    int64_t top = y;
    for (const std::string& line : lines) {
        plat::Rect band{clampFar(x), clampFar(top), clampFar(int64_t{width} - x),
                        clampFar(top + h * 3 / 2)};
        dc.drawText(line, band, format);
        top += step;
    }
}
