#include "Effects/EffectRandom.h"
#include "Effects/LineEffects.h"
#include "ImageLib/AngledScanLines.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace LineEffectsTest_cpp {
namespace {

using namespace testimg;

namespace {

// The memory row of each line of angle 0 (-1 for a line that misses the image).
std::vector<int> LineRows(const CDIBPtr& image) {
    AngledScanLines lines;
    lines.Init(nullptr, nullptr);
    EXPECT_EQ(lines.Build(image->GetWidth(), image->GetHeight(), 0, H(image), image->GetBits()), 1);
    std::vector<int> rows;
    for (int i = 0; i < lines.LineCount(); ++i) {
        const AngledScanLine* l = lines.GetLine(i);
        rows.push_back(l->first < 0 ? -1 : l->points[size_t(l->first)].row);
    }
    return rows;
}

}  // namespace

TEST(LineEffects, BlindsRampAcrossEachSlat) {
    CDIBPtr grey = Blank(80, 60, 24);  // D = 100
    std::memset(grey->GetBits(), 200, grey->GetImageSize());
    CBlinds f;
    CBlindsParams p;
    p.value2 = 40, p.value3 = 50, p.value4 = RGB(0, 0, 0);  // h = 4, ramp 0, 1/4 .. 1 over 5 lines
    CDIBPtr out = f.Run(grey, p);
    ASSERT_FALSE(out.IsNull());
    // Angle 0: one line per memory row; the ramp counts lines, those missing the image included.
    const std::vector<int> rows = LineRows(grey);
    for (size_t i = 0; i < rows.size(); ++i) {
        const double t = double(i % 5) / 4.0;
        if (rows[i] >= 0) {
            EXPECT_EQ(M24(out, 17, rows[i])[0], int((1 - t) * 200)) << i;
        }
    }
    // h = 1 and opacity 68: lines at t = 0.18 and the pure colour alternate.
    p.value2 = 10, p.value3 = 68, p.value4 = RGB(100, 100, 100);
    out = f.Run(grey, p);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] >= 0) {
            EXPECT_EQ(M24(out, 3, rows[i])[1], i % 2 ? 100 : int((1 - 0.18) * 200 + 0.18 * 100)) << i;
        }
}

TEST(LineEffects, ShiftSlidesBandsAlongTheLines) {
    CDIBPtr source = Noise(80, 60, 24, 3);  // D = 100, X = 30
    CShift f;
    CShiftParams p;
    p.value1 = 0, p.value2 = 200, p.value3 = 34, p.value4 = 0, p.value5 = RGB(1, 2, 3), p.value6 = 9;
    // m = 6, e = 1: every row its own shift u = draw / 5461 - 3, read from column x + u.
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    win::CrtRandomState r(9);
    for (int y : LineRows(source)) {
        const int u = r.Next() / 5461 - 3;  // drawn for lines that miss the image too
        if (y < 0)
            continue;
        for (int x = 0; x < 80; ++x) {
            if (x + u < 0 || x + u >= 80) {
                EXPECT_TRUE(M24(out, x, y)[0] == 3 && M24(out, x, y)[2] == 1) << x << ' ' << y;
            } else {
                EXPECT_EQ(std::memcmp(M24(out, x, y), M24(source, x + u, y), 3), 0) << x << ' ' << y;
            }
        }
    }
    // Keep own colour: nothing of the fill.
    p.value4 = 1;
    out = f.Run(source, p);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            EXPECT_FALSE(M24(out, x, y)[0] == 3 && M24(out, x, y)[1] == 2 && M24(out, x, y)[2] == 1 &&
                         std::memcmp(M24(source, x, y), M24(out, x, y), 3) != 0);
}

TEST(LineEffects, ExtremeFieldValuesGiveAnImage) {
    CDIBPtr small = Noise(13, 7, 24, 2);
    CShift a;
    CBlinds b;
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 90, 359, 32768, 1000000, INT_MAX}) {
        CShiftParams s;
        s.value1 = v % 720, s.value2 = s.value3 = s.value4 = s.value5 = s.value6 = v;
        EXPECT_FALSE(a.Run(small, s).IsNull()) << v;
        CBlindsParams l;
        l.value1 = l.value2 = l.value3 = l.value4 = v;
        EXPECT_FALSE(b.Run(small, l).IsNull()) << v;
    }
}

TEST(LineEffects, SweepLooksBackAgainstTheDirection) {
    const int table[][2] = {{0, -1}, {45, -1}, {46, -1}, {135, -1}, {136, 1}, {180, 1}, {315, 1},
                            {316, -1}, {359, -1}, {-1, -1}, {540, 1}, {INT_MIN, 1}, {INT_MAX, -1}};
    for (const auto& [angle, sweep] : table)
        EXPECT_EQ(AngledSweepDirection(angle), sweep) << angle;
    // On the built lines the sweep is the opposite of the direction's part along the driving axis.
    for (int angle = 0; angle < 360; ++angle) {
        AngledScanLines lines;
        lines.Init(nullptr, nullptr);
        ASSERT_EQ(lines.Build(9, 7, angle, nullptr, nullptr), 1);
        const AngledScanLine* line = lines.GetLine(0);
        const bool byColumn = line->points[1].column - line->points[0].column == 1;
        const double radians = angle * 3.14159265358979323846 / 180;
        const double along = byColumn ? std::cos(radians) : std::sin(radians);
        EXPECT_EQ(AngledSweepDirection(angle), along > 0 ? -1 : 1) << angle;
    }
}

}  // namespace
}  // namespace LineEffectsTest_cpp
