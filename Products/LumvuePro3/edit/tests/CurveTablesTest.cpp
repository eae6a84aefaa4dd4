#include "Edit/CurveTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numeric>

namespace CurveTablesTest_cpp {
namespace {
namespace {

std::array<int32_t, kCurveTableSize> Ramp() {
    std::array<int32_t, kCurveTableSize> table;
    std::iota(table.begin(), table.end(), 1000);
    return table;
}

// The width of the control the curve was recorded on → which old entry each level takes.
TEST(CurveTables, ResamplingTakesTheEntryUnderEachLevel) {
    struct Case {
        int width;
        int level, takes;
    };
    const Case cases[] = {
        {256, 0, 0}, {256, 255, 255}, {256, 100, 100},
        // Half as wide: level i takes round(i / 2), halves up.
        {128, 1, 1}, {128, 2, 1}, {128, 3, 2}, {128, 255, 128},
        {300, 255, 255},  // past the table: held to its last entry
        {0, 200, 0},
        {-40, 200, 0},
    };
    for (const Case& c : cases) {
        auto table = Ramp();
        ResampleCurveTable(table.data(), c.width);
        EXPECT_EQ(table[size_t(c.level)], 1000 + c.takes) << c.width << " " << c.level;
    }
    auto same = Ramp();
    ResampleCurveTable(same.data(), 256);
    EXPECT_EQ(same, Ramp());
}

TEST(CurveTables, AGaussianBumpAroundItsCentre) {
    std::array<double, kCurveTableSize> flat, bump;
    GaussianCurve(60, 128, 0, 10, flat.data());
    for (double v : flat) EXPECT_EQ(v, 128);
    GaussianCurve(60, 128, 50, 10, bump.data());
    EXPECT_DOUBLE_EQ(bump[60], 178);
    EXPECT_DOUBLE_EQ(bump[70], 128 + 50 * std::exp(-0.5));  // one sigma away
    EXPECT_DOUBLE_EQ(bump[50], bump[70]);
    EXPECT_NEAR(bump[255], 128, 1e-9);
}

TEST(CurveTables, ValuesMirrorAroundTheConstantInPlaceToo) {
    std::array<int32_t, 4> in{0, 128, 200, -5}, out{};
    SubtractFromConstant(out.data(), in.data(), 128, 4);
    EXPECT_EQ(out, (std::array<int32_t, 4>{128, 0, -72, 133}));
    SubtractFromConstant(in.data(), in.data(), 256, 2);
    EXPECT_EQ(in, (std::array<int32_t, 4>{256, 128, 200, -5}));
}

}  // namespace
}  // namespace
}  // namespace CurveTablesTest_cpp
