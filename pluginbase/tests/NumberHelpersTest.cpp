#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "pluginbase/NumberHelpers.h"

namespace {

struct NumberCase {
    const char* text;
    uint32_t value;
};

TEST(ParseNumber, ReadsHexAfter0xAndDecimalOtherwise) {
    const std::vector<NumberCase> cases = {
        {"0x1F", 31},
        {"0X10", 16},
        {"0xff", 255},
        {"17", 17},
        {"017", 17},
        {"  42", 42},
        {"+8", 8},
        {"-1", 0xFFFFFFFFu},
        {"12abc", 12},
        {"1F", 1},
        {"abc", 0},
        {"", 0},
        {"0x", 0},
        {"0xG", 0},
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"0x100000000", 0xFFFFFFFFu},
        {"99999999999999999999999", 0xFFFFFFFFu},
        {"0xFFFFFFFF", 0xFFFFFFFFu},
        {" 0x10", 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text), c.value);
    }
    EXPECT_EQ(parseNumber(nullptr), 0u);
}

TEST(AppendIntRange, AppendsTheInclusiveRangeInRisingOrder) {
    std::vector<int32_t> out = {99};
    EXPECT_TRUE(appendIntRange(5, 2, out));
    EXPECT_EQ(out, (std::vector<int32_t>{99, 2, 3, 4, 5}));
    out.clear();
    EXPECT_TRUE(appendIntRange(-1, 1, out));
    EXPECT_EQ(out, (std::vector<int32_t>{-1, 0, 1}));
    out.clear();
    EXPECT_TRUE(appendIntRange(7, 7, out));
    EXPECT_EQ(out, std::vector<int32_t>{7});
}

TEST(AppendIntRange, EndsOfTheIntRangeDoNotWrap) {
    std::vector<int32_t> out;
    EXPECT_TRUE(appendIntRange(INT_MAX, INT_MAX - 2, out));
    EXPECT_EQ(out, (std::vector<int32_t>{INT_MAX - 2, INT_MAX - 1, INT_MAX}));
    out.clear();
    EXPECT_TRUE(appendIntRange(INT_MIN + 1, INT_MIN, out));
    EXPECT_EQ(out, (std::vector<int32_t>{INT_MIN, INT_MIN + 1}));
}

}  // namespace
