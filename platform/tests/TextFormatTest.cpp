#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "platform/text/Format.h"

namespace {

std::string bounded(size_t max, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string bounded(size_t max, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = plat::vformatBounded(max, fmt, args);
    va_end(args);
    return out;
}

}  // namespace

TEST(TextFormat, BoundedOutputIsCutAtTheLimit) {
    const std::string big(1000, 'z');
    EXPECT_EQ(bounded(480, "%s", big.c_str()), std::string(480, 'z'));
    EXPECT_EQ(bounded(480, "n=%d", 7), "n=7");
    EXPECT_EQ(bounded(3, "abc"), "abc");
    EXPECT_EQ(bounded(0, "abc"), "");
    EXPECT_EQ(bounded(10, "%s", "%d%n"), "%d%n");
}
