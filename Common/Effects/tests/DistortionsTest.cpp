/*
 * Tests bulge, radial waves and shear against source positions and shading worked out by hand in
 * the tests. Neutral parameters must copy the picture, known settings must read predicted pixels,
 * and positions off the picture must take the background colour unless edges are kept. The last
 * test compares one thread with fifteen, a band of rows with a whole run, and feeds extreme field
 * values. Rows read through M24 are stored rows, and pixel bytes lie in the order blue, green,
 * red.
 */
#include "Effects/Distortions.h"
#include "Effects/RegisterArtisticFilters.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace DistortionsTest_cpp {
namespace {

using namespace testimg;

namespace {

class Distortions : public ::testing::Test {
protected:
    // SetUp runs before each test of the fixture, so the registration is repeated and has to bear
    // that.
    void SetUp() override { RegisterArtisticFilters(); }
};

}  // namespace

TEST_F(Distortions, IdentityParametersReproduceTheImage) {
    CDIBPtr source = Noise(23, 17, 24, 9);
    CBulge bulge;
    CBulgeParams b;
    b.value4 = 0;
    EXPECT_TRUE(SamePixels(bulge.Run(source, b), source));
    // The record goes back to its defaults first, so that a radius of 0 is tested with the default
    // strength and not with the 0 set above.
    b = CBulgeParams{};
    b.value3 = 0;
    EXPECT_TRUE(SamePixels(bulge.Run(source, b), source));
    CRadialWaves waves;
    CRadialWavesParams w;
    w.amplitude = 0, w.highlight = 0;
    EXPECT_TRUE(SamePixels(waves.Run(source, w), source));
    CShear shear;
    for (int interpolation : {0, 1, 2})
        for (int vertical : {0, 1}) {
            CShearParams s;
            s.value1 = 0, s.value3 = vertical, s.value4 = interpolation;
            EXPECT_TRUE(SamePixels(shear.Run(source, s), source)) << interpolation << vertical;
        }
}

TEST_F(Distortions, ShearMovesRowsByTheSlopeAroundThePivot) {
    CDIBPtr source = Noise(20, 10, 24, 3);
    CShear shear;
    CShearParams s;
    s.value1 = 1000 / 3, s.value2 = 0, s.value3 = 0, s.value4 = 0, s.value5 = RGB(1, 2, 3);
    // slope 333 / 500 x 1.5 = 0.999; pivot row 5: row i reads column j + (i - 5) 0.999.
    CDIBPtr out = shear.Run(source, s);
    ASSERT_FALSE(out.IsNull());
    const double slope = 333 / 500.0 * 1.5;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 20; ++j) {
            // Row 0 has sx = j - 4.995, so columns 0 to 4 fall off the left and column 5 reads
            // column 0. Row 9 has sx = j + 3.996, so column 16 still reads column 19 and column 17
            // falls off the right.
            const double sx = j + (i - 5) * slope;
            const uint8_t* o = M24(out, j, i);
            if (sx < 0 || sx >= 20) {
                // RGB(1, 2, 3) is stored blue first, hence 3, 2, 1.
                EXPECT_TRUE(o[0] == 3 && o[1] == 2 && o[2] == 1) << i << ' ' << j;
            } else {
                EXPECT_EQ(std::memcmp(o, M24(source, int(sx), i), 3), 0) << i << ' ' << j;
            }
        }
    // Pivot at the far edge: every column moves one way (down in memory rows), none up.
    s.value2 = 500, s.value3 = 1, s.value1 = 100, s.value5 = RGB(255, 255, 255);
    out = shear.Run(source, s);
    int moved = 0;
    for (int j = 0; j < 19; ++j) {
        // The slope is 0.3 and the pivot column 20, so sy runs from -6 at column 0 to -0.6 at
        // column 18. Row 0 thus reads outside the picture in all 19 columns tested and must show
        // white.
        const double sy = 0 + (j - 20) * (100 / 500.0 * 1.5);
        moved += sy < 0;
        const uint8_t* o = M24(out, j, 0);
        EXPECT_TRUE(sy < 0 ? (o[0] == 255 && o[1] == 255) : true);
    }
    EXPECT_EQ(moved, 19);
}

TEST_F(Distortions, BulgeOutsideTheImagePaintsTheBackground) {
    CDIBPtr source = Noise(30, 30, 24, 4);
    CBulge bulge;
    CBulgeParams b;
    b.value1 = 0, b.value2 = 0, b.value3 = 900, b.value4 = -3000, b.value8 = RGB(9, 8, 7), b.value9 = 0;
    // Pinching around the corner (0, 0) reaches to negative source positions for most pixels.
    CDIBPtr off = bulge.Run(source, b);
    // With value7 set, positions outside the picture must no longer give the background. The count
    // of 0 below also needs noise that lacks this colour, which the fixed seed settles.
    b.value7 = 1;
    CDIBPtr kept = bulge.Run(source, b);
    ASSERT_FALSE(off.IsNull());
    ASSERT_FALSE(kept.IsNull());
    int background = 0, keptBackground = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            background += M24(off, x, y)[0] == 7 && M24(off, x, y)[1] == 8 && M24(off, x, y)[2] == 9;
            keptBackground += M24(kept, x, y)[0] == 7 && M24(kept, x, y)[1] == 8 && M24(kept, x, y)[2] == 9;
        }
    EXPECT_GT(background, 0);
    EXPECT_EQ(keptBackground, 0);
    // Magnifying the middle: the centre pixel stays, a pixel inside the disc reads nearer the centre.
    CBulgeParams m;
    m.value9 = 0, m.value4 = 400;
    CDIBPtr big = bulge.Run(source, m);
    EXPECT_EQ(std::memcmp(M24(big, 15, 15), M24(source, 15, 15), 3), 0);
    const double R = std::sqrt(1800.0) * 0.3, a = 400 / 3333.3333333333335, B = R / std::log(a * R + 1);
    // Here R = 12.73, a = 0.12 and B = 13.73, so r = (e^0.364 - 1) / 0.12 = 3.66 and the pixel
    // reads column int(18.66) = 18. At d = R the formula gives r = R again, so the disc joins the
    // rest without a jump.
    const double r = (std::pow(2.7182818, 5 / B) - 1) / a;  // pixel (20, 15): d = 5, phi = 0
    EXPECT_EQ(std::memcmp(M24(big, 20, 15), M24(source, int(15 + r), 15), 3), 0);
}

