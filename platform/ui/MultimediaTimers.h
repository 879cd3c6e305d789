#pragma once
// Multimedia-style timers: callbacks that run off the user-interface thread at
// a fixed period (or once). On the real clock one timer thread runs them; a
// timer that fell behind by a whole period fires once and keeps its cadence
// from then on. On the virtual clock they run synchronously on the thread that
// advances the clock, once for every due moment the advance passes, so a test
// sees exactly the ticks the elapsed time holds. Timers due together fire in
// due-time order, then in the order they were started. When timeKillEvent
// returns, the callback is not running and never runs again (unless the kill
// came from inside that very callback); so a callback must never wait for the
// user-interface thread: it posts, it does not send. The timer thread sleeps
// until the next timer is due, or a timer is started or killed, or the clock
// switches: with no timer due it never wakes.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Api.h"
#include "platform/sys/Clock.h"

namespace plat {

using TimerCallback = void (*)(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t reserved1,
                               uintptr_t reserved2);

enum : uint32_t { TIME_ONESHOT = 0x0000, TIME_PERIODIC = 0x0001 };
enum : uint32_t { TIMERR_NOERROR = 0, MMSYSERR_INVALPARAM = 11 };

// Answers the timer id, or 0 when the delay is 0 or there is no callback.
// resolution is accepted for its meaning on the desktop and not needed here.
PLAT_API uint32_t timeSetEvent(uint32_t delay, uint32_t resolution, TimerCallback callback,
                               uintptr_t user, uint32_t flags);
PLAT_API uint32_t timeKillEvent(uint32_t id);
PLAT_API uint32_t timeBeginPeriod(uint32_t ms);
PLAT_API uint32_t timeEndPeriod(uint32_t ms);

class PLAT_API MultimediaTimers : public ClockAdvanceHook {
public:
    static MultimediaTimers& instance();

    uint32_t start(uint32_t delay, TimerCallback callback, uintptr_t user, bool periodic);
    bool kill(uint32_t id);

    bool nextDue(uint32_t now, uint32_t limit, uint32_t& offset) override;
    void fireDue(uint32_t now) override;
    void clockSwitched() override;

    // How long the timer thread sleeps at now before it looks again: until
    // the earliest timer is due; kForever with none, or on the virtual clock,
    // whose advances fire the timers.
    static constexpr uint32_t kForever = 0xFFFFFFFF;
    uint32_t sleepFor(uint32_t now);

private:
    MultimediaTimers();
    void threadMain();
    void startThread();  // mutex_ held
    uint32_t sleepForLocked(uint32_t now) const;

    struct Entry {
        uint32_t id;
        uint32_t delay;
        TimerCallback callback;
        uintptr_t user;
        bool periodic;
        uint32_t due;
        uint64_t seq;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable callbackDone_;
    std::vector<Entry> entries_;
    uint32_t running_ = 0;
    std::thread::id runningThread_;
    uint32_t nextId_ = 1;
    uint64_t nextSeq_ = 0;
    bool threadStarted_ = false;
};

}  // namespace plat
