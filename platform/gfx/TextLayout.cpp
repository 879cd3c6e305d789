#include "platform/gfx/TextLayout.h"

#include "platform/gfx/TextFlags.h"

namespace plat {
namespace {

constexpr wchar_t kEllipsis[] = L"...";

bool isBreakableWide(wchar_t c) {
    return c >= 0x80;
}

}  // namespace

TextLayout::TextLayout(const Font& font, uint32_t format, int maxWidth)
    : m_font(font), m_format(format), m_maxWidth(maxWidth) {}

int TextLayout::width(const std::wstring& s) const {
    if (!(m_format & DT_EXPANDTABS)) return m_font.textWidth(s);
    const int tab = 8 * m_font.metrics().tmAveCharWidth;
    int w = 0;
    for (wchar_t c : s)
        w = (c == L'\t' && tab > 0) ? (w / tab + 1) * tab : w + m_font.glyph(c).advance;
    return w;
}

void TextLayout::addLine(std::vector<TextLine>& out, std::wstring text, int underline) const {
    TextLine line{std::move(text), 0, underline};
    line.width = width(line.text);
    if ((m_format & DT_END_ELLIPSIS) && line.width > m_maxWidth) {
        // Cut characters from the end until the rest and the ellipsis fit.
        while (!line.text.empty() && width(line.text + kEllipsis) > m_maxWidth)
            line.text.pop_back();
        line.text += kEllipsis;
        line.width = width(line.text);
        if (line.underline >= static_cast<int>(line.text.size()) - 3) line.underline = -1;
    }
    out.push_back(std::move(line));
}

// Greedy word wrap: breaks at spaces and between double-byte characters; a
// word wider than the line stays whole, as the desktop leaves it.
void TextLayout::wrap(std::vector<TextLine>& out, const std::wstring& para, int underline) const {
    size_t start = 0;
    while (true) {
        size_t pos = start, lastBreak = std::wstring::npos;
        while (pos < para.size()) {
            // The end of the unit that starts at pos.
            size_t end = pos + 1;
            if (!isBreakableWide(para[pos]) && para[pos] != L' ')
                while (end < para.size() && !isBreakableWide(para[end]) && para[end] != L' ') ++end;
            if (pos > start && width(para.substr(start, end - start)) > m_maxWidth &&
                para[pos] != L' ') {
                lastBreak = pos;
                break;
            }
            pos = end;
        }
        if (lastBreak == std::wstring::npos) {
            const int u =
                underline >= static_cast<int>(start) ? underline - static_cast<int>(start) : -1;
            addLine(out, para.substr(start), u);
            return;
        }
        size_t lineEnd = lastBreak;
        while (lineEnd > start && para[lineEnd - 1] == L' ') --lineEnd;
        const int u =
            (underline >= static_cast<int>(start) && underline < static_cast<int>(lineEnd))
                ? underline - static_cast<int>(start)
                : -1;
        addLine(out, para.substr(start, lineEnd - start), u);
        start = lastBreak;
        while (start < para.size() && para[start] == L' ') ++start;
        if (start >= para.size()) return;
    }
}

std::vector<TextLine> TextLayout::layout(const std::wstring& input) const {
    // Prefix: "&x" underlines x, "&&" is one "&".
    std::wstring text;
    int underline = -1;
    for (size_t i = 0; i < input.size(); ++i) {
        if (!(m_format & DT_NOPREFIX) && input[i] == L'&' && i + 1 < input.size()) {
            ++i;
            if (input[i] != L'&') underline = static_cast<int>(text.size());
        }
        text += input[i];
    }
    std::vector<TextLine> out;
    if (text.empty()) return out;
    if (m_format & DT_SINGLELINE) {
        // Line ends are left out, so the marked character moves left by as
        // many as stand before it.
        std::wstring one;
        int u = -1;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\r' || text[i] == L'\n') continue;
            if (static_cast<int>(i) == underline) u = static_cast<int>(one.size());
            one += text[i];
        }
        addLine(out, std::move(one), u);
        return out;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
        std::wstring para = text.substr(start, end - start);
        const int u = (underline >= static_cast<int>(start) && underline < static_cast<int>(end))
                          ? underline - static_cast<int>(start)
                          : -1;
        if (m_format & DT_WORDBREAK)
            wrap(out, para, u);
        else
            addLine(out, std::move(para), u);
        if (end >= text.size()) break;
        // "\r\n" is one line end.
        start =
            end + ((text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ? 2 : 1);
        if (start >= text.size()) break;
    }
    return out;
}

}  // namespace plat
