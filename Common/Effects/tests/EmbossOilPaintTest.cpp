#include "Effects/Emboss.h"
#include "Effects/OilPaint.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <tuple>

namespace EmbossOilPaintTest_cpp {
namespace {

using namespace testimg;

namespace {

class EmbossOilPaint : public ::testing::Test {
protected:
    void SetUp() override { RegisterArtisticFilters(); }
};

CDIBPtr Grey(int w, int h, uint8_t (*value)(int x, int y)) {
    CDIBPtr image = Blank(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->GetScanLine(y)[x] = value(x, y);  // memory rows
    return image;
}

CDIBPtr Emboss(const CDIBPtr& source, int azimuth, int elevation, int depth, int restore = 1) {
    CEmboss f;
    CEmbossParams p;
    p.value1 = azimuth, p.value2 = elevation, p.value3 = depth, p.value4 = restore;
    return f.Run(source, p);
}

}  // namespace

TEST_F(EmbossOilPaint, EmbossFlatAreasTakeTheLightsHeight) {
    EXPECT_EQ(MakeEmbossLight(0, 15).z, 66);
    CDIBPtr flat = Grey(9, 7, [](int, int) -> uint8_t { return 77; });
    CDIBPtr out = Emboss(flat, 0, 15, 15);
    ASSERT_FALSE(out.IsNull());
    ASSERT_EQ(out->GetBitCount(), 8);  // grey sources are not converted
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out->GetScanLine(y)[x], 66);
    EXPECT_EQ(out->GetPalette()[200].rgbGreen, 200);
    // Images below 3 pixels are the border only.
    CDIBPtr thin = Emboss(Grey(2, 5, [](int x, int y) -> uint8_t { return uint8_t(40 * x + 9 * y); }), 0, 15, 15);
    ASSERT_FALSE(thin.IsNull());
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(thin->GetScanLine(y)[1], 66);
}

TEST_F(EmbossOilPaint, EmbossFromAboveIsTheNormalsHeight) {
    // A ramp of 10 levels a column: Nx = -60, Ny = 0 inside.
    CDIBPtr ramp = Grey(8, 6, [](int x, int) -> uint8_t { return uint8_t(10 * x); });
    struct Case {
        int depth, expected;
    };
    // trunc(Nz 255 / sqrt(60^2 + Nz^2)) with Nz = 1530 / depth.
    for (const Case& c : {Case{15, int(102 * 255 / std::sqrt(3600.0 + 102 * 102))},
                          Case{0, int(1530 * 255 / std::sqrt(3600.0 + 1530.0 * 1530))},
                          Case{1, int(1530 * 255 / std::sqrt(3600.0 + 1530.0 * 1530))},
                          Case{3000, 0}}) {
        CDIBPtr out = Emboss(ramp, 0, 90, c.depth);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(out->GetScanLine(0)[3], 255) << c.depth;  // the border: Lz
        EXPECT_EQ(out->GetScanLine(2)[3], c.expected) << c.depth;
    }
    // Light from the left (azimuth 0, elevation 0): dot = Nx 255, negative here, so black.
    EXPECT_EQ(Emboss(ramp, 0, 0, 15)->GetScanLine(2)[3], 0);
    // From the right: 60 255 / sqrt(3600 + 102^2).
    EXPECT_EQ(Emboss(ramp, 180, 0, 15)->GetScanLine(2)[3], int(60 * 255 / std::sqrt(3600.0 + 102 * 102)));
}

// Wide flat stretches are passed over in blocks: a single pixel off the flat level, at either
// side of a block's edge, in the tail past the last block or in the row above or below, still
// shades its eight neighbours exactly as the gradient's formula says.
TEST_F(EmbossOilPaint, EmbossOfFlatStretchesWithOneOddPixel) {
    const int w = 53, h = 5;
    const EmbossLight light = MakeEmbossLight(30, 40);
    const int64_t nz = 1530 / 7;
    auto expected = [&](const CDIBPtr& s, int x, int y) {
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            return std::clamp(light.z, 0, 255);
        auto at = [&](int dx, int dy) { return int(s->GetScanLine(y + dy)[x + dx]); };
        const int nx = at(-1, -1) + at(-1, 0) + at(-1, 1) - at(1, -1) - at(1, 0) - at(1, 1);
        const int ny = at(-1, 1) + at(0, 1) + at(1, 1) - at(-1, -1) - at(0, -1) - at(1, -1);
        if (nx == 0 && ny == 0)
            return std::clamp(light.z, 0, 255);
        const int64_t dot = int64_t(nx) * light.x + int64_t(ny) * light.y + nz * light.z;
        return dot < 0 ? 0 : int(std::min<double>(255, double(dot) / std::sqrt(double(nx) * nx + double(ny) * ny + double(nz * nz))));
    };
    for (const int level : {0, 255}) {
        for (const auto& [column, row] : {std::pair{16, 2}, std::pair{17, 2}, std::pair{18, 1}, std::pair{33, 3},
                                          std::pair{36, 2}, std::pair{50, 2}, std::pair{51, 2}}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", odd pixel at " << column << "," << row);
            CDIBPtr source = Blank(w, h, 8);
            for (int y = 0; y < h; ++y)
                std::memset(source->GetScanLine(y), level, size_t(w));
            source->GetScanLine(row)[column] = uint8_t(255 - level);
            CDIBPtr out = Emboss(source, 30, 40, 7);
            ASSERT_FALSE(out.IsNull());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(int(out->GetScanLine(y)[x]), expected(source, x, y)) << x << "," << y;
        }
    }
}

TEST_F(EmbossOilPaint, EmbossKeepsOrDropsTheSourceFormat) {
    CDIBPtr colour = Noise(40, 301, 24, 5);
    CDIBPtr kept = Emboss(colour, 30, 40, 5, 1);
    ASSERT_FALSE(kept.IsNull());
    EXPECT_EQ(kept->GetBitCount(), 24);
    const uint8_t* p = P24(kept, 10, 10);
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    CEmboss f;
    CEmbossParams q;
    q.value4 = 0;
    f.SetMaxThreads(1);
    CDIBPtr grey = f.Run(colour, q);
    ASSERT_FALSE(grey.IsNull());
    EXPECT_EQ(grey->GetBitCount(), 8);
}

TEST_F(EmbossOilPaint, OilPaintShiftsAndBoosts) {
    struct Shift {
        int levels, shift;
    };
    for (Shift s : {Shift{INT_MIN, 7}, Shift{1, 7}, Shift{2, 7}, Shift{3, 6}, Shift{4, 6}, Shift{5, 5}, Shift{8, 5},
                    Shift{9, 4}, Shift{32, 3}, Shift{33, 2}, Shift{128, 1}, Shift{129, 0}, Shift{255, 0},
                    Shift{256, 5}, Shift{300, 5}})
        EXPECT_EQ(OilPaintShift(s.levels), s.shift) << s.levels;
    struct Boost {
        std::array<int, 3> in;
        int boost;
        std::array<int, 3> out;  // b, g, r
    };
    const Boost boosts[] = {
        {{130, 20, 20}, 2, {150, 20, 20}},
        {{150, 20, 20}, 2, {160, 20, 20}},
        {{200, 20, 20}, 2, {200, 20, 20}},
        {{139, 20, 20}, 12, {255, 20, 20}},  // 259 held to 255 rather than wrapping to 3
        {{20, 30, 120}, 2, {20, 30, 132}},
        {{20, 30, 150}, 2, {20, 30, 156}},
        {{20, 90, 50}, 2, {20, 96, 50}},
        {{20, 150, 50}, 2, {20, 152, 50}},
        {{130, 20, 20}, -2, {110, 20, 20}},
        {{90, 20, 20}, -2, {80, 20, 20}},
        {{30, 20, 20}, -20, {30, 20, 20}},
        {{120, 20, 20}, -20, {0, 20, 20}},
        {{50, 50, 50}, 0, {50, 50, 50}},
    };
    for (const Boost& b : boosts) {
        int v[3] = {b.in[0], b.in[1], b.in[2]};
        OilPaintBoost(v, b.boost);
        EXPECT_EQ((std::array<int, 3>{v[0], v[1], v[2]}), b.out) << b.in[0] << ' ' << b.boost;
    }
}

TEST_F(EmbossOilPaint, OilPaintTakesTheMeanOfTheCommonestClass) {
    COilPaint f;
    COilPaintParams p;
    p.value3 = 0;
    // Radius 0: each pixel keeps its colour; a uniform image stays uniform.
    CDIBPtr noise = Noise(9, 5, 24, 4);
    p.radius = 0;
    EXPECT_TRUE(SamePixels(f.Run(noise, p), noise));
    p.radius = 2;
    CDIBPtr flat = Flat24(6, 6, 10, 200, 30);
    EXPECT_TRUE(SameBytes(f.Run(flat, p), flat));
    // A 3 x 1 window: two dark pixels outvote a bright one; their mean is taken.
    CDIBPtr row = Blank(3, 1, 24);
    const uint8_t px[9] = {10, 10, 10, 20, 20, 20, 250, 250, 250};
    std::memcpy(row->GetBits(), px, 9);
    p.radius = 1, p.value2 = 2;  // two classes: below 128 and from 128
    CDIBPtr out = f.Run(row, p);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(out->GetBits()[3], 15);  // the middle pixel: (10 + 20) / 2
    EXPECT_EQ(out->GetBits()[6], 20);  // a tie of one each (20, 250): the lower class wins
}

TEST_F(EmbossOilPaint, SlidingWindowAgreesWithCountingEveryWindow) {
    // Every pixel counted afresh over its whole window: the commonest class (the lowest on a
    // tie) and the mean of its pixels, against the sliding counts of the filter. Besides noise,
    // diagonal bands of a few levels, where the commonest class holds for a while, ties and then
    // gives way as a window crosses into the next band.
    CDIBPtr bands = Blank(41, 23, 24);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 41; ++x)
            for (int k = 0; k < 3; ++k)
                bands->GetScanLine(y)[3 * x + k] = uint8_t(((x + 2 * y) / 5 * 67 + 11 * k + (x * y % 7)) % 256);
    for (const auto& [source, radius, levels] :
         {std::tuple{Noise(41, 23, 24, 9), 1, 20}, std::tuple{Noise(41, 23, 24, 9), 2, 7},
          std::tuple{Noise(41, 23, 24, 9), 5, 255}, std::tuple{Noise(41, 23, 24, 9), 30, 2},
          std::tuple{bands, 1, 20}, std::tuple{bands, 3, 7}, std::tuple{bands, 2, 255}, std::tuple{bands, 12, 4}}) {
        COilPaintParams p;
        p.radius = radius, p.value2 = levels, p.value3 = 0;
        CDIBPtr out = COilPaint().Run(source, p);
        ASSERT_FALSE(out.IsNull());
        const int shift = OilPaintShift(levels);
        auto classOf = [&picture = source, shift](int x, int y) {
            const uint8_t* px = M24(picture, x, y);
            return ((5 * px[1] + 2 * px[2] + px[0]) >> 3) >> shift;
        };
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 41; ++x) {
                int count[256] = {};
                int sum[256][3] = {};
                for (int v = std::max(0, y - radius); v <= std::min(22, y + radius); ++v)
                    for (int u = std::max(0, x - radius); u <= std::min(40, x + radius); ++u) {
                        const int c = classOf(u, v);
                        ++count[c];
                        for (int k = 0; k < 3; ++k)
                            sum[c][k] += M24(source, u, v)[k];
                    }
                const int mode = int(std::max_element(count, count + 256) - count);
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(M24(out, x, y)[k], sum[mode][k] / count[mode]) << radius << " " << x << "," << y;
            }
    }
}

