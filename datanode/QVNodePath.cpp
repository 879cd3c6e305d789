#include "datanode/QVNodePath.h"

#include <climits>

namespace {

bool isBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Leading blanks, an optional sign, then digits; stops at the first other
// character, saturating instead of overflowing.
long parsePosition(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        int digit = text[i] - L'0';
        if (value > (LONG_MAX - digit) / 10) {
            value = LONG_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

wchar_t foldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c - L'A' + L'a') : c; }

}  // namespace

QVNodePath::QVNodePath(std::wstring_view path) {
    std::wstring_view segment = path;
    size_t slash = path.find(L'/');
    if (slash != std::wstring_view::npos) {
        segment = path.substr(0, slash);
        rest_ = path.substr(slash + 1);
    }
    name_ = segment;
    size_t open = segment.rfind(L'[');
    size_t close = segment.rfind(L']');
    if (open == std::wstring_view::npos || close == std::wstring_view::npos) return;
    name_ = segment.substr(0, open);
    if (close <= open + 1) return;  // "name[]", or "]" before "["
    std::wstring_view inner = segment.substr(open + 1, close - open - 1);
    if (inner.front() == L'%') {
        kind_ = Kind::Key;
        keyText_ = inner.substr(1);
    } else {
        kind_ = Kind::Position;
        position_ = parsePosition(inner);
    }
}

std::wstring QVNodePath::foldName(std::wstring_view name) {
    std::wstring out(name);
    for (wchar_t& c : out) c = foldAscii(c);
    return out;
}

bool QVNodePath::namesMatch(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}
