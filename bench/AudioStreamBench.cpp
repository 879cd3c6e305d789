// Streams three channels (WAV, Ogg Vorbis, MP3, looping) and plays seven
// sound-effect slots for 60 s of audio on the virtual clock of the headless
// output, and decodes the same files alone: once at the channels' pace (a
// half of the buffer at a time, pausing in between as the channels do while
// the cursor plays the other half) and once without pause. Prints the CPU
// time per second of audio of each and the overhead of mixing and refilling
// over plain decoding (without pause), and over the paced decoding besides.
// The files are made at start-up with sox, oggenc and lame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <semaphore>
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

// Each channel prefills a half before it plays, then refills one each time
// the play cursor enters the other (at 0 s, 2 s, ... 60 s, the last tick).
constexpr uint32_t kRefills = kSeconds * 2 / QVStreamChannel::kBufferSeconds + 1;

// The wall time between two refills in the last minute of streaming: the
// pause of the paced decoding.
std::chrono::steady_clock::duration g_halfWall = std::chrono::milliseconds(8);

// CPU seconds of a minute of streaming, or a negative number when a file
// does not open; mainThread, the part of it spent on this thread, which
// opens the channels, drives the virtual clock and mixes.
double streamMinute(plat::HWND owner, double& mainThread) {
    const double start = cpuSeconds();
    const double mainStart = threadCpuSeconds();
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
    const auto begin = std::chrono::steady_clock::now();
    for (uint32_t t = 0; t < kSeconds * 1000; t += kTickMs) {
        // Each effect once every 7 s, one after another.
        if (t % 1000 == 0) slots[(t / 1000) % 7]->play();
        plat::Clock::advance(kTickMs);
        waiting += settle(channels);
    }
    g_halfWall = (std::chrono::steady_clock::now() - begin) / (kRefills - 1);
    channels.clear();
    slots.clear();
    mainThread = threadCpuSeconds() - mainStart - waiting;
    return cpuSeconds() - start - waiting;
}

std::unique_ptr<QVAudioDecoder> decoderFor(const std::string& name) {
    if (name.find(".ogg") != std::string::npos) return std::make_unique<QVOggDecoder>();
    if (name.find(".mp3") != std::string::npos) return std::make_unique<QVMp3Decoder>();
    return std::make_unique<QVWaveDecoder>();
}

// Hands out the halves to decode as the channels' position notices do: the
// main thread wakes each decoding thread once per refill; a thread only
// counts what it has done, as a channel's worker tells nobody.
class Pacer {
public:
    static constexpr int kThreads = 3;
    // Decoding thread i: waits for its next refill.
    void await(int i) { go_[i].acquire(); }
    void done() { ++done_; }
    // The main thread: refill k for every thread, once all have done the last.
    void release(uint32_t k) {
        while (done_.load() < static_cast<uint64_t>(kThreads) * k)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (auto& g : go_) g.release();
    }

private:
    std::binary_semaphore go_[kThreads]{std::binary_semaphore(0), std::binary_semaphore(0),
                                        std::binary_semaphore(0)};
    std::atomic<uint64_t> done_{0};
};

// The decoding a channel does for 60 s: the prefill, then kRefills halves;
// with a pacer each half waits for its release.
bool decodeTrack(int i, Pacer* pacer) {
    // A file that fails still takes its turns, so that the others are not kept waiting.
    auto fail = [&](uint32_t from) {
        for (uint32_t k = from; pacer && k <= kRefills; ++k) {
            if (k > 0) pacer->await(i);
            pacer->done();
        }
        return false;
    };
    std::unique_ptr<QVAudioDecoder> d = decoderFor(kMusic[i]);
    if (!d->open(pathOf(kMusic[i]).c_str())) return fail(0);
    plat::WaveFormat f;
    d->getFormat(&f);
    const size_t half = size_t{f.avgBytesPerSec} * QVStreamChannel::kBufferSeconds / 2;
    std::vector<uint8_t> block(half);
    d->rewind();
    for (uint32_t k = 0; k <= kRefills; ++k) {
        if (pacer && k > 0) pacer->await(i);
        size_t got = 0;
        bool rewound = false;
        while (got < half) {
            const int n = d->read(block.data() + got, static_cast<int>(half - got));
            if (n > 0) {
                got += static_cast<size_t>(n);
                rewound = false;
                continue;
            }
            // Loops as the channels do; nothing even from the beginning is a broken file.
            if (rewound) {
                if (pacer) pacer->done();
                return fail(k + 1);
            }
            d->rewind();
            rewound = true;
        }
        if (pacer) pacer->done();
    }
    return true;
}

