#pragma once
// Lets an action map's worker run exactly one round on the virtual clock: it
// waits until the worker has started a wait that seen has not yet ended,
// moves the clock to that wait's end and returns once the worker waits again.
#include <cstdint>
#include <thread>

#include "platform/sys/Clock.h"
#include "plugins/actmap/QVActionMapCtrl.h"

inline void runOneRound(QVActionMapCtrl& map, uint32_t& seen) {
    while (map.sleeps() <= seen) std::this_thread::yield();
    seen = map.sleeps();
    const int32_t ahead = static_cast<int32_t>(map.wakeAt() - plat::Clock::now());
    plat::Clock::advance(ahead > 0 ? static_cast<uint32_t>(ahead) : 1);
    while (map.sleeps() <= seen) std::this_thread::yield();
}
