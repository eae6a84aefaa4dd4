/*
 * Tests the noise generator and the clouds, spin blur, zoom blur, old photo and glowing edges
 * filters built around it or beside it. Expected values come from formulas, from the place where a
 * single bright dot may spread, and from flat images that must stay flat. Other cases feed extreme
 * parameters, compare one thread with fifteen, cancel a run, and call the effects from inside
 * another filter.
 */
#include "Effects/Clouds.h"
#include "Effects/GlowingEdges.h"
#include "Effects/OldPhoto.h"
#include "Effects/PerlinNoise.h"
#include "Effects/RegisterCacheEffects.h"
#include "Effects/SpinZoomBlur.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace CacheEffectsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Largest difference of a single channel over the whole area of a; b must be at least as large as
// a.
int MaxDiff(const CDIBPtr& a, const CDIBPtr& b) {
    int d = 0;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(P24(a, x, y)[c] - P24(b, x, y)[c]));
    return d;
}

struct Stats {
    // low starts at the top of the range and high at the bottom, so the first pixel sets both.
    double mean = 0, low = 255, high = 0;
};
// Reads the green channel only, so the figures describe the whole picture just when it is grey.
Stats GreyStats(const CDIBPtr& image) {
    Stats s;
    const int w = image->GetWidth(), h = image->GetHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = P24(image, x, y)[1];
            s.mean += v / (double(w) * h);
            s.low = std::min(s.low, v), s.high = std::max(s.high, v);
        }
    return s;
}

// A progress function that returns 0 asks the running filter to stop.
int Cancel(void*, int, int) { return 0; }

}  // namespace

TEST(PerlinNoise, PublishedValueAndProperties) {
    const PerlinNoise noise;
    // The value the reference implementation prints for its example point.
    EXPECT_DOUBLE_EQ(noise.Noise(3.14, 42, 7), 0.13691995878400012);
    const PerlinNoise seeded(97), again(97);
    for (int i = -20; i <= 20; ++i)
        for (int j = -20; j <= 20; ++j) {
            // Gradient noise is zero at whole-number coordinates whatever the seed, as every
            // corner offset there has either no length or no weight.
            EXPECT_EQ(noise.Noise(i, j, i - j), 0.0);
            EXPECT_EQ(seeded.Noise(i, j, 3), 0.0);
        }
    double differs = 0;
    for (int i = 0; i < 20000; ++i) {
        // The uneven steps take x from -300 to about 1162, through many cells and on both sides of
        // zero.
        const double x = i * 0.0731 - 300, y = i * 0.0417 + 11, z = i * 0.013;
        const double v = noise.Noise(x, y, z);
        ASSERT_LE(std::abs(v), 1.0);
        // A step of 1e-4 may fall across a cell border; the small bound shows that the noise does
        // not jump there.
        ASSERT_LT(std::abs(noise.Noise(x + 1e-4, y, z) - v), 1e-3);
        ASSERT_LT(std::abs(noise.Noise(x, y - 1e-4, z) - v), 1e-3);
        ASSERT_EQ(seeded.Noise(x, y, z), again.Noise(x, y, z));
        // Summed over 20000 samples, the limit of 100 checked below asks for a mean difference of
        // just 0.005.
        differs += std::abs(seeded.Noise(x, y, z) - v);
        ASSERT_LE(std::abs(noise.Fractal(x, y, 8, 0.9)), 1.0);
        ASSERT_EQ(noise.Noise(x, y), noise.Noise(x, y, 0.0));
    }
    EXPECT_GT(differs, 100.0);  // a seed gives other noise
    // Far or undefined coordinates and extreme octave counts stay defined.
    EXPECT_EQ(noise.Noise(std::numeric_limits<double>::quiet_NaN(), 0, 0), 0.0);
    EXPECT_LE(std::abs(noise.Noise(1e300, -1e300, 0.5)), 1.0);
    // Octave counts are held to 1 to 16, so -5 acts as 1 and 1000 as 16.
    EXPECT_EQ(noise.Fractal(0.3, 0.7, -5, 0.5), noise.Fractal(0.3, 0.7, 1, 0.5));
    EXPECT_EQ(noise.Fractal(0.3, 0.7, 1000, 0.5), noise.Fractal(0.3, 0.7, 16, 0.5));
}

