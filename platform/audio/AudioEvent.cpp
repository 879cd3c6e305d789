#include "platform/audio/AudioEvent.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/sys/Timing.h"

namespace plat {
namespace {

// One lock for every event, so a wait on several sees them all at once;
// events are few and rarely set.
std::mutex& eventMutex() {
    static std::mutex m;
    return m;
}

// A blocked wait, listed under the lock while it lasts: a set wakes only the
// waits on its own event, not every refill thread of the program.
struct Waiter {
    std::condition_variable cv;
    AudioEvent* const* events;
    int count;
};

std::vector<Waiter*>& waiters() {
    static std::vector<Waiter*> list;
    return list;
}

}  // namespace

AudioEvent::AudioEvent(bool manualReset, bool initiallySet)
    : manualReset_(manualReset), set_(initiallySet) {}

void AudioEvent::set() {
    std::lock_guard<std::mutex> lock(eventMutex());
    set_ = true;
    // Notified under the lock: a wait that ends takes its condition with it.
    for (Waiter* w : waiters())
        if (std::find(w->events, w->events + w->count, this) != w->events + w->count)
            w->cv.notify_one();
}

void AudioEvent::reset() {
    std::lock_guard<std::mutex> lock(eventMutex());
    set_ = false;
}

bool AudioEvent::wait(uint32_t ms) {
    AudioEvent* self = this;
    return waitAny(&self, 1, ms) == 0;
}

int AudioEvent::waitAny(AudioEvent* const* events, int count, uint32_t ms) {
    return waitAnyWatched(events, count, ms, nullptr);
}

int AudioEvent::waitAnyWatched(AudioEvent* const* events, int count, uint32_t ms, bool* idle) {
    if (!events || count <= 0) return -1;
    int found = -1;
    // Always called with the lock held, so the idle flag changes together
    // with what the wait sees.
    auto ready = [&] {
        for (int i = 0; i < count; ++i) {
            if (events[i] && events[i]->set_) {
                found = i;
                if (idle) *idle = false;
                return true;
            }
        }
        if (idle) *idle = true;
        return false;
    };
    std::unique_lock<std::mutex> lock(eventMutex());
    Waiter self{{}, events, count};
    waiters().push_back(&self);
    bool got = true;
    // Only set() ends a wait without a time limit, and it notifies under this
    // lock's protection: no need to wake with every advance of the clock.
    if (ms == INFINITE)
        self.cv.wait(lock, ready);
    else
        got = waitFor(lock, self.cv, ms, ready);
    std::erase(waiters(), &self);
    if (idle) *idle = false;
    if (!got) return -1;
    if (!events[found]->manualReset_) events[found]->set_ = false;
    return found;
}

bool AudioEvent::isIdle(AudioEvent* const* events, int count, const bool* idle) {
    std::lock_guard<std::mutex> lock(eventMutex());
    if (!idle || !*idle) return false;
    for (int i = 0; i < count; ++i)
        if (events && events[i] && events[i]->set_) return false;
    return true;
}

}  // namespace plat
