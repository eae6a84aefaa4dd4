/*
 * Checks pyramid noise removal from the inside out: first the median and range-weighted passes on
 * single planes, then the pyramid that splits a plane into levels and rebuilds it, then the
 * per-level strength tables, and last the whole filter. Small helpers build one-channel planes of
 * 8 or 16 bits and pick the matching pass from the bit count, so the same assertions can run at
 * both depths. Expected values come from flat or smooth planes that must survive unchanged, or
 * from the arithmetic repeated in the test.
 */
#include "Develop/NoisePasses.h"
#include "Develop/PyramidNoiseRemoval.h"
#include "Effects/IPPyramid.h"
#include "Effects/RangeWeights.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PyramidNoiseRemovalTest_cpp {
namespace {

using namespace testimg;

namespace {

// A 16-bit DIB created from size and depth alone holds 5-5-5 colour, so the longer call is needed
// to get one grey sample per word. The value must fit the depth because the casts wrap: 300 in an
// 8-bit plane becomes 44.
CDIBPtr Plane(int w, int h, int bits, int value) {
    CDIBPtr p = bits == 16 ? GetDIBManager()->CreateDIB(w, h, 16, 0, nullptr, nullptr, true)
                           : GetDIBManager()->CreateGrayDIB(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (bits == 16)
                reinterpret_cast<uint16_t*>(p->GetScanLine(y))[x] = uint16_t(value);
            else
                p->GetScanLine(y)[x] = uint8_t(value);
        }
    return p;
}

// Any depth other than 16 is read as one byte per sample, so this suits single-channel planes, not
// 24-bit images.
int At(const CDIBPtr& p, int x, int y) {
    return p->GetBitCount() == 16 ? reinterpret_cast<const uint16_t*>(p->GetScanLine(y))[x] : p->GetScanLine(y)[x];
}

void Set(const CDIBPtr& p, int x, int y, int v) {
    if (p->GetBitCount() == 16)
        reinterpret_cast<uint16_t*>(p->GetScanLine(y))[x] = uint16_t(v);
    else
        p->GetScanLine(y)[x] = uint8_t(v);
}

CDIBPtr Median(const CDIBPtr& in, double strength) {
    // The output starts at 0, so a sample the pass leaves unwritten differs from the non-zero
    // planes tested here.
    CDIBPtr out = Plane(in->GetWidth(), in->GetHeight(), in->GetBitCount(), 0);
    auto pass = in->GetBitCount() == 16 ? &IP_MedianBlendPass16 : &IP_MedianBlendPass8;
    // ASSERT_EQ cannot be used in a function that returns a value; on failure the plane is still
    // returned and the caller's comparison runs too.
    EXPECT_EQ(pass(in->GetWidth(), in->GetHeight(), in->GetBits(), out->GetBits(), strength, nullptr, nullptr, 0, 1), 1);
    return out;
}

// p is ten times the sigma of the weight formula, which measures sample differences as fractions
// of full scale: p = 3.0 means sigma 0.3.
CDIBPtr Range(const CDIBPtr& in, double blend, double p, int radius) {
    CDIBPtr out = Plane(in->GetWidth(), in->GetHeight(), in->GetBitCount(), 0);
    auto pass = in->GetBitCount() == 16 ? &IP_RangeWeightedPass16 : &IP_RangeWeightedPass8;
    EXPECT_EQ(pass(in->GetWidth(), in->GetHeight(), in->GetBits(), out->GetBits(), blend, p, radius, 1, nullptr,
                   nullptr, 0, 1),
              1);
    return out;
}

CDIBPtr Denoise(const CDIBPtr& source, double scale, double L, double C, FilterProgressFunc progress = nullptr,
                void* data = nullptr) {
    CPyramidNoiseRemoval filter;
    CPyramidNoiseRemovalParams p;
    p.scale = scale, p.luminanceStrength = L, p.colourStrength = C;
    p.progressFunc = progress, p.progressData = data;
    return filter.Run(source, p);
}

}  // namespace

TEST(NoisePasses, FlatSpikeCornerAndBlend) {
    for (int bits : {8, 16}) {
        const int flat = bits == 8 ? 90 : 23000;
        // At 9 x 7 the radius 3 disc around (4, 3) just fits the height, rows 0 to 6, so the spike
        // set there is tested without edge handling.
        CDIBPtr plane = Plane(9, 7, bits, flat);
        EXPECT_TRUE(SamePixels(Median(plane, 1.0), plane)) << bits;
        EXPECT_TRUE(SamePixels(Range(plane, 1.0, 1.0, 3), plane)) << bits;
        // A spike: the median removes it, the range pass with a small sigma keeps it.
        Set(plane, 4, 3, bits == 8 ? 250 : 60000);
        EXPECT_EQ(At(Median(plane, 1.0), 4, 3), flat) << bits;
        // Sigma is 0.01 here. At 8 bits the spike differs by 160 / 255 = 0.63, so its neighbours'
        // weights truncate to 0 and only the spike's own sample counts.
        EXPECT_EQ(At(Range(plane, 1.0, 0.1, 3), 4, 3), At(plane, 4, 3)) << bits;
        // With a wide sigma the spike is pulled towards its neighbours.
        EXPECT_LT(At(Range(plane, 1.0, 10.0, 3), 4, 3), At(plane, 4, 3)) << bits;
    }
    // A corner takes the in-plane quarter of the disc only; reference from the weight formula.
    CDIBPtr noise = Noise(9, 7, 8, 4);
    CDIBPtr ramp = GetDIBManager()->CreateGrayDIB(9, 7);
    // Values stay within 100 to 139, so even the largest difference keeps a weight above 3100 of
    // 4096 and every tap affects the mean.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            ramp->GetScanLine(y)[x] = uint8_t(noise->GetScanLine(y)[x] % 40 + 100);
    const double sigma = 0.3;
    int64_t S = 0, T = 0;
    const int c = ramp->GetScanLine(0)[0];
    // Eleven taps satisfy the disc test in this quarter: 4, 3, 3 and 1 in rows 0 to 3.
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i)
            if (i * i + j * j <= 9) {
                const int g = ramp->GetScanLine(j)[i];
                const double x = (c - g) / 255.0;
                const int64_t w = int64_t(4096 * std::exp(-(x * x) / (sigma * sigma)));
                S += w, T += g * w;
            }
    // Adding S / 2 rounds the mean to the nearest integer.
    EXPECT_EQ(At(Range(ramp, 1.0, 3.0, 3), 0, 0), (T + S / 2) / S);
    // Blend 0.3 of a sample of 100 whose median is 200: (100 x 45875 + 200 x 19661 + 32768) >> 16.
    CDIBPtr dip = Plane(9, 7, 8, 200);
    Set(dip, 4, 3, 100);
    // 0.3 x 65536 = 19660.8 rounds to 19661, the remainder is 45875, and the blend comes to 130.
    EXPECT_EQ(At(Median(dip, 0.3), 4, 3), (100 * 45875 + 200 * 19661 + 32768) >> 16);
    EXPECT_EQ(BlendWeight(0.3), 19661);
    // Weights are held to 0..65536, and NaN, which fails ordinary comparisons, must end up as 0.
    EXPECT_EQ(BlendWeight(-1), 0);
    EXPECT_EQ(BlendWeight(std::nan("")), 0);
    EXPECT_EQ(BlendWeight(7), 65536);
}

