// The vibrance damping tables: the skin and lip bells where they belong, heights and widths as
// the four shape values give them, and a rebuild only when one of those values changes.
#include <gtest/gtest.h>

#include <cmath>

#include "Effects/HueWeightTables.h"

namespace HueWeightTablesTest_cpp {
namespace {

// At a bell's centre the positive table falls by the strength and the negative one by a third of
// it; far from both bells the weights stay 1. Centres: skin 0.054 x 256 = 13.824, lips 0.256 and
// 255.744, so the nearest steps (14, 0, 255) are a little off the peak (by e^(-d^2 / (2 x 10^2)) at width 50).
TEST(HueWeightTablesTest, SkinAndLipBellsAtTheirCentres) {
    HueWeightTables tables;
    ASSERT_EQ(tables.Update(50, 50, 85, 85, 256), 1);
    ASSERT_EQ(tables.Steps(), 256);
    auto peak = [](double height, double offset, double width) {
        const double sigma = 20.0 * width / 100.0;
        return height * std::exp(-(offset * offset) / (2 * sigma * sigma));
    };
    EXPECT_NEAR(tables.Positive()[14], 1 - peak(0.85, 0.176, 50), 1e-6);
    EXPECT_NEAR(tables.Negative()[14], 1 - peak(0.85 / 3, 0.176, 50), 1e-6);
    EXPECT_NEAR(tables.Positive()[0], 1 - peak(0.85, 0.256, 50), 1e-6);
    EXPECT_NEAR(tables.Positive()[255], 1 - peak(0.85, 0.744, 50), 1e-6);
    EXPECT_NEAR(tables.Positive()[128], 1.0, 1e-6) << "a blue hue is not damped";
    EXPECT_NEAR(tables.Negative()[128], 1.0, 1e-6);
    // Between skin and lips the larger bump wins, not their sum.
    EXPECT_NEAR(tables.Positive()[7], 1 - std::max(peak(0.85, 6.824, 50), peak(0.85, 6.744, 50)), 1e-6);

    // Other shapes: a narrower skin bell of 100 %, and no lip bell at all (width 0).
    ASSERT_EQ(tables.Update(10, 0, 100, 85, 256), 1);
    EXPECT_NEAR(tables.Positive()[14], 1 - peak(1.0, 0.176, 10), 1e-6);
    EXPECT_NEAR(tables.Positive()[20], 1 - peak(1.0, 6.176, 10), 1e-6);
    EXPECT_NEAR(tables.Positive()[255], 1.0, 1e-6) << "a lip width of 0 gives no bump";
}

TEST(HueWeightTablesTest, RebuildsOnlyWhenAShapeValueChanges) {
    HueWeightTables tables;
    EXPECT_EQ(tables.Builds(), 0);
    ASSERT_EQ(tables.Update(50, 50, 85, 85, 256), 1);
    ASSERT_EQ(tables.Update(50, 50, 85, 85, 256), 1);
    EXPECT_EQ(tables.Builds(), 1);
    const float skin = tables.Positive()[14];
    struct Case {
        int skinRange, lipRange, skinStrength, lipStrength;
    } changes[] = {{60, 50, 85, 85}, {60, 40, 85, 85}, {60, 40, 70, 85}, {60, 40, 70, 20}};
    int builds = 1;
    for (const Case& c : changes) {
        ASSERT_EQ(tables.Update(c.skinRange, c.lipRange, c.skinStrength, c.lipStrength, 256), 1);
        EXPECT_EQ(tables.Builds(), ++builds) << c.skinRange << " " << c.lipRange << " " << c.skinStrength;
    }
    EXPECT_NE(tables.Positive()[14], skin);
    ASSERT_EQ(tables.Update(50, 50, 85, 85, 256), 1);
    EXPECT_FLOAT_EQ(tables.Positive()[14], skin) << "going back rebuilds the first tables";
    EXPECT_EQ(tables.Update(50, 50, 85, 85, 0), 0) << "no steps, no tables";
}

}  // namespace
}  // namespace HueWeightTablesTest_cpp
