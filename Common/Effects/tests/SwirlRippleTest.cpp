/*
 * Runs the swirl and ripple filters on small noise and flat grey images and compares the results
 * with the source or with the geometry recomputed here in doubles. Pixels are compared as raw
 * bytes in blue, green, red order, so the background RGB(1, 2, 3) is looked for as 3, 2, 1. The
 * last test checks that the thread limit does not change the bytes and that extreme parameters
 * still give an image.
 */
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/SwirlRipple.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace SwirlRippleTest_cpp {
namespace {

using namespace testimg;

namespace {

class SwirlRipple : public ::testing::Test {
protected:
    // gtest calls this before each test, so the registration has to bear being repeated within one
    // process.
    void SetUp() override { RegisterArtisticFilters(); }
};

}  // namespace

TEST_F(SwirlRipple, IdentityParametersReproduceTheImage) {
    CDIBPtr source = Noise(23, 17, 24, 9);
    CSwirl swirl;
    CSwirlParams s;
    s.value4 = 0;
    EXPECT_TRUE(SamePixels(swirl.Run(source, s), source));
    // Puts value4 back to its default, so value3 = 0 has to give the identity on its own.
    s = CSwirlParams{};
    s.value3 = 0;
    EXPECT_TRUE(SamePixels(swirl.Run(source, s), source));
    CRipple ripple;
    CRippleParams r;
    // All three must be zero: with only the warps off the rings would still be shaded, as
    // RippleShadesTheRings measures.
    r.value6 = r.value7 = 0, r.value5 = 0;
    EXPECT_TRUE(SamePixels(ripple.Run(source, r), source));
}

TEST_F(SwirlRipple, SwirlTurnsAroundTheCentre) {
    CDIBPtr source = Noise(41, 31, 24, 5);
    CSwirl swirl;
    CSwirlParams s;  // centre (20, 15), half a turn at most, power 6
    s.value4 = 200, s.value8 = 0, s.value9 = RGB(1, 2, 3);
    CDIBPtr out = swirl.Run(source, s);
    ASSERT_FALSE(out.IsNull());
    EXPECT_EQ(std::memcmp(M24(out, 20, 15), M24(source, 20, 15), 3), 0);  // the centre stays
    // A reference of the turn for a few pixels.
    const double m = std::sqrt(41.0 * 41 + 31.0 * 31) * 0.6, v = 3.1415927410125732;
    for (auto [j, i] : {std::pair{23, 15}, std::pair{20, 19}, std::pair{10, 10}, std::pair{30, 25}}) {
        const int x = j - 20, y = i - 15;
        const double d = std::sqrt(double(x * x + y * y)), a = std::atan2(double(y), double(x));
        const double t = a + v * std::pow(std::cos(d / m * 1.5707963249999999), 6);
        // Pixel (23, 15) has d = 3 and a = 0; with m = 30.84 the turn t is about 2.93, so X =
        // 17.57 and Y = 16.13 and source pixel (17, 16) is expected.
        const double X = d * std::cos(t) + 20.5, Y = d * std::sin(t) + 15.5;
        // The range is tested before the cast, because int(-0.4) is 0 and would pass for column 0.
        if (X < 0 || X >= 41 || Y < 0 || Y >= 31) {
            EXPECT_TRUE(M24(out, j, i)[0] == 3 && M24(out, j, i)[2] == 1) << j << ' ' << i;
        } else {
            EXPECT_EQ(std::memcmp(M24(out, j, i), M24(source, int(X), int(Y)), 3), 0) << j << ' ' << i;
        }
    }
    // Keep inside cleared with the largest radius: some corners leave the image.
    s.value3 = 1000;
    out = swirl.Run(source, s);
    int background = 0;
    for (int i = 0; i < 31; ++i)
        for (int j = 0; j < 41; ++j)
            background += M24(out, j, i)[0] == 3 && M24(out, j, i)[1] == 2 && M24(out, j, i)[2] == 1;
    EXPECT_GT(background, 0);
    // A centre of 1200 per mille behaves as 1000.
    CSwirlParams a, b;
    a.value1 = 1200, b.value1 = 1000;
    EXPECT_TRUE(SameBytes(swirl.Run(source, a), swirl.Run(source, b)));
}

TEST_F(SwirlRipple, RippleShadesTheRings) {
    CDIBPtr grey = Blank(30, 20, 24);
    // On a flat image a moved pixel looks the same as its neighbours, so a changed byte can come
    // from the shading alone.
    std::memset(grey->GetBits(), 100, grey->GetImageSize());
    CRipple ripple;
    CRippleParams r;  // warps off: positions stay, shade trunc(-30 sin(d / L))
    r.value6 = r.value7 = 0;
    CDIBPtr out = ripple.Run(grey, r);
    ASSERT_FALSE(out.IsNull());
    const double L = std::sqrt(30.0 * 30 + 20.0 * 20) * 20 / 2500;
    for (int i = 0; i < 20; i += 3)
        for (int j = 0; j < 30; j += 4) {
            const double x = j - 15.0, y = i - 10.0;
            // Pixel (16, 9) lies 1.414 from the centre and L is 0.2884, so the sine is -0.982 and
            // the shade 29.46, cut to 29: the byte is 129. The shade stays within 30 of 100, so no
            // clamping to a byte comes into play.
            EXPECT_EQ(M24(out, j, i)[1], 100 + int(std::sin(std::sqrt(x * x + y * y) / L) * -30)) << j << ' ' << i;
        }
    // Shading 0 with keep inside: never the background.
    CDIBPtr source = Noise(30, 20, 24, 6);
    CRippleParams k;
    k.value5 = 0, k.value8 = 1, k.value3 = 100, k.value9 = int(RGB(1, 2, 3));
    CDIBPtr kept = ripple.Run(source, k);
    int background = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 30; ++j) {
            const uint8_t* o = M24(kept, j, i);
            bool isSource = false;
            // Searches the whole source for the colour, since the warp may fetch it from anywhere;
            // this works because shading 0 leaves the bytes unchanged.
            for (int y = 0; y < 20 && !isSource; ++y)
                for (int x = 0; x < 30 && !isSource; ++x)
                    isSource = std::memcmp(o, M24(source, x, y), 3) == 0;
            background += !isSource;
        }
    EXPECT_EQ(background, 0);
}

TEST_F(SwirlRipple, ThreadCountsAgreeAndExtremesGiveAnImage) {
    // 301 rows do not divide evenly among 15 threads, so the split has a remainder to handle.
    CDIBPtr source = Noise(37, 301, 24, 11);
    auto both = [&](CImageFilter& f, const CFilterParams& p) {
        f.SetMaxThreads(1);
        CDIBPtr one = f.Run(source, p);
        f.SetMaxThreads(15);
        EXPECT_TRUE(SameBytes(one, f.Run(source, p))) << f.GetTypeId();
    };
    CSwirl swirl;
    both(swirl, CSwirlParams{});
    CRipple ripple;
    both(ripple, CRippleParams{});
    // The limit of 15 set by the lambda stays on both filters, so these runs of 7 rows have fewer
    // rows than allowed threads.
    CDIBPtr small = Noise(13, 7, 24, 2);
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 500, 32768, 1000000, INT_MAX}) {
        CSwirlParams s;
        s.value1 = s.value2 = s.value3 = s.value4 = s.value5 = s.value6 = s.value7 = s.value8 = s.value9 = v;
        EXPECT_FALSE(swirl.Run(small, s).IsNull()) << v;
        CRippleParams r;
        r.centreX = r.centreY = r.value3 = r.strength = r.value5 = r.value6 = r.value7 = r.value8 = r.value9 = v;
        EXPECT_FALSE(ripple.Run(small, r).IsNull()) << v;
    }
}

}  // namespace
}  // namespace SwirlRippleTest_cpp
