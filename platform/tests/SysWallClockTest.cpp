// The wall clock that save times, trace stamps and random seeds read: real
// unless fixed, and fixed from the headless backend for repeatable runs.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/backend/headless/Headless.h"
#include "platform/sys/LocalTime.h"
#include "platform/text/Format.h"

namespace {

struct FixedClock : ::testing::Test {
    void TearDown() override { plat::setFixedWallSeconds(-1); }
};

TEST_F(FixedClock, AFixedTimeHoldsUntilItIsReleased) {
    plat::headless::fixWallClock(1136171045);
    EXPECT_EQ(plat::wallSeconds(), 1136171045);
    EXPECT_EQ(plat::wallSeconds(), 1136171045);
    plat::setFixedWallSeconds(0);
    EXPECT_EQ(plat::wallSeconds(), 0);
    plat::headless::fixWallClock(-5);
    // Running again: some time after the clock was first fixed above.
    EXPECT_GT(plat::wallSeconds(), 1136171045);
}

TEST_F(FixedClock, LocalTimeGivesTheFieldsTheCtimeTextShows) {
    const int64_t t = 1136171045;
    std::tm out{};
    ASSERT_TRUE(plat::localTime(t, out));
    // "Www Mmm dd hh:mm:ss yyyy\n"
    const std::string text = plat::ctimeText(t);
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text.substr(8, 2), plat::format("%2d", out.tm_mday));
    EXPECT_EQ(text.substr(11, 8),
              plat::format("%02d:%02d:%02d", out.tm_hour, out.tm_min, out.tm_sec));
    EXPECT_EQ(text.substr(20, 4), plat::format("%d", out.tm_year + 1900));
}

}  // namespace
