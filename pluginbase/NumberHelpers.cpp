#include "pluginbase/NumberHelpers.h"

#include <algorithm>

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

uint32_t readUnsigned(const char* s, int base) {
    while (isBlank(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && digitValue(s[2]) >= 0) s += 2;
    uint64_t value = 0;
    for (int d; (d = digitValue(*s)) >= 0 && d < base; ++s) {
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (value > UINT32_MAX) return UINT32_MAX;
    }
    const uint32_t magnitude = static_cast<uint32_t>(value);
    return negative ? 0u - magnitude : magnitude;
}

}  // namespace

uint32_t parseNumber(const char* text) {
    if (!text) return 0;
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return readUnsigned(text, hex ? 16 : 10);
}

bool appendIntRange(int a, int b, std::vector<int32_t>& out) {
    // Counted in 64 bits: a range that ends at INT_MAX must not wrap around.
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    for (int64_t i = low; i <= high; ++i) out.push_back(static_cast<int32_t>(i));
    return !out.empty();
}
