#pragma once
// A console reporter that keeps each benchmark's fastest CPU time per
// iteration, so that a program can print how many times its reference one
// took. Single-threaded work is compared by CPU time, which other programs'
// load on a shared machine disturbs less than real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                // With --benchmark_repetitions the fastest counts: on a shared
                // machine the others carry other programs' load.
                auto it = times_.find(r.benchmark_name());
                const double t = r.GetAdjustedCPUTime();
                if (it == times_.end() || t < it->second) times_[r.benchmark_name()] = t;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of name over the time of reference; negative when either is missing.
    double ratio(const std::string& name, const std::string& reference) const {
        auto a = times_.find(name), b = times_.find(reference);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return -1;
        return a->second / b->second;
    }
    void printRatio(const std::string& name, const std::string& reference) const {
        const double r = ratio(name, reference);
        if (r >= 0) std::printf("%-28s %6.2f x %s\n", name.c_str(), r, reference.c_str());
    }

private:
    std::map<std::string, double> times_;
};
