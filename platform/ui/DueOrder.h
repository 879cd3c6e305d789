#pragma once
// The firing order shared by window timers and multimedia timers: earlier due
// first, then the one started first. Due times wrap at 2^32, so they are
// compared by how far each lies behind now.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat {

inline bool isDueAt(uint32_t due, uint32_t now) {
    return static_cast<int32_t>(now - due) >= 0;
}
inline uint32_t msUntilDue(uint32_t due, uint32_t now) {
    return isDueAt(due, now) ? 0 : due - now;
}

// Entries have `due` (uint32_t) and `seq` (creation order); answers the due
// ones in firing order.
template <typename Entry>
std::vector<Entry> dueInOrder(const std::vector<Entry>& entries, uint32_t now) {
    std::vector<Entry> due;
    for (const Entry& e : entries)
        if (isDueAt(e.due, now)) due.push_back(e);
    std::stable_sort(due.begin(), due.end(), [now](const Entry& a, const Entry& b) {
        const uint32_t lateA = now - a.due, lateB = now - b.due;
        if (lateA != lateB) return lateA > lateB;
        return a.seq < b.seq;
    });
    return due;
}

}  // namespace plat
