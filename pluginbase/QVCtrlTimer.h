#pragma once
// The tick of an animated control: a periodic multimedia timer whose callback
// only counts and posts WM_QV_TIMERTICK when no tick message is queued yet;
// the control's handler then performs one step per counted tick. So a control
// that fell behind catches up in one message, and at most one tick message is
// queued at a time.
#include <atomic>
#include <cstdint>

#include "platform/ui/Types.h"

constexpr uint32_t WM_QV_TIMERTICK = 0x8B0;

class QVCtrlTimer {
public:
    QVCtrlTimer() = default;
    QVCtrlTimer(const QVCtrlTimer&) = delete;
    QVCtrlTimer& operator=(const QVCtrlTimer&) = delete;
    // Kills the timer; it must not outlive the object its callback counts in.
    ~QVCtrlTimer();

    // Ticks every intervalMs to target (a running timer is killed first),
    // with tickMessage for controls whose tick has a number of its own.
    // resolution is the control id - 1199, kept for its meaning. False when
    // the timer cannot be started.
    bool start(plat::HWND target, uint32_t intervalMs, uint32_t resolution,
               uint32_t tickMessage = WM_QV_TIMERTICK);
    // Kills the timer and clears the id; pending ticks are dropped.
    void stop();
    // For the WM_QV_TIMERTICK handler: performs step once per pending tick;
    // answers how many steps ran.
    template <class Step>
    int drain(Step&& step) {
        int steps = 0;
        while (pending_.load() > 0) {
            step();
            ++steps;
            // A step may stop or restart the timer; the count never goes below 0.
            int32_t v = pending_.load();
            while (v > 0 && !pending_.compare_exchange_weak(v, v - 1)) {
            }
            if (v <= 1) break;
        }
        return steps;
    }

    uint32_t id() const { return id_; }
    int32_t pending() const { return pending_.load(); }

    static uint32_t resolutionFor(uint32_t controlId) {
        return controlId > 1199 ? controlId - 1199 : 1;
    }

private:
    static void callback(uint32_t id, uint32_t msg, uintptr_t user, uintptr_t, uintptr_t);

    std::atomic<int32_t> pending_{0};
    plat::HWND target_ = 0;
    uint32_t message_ = WM_QV_TIMERTICK;
    uint32_t id_ = 0;
};
