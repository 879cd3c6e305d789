#include "platform/sys/Clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualNow{0};
std::thread::id g_driver;
std::atomic<ClockAdvanceHook*> g_hook{nullptr};
// Recursive: a timer fired by an advance may itself advance (a sleep on the driver thread).
std::recursive_mutex g_advanceMutex;
std::mutex g_waitersMutex;
std::vector<std::condition_variable*> g_waiters;

uint64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

// Real time counts from the first reading, as the desktop's counts from boot.
uint32_t realNow() {
    static const uint64_t start = monotonicMs();
    return static_cast<uint32_t>(monotonicMs() - start);
}

}  // namespace

uint32_t Clock::now() {
    return g_virtual.load() ? g_virtualNow.load() : realNow();
}

bool Clock::isVirtual() {
    return g_virtual.load();
}

void Clock::setVirtual(bool on, uint32_t start) {
    {
        std::lock_guard<std::recursive_mutex> lock(g_advanceMutex);
        g_virtualNow.store(start);
        g_driver = std::this_thread::get_id();
        g_virtual.store(on);
    }
    if (ClockAdvanceHook* hook = g_hook.load()) hook->clockSwitched();
}

bool Clock::isDriverThread() {
    return g_virtual.load() && g_driver == std::this_thread::get_id();
}

void Clock::advance(uint32_t ms) {
    if (!g_virtual.load()) return;
    {
        std::lock_guard<std::recursive_mutex> lock(g_advanceMutex);
        const uint32_t target = g_virtualNow.load() + ms;
        for (;;) {
            const uint32_t now = g_virtualNow.load();
            const int32_t left = static_cast<int32_t>(target - now);
            if (left <= 0) break;
            ClockAdvanceHook* hook = g_hook.load();
            uint32_t offset = 0;
            if (!hook || !hook->nextDue(now, static_cast<uint32_t>(left), offset)) {
                g_virtualNow.store(target);
                break;
            }
            g_virtualNow.store(now + offset);
            hook->fireDue(now + offset);
        }
    }
    std::lock_guard<std::mutex> lock(g_waitersMutex);
    for (std::condition_variable* cv : g_waiters) cv->notify_all();
}

void Clock::setAdvanceHook(ClockAdvanceHook* hook) {
    g_hook.store(hook);
}

void Clock::addWaiter(std::condition_variable* cv) {
    std::lock_guard<std::mutex> lock(g_waitersMutex);
    g_waiters.push_back(cv);
}

void Clock::removeWaiter(std::condition_variable* cv) {
    std::lock_guard<std::mutex> lock(g_waitersMutex);
    auto it = std::find(g_waiters.begin(), g_waiters.end(), cv);
    if (it != g_waiters.end()) g_waiters.erase(it);
}

int Clock::waiterCount() {
    std::lock_guard<std::mutex> lock(g_waitersMutex);
    return static_cast<int>(g_waiters.size());
}

}  // namespace plat
