#include "platform/ui/MultimediaTimers.h"

#include <algorithm>

#include "platform/ui/DueOrder.h"

namespace plat {
namespace {

// The timer thread re-reads the clock at least this often, so a switch
// between the real and the virtual clock is noticed.
constexpr uint32_t kIdleWakeMs = 50;

}  // namespace

MultimediaTimers& MultimediaTimers::instance() {
    // Never destroyed: its thread may be inside a callback while the program exits.
    static MultimediaTimers* timers = new MultimediaTimers;
    return *timers;
}

MultimediaTimers::MultimediaTimers() {
    Clock::setAdvanceHook(this);
}

uint32_t MultimediaTimers::start(uint32_t delay, TimerCallback callback, uintptr_t user,
                                 bool periodic) {
    if (delay == 0 || !callback) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    entries_.push_back({id, delay, callback, user, periodic, Clock::now() + delay, nextSeq_++});
    if (!threadStarted_ && !Clock::isVirtual()) {
        threadStarted_ = true;
        std::thread([this] { threadMain(); }).detach();
    }
    changed_.notify_all();
    return id;
}

bool MultimediaTimers::kill(uint32_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    const bool found = it != entries_.end();
    if (found) entries_.erase(it);
    if (running_ == id && runningThread_ != std::this_thread::get_id())
        callbackDone_.wait(lock, [&] { return running_ != id; });
    changed_.notify_all();
    return found;
}

bool MultimediaTimers::nextDue(uint32_t now, uint32_t limit, uint32_t& offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool any = false;
    for (const Entry& e : entries_) {
        uint32_t wait = msUntilDue(e.due, now);
        if (wait <= limit && (!any || wait < offset)) {
            offset = wait;
            any = true;
        }
    }
    return any;
}

void MultimediaTimers::fireDue(uint32_t now) {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::vector<Entry> due = dueInOrder(entries_, now);
    for (const Entry& d : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.id == d.id; });
        if (it == entries_.end()) continue;  // killed by an earlier callback
        if (it->periodic) {
            uint32_t next = it->due + it->delay;
            // Behind by a whole period: fire once now, not a backlog.
            it->due = isDueAt(next, now) ? now + it->delay : next;
        } else {
            entries_.erase(it);
        }
        running_ = d.id;
        runningThread_ = std::this_thread::get_id();
        lock.unlock();
        d.callback(d.id, 0, d.user, 0, 0);
        lock.lock();
        running_ = 0;
        callbackDone_.notify_all();
    }
}

void MultimediaTimers::threadMain() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            uint32_t wait = kIdleWakeMs;
            if (!Clock::isVirtual()) {
                const uint32_t now = Clock::now();
                for (const Entry& e : entries_) {
                    uint32_t w = msUntilDue(e.due, now);
                    if (w < wait) wait = w;
                }
            }
            if (wait > 0) changed_.wait_for(lock, std::chrono::milliseconds(wait));
        }
        // On the virtual clock the advancing thread fires the timers.
        if (!Clock::isVirtual()) fireDue(Clock::now());
    }
}

uint32_t timeSetEvent(uint32_t delay, uint32_t, TimerCallback callback, uintptr_t user,
                      uint32_t flags) {
    return MultimediaTimers::instance().start(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

uint32_t timeKillEvent(uint32_t id) {
    return MultimediaTimers::instance().kill(id) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

uint32_t timeBeginPeriod(uint32_t) {
    return TIMERR_NOERROR;
}
uint32_t timeEndPeriod(uint32_t) {
    return TIMERR_NOERROR;
}

}  // namespace plat
