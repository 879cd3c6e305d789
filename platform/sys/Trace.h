#pragma once
// Trace lines from the platform layer: failures inside it, and names it
// refused for the program or a plug-in. One sink per process, which the
// program routes into its trace log, so a plug-in's lines reach that log too;
// without a sink the lines go to standard error.
#include <string>

#include "platform/Api.h"

namespace plat {

using TraceSink = void (*)(const std::string& line);

PLAT_API void setTraceSink(TraceSink sink);
PLAT_API void traceLine(const std::string& line);

}  // namespace plat
