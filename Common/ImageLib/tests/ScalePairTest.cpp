/*
 * Checks that a fresh pair starts at zero and that scaled sizes lose their fraction: 50.5 becomes
 * 50, 2.5 becomes 2.
 */
#include "ImageLib/ScalePair.h"

#include <gtest/gtest.h>

namespace ScalePairTest_cpp {
namespace {

TEST(ScalePair, RatiosPercentAndTruncatedApply) {
    ScalePair pair;
    EXPECT_EQ(pair.x, 0.0);
    EXPECT_EQ(pair.y, 0.0);
    pair.x = 0.5;
    pair.y = 0.25;
    const auto size = pair.Apply(101, 10);
    EXPECT_EQ(size.cx, 50);
    EXPECT_EQ(size.cy, 2);
    // The first two arguments are divided by the last two: 1/4, 3/6.
    pair.SetFromRatios(1, 3, 4, 6);
    EXPECT_DOUBLE_EQ(pair.x, 0.25);
    EXPECT_DOUBLE_EQ(pair.y, 0.5);
    pair.SetPercent(37.5, 80, false, true);
    EXPECT_EQ(pair.x, 37.5);
    EXPECT_EQ(pair.y, 100.0);
}

}  // namespace
}  // namespace ScalePairTest_cpp
