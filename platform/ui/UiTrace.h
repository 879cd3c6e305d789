#pragma once
// One trace line for a failure inside the window layer. The program may route
// the lines into its trace log; by default they go to standard error.
#include <string>

#include "platform/Api.h"

namespace plat {

using TraceSink = void (*)(const std::string& line);

PLAT_API void setUiTraceSink(TraceSink sink);
PLAT_API void uiTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