TEST_F(Distortions, RadialWavesHighlightFollowsTheWave) {
    CDIBPtr grey = Blank(41, 41, 24);
    std::memset(grey->GetBits(), 128, grey->GetImageSize());
    CRadialWaves waves;
    CRadialWavesParams w;
    w.amplitude = 0, w.highlight = 100, w.waveSetting = 498;  // two periods around
    CDIBPtr out = waves.Run(grey, w);
    ASSERT_FALSE(out.IsNull());
    // Flat grey: only the highlight int(int(-100 s) t) shows, s = sin(2 phi) around the centre (20.5, 20.5).
    const float D = std::sqrt(41.0f * 41 + 41.0f * 41);
    auto expected = [&](int x, int y) {
        const float dx = float(x) - 20.5f, dy = float(y) - 20.5f;
        const float s = std::sin(std::atan2(dy, dx) * 2.0f), t = std::sqrt(dx * dx + dy * dy) / D;
        // Both truncations belong to the expected value. At (34, 34) s is 1 and t is 0.329, so
        // int(-32.9) = -32 and the grey becomes 96; at (34, 7) s is -1 and it becomes 160.
        return 128 + int(float(int(-100.0f * s)) * t);
    };
    for (int y = 0; y < 41; y += 5)
        for (int x = 0; x < 41; x += 3)
            EXPECT_EQ(M24(out, x, y)[0], expected(x, y)) << x << ' ' << y;
    EXPECT_LT(M24(out, 34, 34)[0], 128 - 30);  // 45 degrees: the full highlight, a third of the way out
    EXPECT_GT(M24(out, 34, 7)[0], 128 + 30);
}

TEST_F(Distortions, BandsAndThreadCountsAgreeAndExtremesGiveAnImage) {
    CDIBPtr source = Noise(37, 301, 24, 11);
    auto both = [&](CImageFilter& f, const CFilterParams& p) {
        // The single-threaded run is the yardstick; a row that depended on how the picture is
        // split would differ in the second run.
        f.SetMaxThreads(1);
        CDIBPtr one = f.Run(source, p);
        f.SetMaxThreads(15);
        EXPECT_TRUE(SameBytes(one, f.Run(source, p))) << f.GetTypeId();
    };
    CBulge bulge;
    both(bulge, CBulgeParams{});
    CBulgeParams pinch;
    pinch.value4 = -80, pinch.value9 = 2;
    both(bulge, pinch);
    CRadialWaves waves;
    both(waves, CRadialWavesParams{});
    CShear shear;
    both(shear, CShearParams{});

    // A band writes only its rows.
    CDIBPtr band = Blank(37, 301, 24);
    // The filler lets the loop below tell rows the band wrote from rows it left alone.
    std::memset(band->GetBits(), 0xAB, band->GetImageSize());
    CShearParams s;
    s.destination = band, s.firstRow = 100, s.endRow = 110;
    ASSERT_FALSE(CShear().RunBasic(source, s).IsNull());
    CDIBPtr whole = CShear().RunBasic(source, CShearParams{});
    for (int y = 0; y < 301; ++y) {
        const bool inside = y >= 100 && y < 110;
        // Rows 100 to 109 must equal the whole run. The others are compared with row 0, which lies
        // outside the band itself, and their first byte with the filler. The length 37 x 3 leaves
        // out the padding at the end of a row.
        EXPECT_EQ(std::memcmp(band->GetScanLine(y), inside ? whole->GetScanLine(y) : band->GetScanLine(0) , 37 * 3) == 0,
                  true)
            << y;
        if (!inside) {
            EXPECT_EQ(band->GetScanLine(y)[0], 0xAB);
        }
    }

    CDIBPtr small = Noise(13, 7, 24, 2);
    // No pixel is predicted here; the filters must hold or fold such values themselves and still
    // return a picture.
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 500, 32768, 1000000, INT_MAX}) {
        CBulgeParams b;
        b.value1 = b.value2 = b.value3 = b.value4 = b.value5 = b.value6 = b.value7 = b.value9 = v;
        b.value8 = COLORREF(v);
        EXPECT_FALSE(bulge.Run(small, b).IsNull()) << v;
        CRadialWavesParams r;
        r.centreX = r.centreY = r.amplitude = r.waveSetting = r.highlight = r.applyX = r.applyY = r.keepEdges = v;
        EXPECT_FALSE(waves.Run(small, r).IsNull()) << v;
        CShearParams h;
        h.value1 = h.value2 = h.value3 = h.value4 = v;
        EXPECT_FALSE(shear.Run(small, h).IsNull()) << v;
    }
}

}  // namespace
}  // namespace DistortionsTest_cpp
