#include "platform/rt/numbers.h"

#include <gtest/gtest.h>

struct RoundCase {
    double value;
    int decimals;
    double expected;
};

TEST(RtRound, HalfAwayFromZeroOnDecimalDigits)
{
    const RoundCase cases[] = {
        {2.675, 2, 2.68}, {1.005, 2, 1.01}, {-2.675, 2, -2.68}, {0.125, 2, 0.13},
        {1234.5, 0, 1235}, {-0.5, 0, -1}, {10.0, 2, 10.0}, {0.0049, 2, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(rt::round(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
}
