#pragma once
// The one printf-style formatter. The format is checked at compile time; outside
// text is passed as an argument ("%s"), never as the format.
#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/Api.h"

namespace plat {

PLAT_API std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
PLAT_API std::string vformat(const char* fmt, va_list args) __attribute__((format(printf, 1, 0)));
// At most max bytes of the output, never allocating more (a byte cut may split
// a double-byte character; the caller trims that when it matters).
PLAT_API std::string vformatBounded(size_t max, const char* fmt, va_list args)
    __attribute__((format(printf, 2, 0)));

}  // namespace plat
