#include "platform/sys/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, VirtualClockMovesOnlyWhenAdvancedAndWraps) {
    plat::Clock::setVirtual(true, 0xFFFFFFF0u);
    EXPECT_EQ(plat::Clock::now(), 0xFFFFFFF0u);
    EXPECT_EQ(plat::Clock::now(), 0xFFFFFFF0u);
    plat::Clock::advance(0x20);
    EXPECT_EQ(plat::timeGetTime(), 0x10u);
    plat::Clock::setVirtual(false);
    EXPECT_FALSE(plat::Clock::isVirtual());
    plat::Clock::advance(1000000);  // no effect on real time
    EXPECT_LT(plat::Clock::now(), 1000000u);
}
