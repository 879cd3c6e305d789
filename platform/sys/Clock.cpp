#include "platform/sys/Clock.h"

#include <time.h>

#include <atomic>

namespace plat {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<uint32_t> g_virtualNow{0};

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

uint32_t Clock::now() { return g_virtual.load() ? g_virtualNow.load() : realNow(); }

bool Clock::isVirtual() { return g_virtual.load(); }

void Clock::setVirtual(bool on, uint32_t start) {
    g_virtualNow.store(start);
    g_virtual.store(on);
}

void Clock::advance(uint32_t ms) {
    if (g_virtual.load()) g_virtualNow.fetch_add(ms);
}

}  // namespace plat
