#pragma once
// Sleeps and timed waits measured on plat::Clock. On the virtual clock a wait
// ends only when the clock has been advanced far enough (or its condition
// holds), so worker threads follow the time a test drives. A sleep on the
// thread that drives the virtual clock advances the clock itself, since
// nothing else would ever move it; a timed wait there takes its whole time at once.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/Api.h"

namespace plat {

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

PLAT_API void sleepFor(uint32_t ms);

// Waits on cv (with lock held) until ready() is true or ms have passed on the
// clock; answers ready(). INFINITE waits without a time limit.
PLAT_API bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t ms,
                      const std::function<bool()>& ready);

}  // namespace plat
