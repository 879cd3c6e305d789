// The reference program the game is measured against (ReferencePresenter.h):
// it presents a 640 x 480 frame at a steady rate until it is ended.
//
//   bench_frame_reference [--rate FPS] [--seconds S]
//
// --rate 0 presents as fast as it can. At its end (after S seconds, or on
// SIGTERM) it prints the CPU time it used per frame.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "bench/ReferencePresenter.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepUntil(double when) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(when);
    ts.tv_nsec = static_cast<long>((when - static_cast<double>(ts.tv_sec)) * 1e9);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    double rate = 30, limit = 0;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--rate") == 0) {
            rate = std::atof(argv[i + 1]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            limit = std::atof(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--rate FPS] [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    ReferencePresenter presenter;
    if (!presenter.open()) return 1;
    presenter.show(true);
    const double start = seconds(CLOCK_MONOTONIC);
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    long frames = 0;
    while (!g_stop && presenter.present()) {
        ++frames;
        const double now = seconds(CLOCK_MONOTONIC);
        if (limit > 0 && now - start >= limit) break;
        if (rate > 0) sleepUntil(start + static_cast<double>(frames) / rate);
    }
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    std::printf("frames %ld cpu %.3f s %.1f us/frame\n", frames, cpu,
                frames ? cpu * 1e6 / static_cast<double>(frames) : 0.0);
    return 0;
}
