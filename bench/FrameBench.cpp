// Whole frames of the game screen as the player's machine pays for them,
// through the real display backend (SDL2 under DISPLAY, or offscreen with
// SDL_VIDEODRIVER=offscreen): the background fading out and in again, and the
// message box typing out a full page and starting the next, each on its own
// 33 ms timer through the window layer's timers, painting and presents, as in
// the game; and the reference program's frame (ReferencePresenter.h) at 30 a
// second. Each runs in turn for a few seconds, over several rounds, in one
// process; the CPU time a second of each is compared by the median of the
// rounds' ratios.
//
//   bench_FrameBench [--rounds N] [--seconds S]
//
// The mark is fade and typewriter together against twice the reference: at
// most 1.5. Offscreen neither pays a display server, and the reference's two
// copies a frame are all it costs, so the ratios there run higher than under
// a display.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bench/GameScreenScene.h"
#include "bench/ReferencePresenter.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiTrace.h"

namespace {

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// CPU seconds the process used a second of real time, running the game's
// message loop with step taken after every pump.
template <typename Step>
double gameCpu(double span, Step step) {
    const double start = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    while (seconds(CLOCK_MONOTONIC) - start < span) {
        plat::Ui::pump();
        step();
        plat::Ui::waitForWork();
    }
    return (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / (seconds(CLOCK_MONOTONIC) - start);
}

double referenceCpu(ReferencePresenter& presenter, double span) {
    const double start = seconds(CLOCK_MONOTONIC), cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    for (long frames = 1; seconds(CLOCK_MONOTONIC) - start < span; ++frames) {
        presenter.present();
        const double due = start + static_cast<double>(frames) / 30.0;
        timespec ts{};
        ts.tv_sec = static_cast<time_t>(due);
        ts.tv_nsec = static_cast<long>((due - static_cast<double>(ts.tv_sec)) * 1e9);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
    }
    return (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu) / (seconds(CLOCK_MONOTONIC) - start);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    double span = 3;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 < argc && std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (i + 1 < argc && std::strcmp(argv[i], "--seconds") == 0) {
            span = std::max(0.5, std::atof(argv[i + 1]));
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--seconds S]\n", argv[0]);
            return 2;
        }
    }
    plat::setUiTraceSink([](const std::string& l) { std::fprintf(stderr, "%s\n", l.c_str()); });
    if (!plat::Ui::init(plat::BackendKind::Sdl)) {
        std::fprintf(stderr, "no display for SDL2: set DISPLAY (or SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    GameScreenScene scene;
    if (!scene.open(40, 40)) {
        std::fprintf(stderr, "the game screen cannot be made\n");
        return 1;
    }
    ReferencePresenter reference;
    if (!reference.open()) return 1;

    std::vector<double> ref, fade, type, fadeRatio, typeRatio, both;
    // Only the window measured is shown, so that neither covers the other.
    auto showGame = [&](bool on) {
        reference.show(!on);
        scene.frame.showWindow(on ? plat::SW_SHOW : plat::SW_HIDE);
        plat::Ui::pump();
    };
    for (int r = 0; r < rounds; ++r) {
        showGame(false);
        ref.push_back(referenceCpu(reference, span));
        showGame(true);
        fade.push_back(gameCpu(span, [&] { scene.fadeStep(); }));
        type.push_back(gameCpu(span, [&] { scene.typewriterStep(); }));
        scene.hideBox();
        fadeRatio.push_back(fade.back() / ref.back());
        typeRatio.push_back(type.back() / ref.back());
        both.push_back((fade.back() + type.back()) / (2 * ref.back()));
        std::printf("round %d: reference %.2f %%, fade %.2f %%, typewriter %.2f %% of a core\n",
                    r + 1, ref.back() * 100, fade.back() * 100, type.back() * 100);
    }
    std::printf("CPU a second (median): reference %.2f %%, fade %.2f %%, typewriter %.2f %%\n",
                median(ref) * 100, median(fade) * 100, median(type) * 100);
    std::printf("fade                 %5.2f x reference\n", median(fadeRatio));
    std::printf("typewriter           %5.2f x reference\n", median(typeRatio));
    std::printf("fade + typewriter    %5.2f x reference (target <= 1.50)\n", median(both));
    scene.close();
    plat::Ui::shutdown();
    return 0;
}
