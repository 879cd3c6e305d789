// The game screen's frames at 640 x 480 x 24, each as a ratio to one memcpy
// of a frame measured in the same run. The layers' composition alone (an
// opaque background and two figures on the key colour), and whole frames as
// the game makes them, through the real game screen in a window of the
// headless backend: the effect timer's tick of a background fade, with the
// message box hidden and shown over it (its background taken again and its
// text drawn each frame), and the message box's reveal tick of a full page;
// each with the window's paint (the blit onto its surface) and the present
// of what changed. What the display itself costs on top is bench/FrameBench.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "bench/GameScreenScene.h"
#include "foundation/QVEffectDib.h"
#include "foundation/QVKeyRuns.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Ui.h"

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

struct Layers {
    QVEffectDib background, left, right;
    QVDib screen;
    QVKeyRuns leftRuns, rightRuns;
    Layers() {
        background.create({kWidth, kHeight}, 24);
        left.create({kWidth / 2, kHeight}, 24);
        right.create({kWidth / 2, kHeight}, 24);
        screen.create({kWidth, kHeight}, 24);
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

// The layers alone, drawn as the game screen draws them.
void BM_ComposeThreeLayers(benchmark::State& state) {
    Layers s;
    const plat::Point origin{0, 0}, leftAt{0, 0}, rightAt{kWidth / 2, 0};
    for (auto _ : state) {
        // The background covers the screen: the game screen fills nothing.
        s.background.draw(&s.screen, &origin, false);
        // The figures are drawn through their runs, as the game screen
        // draws its plain picture layers.
        s.leftRuns.copy(s.screen, s.left, leftAt);
        s.rightRuns.copy(s.screen, s.right, rightAt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeThreeLayers);

// The game screen on the headless backend's virtual clock.
class Screen {
public:
    Screen() {
        plat::Ui::init(plat::BackendKind::Headless);
        scene_.open(0, 0);
        plat::Ui::pump();
    }
    ~Screen() {
        scene_.close();
        plat::Ui::shutdown();
    }
    // One tick of the timers, and the pump that handles, paints and presents.
    void tick() {
        plat::Clock::advance(33);
        plat::Ui::pump();
    }
    void fadeOn() { scene_.fadeStep(); }
    // The page begun is shown at once, outside the frames timed.
    void typeOn() {
        if (scene_.typewriterStep()) plat::Ui::pump();
    }

private:
    GameScreenScene scene_;
};

void BM_FadeFrame(benchmark::State& state) {
    Screen s;
    if (state.range(0)) s.typeOn();
    for (auto _ : state) {
        state.PauseTiming();
        s.fadeOn();
        state.ResumeTiming();
        s.tick();
    }
}
BENCHMARK(BM_FadeFrame)->Arg(0)->Arg(1)->ArgName("underText");

void BM_TypewriterFrame(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        state.PauseTiming();
        s.typeOn();
        state.ResumeTiming();
        s.tick();
    }
}
BENCHMARK(BM_TypewriterFrame);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_ComposeThreeLayers", "BM_FadeFrame/underText:0",
                             "BM_FadeFrame/underText:1", "BM_TypewriterFrame"})
        reporter.printRatio(name, "BM_MemcpyFrame");
    benchmark::Shutdown();
    return 0;
}
