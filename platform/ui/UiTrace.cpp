#include "platform/ui/UiTrace.h"

#include <cstdarg>

#include "platform/text/Format.h"

namespace plat {

void uiTrace(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    traceLine(line);
}

}  // namespace plat