TEST(PerlinNoise, ImageRowsAreTheScaledFractal) {
    // The image rows look cells up once per cell; each sample must still be the fractal sum.
    const PerlinNoise noise(5);
    // The cases include steps that are zero, negative, whole and larger than a third of a cell,
    // and a start far from the origin, since a row that reuses its cell lookups could go wrong at
    // each of these.
    struct Case {
        double x0, step, y;
        int octaves;
        double persistence;
    } cases[] = {{0.0, 1 / 256.0, 3.3, 1, 0.5}, {-7.2, 0.37, -0.4, 8, 0.78}, {250.0, 1.0, 1.5, 4, 0.8}, {0, 0.0134, 9.9, 16, 1.0},
                   {30.0, -0.093, 2.2, 3, 0.5}, {1e6 + 0.25, 0.011, -1e5, 2, 0.7}, {4.5, 0.0, 0.5, 1, 0.5}};
    for (const Case& c : cases) {
        float row[300];
        noise.ImageRow(c.x0, c.step, c.y, 300, c.octaves, c.persistence, row);
        for (int i = 0; i < 300; ++i) {
            const double expected = noise.Fractal(c.x0 + i * c.step, c.y, c.octaves, c.persistence);
            ASSERT_NEAR(row[i], PerlinNoise::kImageSpread * expected, 1e-5) << c.x0 << " " << i;
        }
    }
    // Filled with 9 so that the zero expected below can come only from ImageRow writing it.
    float undefined[3] = {9, 9, 9};
    noise.ImageRow(0, std::numeric_limits<double>::infinity(), 0.5, 3, 1, 0.5, undefined);
    EXPECT_EQ(undefined[2], 0.0f);
}

TEST(CacheEffects, CloudTables) {
    CDIBPtr source = Noise(64, 48, 24);
    CClouds clouds;
    CCloudParams defaults, vignette;
    // Apart from the strength of 40, these are the cloud settings CVignette::EffectImage uses for
    // its cloud case.
    vignette.octaves = 8, vignette.value2 = 0.78, vignette.value3 = 0.015, vignette.strength = 40,
    vignette.value5 = 0.98;
    // The same object runs twice with the same record, so nothing kept from the first run may
    // change the second.
    CDIBPtr a = clouds.Run(source, defaults), b = clouds.Run(source, defaults);
    ASSERT_FALSE(a.IsNull());
    EXPECT_TRUE(SamePixels(a, b));
    // Documented bounds: both records give mid-to-light clouds with visible structure.
    for (const CCloudParams& p : {defaults, vignette}) {
        const Stats s = GreyStats(clouds.Run(source, p));
        EXPECT_GT(s.mean, 100.0);
        EXPECT_LT(s.mean, 240.0);
        EXPECT_GT(s.high - s.low, 20.0);
    }
    // Settings that push every pixel to one end of the range. Checking low and high against the
    // same value proves that the whole picture is flat.
    struct FlatCase {
        int offset;
        double falloff;
        uint8_t value;
    } flat[] = {{255, 0.99, 0}, {20, 1.0, 0}, {20, 100.0, 0}, {-100000, 0.5, 255}};
    for (const FlatCase& f : flat) {
        CCloudParams p;
        p.strength = f.offset, p.value5 = f.falloff;
        const Stats s = GreyStats(clouds.Run(source, p));
        EXPECT_EQ(s.low, f.value) << f.offset;
        EXPECT_EQ(s.high, f.value) << f.offset;
    }
    // The colour tints: each channel is the grey value times the channel / 255.
    CCloudParams tinted = defaults;
    tinted.color = RGB(255, 128, 0);
    CDIBPtr t = clouds.Run(source, tinted);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // Any channel of the untinted picture would do as the grey value; the tint of 255 must
            // give it back unchanged in red.
            const int grey = P24(a, x, y)[0];
            ASSERT_EQ(P24(t, x, y)[2], grey);
            ASSERT_NEAR(P24(t, x, y)[1], grey * 128 / 255.0, 1.0);
            ASSERT_EQ(P24(t, x, y)[0], 0);
        }
}

