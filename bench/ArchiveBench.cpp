// "quavel -ar" against "tar -cf" over the same game folder: 2000 files, 500
// MB, sized as in a game (one file in ten 0.5 to 3 MiB, the others up to 160
// KiB) in a few subfolders. The two take turns over the rounds; each round's
// CPU time of -ar (user and system, start-up included) over that of tar is a
// ratio, and the median of the rounds' ratios is printed (target <= 1.15).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/File.h"
#include "platform/text/Format.h"

namespace {

constexpr int kFiles = 2000;
constexpr uint64_t kMiB = 1u << 20;
constexpr int kRounds = 9;

std::string g_dir;
std::vector<double> g_ratios;

uint64_t next(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// The folder to pack, and the archive's and tar's outputs beside it.
bool makeFolder() {
    g_dir = plat::fs::makeTempDirectory("qv_arbench");
    const std::string game = g_dir + "/game";
    if (g_dir.empty() || !plat::fs::makeDirectory(game)) return false;
    const char* folders[] = {"", "bg/", "chara/", "Music/", "data/"};
    const char* extensions[] = {".bmp", ".png", ".ogg", ".wav", ".xml"};
    for (const char* f : folders)
        if (*f && !plat::fs::makeDirectory(game + "/" + f)) return false;
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    uint64_t total = 0;
    std::string bytes;
    for (int i = 0; i < kFiles; ++i) {
        const bool large = i % 10 == 0;
        const uint64_t size = large ? kMiB / 2 + next(seed) % (5 * kMiB / 2)
                                    : 1024 + next(seed) % (160 * 1024);
        bytes.resize(size);
        for (size_t at = 0; at + 8 <= size; at += 8) {
            const uint64_t v = next(seed);
            std::memcpy(&bytes[at], &v, 8);
        }
        const std::string name = plat::format("%sfile%04d%s", folders[i % 5], i, extensions[i % 5]);
        if (!plat::fs::writeFileAtomic(game + "/" + name, bytes)) return false;
        total += size;
    }
    std::printf("folder: %d files, %.0f MB\n", kFiles, static_cast<double>(total) / 1e6);
    return true;
}

// CPU seconds (user and system) that the command's processes took.
double childCpu(const std::string& command) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    if (std::system(command.c_str()) != 0) return -1;
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
           seconds(before.ru_stime);
}

void BM_ArchiveAgainstTar(benchmark::State& state) {
    const std::string game = g_dir + "/game";
    const std::string archive = "cd '" + g_dir + "' && XDG_RUNTIME_DIR='" + g_dir +
                                "' QV_BACKEND=headless '" QV_QUAVEL_PATH "' -ar -f '" + game +
                                "' >/dev/null";
    const std::string tar = "cd '" + g_dir + "' && tar -cf out.tar --exclude=qvs_arc.dat "
                            "--exclude=game_arlog.txt -C '" + game + "' .";
    double arTotal = 0, tarTotal = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // Alternating which goes first, so neither always meets a colder cache.
            const bool arFirst = round % 2 == 0;
            const double first = childCpu(arFirst ? archive : tar);
            const double second = childCpu(arFirst ? tar : archive);
            const double ar = arFirst ? first : second, t = arFirst ? second : first;
            if (ar < 0 || t <= 0) {
                state.SkipWithError("a run failed");
                return;
            }
            arTotal += ar;
            tarTotal += t;
            g_ratios.push_back(ar / t);
        }
    }
    state.counters["ar_cpu_s"] = arTotal / kRounds;
    state.counters["tar_cpu_s"] = tarTotal / kRounds;
}

BENCHMARK(BM_ArchiveAgainstTar)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!makeFolder()) {
        std::fprintf(stderr, "cannot make the folder to pack\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (!g_ratios.empty()) {
        std::sort(g_ratios.begin(), g_ratios.end());
        std::printf("-ar over tar -cf, CPU time: median %.3f x over %zu rounds (min %.3f, max "
                    "%.3f; target <= 1.15)\n",
                    g_ratios[g_ratios.size() / 2], g_ratios.size(), g_ratios.front(),
                    g_ratios.back());
    }
    benchmark::Shutdown();
    plat::fs::removeTree(g_dir);
    return 0;
}
