#pragma once
// Window timers. A due timer delivers one WM_TIMER per pump however far it fell
// behind, and its next due time counts from the moment it fired; timers due
// together fire in due-time order, then in the order they were set.
#include <cstdint>
#include <vector>

#include "platform/ui/Types.h"

namespace plat {

class WindowTimers {
public:
    // The desktop's shortest window timer period.
    static constexpr uint32_t kMinimumMs = 10;

    uintptr_t set(HWND hwnd, uintptr_t id, uint32_t ms);
    bool kill(HWND hwnd, uintptr_t id);
    void killAll(HWND hwnd);
    // Delivers WM_TIMER for each timer due now; answers how many fired.
    int fireDue();
    // Milliseconds until the next timer is due (0 when one is due), or false when none runs.
    bool nextDue(uint32_t& ms) const;

private:
    struct Entry {
        HWND hwnd;
        uintptr_t id;
        uint32_t period;
        uint32_t due;
        uint64_t seq;
    };
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 0;
};

}  // namespace plat
