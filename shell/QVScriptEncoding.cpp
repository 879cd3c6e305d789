#include "shell/QVScriptEncoding.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/Cp932.h"

namespace {

// Valid UTF-8 (shortest forms, no surrogates) holding a character beyond ASCII.
bool isUtf8BeyondAscii(std::string_view s) {
    bool beyond = false;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = cp << 6 | (t & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        beyond = true;
        i += n;
    }
    return beyond;
}

}  // namespace

int firstUtf8Line(std::string_view script) {
    if (script.substr(0, 3) == "\xEF\xBB\xBF") return 1;
    // Only bytes from 0x80 up can tell, and the ASCII before them on their
    // line changes nothing: the scan goes from the first such byte of a line
    // to the line's end, passing over ASCII eight bytes at a time, and counts
    // lines only for the answer.
    for (size_t high = plat::text::findHighOr(script, {}); high != std::string_view::npos;) {
        size_t end = script.find('\n', high);
        if (end == std::string_view::npos) end = script.size();
        if (isUtf8BeyondAscii(script.substr(high, end - high)))
            return 1 + static_cast<int>(std::count(script.begin(), script.begin() + high, '\n'));
        if (end == script.size()) break;
        high = plat::text::findHighOr(script, {}, end + 1);
    }
    return 0;
}
