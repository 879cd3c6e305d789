// The polyphase synthesis against the filterbank as the standard describes it
// (matrixing into a 1024-value history, windowing, 16 sums per sample),
// computed here in double: slot runs of every length and padding, across
// calls, with padding lanes that must neither play nor enter the history.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/audio/decoder/MpegSynthesis.h"
#include "plugins/audio/decoder/MpegTables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ReferenceSynthesis {
public:
    void run(const double s[32], int out[32]) {
        for (int i = 1023; i >= 64; --i) m_v[i] = m_v[i - 64];
        for (int i = 0; i < 64; ++i) {
            double sum = 0;
            for (int k = 0; k < 32; ++k) sum += std::cos((16 + i) * (2 * k + 1) * kPi / 64) * s[k];
            m_v[i] = sum;
        }
        double w[512];
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                w[i * 64 + j] = m_v[i * 128 + j] * kMpegSynthesisWindow[i * 64 + j] / 65536.0;
                w[i * 64 + 32 + j] =
                    m_v[i * 128 + 96 + j] * kMpegSynthesisWindow[i * 64 + 32 + j] / 65536.0;
            }
        for (int j = 0; j < 32; ++j) {
            double sum = 0;
            for (int i = 0; i < 16; ++i) sum += w[j + 32 * i];
            double scaled = std::trunc(sum * 32768);
            out[j] = scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : static_cast<int>(scaled);
        }
    }

private:
    double m_v[1024] = {};
};

struct SlotCase {
    const char* name;
    int slots;   // per call
    int stride;  // a multiple of 4, at least slots
    int calls;
    double amplitude;
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.calls << " calls of " << c.slots << " slots";
}

const SlotCase kSlotCases[] = {
    {"one_slot_per_call", 1, 4, 40, 0.3},           {"three_slots_one_lane_spare", 3, 4, 12, 0.3},
    {"five_slots_three_lanes_spare", 5, 8, 8, 0.3}, {"layer_one_frames", 12, 12, 4, 0.3},
    {"layer_three_granules", 18, 20, 4, 0.3},       {"layer_two_frames", 36, 36, 2, 0.3},
    {"clipping_both_ways", 18, 20, 3, 40.0},
};

class SynthesisSlots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SynthesisSlots, MatchTheTextbookFilterbankWithinOneStep) {
    const SlotCase& c = GetParam();
    MpegSynthesis ours;
    ours.reset();
    ReferenceSynthesis reference;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<double>(seed >> 8) / (1 << 24)) * 2 - 1;
    };
    int clipped = 0;
    for (int call = 0; call < c.calls; ++call) {
        // Padding lanes hold loud values: they must not reach the output or
        // the history of later calls.
        std::vector<float> in(static_cast<size_t>(32 * c.stride), 0.9f);
        std::vector<std::vector<double>> slots(static_cast<size_t>(c.slots),
                                               std::vector<double>(32));
        for (int t = 0; t < c.slots; ++t)
            for (int k = 0; k < 32; ++k) {
                // Louder in the low subbands, as music is.
                double v = next() * c.amplitude / (1 + k);
                in[static_cast<size_t>(k * c.stride + t)] = static_cast<float>(v);
                slots[static_cast<size_t>(t)][static_cast<size_t>(k)] = static_cast<float>(v);
            }
        std::vector<int16_t> out(static_cast<size_t>(32 * c.slots), 0x5555);
        ours.run(in.data(), c.stride, c.slots, out.data());
        for (int t = 0; t < c.slots; ++t) {
            int expected[32];
            reference.run(slots[static_cast<size_t>(t)].data(), expected);
            for (int j = 0; j < 32; ++j) {
                int got = out[static_cast<size_t>(t * 32 + j)];
                ASSERT_LE(std::abs(got - expected[j]), 1)
                    << "call " << call << ", slot " << t << ", sample " << j;
                if (expected[j] == 32767 || expected[j] == -32768) ++clipped;
            }
        }
    }
    if (c.amplitude > 1) {
        EXPECT_GT(clipped, 0);  // the loud case does reach saturation
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SynthesisSlots, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegSynthesisTest, ResetForgetsTheHistory) {
    MpegSynthesis s;
    s.reset();
    std::vector<float> loud(32 * 4, 0.5f);
    std::vector<int16_t> out(32 * 4);
    s.run(loud.data(), 4, 4, out.data());
    s.reset();
    std::vector<float> silence(32 * 4, 0.0f);
    s.run(silence.data(), 4, 4, out.data());
    for (int16_t v : out) EXPECT_EQ(v, 0);
}

}  // namespace
