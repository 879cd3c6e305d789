// How "-gen" grows with the script: scripts of 10k, 100k and 1M lines made of
// chapters as a game holds them (a function with a local variable and a
// condition chain, a label, a picture, message text in Japanese and in
// English, a variable step, a call, a condition with a braced body that jumps,
// a selection of three choices, a wait and music), compiled and checked into a
// game file. Each run is a process of its own, as "quavel -gen" is. Reported
// per size: megabytes of script compiled per second of CPU time, microseconds
// per line, and the peak resident memory of the generating process, in
// megabytes and as a multiple of the script's size. Each size runs three
// times: the mean CPU time counts, and the largest peak.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/gen/QVGameGenerator.h"
#include "engine/gen/QVGenSettings.h"

namespace fs = std::filesystem;

namespace {

// Message lines; the checker lays them out 36 characters a line.
const char* const kJapanese[] = {
    "静かな朝、窓の外で鳥が鳴いている。",
    "「おはよう」と彼女は小さな声で言った。",
    "机の上には古い地図が広げてあった。",
    "表の扉は開かない。裏へ回ろう。",
};
const char* const kEnglish[] = {
    "The corridor is dark and narrow.",
    "A cold wind comes from the north.",
    "She waits by the old clock tower.",
    "Nobody answers the bell tonight.",
};

class ScriptWriter {
public:
    explicit ScriptWriter(int64_t lines) : target_(lines) {}

    std::string write() {
        line("@VAR VarMode=Def,$count=0");
        line("@VAR VarMode=Def,$flag=0");
        for (int64_t k = 0; lines_ < target_ - 2; ++k) chapter(k);
        line("@JUMP JumpID=c0");
        return std::move(text_);
    }

private:
    void line(const std::string& s) {
        text_ += s;
        text_ += '\n';
        ++lines_;
    }
    uint32_t next() { return seed_ = seed_ * 1103515245u + 12345u; }
    std::string label(int64_t upTo) { return "c" + std::to_string((next() >> 8) % (upTo + 1)); }
    void message(int n) {
        for (int i = 0; i < n; ++i) {
            const uint32_t r = next() >> 8;
            line(r % 3 ? kEnglish[r % 4] : kJapanese[r % 4]);
        }
    }

    void chapter(int64_t k) {
        const std::string n = std::to_string(k);
        line("@FUNC Mode=Def,Name=f" + n + ",ArgCount=1,Arg00=$a" + n);
        line("{");
        line("@VAR VarMode=Def,$t" + n + "=0");
        line("@VAR $t" + n + "=$a" + n + "*2+$count");
        line("@If($t" + n + ">40&$flag=1)");
        line("{");
        message(2);
        line("@VAR VarMode=Inc,$flag=1");
        line("}");
        line("($t" + n + "<3)");
        line("@VAR $flag=0");
        line("}");
        line("@LABEL LabelID=c" + n);
        line("@BMP BitmapBackShow=FADEIN,BitmapBackPath=bg" + std::to_string(k % 20) + ".bmp");
        for (int page = 0; page < 4; ++page) message(4);
        line("@VAR $count=$count+1");
        line("@FUNC Mode=Call,Name=f" + n + ",ArgCount=1,Arg00=$count");
        line("@If($count>3|$flag=1)");
        line("{");
        message(3);
        line("@JUMP JumpID=" + label(k));
        line("}");
        message(4);
        line("@SEL SelCount=3,Sel01Caption=Go left,Sel01JumpID=" + label(k) +
             ",Sel02Caption=Go right,Sel02JumpID=" + label(k) +
             ",Sel03Caption=Wait here,Sel03JumpID=" + label(k));
        line("@WAIT Wait=30");
        line("@MUSIC Type=BGM,Action=Start,Keyword=bgm" + std::to_string(k % 5));
    }

    int64_t target_;
    int64_t lines_ = 0;
    uint32_t seed_ = 1;
    std::string text_;
};

// One generation in a process of its own, as "quavel -gen" runs it: a child of
// this one, so its memory starts from this program's and none of an earlier
// run's heap carries over. It reports its CPU time and its peak resident
// memory through a pipe; false (with the error) when generation failed.
struct RunResult {
    double cpuSeconds = 0;
    double peakBytes = 0;
    char error[512] = {};
};

double peakResidentBytes() {
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb * 1024;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool generateInChild(const std::string& folder, const QVGenSettings& settings, RunResult& result) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        RunResult r;
        std::string error;
        const double start = cpuSeconds();
        // As "quavel -gen" does, the tree is left to the process's end.
        QVGenResult written;
        const bool ok = QVGameGenerator::generate(folder, "qvs_msg.txt", settings, nullptr, error,
                                                  false, &written);
        r.cpuSeconds = cpuSeconds() - start;
        r.peakBytes = peakResidentBytes();
        if (!ok) std::snprintf(r.error, sizeof r.error, "%s", error.empty() ? "failed" : error.c_str());
        const bool sent = write(fds[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    const bool got = read(fds[0], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Generate(benchmark::State& state) {
    const int64_t lines = state.range(0);
    const fs::path folder = fs::temp_directory_path() / ("qv_genbench_" + std::to_string(lines));
    fs::create_directories(folder);
    double scriptBytes = 0;
    {
        const std::string script = ScriptWriter(lines).write();
        scriptBytes = static_cast<double>(script.size());
        std::ofstream(folder / "qvs_msg.txt", std::ios::binary) << script;
    }
    // What the script's text left behind is not the children's to inherit.
    malloc_trim(0);
    QVGenSettings settings;
    settings.appName = settings.gameId = "bench";
    double peak = 0;
    for (auto _ : state) {
        RunResult r;
        if (!generateInChild(folder.string() + "/", settings, r) || r.error[0]) {
            state.SkipWithError(r.error[0] ? r.error : "the generating process failed");
            break;
        }
        state.SetIterationTime(r.cpuSeconds);
        peak = std::max(peak, r.peakBytes);
    }
    state.SetComplexityN(lines);
    state.SetBytesProcessed(static_cast<int64_t>(scriptBytes) * state.iterations());
    // Plain numbers: the console reporter would give a rate a "/s" and scale it.
    state.counters["script_MB"] = scriptBytes / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_x_script"] = peak / scriptBytes;
    fs::remove_all(folder);
}

BENCHMARK(BM_Generate)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Complexity(benchmark::oAuto);

// Prints, per size, microseconds per line and megabytes of script per second
// of CPU time.
class GenReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0 || r.error_occurred) continue;
            // The manual time: the generating process's CPU time (the unit is ms).
            const double seconds = r.GetAdjustedRealTime() / 1e3;
            auto mb = r.counters.find("script_MB");
            auto peak = r.counters.find("peak_x_script");
            if (mb == r.counters.end() || peak == r.counters.end()) continue;
            sizes_[r.complexity_n] = {seconds, mb->second.value, peak->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print() const {
        for (const auto& [lines, b] : sizes_)
            std::printf("%8lld lines  %6.1f MB  %6.2f us/line  %6.1f MB/s  peak %5.1f x script\n",
                        static_cast<long long>(lines), b.mb, b.seconds * 1e6 / lines,
                        b.mb / b.seconds, b.peak);
    }

private:
    struct Size {
        double seconds, mb, peak;
    };
    std::map<int64_t, Size> sizes_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    GenReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print();
    benchmark::Shutdown();
    return 0;
}
