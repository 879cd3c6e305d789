#pragma once
// Every timing in the system reads this clock: milliseconds in the style of the
// desktop's multimedia time, wrapping at 2^32. The headless backend switches it
// to a virtual clock that only moves when a test advances it.
#include <cstdint>

#include "platform/Api.h"

namespace plat {

class PLAT_API Clock {
public:
    static uint32_t now();
    static bool isVirtual();
    // Switches to the virtual clock, starting at start ms; false returns to real time.
    static void setVirtual(bool on, uint32_t start = 0);
    // Moves the virtual clock forward; ignored on the real clock.
    static void advance(uint32_t ms);
};

inline uint32_t timeGetTime() { return Clock::now(); }

}  // namespace plat