// The same files decoded alone, on one thread each as the channels do, so
// that both measurements share the cost of threads running side by side.
// Paced, the main thread releases the halves as far apart as the channels'
// refills were; that and its waiting are the harness's, left out.
double decodeMinute(bool paced) {
    const double start = cpuSeconds();
    Pacer pacer;
    std::vector<std::thread> threads;
    bool ok[Pacer::kThreads] = {};
    for (int i = 0; i < Pacer::kThreads; ++i)
        threads.emplace_back([&, i] { ok[i] = decodeTrack(i, paced ? &pacer : nullptr); });
    double harness = 0;
    if (paced) {
        // The prefills run at once; the first refill follows them, as at the start of play.
        const double main = threadCpuSeconds();
        for (uint32_t k = 1; k <= kRefills; ++k) {
            if (k > 1) std::this_thread::sleep_for(g_halfWall);
            pacer.release(k);
        }
        harness = threadCpuSeconds() - main;
    }
    for (std::thread& t : threads) t.join();
    if (!ok[0] || !ok[1] || !ok[2]) return -1;
    std::vector<uint8_t> block(1 << 20);
    for (int i = 0; i < 7; ++i) {
        QVWaveFile w;
        w.open(pathOf("se" + std::to_string(i) + ".wav").c_str());
        uint32_t got = 0;
        w.read(block.data(), std::min<uint32_t>(w.dataSize(), 1 << 20), &got);
    }
    return cpuSeconds() - start - harness;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double g_streamMs = 0;
double g_mainMs = 0;
double g_pacedMs = 0;
double g_decodeMs = 0;
double g_overPaced = 0;
double g_overDecode = 0;

// The three in turn, the order changing every round, so that the load of
// other programs on a shared machine falls on all of a round alike; the
// medians of the rounds' ratios compare.
void streamingAndDecoding(benchmark::State& state) {
    plat::Window owner;
    plat::WindowParams p;
    p.style = plat::WS_POPUP;
    owner.create(p);
    std::vector<double> stream;
    std::vector<double> mainThread;
    std::vector<double> paced;
    std::vector<double> decode;
    std::vector<double> overPaced;
    std::vector<double> overDecode;
    for (auto _ : state) {
        const bool streamFirst = stream.size() % 2 == 0;
        double s = 0;
        double m = 0;
        double d = 0;
        if (streamFirst) s = streamMinute(owner.handle(), m);
        const double c = decodeMinute(true);
        d = decodeMinute(false);
        if (!streamFirst) s = streamMinute(owner.handle(), m);
        if (s < 0 || c < 0 || d < 0) {
            state.SkipWithError("open failed");
            return;
        }
        stream.push_back(s);
        mainThread.push_back(m);
        paced.push_back(c);
        decode.push_back(d);
        overPaced.push_back(s / c);
        overDecode.push_back(s / d);
        state.SetIterationTime(s + c + d);
    }
    if (stream.empty()) return;
    g_streamMs = median(stream) * 1000;
    g_mainMs = median(mainThread) * 1000;
    g_pacedMs = median(paced) * 1000;
    g_decodeMs = median(decode) * 1000;
    g_overPaced = median(overPaced);
    g_overDecode = median(overDecode);
    state.counters["streaming_ms"] = g_streamMs;
    state.counters["mixing_thread_ms"] = g_mainMs;
    state.counters["paced_decoding_ms"] = g_pacedMs;
    state.counters["decoding_ms"] = g_decodeMs;
}

BENCHMARK(streamingAndDecoding)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!makeFiles()) return 1;
    // The headless backend: the mix is rendered on the virtual clock.
    if (!plat::Ui::init(plat::BackendKind::Headless)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_overDecode > 0)
        std::printf("CPU ms per second of audio: streaming %.3f (%.3f of it on the thread that"
                    " opens, mixes and drives the clock), decoding alone %.3f; mixing and"
                    " refilling %.1f %% over plain decoding (target <= 10 %%). Decoding alone at"
                    " the channels' pace %.3f, streaming %.1f %% over it\n",
                    g_streamMs / kSeconds, g_mainMs / kSeconds, g_decodeMs / kSeconds,
                    (g_overDecode - 1) * 100, g_pacedMs / kSeconds, (g_overPaced - 1) * 100);
    plat::Ui::shutdown();
    benchmark::Shutdown();
    plat::fs::removeTree(g_dir);
    return 0;
}
