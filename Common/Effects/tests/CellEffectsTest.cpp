#include "Effects/CellEffects.h"
#include "Effects/EffectRandom.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace CellEffectsTest_cpp {
namespace {

using namespace testimg;

namespace {

class CellEffects : public ::testing::Test {
protected:
    void SetUp() override { RegisterArtisticFilters(); }
};

}  // namespace

TEST_F(CellEffects, PixelateAveragesCells) {
    EXPECT_EQ(PixelateCellSize(10, 500), 5);  // 300 x 400: D = 500
    EXPECT_EQ(PixelateCellSize(0, 500), 1);  // held to 1 %: half a pixel, at least one
    EXPECT_EQ(PixelateCellSize(1, 5), 1);
    CPixelate f;
    CPixelateParams p;
    CDIBPtr big = Noise(30, 40, 24, 4);  // D = 50: cw = trunc(p / 100 x 5)
    p.strength = 60, p.value2 = 100, p.value3 = 0;  // cells 3 x 5
    CDIBPtr out = f.Run(big, p);
    ASSERT_FALSE(out.IsNull());
    for (int cy = 0; cy < 40; cy += 5)
        for (int cx = 0; cx < 30; cx += 3) {
            int sum[3] = {};
            for (int y = cy; y < cy + 5; ++y)
                for (int x = cx; x < cx + 3; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += M24(big, x, y)[c];
            for (int y = cy; y < cy + 5; ++y)
                for (int x = cx; x < cx + 3; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(M24(out, x, y)[c], sum[c] / 15) << x << ' ' << y;
        }
    // Cells of one pixel (a tiny image) copy it; the last cells are cut to the image.
    CDIBPtr tiny = Noise(3, 2, 24, 8);
    EXPECT_TRUE(SamePixels(f.Run(tiny, CPixelateParams{}), tiny));
    CDIBPtr wide = Noise(100, 2, 24, 9);  // D = 100: 100 % gives 10 x 10 cells, cut to 10 x 2
    p.strength = 100, p.value3 = 1;
    out = f.Run(wide, p);
    int sum = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 90; x < 100; ++x)
            sum += M24(wide, x, y)[1];
    EXPECT_EQ(M24(out, 95, 1)[1], sum / 20);
}

TEST_F(CellEffects, ScatteredTilesKeepFramesAndRepeat) {
    CDIBPtr source = Noise(60, 45, 24, 5);  // D = 75
    CScatteredTiles f;
    CScatteredTilesParams p;
    p.value1 = 200, p.value5 = int(RGB(1, 2, 3));  // tiles of trunc(0.2 x 7.5) = 1: all frame
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_TRUE(M24(out, x, y)[0] == 3 && M24(out, x, y)[1] == 2 && M24(out, x, y)[2] == 1);
    // Tiles of 7 with the smallest scatter (g = trunc(0.001 x 22.5) -> 1, u = 0 except for draw 32767):
    // each tile's inside is the source, its frame the background.
    p.value1 = 1000, p.value4 = 1;
    out = f.Run(source, p);
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 56; ++x) {
            const bool frame = x % 7 == 0 || x % 7 == 6 || y % 7 == 0 || y % 7 == 6;
            if (frame) {
                EXPECT_TRUE(M24(out, x, y)[0] == 3 && M24(out, x, y)[2] == 1) << x << ' ' << y;
            } else {
                EXPECT_EQ(std::memcmp(M24(out, x, y), M24(source, x, y), 3), 0) << x << ' ' << y;
            }
        }
    CScatteredTilesParams q;
    q.value4 = 500, q.value1 = 1000;
    EXPECT_TRUE(SameBytes(f.Run(source, q), f.Run(source, q)));
    CScatteredTilesParams other = q;
    other.value6 = 2;
    EXPECT_FALSE(SameBytes(f.Run(source, q), f.Run(source, other)));
}

TEST_F(CellEffects, SpreadTakesANearbyPixel) {
    CSpread f;
    CSpreadParams p;
    // A tiny image (ex = ey = 0) is copied.
    CDIBPtr tiny = Noise(5, 4, 24, 1);
    EXPECT_TRUE(SamePixels(f.Run(tiny, p), tiny));
    // A reference of the draws: columns first, a displacement leaving the image keeps the axis.
    CDIBPtr source = Noise(60, 80, 24, 2);  // D = 100, ex = ey = 3, divisor 10922
    p.value3 = 7;
    CDIBPtr out = f.Run(source, p);
    ASSERT_FALSE(out.IsNull());
    win::CrtRandomState r(7);
    for (int i = 0; i < 80; ++i)
        for (int j = 0; j < 60; ++j) {
            int sx = j + r.Next() / 10922 - 1, sy = i + r.Next() / 10922 - 1;
            sx = sx < 0 || sx >= 60 ? j : sx;
            sy = sy < 0 || sy >= 80 ? i : sy;
            ASSERT_EQ(std::memcmp(M24(out, j, i), M24(source, sx, sy), 3), 0) << j << ' ' << i;
        }
}

TEST_F(CellEffects, ExtremeFieldValuesGiveAnImage) {
    CDIBPtr small = Noise(13, 7, 24, 2);
    CPixelate a;
    CScatteredTiles b;
    CSpread c;
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 500, 32768, 1000000, INT_MAX}) {
        CPixelateParams x;
        x.strength = x.value2 = x.value3 = v;
        EXPECT_FALSE(a.Run(small, x).IsNull()) << v;
        CScatteredTilesParams y;
        y.value1 = y.value2 = y.value3 = y.value4 = y.value5 = y.value6 = v;
        EXPECT_FALSE(b.Run(small, y).IsNull()) << v;
        CSpreadParams z;
        z.value1 = z.value2 = z.value3 = z.value4 = v;
        EXPECT_FALSE(c.Run(small, z).IsNull()) << v;
    }
}

}  // namespace
}  // namespace CellEffectsTest_cpp