TEST_F(EmbossOilPaint, OneThreadEqualsFifteenAndExtremesGiveAnImage) {
    CDIBPtr source = Noise(37, 301, 24, 11);
    auto both = [&](CImageFilter& f, const CFilterParams& p) {
        f.SetMaxThreads(1);
        CDIBPtr one = f.Run(source, p);
        f.SetMaxThreads(15);
        EXPECT_TRUE(SameBytes(one, f.Run(source, p))) << f.GetTypeId();
    };
    CEmboss emboss;
    CEmbossParams ep;
    ep.value1 = 135, ep.value2 = 30, ep.value3 = 4;
    both(emboss, ep);
    COilPaint oil;
    COilPaintParams op;
    op.radius = 3, op.value3 = -3;
    both(oil, op);

    CDIBPtr small = Noise(13, 7, 24, 2);
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 255, 256, 32768, 1000000, INT_MAX}) {
        CEmbossParams e;
        e.value1 = e.value2 = e.value3 = v;
        EXPECT_FALSE(emboss.Run(small, e).IsNull()) << v;
        COilPaintParams o;
        o.radius = o.value2 = o.value3 = v;
        EXPECT_FALSE(oil.Run(small, o).IsNull()) << v;
    }
}

}  // namespace
}  // namespace EmbossOilPaintTest_cpp
