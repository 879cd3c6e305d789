#pragma once
// One trace line for a failure inside the window layer, through the platform's
// one trace sink (platform/sys/Trace.h).
#include <string>

#include "platform/Api.h"
#include "platform/sys/Trace.h"

namespace plat {

inline void setUiTraceSink(TraceSink sink) { setTraceSink(sink); }
PLAT_API void uiTrace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
