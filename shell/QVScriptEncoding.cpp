#include "shell/QVScriptEncoding.h"

#include <cstdint>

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
    int line = 1;
    for (size_t start = 0; start < script.size(); ++line) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view text = script.substr(start, end - start);
        if (isUtf8BeyondAscii(text)) return line;
        start = end + 1;
    }
    return 0;
}
