#include "platform/sys/Timing.h"

#include <thread>

#include "platform/sys/Clock.h"

namespace plat {
namespace {

// Advances notify without holding the waiter's lock, so a notification may slip
// in between the check and the wait; a short real-time re-check covers that.
constexpr auto kRecheck = std::chrono::milliseconds(5);

}  // namespace

void sleepFor(uint32_t ms) {
    if (!Clock::isVirtual()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    if (Clock::isDriverThread()) {
        Clock::advance(ms);
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock<std::mutex> lock(m);
    waitFor(lock, cv, ms, [] { return false; });
}

bool waitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, uint32_t ms,
             const std::function<bool()>& ready) {
    const uint32_t start = Clock::now();
    if (!Clock::isVirtual()) {
        if (ms == INFINITE) {
            cv.wait(lock, ready);
            return true;
        }
        // Real time is re-read from the clock so that every wait agrees with it.
        while (!ready()) {
            const uint32_t spent = Clock::now() - start;
            if (spent >= ms) return false;
            cv.wait_for(lock, std::chrono::milliseconds(ms - spent));
        }
        return true;
    }
    if (Clock::isDriverThread()) {
        // Nobody else moves this clock: the wait takes its whole time at once.
        if (ready()) return true;
        if (ms == INFINITE) {
            cv.wait(lock, ready);
            return true;
        }
        // Timers fired by the advance may need the caller's lock.
        lock.unlock();
        Clock::advance(ms);
        lock.lock();
        return ready();
    }
    Clock::addWaiter(&cv);
    bool result = false;
    for (;;) {
        if (ready()) {
            result = true;
            break;
        }
        if (ms != INFINITE && Clock::now() - start >= ms) break;
        cv.wait_for(lock, kRecheck);
    }
    Clock::removeWaiter(&cv);
    return result;
}

}  // namespace plat
