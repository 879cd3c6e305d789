// How "-gen" grows with the script: scripts of 10k, 100k and 1M lines of
// messages, labels, variable steps and selections that jump to the labels,
// compiled and checked into a game file. The fitted growth (Big-O line) and
// the time per line at each size show whether generation stays linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/gen/QVGameGenerator.h"
#include "engine/gen/QVGenSettings.h"

namespace fs = std::filesystem;

namespace {

std::string makeScript(int64_t lines) {
    std::string text = "@VAR VarMode=Def,$count=0\n";
    uint32_t seed = 1;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    int64_t labels = 0;
    for (int64_t n = 1; n < lines - 1; ++n) {
        switch (n % 10) {
            case 0:
                text += "@LABEL LabelID=l" + std::to_string(labels++) + "\n";
                break;
            case 3:
                text += "@VAR $count=$count+1\n";
                break;
            case 5:
                if (labels > 1) {
                    text += "@SEL SelCount=2,Sel01Caption=a,Sel02Caption=b,Sel01JumpID=l" +
                            std::to_string(next() % labels) + ",Sel02JumpID=l" +
                            std::to_string(next() % labels) + "\n";
                    break;
                }
                [[fallthrough]];
            default:
                text += "Line " + std::to_string(n) + " of the story.\n";
        }
    }
    text += "@JUMP JumpID=l0\n";
    return text;
}

void BM_Generate(benchmark::State& state) {
    const int64_t lines = state.range(0);
    const fs::path folder = fs::temp_directory_path() / ("qv_genbench_" + std::to_string(lines));
    fs::create_directories(folder);
    { std::ofstream(folder / "qvs_msg.txt", std::ios::binary) << makeScript(lines); }
    QVGenSettings settings;
    settings.appName = settings.gameId = "bench";
    for (auto _ : state) {
        std::string error;
        if (!QVGameGenerator::generate(folder.string() + "/", "qvs_msg.txt", settings, nullptr,
                                       error, false)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.SetComplexityN(lines);
    state.counters["us_per_line"] = benchmark::Counter(
        static_cast<double>(lines) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove_all(folder);
}

BENCHMARK(BM_Generate)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oAuto);

}  // namespace

BENCHMARK_MAIN();
