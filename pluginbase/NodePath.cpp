#include "pluginbase/NodePath.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/Cp932.h"

namespace {

struct Element {
    std::wstring_view name;
    int64_t index = 0;
};

wchar_t foldAscii(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

// Reads the index the way the C library's integer conversion would, from at
// most 15 characters, which keeps it well inside 64 bits.
int64_t readIndex(std::wstring_view text) {
    text = text.substr(0, 15);
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10 + (text[i] - L'0');
    return negative ? -value : value;
}

Element readElement(std::wstring_view element) {
    const size_t open = element.find(L'[');
    const size_t close = open == std::wstring_view::npos ? open : element.find(L']', open + 1);
    if (close == std::wstring_view::npos) return {element, 0};
    return {element.substr(0, open), readIndex(element.substr(open + 1, close - open - 1))};
}

}  // namespace

bool compareNodePath(const char* a, const char* b) {
    const std::wstring wa = plat::text::toWide(a ? a : "");
    const std::wstring wb = plat::text::toWide(b ? b : "");
    std::wstring_view restA = wa;
    std::wstring_view restB = wb;
    for (;;) {
        const size_t slashA = restA.find(L'/');
        const size_t slashB = restB.find(L'/');
        const Element ea = readElement(restA.substr(0, slashA));
        const Element eb = readElement(restB.substr(0, slashB));
        if (!sameName(ea.name, eb.name) || ea.index != eb.index) return false;
        if (slashA == std::wstring_view::npos || slashB == std::wstring_view::npos) return true;
        restA.remove_prefix(slashA + 1);
        restB.remove_prefix(slashB + 1);
    }
}
