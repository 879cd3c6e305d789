#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/QVRandPool.h"

namespace {

uint32_t addressOf(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t address = 0;
    std::memcpy(&address, bytes, sizeof address);
    return address;
}

}  // namespace

TEST(RandPool, SeedFormula) {
    // The low 16 bits of the address as it lies in memory: first octet + 256 x second.
    EXPECT_EQ(QVRandPool::makeSeed(0x80000000LL, addressOf(127, 0, 0, 1)), 127u);
    EXPECT_EQ(QVRandPool::makeSeed(0x80000000LL, addressOf(192, 168, 1, 2)), 192u + 256u * 168u);
    EXPECT_EQ(QVRandPool::makeSeed(1000, 0), 1000u + 0x80000000u);
    EXPECT_EQ(QVRandPool::makeSeed(0, addressOf(1, 0, 0, 0)), 0x80000001u);
}

TEST(RandPool, SequenceOfTheDesktopLibrary) {
    const std::vector<int32_t> values = QVRandPool::generate(1);
    ASSERT_EQ(values.size(), QVRandPool::kSize);
    EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + 5),
              (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));
    EXPECT_EQ(QVRandPool::generate(1), values);
    EXPECT_NE(QVRandPool::generate(2), values);
}

TEST(RandPool, RefillsWhenUsedUp) {
    QVRandPool pool;
    EXPECT_EQ(pool.remaining(), 0u);  // the first next() fills it
    std::vector<int32_t> first;
    for (size_t i = 0; i < QVRandPool::kSize; ++i) {
        const int v = pool.next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 32767);
        first.push_back(v);
    }
    EXPECT_EQ(pool.remaining(), 0u);
    EXPECT_EQ(first, QVRandPool::generate(pool.lastSeed()));
    const int v513 = pool.next();
    EXPECT_EQ(pool.remaining(), QVRandPool::kSize - 1);
    EXPECT_EQ(v513, QVRandPool::generate(pool.lastSeed())[0]);
}
