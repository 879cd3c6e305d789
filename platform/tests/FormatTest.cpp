#include "platform/text/Format.h"

#include <gtest/gtest.h>

TEST(Format, ShortAndLongResults) {
    EXPECT_EQ(plat::format("line=%d", 42), "line=42");
    std::string big(1000, 'x');
    EXPECT_EQ(plat::format("[%s]", big.c_str()), "[" + big + "]");
}

TEST(Format, OutsideTextIsNeverTheFormat) {
    const char* outside = "%s%n%d";
    EXPECT_EQ(plat::format("%s", outside), "%s%n%d");
}
