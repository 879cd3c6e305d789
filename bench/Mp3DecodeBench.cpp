// Decodes the same MP3 files with QVMp3Decoder and with libmpg123 (16-bit
// output, no resampling) and prints how many times longer ours takes and how
// far apart the two decoders' samples lie.
// The files are made at start-up with sox, lame and twolame in a scratch
// folder.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchRatio.h"
#include "platform/sys/File.h"
#include "plugins/audio/decoder/QVMp3Decoder.h"

namespace {

struct BenchFile {
    const char* name;
    const char* sox;      // signal options
    const char* encoder;  // lame or twolame
    const char* options;  // encoder options
};

const BenchFile kFiles[] = {
    {"L3_44k_stereo_128", "-r 44100 -c 2", "lame", "-t -b 128 -m s"},
    {"L3_44k_joint_192", "-r 44100 -c 2", "lame", "-t -b 192 -m j"},
    {"L3_44k_joint_320", "-r 44100 -c 2", "lame", "-t -b 320 -m j"},
    {"L3_44k_joint_vbr", "-r 44100 -c 2", "lame", "-t -V 2 -m j"},
    {"L3_22k_mono_64", "-r 22050 -c 1", "lame", "-t -b 64 -m m"},
    {"L2_44k_stereo_192", "-r 44100 -c 2", "twolame", "-b 192 -m s"},
};
constexpr int kFileCount = static_cast<int>(sizeof kFiles / sizeof kFiles[0]);

std::string g_dir;

bool makeFiles() {
    g_dir = plat::fs::makeTempDirectory("qvbench");
    if (g_dir.empty()) return false;
    for (const BenchFile& f : kFiles) {
        std::string wav = g_dir + "/" + f.name + ".wav";
        std::string mp3 = g_dir + "/" + f.name + ".mp3";
        std::string cmd = std::string("sox -n ") + f.sox + " -b 16 '" + wav +
                          "' synth 20 sine 440 sine 1250 synth 20 sine mix 100-8000 synth 20 "
                          "pinknoise mix gain -6 && " +
                          f.encoder + " --quiet " + f.options + " '" + wav + "' '" + mp3 + "'";
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "cannot make %s (needs sox, lame and twolame)\n", mp3.c_str());
            return false;
        }
    }
    return true;
}

std::string pathOf(int index) {
    return g_dir + "/" + kFiles[index].name + ".mp3";
}

// Each decoder hands every piece of PCM it delivers to take(data, bytes);
// false when the file cannot be opened.
template <typename Take>
bool decodeOurs(const std::string& path, Take take) {
    static std::vector<char> buffer(1 << 16);
    QVMp3Decoder d;
    if (!d.open(path.c_str())) return false;
    int n;
    while ((n = d.read(buffer.data(), static_cast<int>(buffer.size()))) > 0)
        take(buffer.data(), static_cast<size_t>(n));
    return true;
}

template <typename Take>
bool decodeReference(const std::string& path, Take take) {
    static std::vector<unsigned char> buffer(1 << 16);
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return false;
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    for (long rate : {16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        mpg123_delete(mh);
        return false;
    }
    for (;;) {
        size_t done = 0;
        int rc = mpg123_read(mh, buffer.data(), buffer.size(), &done);
        take(buffer.data(), done);
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    return true;
}

void quavel(benchmark::State& state) {
    std::string path = pathOf(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state)
        if (!decodeOurs(path, [&](const void*, size_t n) { bytes += n; })) {
            state.SkipWithError("open failed");
            return;
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel(kFiles[state.range(0)].name);
}

void libmpg123(benchmark::State& state) {
    std::string path = pathOf(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state)
        if (!decodeReference(path, [&](const void*, size_t n) { bytes += n; })) {
            state.SkipWithError("mpg123 cannot open the file");
            return;
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetLabel(kFiles[state.range(0)].name);
}

// The largest difference between the two decoders' samples of a file, -1 when
// they deliver different sample counts or a file cannot be decoded.
int maxDifference(int index, size_t& samples) {
    std::string path = pathOf(index);
    std::vector<int16_t> ours, reference;
    auto into = [](std::vector<int16_t>& v) {
        return [&v](const void* data, size_t n) {
            const int16_t* p = static_cast<const int16_t*>(data);
            v.insert(v.end(), p, p + n / 2);
        };
    };
    if (!decodeOurs(path, into(ours)) || !decodeReference(path, into(reference))) return -1;
    samples = ours.size();
    if (ours.size() != reference.size()) return -1;
    int most = 0;
    for (size_t i = 0; i < ours.size(); ++i)
        most = std::max(most, std::abs(ours[i] - reference[i]));
    return most;
}

BENCHMARK(quavel)->DenseRange(0, kFileCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(libmpg123)->DenseRange(0, kFileCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // By default each side runs five times, the runs of both decoders shuffled
    // together so that a change in the machine's load falls on both; options
    // on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (!makeFiles()) return 1;
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < kFileCount; ++i) {
        std::string arg = "/" + std::to_string(i);
        const double ratio = reporter.ratio("quavel" + arg, "libmpg123" + arg);
        if (ratio < 0) continue;
        size_t samples = 0;
        int diff = maxDifference(i, samples);
        std::printf("%-18s QVMp3Decoder / libmpg123 time ratio: %.2f, ", kFiles[i].name, ratio);
        if (diff < 0)
            std::printf("the decoders' samples do not match in number\n");
        else
            std::printf("samples differ by at most %d over %zu\n", diff, samples);
    }
    benchmark::Shutdown();
    plat::fs::removeTree(g_dir);
    return 0;
}
