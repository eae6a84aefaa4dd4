/*
 * Checks MulDiv, which multiplies and divides with a wide intermediate, rounds halves away from
 * zero and answers -1 on a zero divisor or a result beyond INT.
 */
#include "Win/MulDiv.h"

#include <gtest/gtest.h>

#include <climits>

namespace MulDivTest_cpp {
namespace {

// -1 is also an ordinary result: -1 * 1 / 2 is -0.5 and rounds to -1, so callers can't tell
// failure from the value alone. INT_MIN * INT_MIN / INT_MIN is 2^62 / -2^31, which still fits.
TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
    const struct {
        INT a, b, c, expected;
    } cases[] = {
        {10, 3, 4, 8},      // 7.5 -> 8
        {10, 3, 5, 6},      // exact
        {1, 1, 2, 1},       // 0.5 -> 1
        {-1, 1, 2, -1},     // -0.5 -> -1
        {1, 1, -2, -1},
        {-1, -1, 2, 1},
        {5, 1, 3, 2},       // 1.67 -> 2
        {4, 1, 3, 1},       // 1.33 -> 1
        {-4, 1, 3, -1},
        {-5, 1, 3, -2},
        {0, 100, 7, 0},
        {96, 72, 96, 72},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // needs the 64-bit intermediate
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},                  // 2^31 overflows
        {INT_MAX, 2, 1, -1},
        {1, 1, 0, -1},                          // zero divisor
        {0, 0, 0, -1},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {3, 1, INT_MIN, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}

}  // namespace
}  // namespace MulDivTest_cpp
