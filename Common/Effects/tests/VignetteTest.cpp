/*
 * Checks the vignette by probing single pixels whose distance from the centre is known and
 * comparing them with opacities worked out by hand. The picture has three zones: the untouched
 * source within the inner radius, a falloff band blended by distance, and the full colour or
 * effect image beyond it. Expected blends go through the library's own IP_BlendPixel24, so its
 * rounding is shared and the tests pin down the opacity. For the styles, the surround is compared
 * with the same effect run separately.
 */
#include "Effects/CellEffects.h"
#include "Effects/Clouds.h"
#include "Effects/Dauber.h"
#include "Effects/GlowingEdges.h"
#include "Effects/OldPhoto.h"
#include "Effects/RegisterCacheEffects.h"
#include "Effects/SpinZoomBlur.h"
#include "ImageLib/BasicFilters.h"
#include "Effects/Composite.h"
#include "Effects/Distortions.h"
#include "Effects/GaussianBlur.h"
#include "Effects/RegisterArtisticFilters.h"
#include "Effects/Vignette.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace VignetteTest_cpp {
namespace {

using namespace testimg;

namespace {

class Vignette : public ::testing::Test {
protected:
    // Runs before each test, so both registrations are repeated within one process.
    void SetUp() override {
        RegisterArtisticFilters();
        RegisterCacheEffects();
    }
};

// Fills the buffer bytewise, which gives an even grey because the three channels are equal; any
// row padding takes the value too.
CDIBPtr Flat(int w, int h, uint8_t v) {
    CDIBPtr image = Blank(w, h, 24);
    std::memset(image->GetBits(), v, image->GetImageSize());
    return image;
}

// Uses a new filter for each call, so no filter state passes from one run to the next.
CDIBPtr Vignetted(const CDIBPtr& source, const CVignetteParams& p) { return CVignette().Run(source, p); }

// A grey level blended towards black at an opacity.
int TowardsBlack(uint8_t v, int opacity) {
    uint8_t p[3] = {v, v, v};
    const uint8_t black[3] = {0, 0, 0};
    IP_BlendPixel24(p, black, opacity, BLEND_NORMAL);
    return p[0];
}

}  // namespace

// The first argument is the half-axis across, the second the one down: angle 0 gives the first and
// a quarter turn the second.
TEST_F(Vignette, EllipseRadiusFollowsTheAxes) {
    EXPECT_EQ(CalcEllipseRadius(57, 85, 0), 57);
    EXPECT_EQ(CalcEllipseRadius(57, 85, 1.5707963267948966), 85);
    EXPECT_EQ(CalcEllipseRadius(85, 57, 0), 85);
    EXPECT_EQ(CalcEllipseRadius(100, 100, 0.7), 100);
    // With both axes zero the polar form ab / sqrt(...) would be 0 / 0, so this case has to come
    // out as 0.
    EXPECT_EQ(CalcEllipseRadius(0, 0, 0.3), 0);
}

TEST_F(Vignette, DefaultEllipseBlendsLinearlyToTheColour) {
    CDIBPtr grey = Flat(1000, 1000, 200);
    CVignetteParams p;
    CDIBPtr out = Vignetted(grey, p);
    ASSERT_FALSE(out.IsNull());
    // R0 = 57, G = 271 around (500, 500).
    for (int x = 500; x < 1000; x += 7) {
        // At x = 598, d is 98, which is 41 into the band: 41 / 271 x 255 = 38.6, cut to opacity
        // 38.
        const int d = x - 500;
        const uint8_t* o = M24(out, x, 500);
        uint8_t expected[3] = {200, 200, 200};
        const uint8_t black[3] = {0, 0, 0};
        // Strict comparisons put both limits on the inner side: d = 57 keeps the source, and d =
        // 328 would still go through the blend, at opacity 255.
        if (d > 328)
            std::memset(expected, 0, 3);
        else if (d > 57)
            IP_BlendPixel24(expected, black, int((d - 57) / 271.0 * 255), BLEND_NORMAL);
        EXPECT_EQ(o[0], expected[0]) << d;
    }
    EXPECT_EQ(M24(out, 0, 0)[1], 0);
    // Falloff 0: a hard edge.
    p.value4 = 0;
    out = Vignetted(grey, p);
    // The inner radius is inclusive: distance 57 keeps the source and 58 already has the full
    // colour.
    EXPECT_EQ(M24(out, 557, 500)[0], 200);
    EXPECT_EQ(M24(out, 558, 500)[0], 0);
}

TEST_F(Vignette, AspectLengthensTheVerticalExtentOfBothShapes) {
    CDIBPtr grey = Flat(1000, 1000, 200);
    CVignetteParams p;
    p.value9 = 500, p.value4 = 0;  // hard edges: inner half-extents 57 across, 85 down
    // On the two axes an ellipse and a rectangle with equal half-extents reach equally far, so the
    // same four probes serve both shapes.
    for (int ellipse : {1, 0}) {
        p.value5 = ellipse;
        CDIBPtr out = Vignetted(grey, p);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(M24(out, 557, 500)[0], 200) << ellipse;
        EXPECT_EQ(M24(out, 560, 500)[0], 0) << ellipse;
        EXPECT_EQ(M24(out, 500, 585)[0], 200) << ellipse;
        EXPECT_EQ(M24(out, 500, 588)[0], 0) << ellipse;
    }
    // A negative value9 lengthens the other axis: now 85 across and 57 down. value4 is still 0, so
    // the edges stay hard.
    p.value9 = -500, p.value5 = 1;
    CDIBPtr wide = Vignetted(grey, p);
    EXPECT_EQ(M24(wide, 585, 500)[0], 200);
    EXPECT_EQ(M24(wide, 500, 560)[0], 0);
}

// Beside a straight edge the opacity follows the distance to that edge; in a corner it follows the
// whole-number distance from the inner corner. Thus (140, 100) gets opacity 122, while (140, 140)
// has distance 16.97, cut to 16, and gets 163.
TEST_F(Vignette, RectangleBandAndRoundedCorners) {
    CDIBPtr grey = Flat(200, 200, 200);
    CVignetteParams p;
    p.value5 = 0, p.value3 = 100, p.value4 = 100;  // R0 = 28, G = trunc(282.74 x 0.1 x 0.9) = 25
    CDIBPtr out = Vignetted(grey, p);
    ASSERT_FALSE(out.IsNull());
    // xLo = 100 - 53 = 47, xLi = 72, xRi = 128, xRo = 153; the same down.
    const uint8_t black[3] = {0, 0, 0};
    auto blended = [&](int opacity) {
        uint8_t v[3] = {200, 200, 200};
        IP_BlendPixel24(v, black, opacity, BLEND_NORMAL);
        return v[0];
    };
    EXPECT_EQ(M24(out, 100, 100)[0], 200);
    // Column 128 is the inner edge itself and still belongs to the untouched centre.
    EXPECT_EQ(M24(out, 128, 100)[0], 200);
    EXPECT_EQ(M24(out, 140, 100)[0], blended(int((1 - 13.0 / 25) * 255)));  // e = 153 - 140
    EXPECT_EQ(M24(out, 154, 100)[0], 0);
    // Column 47 is the outer edge, where e = 0 and the opacity reaches 255.
    EXPECT_EQ(M24(out, 100, 47)[0], 0);
    // A corner: distance from the inner corner (128, 128).
    EXPECT_EQ(M24(out, 140, 140)[0], blended(std::min(int(int(std::hypot(12.0, 12.0)) / 25.0 * 255), 255)));
}

TEST_F(Vignette, OutlineMarksTheBandContours) {
    CDIBPtr grey = Flat(400, 400, 100);
    CVignetteParams p;
    p.value6 = 1;
    CDIBPtr out = Vignetted(grey, p);
    ASSERT_FALSE(out.IsNull());
    // R0 = 23, G = trunc((565.69 - 0.04) x 0.2 x 0.96) = 108: opacity 1 at d = 23 + 1 (trunc(255/108) = 2).
    EXPECT_EQ(M24(out, 200 + 24, 200)[0], 255);
    // Between the contours the outline leaves the normal blend: 40 - 23 = 17 into the band gives
    // 17 / 108 x 255 = 40.1, cut to 40.
    EXPECT_EQ(M24(out, 200 + 40, 200)[0], TowardsBlack(100, int(17 / 108.0 * 255)));
    EXPECT_EQ(M24(out, 200 + 10, 200)[0], 100);
}

TEST_F(Vignette, StylesTakeTheirEffectImage) {
    CDIBPtr source = Noise(120, 90, 24, 5);
    CVignetteParams p;
    // Three different components make a swapped channel order show: the blue byte, first in
    // memory, must be 30.
    p.value7 = int(RGB(10, 20, 30));
    const CDIBPtr plain = Vignetted(source, p);
    ASSERT_FALSE(plain.IsNull());
    EXPECT_EQ(M24(plain, 0, 0)[0], 30);
    // Every style gives an image.
    for (int style = 0; style <= 13; ++style) {
        p.value8 = style;
        EXPECT_FALSE(Vignetted(source, p).IsNull()) << style;
    }
    // Other style values: no effect image, the plain colour.
    for (int style : {-1, 14, INT_MAX}) {
        p.value8 = style;
        CDIBPtr out = Vignetted(source, p);
        ASSERT_FALSE(out.IsNull());
        EXPECT_EQ(std::memcmp(out->GetBits(), plain->GetBits(), plain->GetImageSize()), 0) << style;
    }
    // Style 2 with strength 200: the surround is the blurred copy, the centre stays sharp.
    p.value8 = 2, p.value10 = 200;
    // value10 serves as the blur radius here, so the separate blur below must use the same 200.
    CDIBPtr blurredVignette = Vignetted(source, p);
    CGaussianBlurParams b;
    b.radius = 200;
    CDIBPtr blurred = CGaussianBlur().Run(source, b);
    // The corners lie beyond the falloff band, so they show the effect image at full opacity, with
    // no source mixed in.
    EXPECT_EQ(std::memcmp(M24(blurredVignette, 0, 0), M24(blurred, 0, 0), 3), 0);
    EXPECT_EQ(std::memcmp(M24(blurredVignette, 119, 89), M24(blurred, 119, 89), 3), 0);
    EXPECT_EQ(std::memcmp(M24(blurredVignette, 60, 45), M24(source, 60, 45), 3), 0);
    // Radial waves, pixelate and ripple come from this library's effects with the listed records.
    CRadialWavesParams w;
    // value10 is still 200 and is expected as the amplitude here and as the pixelate strength
    // below; the other three wave settings are fixed by the style.
    w.amplitude = 200, w.waveSetting = 430, w.highlight = 40, w.keepEdges = 1;
    CPixelateParams x;
    x.strength = 200;
    struct Case {
        int style;
        CDIBPtr expected;
    };
    for (const Case& c : {Case{5, CRadialWaves().Run(source, w)}, Case{10, CPixelate().Run(source, x)}}) {
        p.value8 = c.style;
        CDIBPtr out = Vignetted(source, p);
        ASSERT_FALSE(c.expected.IsNull());
        EXPECT_EQ(std::memcmp(M24(out, 0, 0), M24(c.expected, 0, 0), 3), 0) << c.style;
        EXPECT_EQ(std::memcmp(M24(out, 119, 0), M24(c.expected, 119, 0), 3), 0) << c.style;
    }
    // The styles of the other effects, each the effect's own image with the listed record.
    p.value1 = 400, p.value2 = 600, p.value10 = 60;
    CHSLParams grey;
    grey.saturation = -100;
    CCloudParams clouds;
    clouds.octaves = 8, clouds.value2 = 0.78, clouds.value3 = 0.015, clouds.strength = 60, clouds.value5 = 0.98;
    clouds.color = 0xFFFFFF;
    CRadialBlurParams spin;
    spin.centreX = 400, spin.centreY = 600, spin.angle = 60;
    CZoomBlurParams zoom;
    zoom.centreX = 400, zoom.centreY = 600, zoom.amount = 60;
    CDauberParams daub;
    daub.strength = 60;
    COldParams old;
    old.strength = 60;
    CGlowingEdgesParams glow;
    glow.strength = 60;
    // Each expected image comes from a separate run, so these effects must give the same corner
    // pixels whenever they get the same source and record.
    const Case effects[] = {
        {1, CHSL().Run(source, grey)},         {3, CClouds().Run(source, clouds)},
        {4, CSobel().Run(source, CSobelParams{})}, {6, CRadialBlur().Run(source, spin)},
        {7, CZoomBlur().Run(source, zoom)},    {8, CCrayonDrawing().Run(source, CCrayonDrawingParams{})},
        {9, CDauber().Run(source, daub)},      {11, COld().Run(source, old)},
        {12, CGlowingEdges().Run(source, glow)}};
    for (const Case& c : effects) {
        p.value8 = c.style;
        CDIBPtr out = Vignetted(source, p);
        ASSERT_FALSE(c.expected.IsNull()) << c.style;
        ASSERT_FALSE(out.IsNull()) << c.style;
        // The nearest corner, (0, 89), is about 59 pixels from the centre (48, 54), still outside
        // the band.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{119, 0}, std::pair{0, 89}, std::pair{119, 89}})
            EXPECT_EQ(std::memcmp(M24(out, x, y), M24(c.expected, x, y), 3), 0) << c.style << " " << x << "," << y;
        // Inside the inner radius the source stays (the centre at 40 %, 60 % of the image).
        EXPECT_EQ(std::memcmp(M24(out, 48, 54), M24(source, 48, 54), 3), 0) << c.style;
        EXPECT_FALSE(std::memcmp(out->GetBits(), plain->GetBits(), plain->GetImageSize()) == 0) << c.style;
    }
    // A 32-bit source is refused by the routine.
    CDIBPtr deep = Noise(10, 10, 32, 1);
    // Calls RunBasic directly, so the null image is the routine's own answer and not that of Run.
    EXPECT_TRUE(CVignette().RunBasic(deep, CVignetteParams{}).IsNull());
}

TEST_F(Vignette, ExtremeFieldValuesGiveAnImage) {
    CDIBPtr small = Noise(13, 7, 24, 2);
    for (int v : {INT_MIN, -1000000, -1, 0, 1, 1000, 1000000, INT_MAX}) {
        for (int style = 0; style <= 13; ++style) {
            CVignetteParams p;
            p.value1 = p.value2 = p.value3 = p.value4 = p.value5 = p.value6 = p.value7 = p.value9 = v;
            // Style 2 takes value10 as a blur radius, so it is held to 1..300: INT_MIN becomes 1
            // and 1000 becomes 300. The other styles get the raw extreme. value8 is set apart from
            // the rest so that each extreme meets each of the styles 0 to 13.
            p.value8 = style, p.value10 = style == 2 ? std::clamp(v, 1, 300) : v;
            EXPECT_FALSE(Vignetted(small, p).IsNull()) << v << ' ' << style;
        }
    }
}

}  // namespace
}  // namespace VignetteTest_cpp
