#pragma once
// The numeric thread id that trace lines carry. Threads, locks and interlocked
// counters themselves are the standard library's.
#include <cstdint>

#include "platform/Api.h"

namespace plat {

// The calling thread's system-wide id.
PLAT_API uint32_t currentThreadId();

}  // namespace plat
