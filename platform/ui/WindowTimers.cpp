#include "platform/ui/WindowTimers.h"

#include <algorithm>

#include "platform/sys/Clock.h"
#include "platform/ui/DueOrder.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/Window.h"

namespace plat {

uintptr_t WindowTimers::set(HWND hwnd, uintptr_t id, uint32_t ms) {
    UiContext* ui = uiContext();
    if (!ui || !ui->windows.node(hwnd)) return 0;
    const uint32_t period = ms < kMinimumMs ? kMinimumMs : ms;
    kill(hwnd, id);
    entries_.push_back({hwnd, id, period, Clock::now() + period, nextSeq_++});
    return id ? id : 1;
}

bool WindowTimers::kill(HWND hwnd, uintptr_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.hwnd == hwnd && e.id == id; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void WindowTimers::killAll(HWND hwnd) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.hwnd == hwnd; }),
                   entries_.end());
}

int WindowTimers::fireDue() {
    const uint32_t now = Clock::now();
    const std::vector<Entry> due = dueInOrder(entries_, now);
    int fired = 0;
    for (const Entry& d : due) {
        // A handler may have killed or restarted this timer meanwhile.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            return e.hwnd == d.hwnd && e.id == d.id && e.seq == d.seq;
        });
        if (it == entries_.end()) continue;
        it->due = now + it->period;
        UiContext* ui = uiContext();
        WindowNode* n = ui ? ui->windows.node(d.hwnd) : nullptr;
        if (!n) continue;
        n->object->windowProc(WM_TIMER, d.id, 0);
        ++fired;
    }
    return fired;
}

bool WindowTimers::nextDue(uint32_t& ms) const {
    if (entries_.empty()) return false;
    const uint32_t now = Clock::now();
    uint32_t best = 0xFFFFFFFFu;
    for (const Entry& e : entries_) {
        uint32_t wait = msUntilDue(e.due, now);
        if (wait < best) best = wait;
    }
    ms = best;
    return true;
}

}  // namespace plat
