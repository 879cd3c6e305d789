// The layer III Huffman decoder against the code lists: every pair of every
// table, with its escape bits and signs, and every quadruple, written as an
// encoder would and decoded back in one long stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/audio/decoder/MpegHuffman.h"

namespace {

using namespace mpeg_huffman_data;

class BitWriter {
public:
    // Writes the low `count` bits of the value, highest first, and starts a new zero byte whenever
    // the last one is full. put(5, 3) on an empty writer gives 0xA0. A count of 0 writes nothing.
    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bits % 8 == 0) m_bytes.push_back(0);
            if (value >> i & 1) m_bytes.back() |= static_cast<uint8_t>(0x80 >> (m_bits % 8));
            ++m_bits;
        }
    }
    // The exact number of bits, not rounded up to bytes, so a test can tell where the last code
    // ends inside its byte.
    size_t bits() const { return m_bits; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_bits = 0;
};

struct PairTable {
    int table;
    const uint16_t* codes;
    const uint8_t* lengths;  // sign bits of non-zero values included
    // Values per side: the lists have size * size entries, with the first value of the pair
    // choosing the row.
    int size;
    int linbits;
};

void PrintTo(const PairTable& t, std::ostream* os) {
    *os << "table " << t.table << ", " << t.linbits << " linbits";
}

// Tables that share a code list differ in their number of linbits, so such lists are tried with
// several widths, from 1 up to 13. Tables 4 and 14 have no codes and are tested separately.
const PairTable kPairTables[] = {
    {1, t1c, t1l, 2, 0},      {2, t2c, t2l, 3, 0},     {3, t3c, t3l, 3, 0},
    {5, t5c, t5l, 4, 0},      {6, t6c, t6l, 4, 0},     {7, t7c, t7l, 6, 0},
    {8, t8c, t8l, 6, 0},      {9, t9c, t9l, 6, 0},     {10, t10c, t10l, 8, 0},
    {11, t11c, t11l, 8, 0},   {12, t12c, t12l, 8, 0},  {13, t13c, t13l, 16, 0},
    {15, t15c, t15l, 16, 0},  {16, t16c, t16l, 16, 1}, {19, t16c, t16l, 16, 4},
    {23, t16c, t16l, 16, 13}, {24, t24c, t24l, 16, 4}, {28, t24c, t24l, 16, 8},
    {31, t24c, t24l, 16, 13},
};

class PairCodes : public ::testing::TestWithParam<PairTable> {};

TEST_P(PairCodes, EveryPairDecodesWithItsEscapeAndSigns) {
    const PairTable& t = GetParam();
    BitWriter w;
    std::vector<int> expected;
    int n = t.size * t.size;
    // Each pair twice: once with small escapes and both signs set, once with
    // the largest escapes and no signs.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < n; ++i) {
            // With 16 values a side, entry 37 is the pair (2, 5).
            int x = i / t.size, y = i % t.size;
            // The listed length counts one sign bit for each non-zero value. They are taken off
            // here because the signs are written later, after any escape bits.
            w.put(t.codes[i], t.lengths[i] - (x != 0) - (y != 0));
            // The escape and sign of the first value come before those of the second, and the
            // decoder depends on this order.
            for (int v : {x, y}) {
                int value = v;
                if (t.linbits && v == 15) {
                    // Only the value 15 carries an escape, which is added to it. Small escapes
                    // alternate between 0 and 1; the largest with 4 linbits is 15, giving 30, and
                    // with 13 it is 8191, giving 8206.
                    uint32_t escape = round ? (1u << t.linbits) - 1 : static_cast<uint32_t>(i & 1);
                    w.put(escape, t.linbits);
                    value += static_cast<int>(escape);
                }
                // Zero has no sign bit, so writing one would shift everything after it. A set bit
                // means negative.
                if (value) w.put(round == 0, 1);
                expected.push_back(round == 0 ? -value : value);
            }
        }
    w.put(0x5A, 8);  // what follows the values stays unread
    MpegBitReader reader(w.bytes().data(), w.bytes().size());
    // No pair decodes to 99, so an entry that was not written shows up in the comparison.
    std::vector<int> got(expected.size(), 99);
    mpegHuffmanPairs(reader, t.table, got.data(), static_cast<int>(got.size()));
    EXPECT_EQ(got, expected);
    // The position must count the bits used by codes, not what the reader has fetched ahead.
    EXPECT_EQ(reader.position(), w.bits() - 8);
    EXPECT_EQ(reader.get(8), 0x5Au);
}

