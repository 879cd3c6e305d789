#include "platform/ui/MultimediaTimers.h"

#include <pthread.h>

#include <algorithm>

#include "platform/ui/DueOrder.h"

namespace plat {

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
    startThread();
    changed_.notify_all();
    return id;
}

void MultimediaTimers::startThread() {
    if (threadStarted_ || Clock::isVirtual()) return;
    threadStarted_ = true;
    std::thread([this] { threadMain(); }).detach();
}

void MultimediaTimers::clockSwitched() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Timers started on the virtual clock run on once real time takes over.
    if (!entries_.empty()) startThread();
    changed_.notify_all();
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

uint32_t MultimediaTimers::sleepForLocked(uint32_t now) const {
    // On the virtual clock the advancing thread fires the timers.
    if (Clock::isVirtual()) return kForever;
    uint32_t wait = kForever;
    for (const Entry& e : entries_) wait = std::min(wait, msUntilDue(e.due, now));
    return wait;
}

uint32_t MultimediaTimers::sleepFor(uint32_t now) {
    std::lock_guard<std::mutex> lock(mutex_);
    return sleepForLocked(now);
}

void MultimediaTimers::threadMain() {
    // Named for profilers and for the frame benchmark, which counts its wake-ups.
    pthread_setname_np(pthread_self(), "qv-timers");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const uint32_t wait = sleepForLocked(Clock::now());
        if (wait > 0) {
            // Every start, kill and switch of the clock notifies, so a sleep
            // without end misses nothing.
            if (wait == kForever)
                changed_.wait(lock);
            else
                changed_.wait_for(lock, std::chrono::milliseconds(wait));
            continue;
        }
        lock.unlock();
        fireDue(Clock::now());
        lock.lock();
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
