#include "platform/text/Format.h"

#include <cstdio>

namespace plat {

std::string vformat(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

std::string vformatBounded(size_t max, const char* fmt, va_list args) {
    std::string out(max + 1, '\0');
    const int n = std::vsnprintf(out.data(), out.size(), fmt, args);
    if (n < 0) return {};
    out.resize(static_cast<size_t>(n) < max ? static_cast<size_t>(n) : max);
    return out;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

}  // namespace plat