INSTANTIATE_TEST_SUITE_P(Tables, PairCodes, ::testing::ValuesIn(kPairTables), [](const auto& info) {
    return "table_" + std::to_string(info.param.table);
});

TEST(MpegHuffmanTest, EmptyTablesGiveZerosAndReadNothing) {
    uint8_t data[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    for (int table : {0, 4, 14}) {
        MpegBitReader reader(data, sizeof data);
        // The output starts non-zero, so the zeros must be written by the call and cannot be left
        // over.
        int got[6] = {1, 2, 3, 4, 5, 6};
        mpegHuffmanPairs(reader, table, got, 6);
        for (int v : got) EXPECT_EQ(v, 0) << "table " << table;
        EXPECT_EQ(reader.position(), 0u) << "table " << table;
    }
}

struct QuadTable {
    const char* name;
    int table;
    const uint16_t* codes;
    const uint8_t* lengths;  // without the sign bits
};

void PrintTo(const QuadTable& t, std::ostream* os) {
    *os << "table " << t.table;
}

const QuadTable kQuadTables[] = {{"A", 0, tAc, tAl}, {"B", 1, tBc, tBl}};

class QuadCodes : public ::testing::TestWithParam<QuadTable> {};

TEST_P(QuadCodes, EveryQuadrupleDecodesWithItsSigns) {
    const QuadTable& t = GetParam();
    BitWriter w;
    std::vector<int> expected;
    for (int v = 0; v < 16; ++v) {
        w.put(t.codes[v], t.lengths[v]);
        for (int k = 0; k < 4; ++k) {
            // The highest bit of the index is the first value: 10 is binary 1010 and gives 1, 0,
            // 1, 0.
            int bit = v >> (3 - k) & 1;
            // Signs alternate along a quadruple and between neighbouring ones, so a sign given to
            // the wrong value is noticed. Quadruple 15 becomes -1, 1, -1, 1.
            bool negative = (v + k) & 1;
            if (bit) w.put(negative, 1);
            expected.push_back(bit && negative ? -1 : bit);
        }
    }
    MpegBitReader reader(w.bytes().data(), w.bytes().size());
    std::vector<int> got(64, 99);
    // The limit is exactly the end of the last quadruple, which must still be accepted.
    EXPECT_EQ(mpegHuffmanQuads(reader, t.table, got.data(), 64, w.bits()), 64);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(reader.position(), w.bits());
}

TEST_P(QuadCodes, StopsAtTheEndOfTheGranuleAndAtTheLastLine) {
    const QuadTable& t = GetParam();
    BitWriter w;
    // Quadruple 15 (four values, four signs) three times.
    for (int i = 0; i < 3; ++i) {
        w.put(t.codes[15], t.lengths[15]);
        w.put(0, 4);
    }
    // The three quadruples are identical, so a third of the bits is the length of one, signs
    // included.
    size_t one = w.bits() / 3;
    MpegBitReader reader(w.bytes().data(), w.bytes().size());
    int got[12] = {};
    // The second quadruple runs past an end one bit before its own end: dropped.
    EXPECT_EQ(mpegHuffmanQuads(reader, t.table, got, 12, 2 * one - 1), 4);
    // A new reader, since the first has already moved on.
    MpegBitReader again(w.bytes().data(), w.bytes().size());
    // Room for eight values only.
    EXPECT_EQ(mpegHuffmanQuads(again, t.table, got, 10, w.bits()), 8);
    // The two places left over cannot hold four values, so the third quadruple is not consumed.
    EXPECT_EQ(again.position(), 2 * one);
}

INSTANTIATE_TEST_SUITE_P(Tables, QuadCodes, ::testing::ValuesIn(kQuadTables),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
