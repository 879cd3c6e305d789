// Loading XML trees of n nodes or attributes (n from 25,000 to 400,000): one
// element with n children of one name; n children whose names run through as
// many distinct names as a document may hold (n from that many to 16 times
// it, so every size holds them all); n attributes in elements of as many
// attributes as one may hold; and one element of n attributes, which is
// refused after a scan. Each row gives the time per node or attribute, and the
// program prints it at the row's largest n over its smallest n, measured in
// the same run: a load that is linear in its input stays near 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchRatio.h"
#include "datanode/xml/QVXmlRoot.h"
#include "datanode/xml/XmlTreeLoad.h"

namespace {

std::string siblings(int64_t n, size_t names) {
    std::string text = "<list>";
    for (int64_t i = 0; i < n; ++i) {
        const std::string name = "item" + std::to_string(static_cast<size_t>(i) % names);
        text += "<" + name + ">" + std::to_string(i) + "</" + name + ">";
    }
    return text + "</list>";
}

std::string attributes(int64_t n, int64_t perElement) {
    std::string text = "<list>";
    for (int64_t i = 0; i < n;) {
        text += "<item";
        for (int64_t a = 0; a < perElement && i < n; ++a, ++i)
            text += " a" + std::to_string(a) + "=\"1\"";
        text += "/>";
    }
    return text + "</list>";
}

void load(benchmark::State& state, const std::string& text, bool loads) {
    for (auto _ : state) {
        std::unique_ptr<QVXmlRoot> root(loadXmlTree(text.c_str()));
        if ((root != nullptr) != loads) {
            state.SkipWithError(loads ? "not loaded" : "loaded");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_SameNameSiblings(benchmark::State& state) {
    load(state, siblings(state.range(0), 1), true);
}
void BM_ManyNameSiblings(benchmark::State& state) {
    load(state, siblings(state.range(0), kMaxXmlNames - 1), true);
}
void BM_ManyAttributes(benchmark::State& state) {
    load(state, attributes(state.range(0), kMaxXmlAttributes), true);
}
void BM_RefusedAttributes(benchmark::State& state) {
    load(state, attributes(state.range(0), state.range(0)), false);
}

constexpr int64_t kSmallest = 25000;
constexpr int64_t kLargest = 400000;
constexpr int64_t kMostNames = static_cast<int64_t>(kMaxXmlNames);

constexpr struct {
    const char* name;
    int64_t smallest, largest;
} kRows[] = {{"BM_SameNameSiblings", kSmallest, kLargest},
             {"BM_ManyNameSiblings", kMostNames, 16 * kMostNames},
             {"BM_ManyAttributes", kSmallest, kLargest},
             {"BM_RefusedAttributes", kSmallest, kLargest}};

BENCHMARK(BM_SameNameSiblings)->RangeMultiplier(2)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyNameSiblings)->RangeMultiplier(2)->Range(kMostNames, 16 * kMostNames)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ManyAttributes)->RangeMultiplier(2)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_RefusedAttributes)->RangeMultiplier(2)->Range(kSmallest, kLargest)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Time per item at a row's largest size over the time per item at its smallest.
    std::printf("\nper item at the largest n over per item at the smallest (linear: about 1)\n");
    for (const auto& row : kRows) {
        const std::string name(row.name);
        const double r = reporter.ratio(name + "/" + std::to_string(row.largest),
                                        name + "/" + std::to_string(row.smallest));
        if (r >= 0)
            std::printf("%-28s %6.2f  (%lld over %lld)\n", row.name,
                        r * static_cast<double>(row.smallest) / static_cast<double>(row.largest),
                        static_cast<long long>(row.largest), static_cast<long long>(row.smallest));
    }
    return 0;
}
