/*
 * Tests the lens and perspective filters by comparing output pixels with the source, with the
 * background or with a second route to the same answer. Small helpers fill a parameter block and
 * run a new filter object, so no filter state carries from one call to the next. The point-mapping
 * functions serve as the second route: they send a source point forward, and the filtered image
 * must show the marked pixel near that place. One test also changes the OpenMP thread count, which
 * is shared by the process, and puts it back.
 */
#include "Effects/EffectsFilters.h"
#include "Effects/LensCorrection.h"
#include "Effects/PerspectiveCorrection.h"
#include "ImageLib/FilterRegistry.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

namespace GeometryCorrectionTest_cpp {
namespace {

using namespace testimg;

namespace {

// The three background channels differ so that swapped channels show up. Pixel() reads this colour
// as 0x0A141E, that is 10, 20, 30 with red in the high byte.
CDistortionCorrectionParams Lens(int amount, int model, int scale = 100, int interpolation = 2) {
    CDistortionCorrectionParams p;
    p.amount = amount, p.model = model, p.scale = scale, p.interpolation = interpolation;
    p.background = RGB(10, 20, 30);
    return p;
}

CDIBPtr Correct(const CDIBPtr& source, const CDistortionCorrectionParams& p) {
    CDistortionCorrection filter;
    return filter.RunBasic(source, p);
}

TEST(LensCorrection, SolverLeavesATinyResidual) {
    double worst = 0;
    // For negative k the curve t + k*t^3 turns back: at k = -1 it peaks near 0.385 for positive t.
    // Radii up to 1.5 therefore go past the last positive root, and the solver must still return a
    // value that satisfies the equation.
    for (int ki = -100; ki <= 100; ++ki) {
        const double k = ki / 100.0;
        if (k == 0)
            continue;
        for (int ri = 0; ri <= 150; ++ri) {
            const double r = ri / 100.0, t = SolveLensRadius(k, r);
            worst = std::max(worst, std::fabs(t + k * t * t * t - r));
        }
    }
    EXPECT_LT(worst, 1e-9);
    // Three real roots (k < 0, small r): the physical one is near r.
    EXPECT_NEAR(SolveLensRadius(-0.4, 0.1), 0.1, 0.001);
    // With k almost zero the cubic is nearly linear, so a formula that divides by k would lose its
    // precision. The exact root is about 0.5 - 1.25e-8, well inside the tolerance.
    EXPECT_NEAR(SolveLensRadius(1e-7, 0.5), 0.5, 1e-7);
}

TEST(LensCorrection, AmountZeroCopiesAndTheCentreStays) {
    for (int bits : {24, 64}) {
        const CDIBPtr src = Noise(31, 21, bits);
        // Scale 150 is passed as well, so amount 0 must win over a scale that would otherwise
        // resize the picture.
        for (int model : {0, 1, 2})
            EXPECT_TRUE(SamePixels(Correct(src, Lens(0, model, 150, 1)), src)) << model;
    }
    // The centre pixel (20, 20) maps to itself under every model.
    CDIBPtr src = Noise(40, 40, 24);
    for (int model : {0, 1, 2}) {
        const CDIBPtr out = Correct(src, Lens(40, model, 100, 0));
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(0, std::memcmp(out->GetScanLine(20) + 60, src->GetScanLine(20) + 60, 3)) << model;
    }
}

TEST(LensCorrection, CornersGoOutsideAndKeepEdgesKeepsThem) {
    const CDIBPtr src = Noise(40, 30, 24);
    const CDIBPtr bg = Correct(src, Lens(40, 1, 100, 0));
    EXPECT_EQ(Pixel(bg, 0, 0), 0x0A141Eu);
    CDistortionCorrectionParams keep = Lens(40, 1, 100, 0);
    keep.keepEdges = 1;
    EXPECT_EQ(Pixel(Correct(src, keep), 0, 0), Pixel(src, 0, 0));
    const CDIBPtr deep = Correct(Noise(40, 30, 64), Lens(40, 1, 100, 0));
    ASSERT_EQ(deep->GetBitCount(), 64);
    // In 64-bit pixels red is word 0 and blue word 2, the reverse of the 24-bit byte order. Each
    // 8-bit background level is multiplied by 256: 10 gives 2560 and 30 gives 7680.
    EXPECT_EQ(P64(deep, 0, 0)[0], 2560);
    EXPECT_EQ(P64(deep, 0, 0)[2], 7680);
}

TEST(LensCorrection, ForwardPointsAndTheInverseMappingAgree) {
    // A single white pixel moved by the filter lands where the forward model sends it.
    for (int model : {0, 1, 2})
        for (auto [px, py] : {std::pair{30, 20}, std::pair{70, 60}, std::pair{15, 70}}) {
            SCOPED_TRACE(testing::Message() << "model " << model << " at " << px << "," << py);
            CDIBPtr src = Blank(100, 80, 24);
            // Rows in memory order, as both mappings count them.
            std::memset(src->GetScanLine(py) + 3 * px, 255, 3);
            const CDIBPtr out = Correct(src, Lens(30, model, 100, 0));
            POINT pt{px, py};
            // Size, amount, model and scale must repeat those given to the filter above, or the
            // two mappings describe different lenses. The point is overwritten in place.
            MapLensDistortionPoints(100, 80, 30, model, 100, &pt, 1);
            int bx = -1, by = -1, best = -1;
            // The filter may enlarge the dot to several pixels, so the white one closest to the
            // mapped point is kept, measured as |dx| + |dy|. Only the full value 255 counts, and
            // best stays -1 when none is found.
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 100; ++x) {
                    const int v = out->GetScanLine(y)[3 * x];
                    const int d = std::abs(x - pt.x) + std::abs(y - pt.y);
                    if (v == 255 && (best < 0 || d < best))
                        best = d, bx = x, by = y;
                }
            ASSERT_GE(best, 0);
            EXPECT_LE(std::abs(bx - pt.x), 1);
            EXPECT_LE(std::abs(by - pt.y), 1);
        }
}

TEST(LensCorrection, ThreadCountsGiveEqualBytesAndRegistration) {
    const CDIBPtr src = Noise(203, 151, 24);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    const CDIBPtr one = Correct(src, Lens(25, 0, 110));
    omp_set_num_threads(15);
    const CDIBPtr many = Correct(src, Lens(25, 0, 110));
    // Restored before the checks, so that the tests that follow do not inherit 15 threads.
    omp_set_num_threads(saved);
    EXPECT_TRUE(SamePixels(one, many));
    RegisterEffectsFilters();
    EXPECT_TRUE(CreateFilterByTypeId(22));
    EXPECT_TRUE(CreateFilterByName("CPerspectiveCorrection"));
}

// The corners are eight values, x then y, matched in turn to (0, 0), (w, 0), (w, h) and (0, h) of
// the source. They are passed on as a pointer, so the array has to outlive the RunBasic call.
CDIBPtr Project(const CDIBPtr& source, const int32_t* corners, int interpolation = 1, int w = 0, int h = 0) {
    CPerspectiveCorrectionParams p;
    p.corners = corners;
    p.interpolation = interpolation;
    p.background = RGB(10, 20, 30);
    p.reference = {0, 0, source->GetWidth(), source->GetHeight()};
    p.outputWidth = w, p.outputHeight = h;
    CPerspectiveCorrection filter;
    return filter.RunBasic(source, p);
}

TEST(PerspectiveCorrection, IdentityCornersReproduceTheSource) {
    // The ramp peaks at 5 * 39 = 195 and 7 * 29 = 203, so no byte wraps. A shift of one pixel
    // changes a channel by 5 or 7 levels, which the tolerance of 1 would catch.
    CDIBPtr ramp = Blank(40, 30, 24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            P24(ramp, x, y)[0] = uint8_t(5 * x), P24(ramp, x, y)[1] = uint8_t(7 * y), P24(ramp, x, y)[2] = 99;
    const int32_t identity[8] = {0, 0, 40, 0, 40, 30, 0, 30};
    for (int interpolation : {0, 1, 2}) {
        const CDIBPtr out = Project(ramp, identity, interpolation);
        ASSERT_FALSE(out.IsNull());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(P24(out, x, y)[c], P24(ramp, x, y)[c], 1) << interpolation << " " << x << "," << y;
    }
    // A taller output lies below the source's rows, in the background.
    const CDIBPtr tall = Project(ramp, identity, 0, 40, 35);
    ASSERT_EQ(tall->GetHeight(), 35);
    EXPECT_EQ(Pixel(tall, 3, 2), Pixel(ramp, 3, 2));
    EXPECT_EQ(Pixel(tall, 3, 33), 0x0A141Eu);
}

TEST(PerspectiveCorrection, BowTiesAndFlatQuadsCopyAndKeystonesMapPoints) {
    const CDIBPtr src = Noise(40, 30, 24);
    // The bow tie has two corners swapped, so two of its edges cross at (20, 15). The flat one has
    // all its corners on y = 0 and encloses no area. Both must give back the source, not an empty
    // image.
    const int32_t bowTie[8] = {0, 0, 40, 30, 40, 0, 0, 30};
    const int32_t flat[8] = {0, 0, 20, 0, 40, 0, 10, 0};
    EXPECT_TRUE(SamePixels(Project(src, bowTie), src));
    EXPECT_TRUE(SamePixels(Project(src, flat), src));
    PerspectiveQuad square{0, 1, 1, 1, 1, 0, 0, 0};
    EXPECT_EQ(IsConvexQuadrilateral(square), 1);
    PerspectiveQuad crossed{0, 1, 1, 0, 1, 1, 0, 0};
    EXPECT_EQ(IsConvexQuadrilateral(crossed), 0);

    // A keystone: the top edge narrowed. Corners map onto the given points, and a marked pixel
    // of the source lands within one pixel of its forward-mapped point.
    const int32_t keystone[8] = {8, 0, 32, 0, 40, 30, 0, 30};
    POINT corners[4] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    MapPerspectivePoints(40, 30, keystone, corners, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, keystone[2 * k]);
        EXPECT_EQ(corners[k].y, keystone[2 * k + 1]);
    }
    CDIBPtr dot = Blank(40, 30, 24);
    P24(dot, 20, 10)[0] = 255;
    const CDIBPtr out = Project(dot, keystone, 0);
    POINT p{20, 10};
    // A projective map with these corners moves (20, 10) to about (20, 6.9), so a filter that left
    // the dot in place would fail the search below.
    MapPerspectivePoints(40, 30, keystone, &p, 1);
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            found |= P24(out, p.x + dx, p.y + dy)[0] == 255;
    EXPECT_TRUE(found);
    EXPECT_EQ(Pixel(out, 0, 0), 0x0A141Eu);  // left of the narrowed top edge
}

}  // namespace
}  // namespace
}  // namespace GeometryCorrectionTest_cpp
