#include "Effects/RegisterArtisticFilters.h"
#include "Effects/StainedGlass.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>

namespace StainedGlassTest_cpp {
namespace {

using namespace testimg;

namespace {

}  // namespace

TEST(StainedGlass, GridSteps) {
    struct Case {
        int size, w, h, cw, ch;
        int64_t cells;
    };
    for (const Case& c : {Case{4, 1000, 750, 4, 3, 250 * 251}, Case{4, 500, 500, 3, 3, 166 * 167},
                          Case{INT_MIN, 30, 30, 3, 3, 10 * 11}, Case{INT_MAX, 30, 30, 64424509, 64424509, 0}}) {
        const StainedGlassGrid g = MakeStainedGlassGrid(c.size, c.w, c.h);
        EXPECT_EQ(g.cellWidth, c.cw) << c.w;
        EXPECT_EQ(g.cellHeight, c.ch) << c.w;
        EXPECT_EQ(g.cells, c.cells) << c.w;
    }
}

TEST(StainedGlass, CellsOfMeanColourWithBlackSeams) {
    RegisterArtisticFilters();
    // Left half one colour, right half another: every pixel is a cell mean or a seam, cells on one
    // side take that side's colour, and seams are there.
    CDIBPtr source = Blank(60, 40, 24);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            uint8_t* p = P24(source, x, y);
            p[0] = x < 30 ? 200 : 20, p[1] = 100, p[2] = x < 30 ? 10 : 240;
        }
    CStainedGlass f;
    CStainedGlassParams p;
    p.value1 = 100;  // cells of 6 x 4
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    int seams = 0, pure = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint8_t* o = P24(out, x, y);
            if (o[0] == 0 && o[1] == 0 && o[2] == 0) {
                ++seams;
                continue;
            }
            EXPECT_EQ(o[1], 100);
            // A mean of the two colours.
            EXPECT_TRUE(o[0] >= 20 && o[0] <= 200 && o[2] >= 10 && o[2] <= 240) << x << ' ' << y;
            pure += std::memcmp(o, P24(source, x, y), 3) == 0;
        }
    EXPECT_GT(seams, 100);
    EXPECT_LT(seams, 60 * 40 / 2);
    EXPECT_GT(pure, 60 * 40 / 3);
    // One seed, one pattern; another seed, another.
    EXPECT_TRUE(SameBytes(out, f.Run(source, p)));
    CStainedGlassParams q = p;
    q.value2 = 2;
    EXPECT_FALSE(SameBytes(out, f.Run(source, q)));
    EXPECT_FALSE(f.RunWithDefaults(source).IsNull());
    for (int v : {INT_MIN, -1, 0, 1, 1000, INT_MAX}) {
        CStainedGlassParams e;
        e.value1 = e.value2 = v;
        EXPECT_FALSE(f.Run(Noise(13, 7, 24, 2), e).IsNull()) << v;
    }
}

}  // namespace
}  // namespace StainedGlassTest_cpp