TEST(CacheEffects, ExtremeRecordsGiveImages) {
    CDIBPtr source = Noise(9, 7, 24);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    // Each odd floating-point value meets each integer extreme, 24 records in all. Only the
    // presence of a picture is checked, not its contents.
    for (double d : {0.0, -1.0, nan, inf, -inf, 1e300})
        for (int i : {0, -5, big, small}) {
            CClouds clouds;
            CCloudParams p;
            p.octaves = i, p.value2 = d, p.value3 = d, p.strength = i, p.value5 = d, p.value6 = i;
            EXPECT_FALSE(clouds.Run(source, p).IsNull());
        }
    for (int i : {0, -5, 1, 1000, big, small}) {
        CRadialBlur spin;
        CRadialBlurParams rp;
        // ~i equals -i - 1, which gives the other centre coordinate the opposite sign without
        // overflow, even for the smallest int, where -i would overflow.
        rp.centreX = i, rp.centreY = ~i, rp.angle = i, rp.quality = i;
        EXPECT_FALSE(spin.Run(source, rp).IsNull());
        CZoomBlur zoom;
        CZoomBlurParams zp;
        zp.centreX = ~i, zp.centreY = i, zp.amount = i, zp.quality = i;
        EXPECT_FALSE(zoom.Run(source, zp).IsNull());
        COld old;
        COldParams op;
        op.strength = i;
        EXPECT_FALSE(old.Run(source, op).IsNull());
        CGlowingEdges glow;
        CGlowingEdgesParams gp;
        gp.strength = i, gp.value2 = i;
        EXPECT_FALSE(glow.Run(source, gp).IsNull());
    }
}

