// The game screen's picture work at 640 x 480 x 24, each as a ratio to one
// memcpy of a frame measured in the same run: composing three layers (an
// opaque background and two figures on the key colour) into the back buffer
// as the game screen does, one fade step of the background, and one step of
// the message box's typewriter reveal.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "foundation/QVDibDC.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVKeyRuns.h"
#include "foundation/QVMsgLayout.h"
#include "platform/sys/Clock.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr plat::ColorRef kKey = 0xFF00FF;  // magenta, as the pictures' (0, 0)

void paint(QVDib& dib, bool figure) {
    for (int y = 0; y < dib.getHeight(); ++y)
        for (int x = 0; x < dib.getWidth(); ++x) {
            uint8_t* p = dib.pixelAddress(x, y);
            // A figure: an ellipse on the key colour; a background: a gradient.
            const int dx = x - dib.getWidth() / 2, dy = y - dib.getHeight() / 2;
            const bool inside = int64_t{dx} * dx * 4 + int64_t{dy} * dy <
                                int64_t{dib.getWidth()} * dib.getWidth() / 2;
            if (figure && !inside) {
                p[0] = plat::blueOf(kKey), p[1] = plat::greenOf(kKey), p[2] = plat::redOf(kKey);
            } else {
                p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y),
                p[2] = static_cast<uint8_t>(x ^ y);
            }
        }
}

struct Scene {
    QVEffectDib background, left, right;
    QVDib screen, back;
    QVKeyRuns leftRuns, rightRuns;
    Scene() {
        background.create({kWidth, kHeight}, 24);
        left.create({kWidth / 2, kHeight}, 24);
        right.create({kWidth / 2, kHeight}, 24);
        screen.create({kWidth, kHeight}, 24);
        back.create({kWidth, kHeight}, 24);
        paint(background, false);
        paint(left, true);
        paint(right, true);
        for (QVEffectDib* d : {&background, &left, &right}) d->start(QVEffectDib::kPlain);
        leftRuns.build(left, kKey);
        rightRuns.build(right, kKey);
    }
};

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> a(size_t{kWidth} * kHeight * 3, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame);

// What the game screen does for one composition.
void BM_ComposeThreeLayers(benchmark::State& state) {
    Scene s;
    const plat::Point origin{0, 0}, leftAt{0, 0}, rightAt{kWidth / 2, 0};
    const plat::Size size{kWidth, kHeight};
    for (auto _ : state) {
        // The background covers the screen: the game screen fills nothing.
        s.background.draw(&s.screen, &origin, false);
        // The figures are drawn through their runs, as the game screen
        // draws its plain picture layers.
        s.leftRuns.copy(s.screen, s.left, leftAt);
        s.rightRuns.copy(s.screen, s.right, rightAt);
        s.back.copy(&s.screen, &origin, &origin, &size);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeThreeLayers);

// One step of a fade of the opaque background over the screen.
void BM_FadeStep(benchmark::State& state) {
    Scene s;
    plat::Clock::setVirtual(true);
    s.background.setStepCount(16);
    const plat::Point origin{0, 0};
    for (auto _ : state) {
        s.background.start(QVEffectDib::kFadeIn);
        s.background.draw(&s.screen, &origin, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FadeStep);

}  // namespace

// One typewriter step of a full page: four lines of 36 characters over the
// screen's picture, revealed two characters a step, and the page begun again
// when it is shown.
void BM_TypewriterStep(benchmark::State& state) {
    Scene s;
    QVMsgStyle style;
    style.speed = 2;
    style.screen = &s.screen;
    QVMsgLimits limits;
    limits.anchorMode = 2;
    limits.anchorX = 2;
    limits.anchorY = 478;
    QVMsgLayout layout;
    plat::Rect box;
    if (!layout.setupCheck(limits, style, &box)) {
        state.SkipWithError("no message box");
        return;
    }
    layout.refreshBackground();
    const std::string line(36, 'M');
    const std::string page = line + "\n" + line + "\n" + line + "\n" + line;
    QVDibDC dc(&layout.surface(), nullptr, 0, plat::TRANSPARENT);
    for (auto _ : state) {
        if (layout.isRevealDone()) {
            state.PauseTiming();
            layout.setText(page.c_str(), nullptr, 0);
            layout.setDisplayMode(QVMsgLayout::kModeTypewriter);
            layout.draw(&dc);
            state.ResumeTiming();
        }
        layout.step();
        layout.draw(&dc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TypewriterStep);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_ComposeThreeLayers", "BM_FadeStep", "BM_TypewriterStep"})
        reporter.printRatio(name, "BM_MemcpyFrame");
    benchmark::Shutdown();
    return 0;
}
