#pragma once
// Threads as the system's code sees them: a numeric id per thread, and worker
// threads started with a plain function.
#include <cstdint>

#include "platform/Api.h"

namespace plat {

// The calling thread's system-wide id.
PLAT_API uint32_t currentThreadId();

}  // namespace plat
