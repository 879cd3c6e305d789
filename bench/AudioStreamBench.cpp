// Streams three channels (WAV, Ogg Vorbis, MP3, looping) and plays seven
// sound-effect slots for 60 s of audio on the virtual clock of the headless
// output, and does the same decoding alone. Prints the CPU
// time per second of audio of both and the overhead of mixing and refilling
// over decoding. The files are made at start-up with sox, oggenc and lame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/ui/Ui.h"
#include "platform/ui/Window.h"
#include "plugins/audio/QVSeSlot.h"
#include "plugins/audio/QVStreamChannel.h"
#include "plugins/audio/decoder/QVMp3Decoder.h"
#include "plugins/audio/decoder/QVOggDecoder.h"
#include "plugins/audio/decoder/QVWaveDecoder.h"
#include "plugins/audio/decoder/QVWaveFile.h"

namespace {

constexpr uint32_t kSeconds = 60;
constexpr uint32_t kTickMs = 10;
const char* const kMusic[] = {"music.wav", "music.ogg", "music.mp3"};

std::string g_dir;

std::string pathOf(const std::string& name) {
    return g_dir + "/" + name;
}

bool makeFiles() {
    g_dir = plat::fs::makeTempDirectory("qvstreambench");
    if (g_dir.empty()) return false;
    // 25 s tunes, so every channel wraps twice in a minute.
    const std::string wav = pathOf("music.wav");
    std::string cmd = "sox -n -r 44100 -c 2 -b 16 '" + wav +
                      "' synth 25 sine 220-880 sine 330 synth 25 pinknoise mix gain -8"
                      " && oggenc -Q -q 4 -o '" + pathOf("music.ogg") + "' '" + wav + "'" +
                      " && lame --quiet -b 160 '" + wav + "' '" + pathOf("music.mp3") + "'";
    for (int i = 0; i < 7; ++i)
        cmd += " && sox -n -r 22050 -c 1 -b 16 '" + pathOf("se" + std::to_string(i) + ".wav") +
               "' synth 0.4 sine " + std::to_string(500 + 100 * i) + " gain -12";
    cmd += " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "cannot make the sound files (needs sox, oggenc and lame)\n");
        return false;
    }
    return true;
}

