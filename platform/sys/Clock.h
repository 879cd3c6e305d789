#pragma once
// Every timing in the system reads this clock: milliseconds in the style of the
// desktop's multimedia time, wrapping at 2^32. The headless backend switches it
// to a virtual clock that only moves when a test advances it.
#include <condition_variable>
#include <cstdint>

#include "platform/Api.h"

namespace plat {

// Lets timers that run off the clock itself (the multimedia timers) fire at
// each due moment while the virtual clock is advanced past it.
class PLAT_API ClockAdvanceHook {
public:
    virtual ~ClockAdvanceHook() = default;
    // The earliest due time no more than `limit` ms after now, as an offset; false when none.
    virtual bool nextDue(uint32_t now, uint32_t limit, uint32_t& offset) = 0;
    virtual void fireDue(uint32_t now) = 0;
    // The clock has switched between real and virtual time.
    virtual void clockSwitched() {}
};

class PLAT_API Clock {
public:
    static uint32_t now();
    static bool isVirtual();
    // Switches to the virtual clock, starting at start ms; false returns to real time.
    // The thread that switches it on drives it (see isDriverThread).
    static void setVirtual(bool on, uint32_t start = 0);
    // Moves the virtual clock forward; ignored on the real clock. Stops at every
    // due moment of the advance hook on the way, then wakes the timed waits.
    static void advance(uint32_t ms);
    // True on the thread that switched the virtual clock on.
    static bool isDriverThread();

    static void setAdvanceHook(ClockAdvanceHook* hook);
    // Timed waits on the virtual clock register their condition variable so
    // that an advance wakes them.
    static void addWaiter(std::condition_variable* cv);
    static void removeWaiter(std::condition_variable* cv);
    // Timed waits now blocked on the virtual clock (lets a test see that a
    // worker has started waiting before it advances).
    static int waiterCount();
};

inline uint32_t timeGetTime() {
    return Clock::now();
}

}  // namespace plat