TEST(CacheEffects, BlurTables) {
    // A smooth ramp: the weakest spin and zoom move it by less than a level.
    CDIBPtr ramp = Blank(21, 17, 24);
    // The brightest pixel is 40 + 60 + 32 = 132, so no value is clamped and a small shift shows as
    // a small difference.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 21; ++x)
            P24(ramp, x, y)[0] = P24(ramp, x, y)[1] = P24(ramp, x, y)[2] = uint8_t(40 + 3 * x + 2 * y);
    CRadialBlur spin;
    CZoomBlur zoom;
    CRadialBlurParams rp;
    CZoomBlurParams zp;
    rp.angle = 1, zp.amount = 1;
    EXPECT_LE(MaxDiff(spin.Run(ramp, rp), ramp), 1);
    EXPECT_LE(MaxDiff(zoom.Run(ramp, zp), ramp), 1);
    rp.angle = 0;
    // Noise differs from pixel to pixel, so an angle of 0 passes only if no pixel is moved or
    // mixed.
    CDIBPtr noise = Noise(13, 11, 24);
    EXPECT_TRUE(SamePixels(spin.Run(noise, rp), noise));
    // Flat stays flat at full strength.
    CDIBPtr flat = Flat24(15, 9, 10, 120, 230);
    // Averaging equal values must give the same value back, so a wrong weight sum or darkening at
    // the image border would show here.
    rp.angle = 100, zp.amount = 1000;
    EXPECT_EQ(MaxDiff(spin.Run(flat, rp), flat), 0);
    EXPECT_EQ(MaxDiff(zoom.Run(flat, zp), flat), 0);

    // One bright pixel right of the centre of a 41 x 41 image (centre 20, 20).
    CDIBPtr dot = Flat24(41, 41, 0, 0, 0);
    // The dot lies 15 pixels from the centre, and 30 degrees on that circle is an arc of about 7.9
    // pixels.
    P24(dot, 35, 20)[0] = P24(dot, 35, 20)[1] = P24(dot, 35, 20)[2] = 255;
    rp.centreX = rp.centreY = 500, rp.angle = 60;  // 30 degrees
    for (int clockwise : {0, 1}) {
        rp.quality = clockwise;
        CDIBPtr out = spin.Run(dot, rp);
        int lit = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                // Black pixels are skipped, so the checks below apply to the trail alone.
                if (P24(out, x, y)[1] == 0)
                    continue;
                ++lit;
                const double r = std::hypot(x - 20.0, y - 20.0);
                // On the circle through the dot; bilinear taps widen the trace by a pixel or so.
                EXPECT_NEAR(r, 15.0, P24(out, x, y)[1] >= 8 ? 1.0 : 2.5) << x << "," << y;
                // Light trails the motion: on screen (y down) a clockwise spin leaves it above the
                // dot, a counter-clockwise one below.
                if (y != 20) {
                    EXPECT_EQ(y < 20, clockwise == 1) << x << "," << y;
                }
            }
        // Without this count an all-black result would pass every check in the loop.
        EXPECT_GT(lit, 4);
    }
    // Mirror images on a symmetric input: the dot mirrored about row 20.
    rp.quality = 1;
    CDIBPtr cw = spin.Run(dot, rp);
    rp.quality = 0;
    CDIBPtr ccw = spin.Run(dot, rp);
    // Row y of one picture is compared with row 40 - y of the other; the tolerance of one level
    // leaves room for rounding.
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x)
            ASSERT_NEAR(P24(cw, x, y)[1], P24(ccw, x, 40 - y)[1], 1) << x << "," << y;

    // Zoom: the dot streaks along its ray only, outward when zooming in, inward when zooming out.
    zp.centreX = zp.centreY = 500, zp.amount = 600;
    for (int in : {0, 1}) {
        zp.quality = in;
        CDIBPtr out = zoom.Run(dot, zp);
        int lit = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                if (P24(out, x, y)[1] == 0)
                    continue;
                ++lit;
                // The dot's ray runs along row 20. Faint pixels may lie one row further off, as
                // interpolation spreads a little light sideways.
                EXPECT_LE(std::abs(y - 20), P24(out, x, y)[1] >= 16 ? 1 : 2) << x << "," << y;
                if (x != 35) {
                    EXPECT_EQ(x > 35, in == 1) << x << "," << y;
                }
            }
        EXPECT_GT(lit, 3);
    }
}

TEST(CacheEffects, OldPhotoAndGlowingEdges) {
    CDIBPtr noise = Noise(11, 9, 24);
    COld old;
    COldParams op;
    op.strength = 0;
    EXPECT_TRUE(SamePixels(old.Run(noise, op), noise));
    op.strength = 255;
    // Greys from black to white, so that both the plain and the clamped ends of the sepia scale
    // are met.
    for (uint8_t g : {0, 30, 128, 200, 255}) {
        CDIBPtr out = old.Run(Flat24(3, 3, g, g, g), op);
        const uint8_t* p = P24(out, 1, 1);
        // On the sepia line: blue <= green <= red with the matrix's ratios while unclamped.
        EXPECT_LE(p[0], p[1]);
        EXPECT_LE(p[1], p[2]);
        // Ratios are compared only where red is not clamped and blue is above 10, since rounding
        // to whole levels distorts the ratio of small numbers.
        if (p[2] < 255 && p[0] > 10) {
            // The constants are row sums of the common sepia matrix, which is what a grey input is
            // multiplied by: 0.272 + 0.534 + 0.131 = 0.937 for blue, 1.203 for green and 1.351 for
            // red.
            EXPECT_NEAR(double(p[1]) / p[0], 1.203 / 0.937, 0.03) << int(g);
            EXPECT_NEAR(double(p[2]) / p[0], 1.351 / 0.937, 0.03) << int(g);
        }
    }
    CGlowingEdges glow;
    CGlowingEdgesParams gp;
    for (int colour : {0, int(RGB(0, 255, 0))}) {
        gp.value2 = colour;
        // A flat picture has no edges to glow. The green used in the second round falls in the
        // channel GreyStats reads, so a stray glow would raise high.
        EXPECT_EQ(GreyStats(glow.Run(Flat24(12, 10, 90, 150, 30), gp)).high, 0);
    }
    // A vertical step glows along the step in the chosen colour, and stays dark far from it.
    CDIBPtr step = Flat24(24, 12, 0, 0, 0);
    // Columns 0 to 11 stay black and 12 to 23 become 200, which puts the edge between columns 11
    // and 12.
    for (int y = 0; y < 12; ++y)
        for (int x = 12; x < 24; ++x)
            P24(step, x, y)[0] = P24(step, x, y)[1] = P24(step, x, y)[2] = 200;
    gp.value2 = int(RGB(255, 0, 0));
    CDIBPtr out = glow.Run(step, gp);
    // Column 12 is the first bright one. Red must be strong there and green absent, as the chosen
    // colour is pure red.
    EXPECT_GT(P24(out, 12, 6)[2], 200);
    EXPECT_EQ(P24(out, 12, 6)[1], 0);
    EXPECT_EQ(P24(out, 1, 6)[2], 0);
}

