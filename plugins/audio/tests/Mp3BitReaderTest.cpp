// The layer bit reader against reading one bit at a time: every width, reads
// that straddle its refills and the end of the data, zeros past the end, and
// seeks inside and past the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/audio/decoder/MpegBitReader.h"

namespace {

// A linear congruential generator with a fixed seed, so each run tests the same bytes. The top
// eight bits of the state are taken because the low bits of such a generator repeat after very
// short cycles.
std::vector<uint8_t> pattern(size_t bytes) {
    std::vector<uint8_t> out(bytes);
    uint32_t x = 0x9E3779B9u;
    for (uint8_t& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

// Bit `pos` of the data, zero past its end.
uint32_t bitAt(const std::vector<uint8_t>& data, size_t pos) {
    if (pos >= data.size() * 8) return 0;
    // Bits count from the top of each byte: position 10 is in byte 1 and needs a shift of 7 - 2 =
    // 5. The shift binds tighter than the mask, so no brackets are needed.
    return data[pos / 8] >> (7 - pos % 8) & 1;
}

uint32_t bitsAt(const std::vector<uint8_t>& data, size_t pos, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 1 | bitAt(data, pos + static_cast<size_t>(i));
    return v;
}

struct ReadCase {
    const char* name;
    size_t bytes;
    // The list needs at least one width above zero, or the loop over it would not advance.
    std::vector<int> widths;  // repeated until well past the end
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.bytes << " bytes in reads of";
    for (int w : c.widths) *os << " " << w;
}

const ReadCase kReads[] = {
    {"empty", 0, {1, 32, 7}},
    {"one_byte", 1, {3, 3, 3, 32}},
    {"just_short_of_a_word", 7, {5, 9, 13}},
    {"one_word", 8, {32, 32, 1}},
    {"just_past_a_word", 9, {31, 1, 17}},
    {"single_bits", 11, {1}},
    {"every_width", 40, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
    {"long_run_of_wide_reads", 301, {32, 24, 19, 0, 13, 32}},
};

class BitReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BitReads, MatchBitByBitReadsAndYieldZerosPastTheEnd) {
    const ReadCase& c = GetParam();
    std::vector<uint8_t> data = pattern(c.bytes);
    MpegBitReader reader(data.data(), data.size());
    size_t pos = 0;
    // Going 100 bits past the end gives even the empty case several reads, all of which must yield
    // zeros.
    size_t stop = data.size() * 8 + 100;
    for (size_t k = 0; pos < stop; ++k) {
        int w = c.widths[k % c.widths.size()];
        // The peek must leave the position alone, since the get that follows is checked against
        // the same bits.
        ASSERT_EQ(reader.peek(w), bitsAt(data, pos, w)) << "peek of " << w << " at bit " << pos;
        ASSERT_EQ(reader.get(w), bitsAt(data, pos, w)) << "read of " << w << " at bit " << pos;
        pos += static_cast<size_t>(w);
        ASSERT_EQ(reader.position(), pos);
        // Standing exactly at the end is not an overrun. With 8 bytes, two reads of 32 reach bit
        // 64 and the flag stays false; the next single bit makes it true.
        EXPECT_EQ(reader.overrun(), pos > data.size() * 8);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BitReads, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MpegBitReaderTest, SkipTakesWhatPeekShowed) {
    std::vector<uint8_t> data = pattern(23);
    MpegBitReader reader(data.data(), data.size());
    size_t pos = 0;
    // The data has 184 bits. Seven skips reach bit 162, where the peek still sees real bits, and
    // the last goes to 194, where it must see zeros.
    for (int w : {20, 32, 5, 32, 32, 9, 32, 32}) {
        reader.skip(w);
        pos += static_cast<size_t>(w);
        EXPECT_EQ(reader.peek(11), bitsAt(data, pos, 11)) << "after skipping to " << pos;
    }
}

TEST(MpegBitReaderTest, SeekLandsOnAnyBitInsideOrPastTheData) {
    std::vector<uint8_t> data = pattern(37);
    MpegBitReader reader(data.data(), data.size());
    // Starts the seeks from the middle of the data, so the first target, 0, is already a step
    // back.
    reader.get(30);
    // The data ends at bit 296, so 289 and 295 lie in its last byte, 296 is the end without an
    // overrun, and 300 and 5000 are past it. The final 3 checks that a seek back clears the
    // overrun.
    for (size_t target :
         {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{63}, size_t{64}, size_t{200},
          size_t{289}, size_t{295}, size_t{296}, size_t{300}, size_t{5000}, size_t{3}}) {
        reader.seek(target);
        EXPECT_EQ(reader.position(), target);
        EXPECT_EQ(reader.overrun(), target > data.size() * 8);
        size_t pos = target;
        for (int w : {32, 3, 32, 17}) {
            ASSERT_EQ(reader.get(w), bitsAt(data, pos, w)) << "after a seek to " << target;
            pos += static_cast<size_t>(w);
        }
    }
}

}  // namespace
