// The curve cache: a table only from usable inputs, rebuilt only when they change, and never an
// entry outside the levels whatever points a profile holds.
#include "BatchOperations/BatchCubicCurve.h"

#include <gtest/gtest.h>

#include <climits>

namespace BatchCubicCurveTest_cpp {
namespace {

// Drives the curve cache through Compute, which takes a width, a height, a level count and a point
// list, and checks the table it leaves. Unusable input has to clear the cache, equal input has to
// leave the build count alone, and a changed input has to add one build. The remaining tests look
// at the entries: a straight line maps each level to itself, wild points stay in range, and long
// lists are cut.
TEST(BatchCubicCurve, EmptyForUnusableInputs) {
    // Heights count downwards: y 197 stands for the lowest level and y 0 for the highest, so this
    // line rises from dark to bright.
    const BatchCurvePoints line = {{0, 197}, {191, 0}};
    const struct {
        int32_t width, height, levels;
        BatchCurvePoints points;
    } cases[] = {
        {0, 197, 256, line}, {191, 0, 256, line}, {191, 197, 0, line}, {-1, 197, 256, line},
        {191, -5, 256, line}, {191, 197, -256, line}, {191, 197, 256, {}},
    };
    for (const auto& c : cases) {
        // Starting from a filled cache shows that Compute drops the old table and inputs, not
        // merely that it builds nothing.
        CBatchCubicCurve curve(191, 197, 256, line);
        ASSERT_NE(curve.GetTable(), nullptr);
        curve.Compute(c.width, c.height, c.levels, c.points);
        EXPECT_EQ(curve.GetTable(), nullptr) << c.width << " " << c.height << " " << c.levels;
        EXPECT_EQ(curve.GetLevelCount(), 0);
        EXPECT_EQ(curve.GetWidth(), 0);
        EXPECT_EQ(curve.GetHeight(), 0);
        EXPECT_TRUE(curve.GetPoints().empty());
    }
}

TEST(BatchCubicCurve, RebuildsOnlyWhenAnInputChanges) {
    const BatchCurvePoints points = {{0, 197}, {90, 60}, {191, 0}};
    CBatchCubicCurve curve;
    curve.Compute(191, 197, 256, points);
    curve.Compute(191, 197, 256, points);
    EXPECT_EQ(curve.GetBuildCount(), 1);
    // Each row changes one input against the row before, so the order matters. The second row
    // returns to the very first inputs and still counts as a build, because only the latest inputs
    // are remembered.
    const struct {
        int32_t width, height, levels;
        BatchCurvePoints points;
    } changes[] = {
        {191, 197, 65536, points},               // a 16-bit image after an 8-bit one
        {191, 197, 256, points},
        {192, 197, 256, points},
        {192, 198, 256, points},
        {192, 198, 256, {{0, 197}, {90, 61}, {191, 0}}},
        {192, 198, 256, {{0, 197}, {90, 61}}},
    };
    // Starts at the one build made above and reaches 7 after the six rows.
    int64_t builds = 1;
    for (const auto& c : changes) {
        curve.Compute(c.width, c.height, c.levels, c.points);
        EXPECT_EQ(curve.GetBuildCount(), ++builds);
        EXPECT_EQ(curve.GetLevelCount(), c.levels);
        EXPECT_EQ(curve.GetPoints(), c.points);
        curve.Compute(c.width, c.height, c.levels, c.points);
        EXPECT_EQ(curve.GetBuildCount(), builds);
    }
}

TEST(BatchCubicCurve, TheStraightCurveIsTheIdentity) {
    CBatchCubicCurve curve(191, 197, 256, {{0, 197}, {191, 0}});
    ASSERT_NE(curve.GetTable(), nullptr);
    // The match is exact, so rounding may not move a single level while 0 to 191 is stretched over
    // 0 to 255.
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(curve.GetTable()[i], i);
}

TEST(BatchCubicCurve, EveryEntryStaysInsideTheLevels) {
    // The rows with INT_MIN and INT_MAX have differences that do not fit in 32 bits: INT_MAX -
    // INT_MIN is 4294967295. A single point must give a table as well.
    const BatchCurvePoints cases[] = {
        {{-5, 300}, {10000, -50}},
        {{-5, 0}, {10000, 197}},
        {{0, INT_MAX}, {95, INT_MIN}, {191, INT_MAX}},
        {{100, 0}},
        {{5, 5}, {5, 100}, {3, 0}},  // not increasing: no spline, still a table
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}},
    };
    for (const auto& points : cases) {
        for (int32_t levels : {256, 65536}) {
            CBatchCubicCurve curve(191, 197, levels, points);
            ASSERT_NE(curve.GetTable(), nullptr);
            // Read through the end of the table: ASan marks anything past it.
            int32_t low = INT_MAX, high = INT_MIN;
            for (int32_t i = 0; i < curve.GetLevelCount(); ++i) {
                low = std::min(low, curve.GetTable()[i]);
                high = std::max(high, curve.GetTable()[i]);
            }
            EXPECT_GE(low, 0);
            EXPECT_LE(high, levels - 1);
        }
    }
}

TEST(BatchCubicCurve, KeepsTheFirstPointsACurveControlHolds) {
    BatchCurvePoints points;
    for (int32_t i = 0; i < 300; ++i) points.push_back({i, 300 - i});
    CBatchCubicCurve curve(300, 300, 256, points);
    ASSERT_EQ(curve.GetPoints().size(), size_t(CBatchCubicCurve::kMaxPoints));
    // Point i is {i, 300 - i} and the last one kept has index 255, hence 45.
    EXPECT_EQ(curve.GetPoints().back(), (BatchCurvePoint{255, 45}));
    // The same list again is the same input.
    curve.Compute(300, 300, 256, points);
    // The 300 points passed in can't equal the 256 held, so the comparison has to use the
    // shortened list; otherwise each call would rebuild and the count would be 2.
    EXPECT_EQ(curve.GetBuildCount(), 1);
}

}  // namespace
}  // namespace BatchCubicCurveTest_cpp