double cpuSeconds() {
    // Process time: the refill threads' work counts as well.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Waits until every worker has handled what came due, so that each refill is
// done once, as in real time. The waiting is the harness's, not the game's (it
// never waits for its workers): answers the CPU time this thread spent on it,
// which the measure leaves out. It sleeps between looks, as a refill takes
// milliseconds.
double settle(const std::vector<std::unique_ptr<QVStreamChannel>>& channels) {
    auto settled = [&] {
        for (const auto& c : channels)
            if (!c->isSettled()) return false;
        return true;
    };
    if (settled()) return 0;
    const double start = threadCpuSeconds();
    while (!settled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return threadCpuSeconds() - start;
}

// CPU seconds of a minute of streaming, or a negative number when a file
// does not open.
double streamMinute(plat::HWND owner) {
    const double start = cpuSeconds();
    std::vector<std::unique_ptr<QVStreamChannel>> channels;
    for (const char* name : kMusic) {
        channels.push_back(std::make_unique<QVStreamChannel>());
        channels.back()->init(owner);
        if (!channels.back()->open(pathOf(name).c_str())) return -1;
    }
    std::vector<std::unique_ptr<QVSeSlot>> slots;
    for (int i = 0; i < 7; ++i) {
        slots.push_back(std::make_unique<QVSeSlot>());
        slots.back()->load(pathOf("se" + std::to_string(i) + ".wav").c_str());
    }
    double waiting = settle(channels);
    for (auto& c : channels) c->play(true);
    for (uint32_t t = 0; t < kSeconds * 1000; t += kTickMs) {
        // Each effect once every 7 s, one after another.
        if (t % 1000 == 0) slots[(t / 1000) % 7]->play();
        plat::Clock::advance(kTickMs);
        waiting += settle(channels);
    }
    channels.clear();
    slots.clear();
    return cpuSeconds() - start - waiting;
}

std::unique_ptr<QVAudioDecoder> decoderFor(const std::string& name) {
    if (name.find(".ogg") != std::string::npos) return std::make_unique<QVOggDecoder>();
    if (name.find(".mp3") != std::string::npos) return std::make_unique<QVMp3Decoder>();
    return std::make_unique<QVWaveDecoder>();
}

// The decoding a channel does for 60 s: it rewinds and prefills the first
// half of its buffer before playing, then refills a half each time the play
// cursor enters the other one (at 0 s, 2 s, ... 60 s, the last tick).
bool decodeTrack(const char* name) {
    std::unique_ptr<QVAudioDecoder> d = decoderFor(name);
    if (!d->open(pathOf(name).c_str())) return false;
    plat::WaveFormat f;
    d->getFormat(&f);
    const size_t half = size_t{f.avgBytesPerSec} * QVStreamChannel::kBufferSeconds / 2;
    std::vector<uint8_t> block(half);
    d->rewind();
    const uint32_t halves = 2 + kSeconds * 2 / QVStreamChannel::kBufferSeconds;
    for (uint32_t refill = 0; refill < halves; ++refill) {
        size_t got = 0;
        while (got < half) {
            const int n = d->read(block.data() + got, static_cast<int>(half - got));
            if (n <= 0) {
                d->rewind();
                continue;
            }
            got += static_cast<size_t>(n);
        }
    }
    return true;
}

// The same files decoded alone, on one thread each as the channels do, so
// that both measurements share the cost of threads running side by side.
double decodeMinute() {
    const double start = cpuSeconds();
    std::vector<std::thread> threads;
    bool ok[3] = {};
    for (int i = 0; i < 3; ++i) threads.emplace_back([&ok, i] { ok[i] = decodeTrack(kMusic[i]); });
    for (std::thread& t : threads) t.join();
    if (!ok[0] || !ok[1] || !ok[2]) return -1;
    std::vector<uint8_t> block(1 << 20);
    for (int i = 0; i < 7; ++i) {
        QVWaveFile w;
        w.open(pathOf("se" + std::to_string(i) + ".wav").c_str());
        uint32_t got = 0;
        w.read(block.data(), std::min<uint32_t>(w.dataSize(), 1 << 20), &got);
    }
    return cpuSeconds() - start;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double g_streamMs = 0;
double g_decodeMs = 0;
double g_ratio = 0;

// Both in turn, the order changing every round, so that the load of other
// programs on a shared machine falls on both of a round alike; the median of
// the rounds' ratios compares.
void streamingAndDecoding(benchmark::State& state) {
    plat::Window owner;
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    owner.create(p);
    std::vector<double> stream;
    std::vector<double> decode;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool streamFirst = stream.size() % 2 == 0;
        const double a = streamFirst ? streamMinute(owner.handle()) : decodeMinute();
        const double b = streamFirst ? decodeMinute() : streamMinute(owner.handle());
        if (a < 0 || b < 0) {
            state.SkipWithError("open failed");
            return;
        }
        stream.push_back(streamFirst ? a : b);
        decode.push_back(streamFirst ? b : a);
        ratios.push_back(stream.back() / decode.back());
        state.SetIterationTime(a + b);
    }
    if (ratios.empty()) return;
    g_streamMs = median(stream) * 1000;
    g_decodeMs = median(decode) * 1000;
    g_ratio = median(ratios);
    state.counters["streaming_ms"] = g_streamMs;
    state.counters["decoding_ms"] = g_decodeMs;
    state.counters["ratio"] = g_ratio;
}

BENCHMARK(streamingAndDecoding)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!makeFiles()) return 1;
    // The headless backend: the mix is rendered on the virtual clock.
    if (!plat::Ui::init(plat::BackendKind::Headless)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_ratio > 0)
        std::printf("CPU ms per second of audio: streaming %.3f, decoding alone %.3f;"
                    " overhead %.1f %% (target < 10 %%)\n",
                    g_streamMs / kSeconds, g_decodeMs / kSeconds, (g_ratio - 1) * 100);
    plat::Ui::shutdown();
    benchmark::Shutdown();
    plat::fs::removeTree(g_dir);
    return 0;
}