TEST(CacheEffects, ThreadsCancelAndCaches) {
    CDIBPtr source = Noise(300, 230, 24);
    CCloudParams cp;
    CRadialBlurParams rp;
    CZoomBlurParams zp;
    CGlowingEdgesParams gp;
    // Kept so that the setting can be put back below and later tests run with the usual number of
    // threads.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    CClouds c1;
    CRadialBlur r1;
    CZoomBlur z1;
    CGlowingEdges g1;
    CDIBPtr one[] = {c1.Run(source, cp), r1.Run(source, rp), z1.Run(source, zp), g1.Run(source, gp)};
    omp_set_num_threads(15);
    // The same four filter objects run again, so this also compares a repeated run with a first
    // one.
    CDIBPtr many[] = {c1.Run(source, cp), r1.Run(source, rp), z1.Run(source, zp), g1.Run(source, gp)};
    omp_set_num_threads(threads);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePixels(one[i], many[i])) << i;
    // A cancel gives no picture.
    rp.progressFunc = &Cancel;
    EXPECT_TRUE(r1.Run(source, rp).IsNull());
    cp.progressFunc = &Cancel;
    EXPECT_TRUE(c1.Run(source, cp).IsNull());
    // The base's caches find the five by name.
    RegisterCacheEffects();
    // The effects are requested inside a filter's own RunBasic while a SourceScope is open, as
    // CVignette does. The source comes back only if all five gave a picture, so a single null
    // check outside covers them.
    class Probe : public CImageFilter {
    public:
        CDIBPtr RunBasic(const CDIBPtr& s, const CFilterParams&) override {
            SourceScope scope(*this, s);
            return GetClouds(CCloudParams{}).IsNull() || GetRadialBlur(CRadialBlurParams{}).IsNull() ||
                           GetZoomBlur(CZoomBlurParams{}).IsNull() || GetOld(COldParams{}).IsNull() ||
                           GetGlowingEdges(CGlowingEdgesParams{}).IsNull()
                       ? CDIBPtr{}
                       : s;
        }
    } probe;
    EXPECT_FALSE(probe.Run(Noise(20, 16, 24), CFilterParams{}).IsNull());
    // 64-bit images keep their depth.
    CDIBPtr deep = Noise(10, 8, 64);
    // A fresh record is needed because cp still carries Cancel. Since c1 was cancelled last, this
    // also shows that a stopped run does not block the next.
    CDIBPtr d = c1.Run(deep, CCloudParams{});
    ASSERT_FALSE(d.IsNull());
    EXPECT_EQ(d->GetBitCount(), 64);
}

}  // namespace
}  // namespace CacheEffectsTest_cpp
