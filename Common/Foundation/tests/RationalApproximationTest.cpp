/*
 * Checks that the fraction nearest to a value keeps to the denominator limit and that values
 * without a usable fraction still give a defined result.
 */
#include "Foundation/RationalApproximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace RationalApproximationTest_cpp {
namespace {
namespace {

TEST(BestRationalApproximation, StopsAtTheLimits) {
    struct {
        double value;
        int maxDenominator, numerator, denominator;
    } const cases[] = {
        {1.5, 200, 3, 2},
        {4.0 / 3.0, 200, 4, 3},
        {M_PI, 200, 355, 113},
        {M_PI, 100, 22, 7},  // the next convergent, 333 / 106, is over the limit
        {0.0, 200, 0, 1},
        {-0.75, 200, -3, 4},
        {1.7777777777, 200, 16, 9},
        {std::numeric_limits<double>::quiet_NaN(), 200, 0, 1},
        {std::numeric_limits<double>::infinity(), 200, 0, 1},
        {2.5, 0, 0, 1},
        {1e12, 200, 2147483647, 1},
    };
    for (const auto& c : cases) {
        // The -99 shows that both outputs are written on failure too: NaN, infinity and a limit of
        // 0 give 0 / 1, while 1e12 is held at the largest int.
        int numerator = -99, denominator = -99;
        BestRationalApproximation(c.value, c.maxDenominator, numerator, denominator);
        EXPECT_EQ(numerator, c.numerator) << c.value;
        EXPECT_EQ(denominator, c.denominator) << c.value;
    }
}

}  // namespace
}  // namespace
}  // namespace RationalApproximationTest_cpp