TEST(NoisePasses, SixteenBitRangeKernelIsScaledToItsSamples) {
    // The same picture at 8 and 16 bits is smoothed alike: sigma does not grow with the depth.
    CDIBPtr eight = Noise(9, 7, 8, 6);
    CDIBPtr sixteen = Plane(9, 7, 16, 0);
    // 255 x 257 = 65535, so a sample is the same fraction of full scale at both depths and the
    // weights should agree.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            Set(sixteen, x, y, At(eight, x, y) * 257);
    CDIBPtr a = Range(eight, 1.0, 0.5, 3), b = Range(sixteen, 1.0, 0.5, 3);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_NEAR(At(b, x, y) / 257.0, At(a, x, y), 1.5) << x << "," << y;
}

TEST(IPPyramid, BuildCollapseAndLevels) {
    for (int bits : {8, 16}) {
        // A smooth picture: every detail fits around the mid value, so collapsing gives it back.
        CDIBPtr smooth = Plane(37, 23, bits, 0);
        // Samples run from 60 to 140, or 12000 to 28000 at 16 bits, well inside either range.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                Set(smooth, x, y, (bits == 8 ? 1 : 200) * (60 + x + 2 * y));
        CIPPyramid pyramid;
        ASSERT_EQ(pyramid.Build(H(smooth), smooth->GetBits(), 5, nullptr, nullptr, 0, 1), 1);
        EXPECT_EQ(pyramid.LevelCount(), 5);
        // Sides halve rounding up: 37, 19, 10, 5, 3 across and 23, 12, 6, 3, 2 down.
        EXPECT_EQ(pyramid.GetLevel(1)->GetWidth(), 19);
        EXPECT_EQ(pyramid.GetLevel(4)->GetWidth(), 3);
        EXPECT_EQ(pyramid.GetLevel(4)->GetHeight(), 2);
        EXPECT_TRUE(pyramid.GetLevel(5).IsNull());
        EXPECT_TRUE(pyramid.GetLevel(-1).IsNull());
        EXPECT_EQ(pyramid.SetLevel(7, smooth), 0);
        CDIBPtr top;
        // Five levels need four collapses; the last one returns the full-size plane.
        for (int k = 0; k < 4; ++k)
            top = pyramid.CollapseTop(nullptr, nullptr, 0, 1);
        ASSERT_FALSE(top.IsNull());
        EXPECT_TRUE(SamePixels(top, smooth)) << bits;
        EXPECT_TRUE(pyramid.CollapseTop(nullptr, nullptr, 0, 1).IsNull());  // one level left
        // A flat plane reduces and expands to itself.
        CDIBPtr flat = Plane(7, 5, bits, bits == 8 ? 77 : 40000);
        // Expand must be told the target size, since a reduced width of 4 can come from 7 or 8.
        EXPECT_TRUE(SamePixels(CIPPyramid::Expand(CIPPyramid::Reduce(flat), 7, 5), flat));
    }
}

