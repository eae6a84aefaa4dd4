#include "Catalog/util/Fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace FractionTest_cpp {
namespace {
namespace {

TEST(ApproximateFraction, Convergents) {
    struct Case { double x; int max; int numerator; int denominator; };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {3.14159, 200, 355, 113},
        {0.333333, 200, 1, 3},
        {2.0, 200, 2, 1},
        {1.2345, 200, 179, 145},
        {-0.7, 200, 7, -10},
        {-2.5, 200, 5, -2},
        {0.0, 200, 0, 1},
        {3.14159, 1, 3, 1},
        {3.14159, 7, 22, 7},
        {0.001, 200, 0, 1},
        // Out of the int range: clamped, no undefined conversion.
        {1e10, 200, 2147483647, 1},
        {-1e10, 200, -2147483647 - 1, 1},
        {inf, 200, 2147483647, 1},
        {-inf, 200, -2147483647 - 1, 1},
        {std::numeric_limits<double>::quiet_NaN(), 200, 0, 1},
        // A large value with a fraction: the numerator would leave the int range.
        {2147483646.5, 200, 2147483646, 1},
        {1e-300, 200, 0, 1},
    };
    for (const Case& c : cases) {
        int numerator = -99, denominator = -99;
        ApproximateFraction(c.x, c.max, &numerator, &denominator);
        EXPECT_EQ(numerator, c.numerator) << c.x;
        EXPECT_EQ(denominator, c.denominator) << c.x;
    }
}

// Whatever the input, the denominator stays within the bound.
TEST(ApproximateFraction, DenominatorStaysWithinTheBound) {
    for (double x = -50; x < 50; x += 0.0137) {
        int numerator = 0, denominator = 0;
        ApproximateFraction(x, 200, &numerator, &denominator);
        ASSERT_GE(std::abs(denominator), 1) << x;
        ASSERT_LE(std::abs(denominator), 200) << x;
        EXPECT_NEAR(double(numerator) / denominator, x, 1.0 / std::abs(denominator)) << x;
    }
}

}  // namespace
}  // namespace
}  // namespace FractionTest_cpp