TEST(PyramidNoiseRemoval, LevelTables) {
    const NoiseLevelTables half = MakeNoiseLevelTables(0.5, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(half.luminance[0].range, 0.6 * 2);
    EXPECT_EQ(half.luminance[0].median, 0);
    EXPECT_EQ(half.luminance[3], NoiseLevelRecord{});
    const NoiseLevelTables quarter = MakeNoiseLevelTables(0.25, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(quarter.luminance[0].range, 0.3 * 2);
    EXPECT_DOUBLE_EQ(quarter.colour[1].range, 0.04 * 2);
    EXPECT_EQ(quarter.colour[2], NoiseLevelRecord{});
    const NoiseLevelTables full = MakeNoiseLevelTables(1.0, 0.05, 0.08);
    // 0.05 x 10 = 0.5, while the coring below is 0.08 x 20 = 1.6.
    EXPECT_DOUBLE_EQ(full.luminance[0].median, 0.5);
    EXPECT_EQ(full.colour[2].iterations, 0);  // 0.4 rounds to 0
    EXPECT_DOUBLE_EQ(full.colour[0].coring, 1.6);
    EXPECT_EQ(MakeNoiseLevelTables(1.0, 0, 0.1).colour[2].iterations, 1);  // 0.5 rounds away from 0
    EXPECT_TRUE(MakeNoiseLevelTables(0.1, 1, 1).filterNothing);
    EXPECT_TRUE(MakeNoiseLevelTables(std::nan(""), 1, 1).filterNothing);
    // Converting a double this large to int is undefined, so the cap has to apply before the
    // conversion.
    EXPECT_LE(MakeNoiseLevelTables(1, 1e300, 1e300).colour[3].iterations, 50);
}

TEST(PyramidNoiseRemoval, RunsAndEdges) {
    // Strengths 0 give 8-bit greys back exactly.
    CDIBPtr grey = Blank(9, 7, 24);
    CDIBPtr noise = Noise(9, 7, 8, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            P24(grey, x, y)[0] = P24(grey, x, y)[1] = P24(grey, x, y)[2] = uint8_t(Pixel(noise, x, y));
    CDIBPtr same = Denoise(grey, 1.0, 0, 0);
    ASSERT_FALSE(same.IsNull());
    EXPECT_TRUE(SamePixels(same, grey));
    // Scale 0.1: the input itself.
    EXPECT_EQ(Denoise(grey, 0.1, 1, 1).GetIdentity(), grey.GetIdentity());
    // Noise on a flat field gets quieter; 16-bit images keep 16 bits.
    for (int bits : {24, 64, 16}) {
        CDIBPtr field = Noise(64, 48, bits, 3);
        CDIBPtr out = Denoise(field, 1.0, 1.0, 1.0);
        ASSERT_FALSE(out.IsNull()) << bits;
        EXPECT_EQ(out->GetBitCount(), bits);
        EXPECT_EQ(out->GetPixelFormat(), field->GetPixelFormat());
        auto spread = [&](const CDIBPtr& img) {
            double sum = 0, sq = 0;
            int n = 0;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const double v = bits == 64 ? P64(img, x, y)[1] : bits == 16 ? double(Pixel(img, x, y)) : P24(img, x, y)[1];
                    sum += v, sq += v * v, ++n;
                }
            // Variance as the mean square minus the squared mean: samples 1 and 3 give 5 - 4 = 1.
            return sq / n - (sum / n) * (sum / n);
        };
        // A variance ratio of 0.8 asks for a standard deviation about 11 percent lower.
        EXPECT_LT(spread(out), spread(field) * 0.8) << bits;
    }
    // A cancel during the Cr plane (the fourth fifth) gives an empty result.
    struct Seen {
        int calls = 0;
    } seen;
    // The lambda captures nothing so that it converts to a plain function pointer; the counter
    // travels through the data pointer. The fourth fifth starts at 60, so 62 stops just inside it.
    auto stopInCr = [](void* d, int done, int) {
        ++static_cast<Seen*>(d)->calls;
        return done >= 62 ? 0 : 1;
    };
    EXPECT_TRUE(Denoise(Noise(64, 48, 24, 5), 1.0, 1.0, 1.0, stopInCr, &seen).IsNull());
    // Without this, a run that failed before reporting any progress would also pass as cancelled.
    EXPECT_GT(seen.calls, 0);
}

}  // namespace
}  // namespace PyramidNoiseRemovalTest_cpp
