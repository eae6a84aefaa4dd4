// The border engine: sizes and radii, frames on small pictures against references built here
// from the landed routines, the stage caches, and a soft-edged frame beside ImageMagick's.
#include "EditEngines/Border.h"
#include "EditEngines/RegisterEditEngines.h"

#include "Develop/RegisterAllFilters.h"
#include "Develop/Resample.h"
#include "Effects/Emboss.h"
#include "Effects/GaussianBlur.h"
#include "Effects/ImageHelpers.h"
#include "ImageLib/BasicFilters.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/ColorSpace.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BlurSpread.h"
#include "ToolOutput.h"

namespace BorderTest_cpp {
namespace {

namespace fs = std::filesystem;
using testimg::P24;

namespace {

class Border : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite and not before each one, so all the
    // tests below share a single registration of the filters.
    static void SetUpTestSuite() { RegisterAllFilters(); }
};

// The three channels all differ, so a mix-up of red and blue anywhere in a frame changes the
// pixels that the tests compare.
constexpr COLORREF kBackground = RGB(30, 140, 220);

// A 24-bit picture whose pixels all differ from the background and from each other's neighbours.
CDIBPtr Picture(int width, int height) {
    CDIBPtr image = testimg::Blank(width, height, 24);
    // The casts wrap modulo 256, so wide or tall pictures start their ramps again: red is 235 at x
    // = 39, 255 at x = 43 and 4 at x = 44. Pixels next to each other in a row still differ after a
    // wrap, which is what lets a picture laid one pixel off be noticed.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixelRGB(x, y, RGB(uint8_t(40 + x * 5), uint8_t(20 + y * 7), uint8_t(200 - x * 2 - y)));
    return image;
}

CDIBPtr Solid(int width, int height, COLORREF colour) {
    // Flat24 is handed blue, green, red, the order of the bytes in a 24-bit pixel, while a
    // COLORREF is built as red, green, blue.
    return testimg::Flat24(width, height, GetBValue(colour), GetGValue(colour), GetRValue(colour));
}

CDIBPtr Grey(int width, int height, const std::function<uint8_t(int, int)>& value) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask->GetScanLine(height - 1 - y)[x] = value(x, y);
    return mask;
}

// No bounds are checked; callers must keep x and y inside the mask.
uint8_t At8(const CDIBPtr& mask, int x, int y) { return mask->GetScanLine(mask->GetHeight() - 1 - y)[x]; }

// Margins are in thousandths. The reference size equals Picture(40, 30), so for that picture the
// radii come out unscaled; a test with another size sets its own reference. Fields not set here
// keep the defaults of CBorderParams, and the hard-edge cases rely on those giving no softness,
// shadow or bevel.
CBorderParams Settings(int margin = 500) {
    CBorderParams p;
    p.backgroundColour = kBackground;
    p.marginTop = p.marginBottom = p.marginLeft = p.marginRight = margin;
    p.referenceWidth = 40;
    p.referenceHeight = 30;
    p.shadowOpacity = 60;
    p.distance = 1.0;
    return p;
}

CDIBPtr Framed(const CDIBPtr& source, const CBorderParams& p) {
    // A new engine for each call starts with empty stage caches, so its frame cannot lean on an
    // earlier run. That is why the cache tests take it as the expected result for an engine that
    // has already run.
    CBorder border;
    return border.Run(source, p);
}

// The reference's compositing: the source's pixels mixed onto the destination at (x, y) through
// an optional source-sized weight, at an opacity in percent.
void Lay(const CDIBPtr& destination, const CDIBPtr& source, const CDIBPtr& weight, int x0, int y0, int opacity = 100) {
    // Percent becomes a weight out of 255 with the fraction dropped: 60 gives 153. A mask value of
    // 128 at that opacity then weighs 128 x 153 / 255 = 76.
    const int scaled = opacity * 255 / 100;
    for (int y = 0; y < source->GetHeight(); ++y)
        for (int x = 0; x < source->GetWidth(); ++x) {
            const int dx = x0 + x, dy = y0 + y;
            // Layers may reach past the destination, as a widened shadow does near a thin margin,
            // so their outer pixels are skipped one by one.
            if (dx < 0 || dy < 0 || dx >= destination->GetWidth() || dy >= destination->GetHeight())
                continue;
            const int w = (weight.IsNull() ? 255 : At8(weight, x, y)) * scaled / 255;
            uint8_t* d = P24(destination, dx, dy);
            const uint8_t* s = P24(source, x, y);
            // Full weight is copied outright because the shift divides by 256 and not by 255:
            // mixing 200 over 0 at 255 would give 199. Weight 0 leaves the loop at once. A
            // negative difference is shifted towards minus infinity, so black at 153 over 220 adds
            // -132 and leaves 88. The references must keep this rounding, since they are compared
            // for exact equality.
            for (int c = 0; c < 3 && w; ++c)
                d[c] = uint8_t(w >= 255 ? s[c] : d[c] + (((s[c] - d[c]) * w) >> 8));
        }
}

// Takes the mask whole and blurs it in one go, which is what the engine's own blurs are measured
// against.
CDIBPtr Blurred(const CDIBPtr& mask, int radius) {
    CGaussianBlur blur;
    CGaussianBlurParams p;
    p.radius = radius;
    return blur.Run(mask, p);
}

// A W x H mask of 255 inside an s-wide soft rim: the rectangle widened by s, blurred, cut back.
CDIBPtr SoftRectangle(int width, int height, int s) {
    // The picture starts at s in the widened mask and the filled rectangle at 2s, so the rectangle
    // lies s pixels inside the picture on each side. With width 40 and s = 5 the mask is 50 wide
    // and columns 10 to 39 are filled, which are the picture's columns 5 to 34.
    const CDIBPtr wide = Grey(width + 2 * s, height + 2 * s, [&](int x, int y) {
        return uint8_t(x >= 2 * s && y >= 2 * s && x < width && y < height ? 255 : 0);
    });
    const CDIBPtr blurred = Blurred(wide, s);
    // Reading at (x + s, y + s) takes the widening off again. The blur ran on the wide mask, so a
    // pixel on the picture's edge had s real columns beyond it to draw from.
    return Grey(width, height, [&](int x, int y) { return At8(blurred, x + s, y + s); });
}

// Returns an empty text when the two match, so an EXPECT_EQ against "" prints the first differing
// pixel, in rows from the top, when it fails.
std::string FirstDifference(const CDIBPtr& a, const CDIBPtr& b) {
    // Tested before any size is read, because a null picture has none; if both are null the result
    // is the one named.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() ? "result empty" : "reference empty";
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
        return "size " + std::to_string(a->GetWidth()) + "x" + std::to_string(a->GetHeight()) + " against " +
               std::to_string(b->GetWidth()) + "x" + std::to_string(b->GetHeight());
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (testimg::Pixel(a, x, y) != testimg::Pixel(b, x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

}  // namespace

TEST_F(Border, SizesMarginsAndRadii) {
    // Margins of 0 give the source's size; values are limited to 0..1000 thousandths.
    EXPECT_EQ(CBorder::ComputeOutputSize(Picture(40, 30), Settings(0)).cx, 40);
    EXPECT_EQ(CBorder::ComputeOutputSize(Picture(40, 30), Settings(0)).cy, 30);
    // Without margins and with the default hard edge the whole pipeline has to hand back the
    // picture's own pixels.
    const CDIBPtr same = Framed(Picture(40, 30), Settings(0));
    ASSERT_FALSE(same.IsNull());
    EXPECT_TRUE(testimg::SamePixels(same, Picture(40, 30)));
    // Worked out: 500 gives 35 x 0.5 x 0.33 = 5.775, cut to 5, and 1000 gives 11.55, cut to 11.
    // 5000 counts as 1000 and -5 as 0. Just the left and bottom margins are set, so the top
    // staying 0 shows that each side follows its own value.
    for (auto [value, pixels] : {std::pair{-5, 0}, {0, 0}, {500, 5}, {1000, 11}, {5000, 11}}) {
        CBorderParams p = Settings(0);
        p.marginLeft = value;
        p.marginBottom = value;
        const BorderMargins m = CBorder::Margins(40, 30, p);  // avg 35: trunc(35 x v / 1000 x 0.33)
        EXPECT_EQ(m.left, pixels) << value;
        EXPECT_EQ(m.bottom, pixels) << value;
        EXPECT_EQ(m.top, 0);
        const SIZE size = CBorder::ComputeOutputSize(Picture(40, 30), p);
        EXPECT_EQ(size.cx, 40 + pixels) << value;
        EXPECT_EQ(size.cy, 30 + pixels) << value;
    }

    // The cap factor keeps the full-resolution radius within 248; previews scale with it.
    struct Cap {
        int reference;
        double bevel, shadow;  // f = 0.1 and f = 0.2
    };
    // The factor is 1 until the full-size radius, shorter side x f, passes 248, and 248 divided by
    // that radius beyond it. A side of 2480 sits right on the limit for f = 0.1 (248, factor 1)
    // and at 496, so 0.5, for f = 0.2.
    for (const Cap& c : {Cap{1000, 1.0, 1.0}, Cap{2480, 1.0, 248.0 / 496}, Cap{6000, 248.0 / 600, 248.0 / 1200}}) {
        EXPECT_DOUBLE_EQ(CBorder::CapFactor(c.reference, c.reference, 0.1), c.bevel) << c.reference;
        // The longer side grows by 500 without changing the expected factor, because the shorter
        // one decides.
        EXPECT_DOUBLE_EQ(CBorder::CapFactor(c.reference + 500, c.reference, 0.2), c.shadow) << c.reference;
    }
    CBorderParams p = Settings();
    p.referenceWidth = 6000;
    p.referenceHeight = 4000;
    // Softness of the edge is measured against 50 and that of the shadow against 100, so 50 there
    // and 100 here both ask for 800 pixels at full size.
    p.shadowSoftness = p.bevelWidth = 100;
    p.edgeSoftness = 50;
    // Full size: min 4000 x 0.2 = 800, capped to 248; the quarter-size preview gets a quarter.
    EXPECT_EQ(CBorder::ShadowSoftness(6000, 4000, p), 248);
    // The cap factor comes from the reference and the radius from the size being drawn: 1000 x 0.2
    // = 200, times 248 / 800, gives 62. Capping the preview by its own size would have left 200,
    // and the preview would look far softer than the final frame.
    EXPECT_EQ(CBorder::ShadowSoftness(1500, 1000, p), 62);
    EXPECT_EQ(CBorder::EdgeSoftness(6000, 4000, p), 248);
    EXPECT_EQ(CBorder::EdgeSoftness(1500, 1000, p), 62);
    EXPECT_EQ(CBorder::BevelWidth(6000, 4000, p), 248);  // 400 x 248 / 400
    EXPECT_EQ(CBorder::BevelWidth(1500, 1000, p), 62);
    p.referenceWidth = 1000;
    p.referenceHeight = 800;
    EXPECT_EQ(CBorder::BevelWidth(1000, 800, p), 80);  // uncapped: 800 x 0.1
    EXPECT_EQ(CBorder::ShadowSoftness(1000, 800, p), 160);

    // Clamps: 1..248, 1..248 and 0..248, also for values from settings texts out of any range.
    struct Clamp {
        int value, bevel, shadow, edge;
    };
    // The reference is still 40 x 30, where the cap factor is 1, so what shows here is the final
    // clamp. The value 2 on a 400 x 300 picture gives a bevel of 0.6, raised to 1, a shadow of
    // 1.2, cut to 1, and an edge of 2.4, cut to 2. The edge may be 0, which means a hard edge; the
    // other two start at 1.
    for (const Clamp& c : {Clamp{0, 1, 1, 0}, Clamp{-40, 1, 1, 0}, Clamp{2, 1, 1, 2}, Clamp{100000, 248, 248, 248},
                           Clamp{INT32_MAX, 248, 248, 248}, Clamp{INT32_MIN, 1, 1, 0}}) {
        CBorderParams q = Settings();
        q.bevelWidth = q.shadowSoftness = q.edgeSoftness = c.value;
        EXPECT_EQ(CBorder::BevelWidth(400, 300, q), c.bevel) << c.value;
        EXPECT_EQ(CBorder::ShadowSoftness(400, 300, q), c.shadow) << c.value;
        EXPECT_EQ(CBorder::EdgeSoftness(400, 300, q), c.edge) << c.value;
    }
}

TEST_F(Border, OutputsTooLargeForAnImageFailWithoutAllocating) {
    // Worked out in 64 bits: sizes whose sides or pixel count leave 32 bits are refused.
    const CBorderParams p = Settings(1000);
    // Two margins of about a third of the side are added to a side already at the 32-bit limit, so
    // this sum would overflow in 32 bits.
    const BorderSize huge = CBorder::OutputSize(INT32_MAX, INT32_MAX, p);
    EXPECT_GT(huge.width, int64_t(INT32_MAX));
    EXPECT_FALSE(CBorder::OutputFits(huge));
    struct Case {
        BorderSize size;
        bool fits;
    };
    // Both a side and the pixel count can refuse a size. 65536 x 65535 is 4294901760 and fits,
    // while 65536 x 65536 is exactly 2^32 and does not. INT32_MAX + 1 by 1 has few enough pixels
    // but too long a side. Zero and negative sides are refused too.
    for (const Case& c : {Case{{40, 30}, true}, Case{{0, 30}, false}, Case{{65536, 65535}, true},
                          Case{{65536, 65536}, false}, Case{{int64_t(INT32_MAX) + 1, 1}, false},
                          Case{{INT32_MAX, 2}, true}, Case{{INT32_MAX, 3}, false}, Case{{-5, 10}, false}})
        EXPECT_EQ(CBorder::OutputFits(c.size), c.fits) << c.size.width << " x " << c.size.height;
}

TEST_F(Border, FramesMatchTheirReferences) {
    const CDIBPtr source = Picture(40, 30);
    // Margins 500 top and left (5 px), 1000 bottom (11), 250 right (2).
    CBorderParams base = Settings();
    // The right and bottom margins differ from each other and from the 5 at the top and left, so
    // exchanged sides would change the output's size or the picture's place in it.
    base.marginBottom = 1000;
    base.marginRight = 250;
    const int L = 5, T = 5, outW = 40 + 5 + 2, outH = 30 + 5 + 11;
    // Lay draws into the picture it is given, so each reference has to begin with a fresh
    // background.
    auto background = [&] { return Solid(outW, outH, kBackground); };
    // Tiles laid from the top-left corner of the output.
    auto tiled = [&](const CDIBPtr& tile) {
        CDIBPtr out = testimg::Blank(outW, outH, 24);
        for (int y = 0; y < outH; ++y)
            for (int x = 0; x < outW; ++x)
                std::memcpy(P24(out, x, y), P24(tile, x % tile->GetWidth(), y % tile->GetHeight()), 3);
        return out;
    };
    // At 22 pixels wide the tile shrinks to exactly 20 in the resampling case, and since its
    // columns and rows differ, a tile started at the wrong corner would not match.
    const CDIBPtr texture = Grey(22, 5, [](int x, int y) { return uint8_t(x * 11 + y * 40); });
    const CDIBPtr texture24 = ConvertDIBFormat(texture, PF_RGB24);
    auto shadowed = [&](int angle) {
        CDIBPtr out = background();
        // The mask is widened by the blur's radius on each side, so the shadow can fade out beyond
        // the picture instead of being cut off; the offset below takes r off again.
        const int r = 3;  // trunc(30 x 0.2 x 50 / 100)
        const CDIBPtr shadow = Blurred(Grey(40 + 2 * r, 30 + 2 * r, [&](int x, int y) {
            return uint8_t(x >= r && y >= r && x < 40 + r && y < 30 + r ? 255 : 0);
        }), r);
        // Angle 0 turns into -90 degrees and moves the shadow (3, 0), to the right; 90 turns into
        // 0 and moves it (0, 3), downwards. At 225 both parts are -2.47, which truncation makes -2
        // where rounding down would give -3.
        const double a = (angle - 90) * 0.01745329, dist = 3.5;  // 70 x 0.5 x 0.1 x 1.0
        Lay(out, Solid(46, 36, 0), shadow, L + int(std::trunc(-std::sin(a) * dist)) - r,
            T + int(std::trunc(std::cos(a) * dist)) - r, 60);
        // The picture goes on last and covers the shadow beneath it, so the shadow shows just
        // where it sticks out.
        Lay(out, source, {}, L, T);
        return out;
    };
    auto bevelled = [&](bool tint) {
        CDIBPtr out = background();
        // This mask has the size of the output and not of the picture, so the blurred slope runs
        // on into the margins before it is embossed.
        const CDIBPtr area = Grey(outW, outH, [&](int x, int y) {
            return uint8_t(x >= L && y >= T && x < L + 40 && y < T + 30 ? 255 : 0);
        });
        const int bw = 3;  // trunc(30 x 0.1 x 100 / 100)
        CEmboss emboss;
        CEmbossParams relief;
        // These three carry the settings of the bevel cases below: lightAngle 225, distance 0.3
        // and embossSize 20. A case with other values would need them changed here as well.
        relief.value1 = 225;
        relief.value2 = 20;  // (0.3 - 0.1) x 100
        relief.value3 = 20;
        CDIBPtr shading = emboss.Run(Blurred(area, bw), relief);
        if (tint) {
            float h, s, l;
            RGBToHSL(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground), &h, &s, &l);
            CColorize colorize;
            CColorizeParams tp;
            // Hue and saturation are cut to whole hundredths, so the tint is slightly off the
            // background's exact colour. The reference needs the same truncation to match pixel
            // for pixel.
            tp.hue = int(h * 100);
            tp.saturation = int(s * 100);
            shading = colorize.Run(shading, tp);
        } else {
            // Lay reads three bytes for each pixel, so the 8-bit relief has to be widened before
            // it is laid.
            shading = ConvertDIBFormat(shading, PF_RGB24);
        }
        // The sharp, unblurred area is the weight, so the shading stays inside the picture's
        // rectangle and the margins keep the plain background.
        Lay(out, shading, area, 0, 0);
        // A one-pixel outline of the picture is blurred with the bevel's radius; wherever the
        // result is above 0 the pixel belongs to the bevel's rim.
        const CDIBPtr rim = Blurred(Grey(40, 30, [](int x, int y) {
            return uint8_t(x == 0 || y == 0 || x == 39 || y == 29 ? 255 : 0);
        }), bw);
        // The weight is all or nothing: the picture appears where the blurred outline is exactly
        // 0, and the relief laid before it stays visible everywhere else, even where the blur left
        // a value of 1.
        Lay(out, source, Grey(40, 30, [&](int x, int y) { return uint8_t(At8(rim, x, y) ? 0 : 255); }), L, T);
        return out;
    };
    // Half the picture's size in both directions, with a step and a ramp, so the result depends on
    // how the mask is resampled.
    const CDIBPtr fileMask = Grey(20, 15, [](int x, int y) { return uint8_t(x < 8 ? 255 : x * 9 + y); });
    // Already at the picture's size and neither symmetric nor rectangular: ten columns at the left
    // and the nine bottom rows. A flipped or mirrored mask would show at once.
    const CDIBPtr lShape = Grey(40, 30, [](int x, int y) { return uint8_t(x < 10 || y > 20 ? 255 : 0); });
    // A mask file is resampled to the picture and laid as its weight.
    auto throughFileMask = [&](const CDIBPtr& mask) {
        CResample resample;
        CResampleParams rp;
        rp.width = 40;
        rp.height = 30;
        CDIBPtr out = background();
        Lay(out, source, resample.Run(mask, rp), L, T);
        return out;
    };

    struct Case {
        const char* name;
        std::function<void(CBorderParams&)> set;
        std::function<CDIBPtr()> reference;
        // 0 stands for "not checked": the loop below compares the engine's background colour just
        // for other values, so black cannot be expected here.
        COLORREF backgroundColour;
    };
    const std::vector<Case> cases = {
        {"solid colour, hard edge", [](CBorderParams&) {},
         [&] {
             CDIBPtr out = background();
             Lay(out, source, {}, L, T);
             return out;
         },
         kBackground},
        {"texture 3 % off its size: tiled as it is",
         [&](CBorderParams& p) {
             p.textureMode = 1;
             p.textureImage = texture24;
             // The textured cases turn on the ratio of the picture's size to the reference: at 2.6
             // % the reference expects the tile untouched, at 9 % it expects a resampled one.
             p.referenceWidth = 39;  // 40 / 39: 2.6 %
         },
         [&] {
             CDIBPtr out = tiled(texture24);
             Lay(out, source, {}, L, T);
             return out;
         },
         IP_AverageColor24(texture24)},
        {"texture 10 % off its size: resampled to 20 x 5",
         [&](CBorderParams& p) {
             p.textureMode = 1;
             p.textureImage = texture;  // 8-bit: taken as 24-bit
             p.referenceWidth = 44;     // 40 / 44: 9 %, 22 x 0.909 = 20
         },
         [&] {
             CResample resample;
             CResampleParams rp;
             rp.width = 20;
             rp.height = 5;
             CDIBPtr out = tiled(resample.Run(texture24, rp));
             Lay(out, source, {}, L, T);
             return out;
         },
         0},
        {"soft edge 5", [](CBorderParams& p) { p.edgeSoftness = 42; },  // trunc(30 x 0.2 x 42 / 50) = 5
         [&] {
             CDIBPtr out = background();
             Lay(out, source, SoftRectangle(40, 30, 5), L, T);
             return out;
         },
         kBackground},
        {"edge mask from a file, resampled to the picture",
         [&](CBorderParams& p) {
             p.maskFromFile = 1;
             p.maskImage = fileMask;
             // The mask travels as an image next to its path; this test writes no such file, and
             // the next case sets no path at all.
             p.maskPath = L"/masks/edge.png";
         },
         [&] { return throughFileMask(fileMask); },
         kBackground},
        {"edge mask from a file of 0 and 255 in an L, at the picture's size",
         [&](CBorderParams& p) {
             p.maskFromFile = 1;
             p.maskImage = lShape;
         },
         [&] { return throughFileMask(lShape); },
         kBackground},
        {"drop shadow at 0 degrees", [](CBorderParams& p) { p.edgeStyle = 1, p.shadowSoftness = 50, p.lightAngle = 0; },
         [&] { return shadowed(0); }, kBackground},
        {"drop shadow at 90 degrees", [](CBorderParams& p) { p.edgeStyle = 1, p.shadowSoftness = 50, p.lightAngle = 90; },
         [&] { return shadowed(90); }, kBackground},
        {"drop shadow at 225 degrees",
         [](CBorderParams& p) { p.edgeStyle = 1, p.shadowSoftness = 50, p.lightAngle = 225; },
         [&] { return shadowed(225); }, kBackground},
        {"bevel tinted with the background",
         [](CBorderParams& p) {
             p.edgeStyle = 2, p.bevelWidth = 100, p.lightAngle = 225, p.embossSize = 20, p.distance = 0.3;
         },
         [&] { return bevelled(true); }, kBackground},
        {"bevel in grey",
         [](CBorderParams& p) {
             // Differs from the tinted case in colourizeBevel alone, so a mismatch in just one of
             // the two points at the colouring step.
             p.edgeStyle = 2, p.bevelWidth = 100, p.lightAngle = 225, p.embossSize = 20, p.distance = 0.3;
             p.colourizeBevel = 0;
         },
         [&] { return bevelled(false); }, kBackground},
    };
    for (const Case& c : cases) {
        CBorderParams p = base;
        c.set(p);
        // Each case gets its own engine, so no mask cached by one case can serve the next.
        CBorder border;
        const CDIBPtr result = border.Run(source, p);
        EXPECT_EQ(FirstDifference(result, c.reference()), "") << c.name;
        if (c.backgroundColour) {
            EXPECT_EQ(border.GetBackgroundColour(), c.backgroundColour) << c.name;
        }
    }
}

TEST_F(Border, FramesSeenFromOutside) {
    // What the references above cannot restate: where things land, seen in the pictures.
    const CDIBPtr source = Picture(40, 30);
    CBorderParams p = Settings();
    p.edgeStyle = 1;
    p.shadowSoftness = 50;
    p.shadowOpacity = 100;
    auto brightness = [](const CDIBPtr& image, int x, int y) {
        const uint8_t* px = P24(image, x, y);
        return px[0] + px[1] + px[2];
    };
    // 90: the shadow lies below the picture, not above; 0: right, not left.
    p.lightAngle = 90;
    // The picture fills rows 5 to 34, so row 36 lies just under it and row 3 just above, both in
    // its middle column. The shadow moves down by 3 and is black, so the lower sample must be the
    // darker one.
    CDIBPtr below = Framed(source, p);
    EXPECT_LT(brightness(below, 25, 5 + 30 + 1), brightness(below, 25, 5 - 2));
    p.lightAngle = 0;
    CDIBPtr right = Framed(source, p);
    EXPECT_LT(brightness(right, 5 + 40 + 1, 20), brightness(right, 5 - 2, 20));

    // Without a tint the bevel's rim is grey; with it, the rim takes the background's hue.
    p.edgeStyle = 2;
    p.bevelWidth = 100;
    p.lightAngle = 225;
    p.embossSize = 20;
    p.distance = 0.3;
    p.colourizeBevel = 0;
    const CDIBPtr grey = Framed(source, p);
    // The left margin is 5, so column 5 is the picture's outermost column, where the bevel's rim
    // lies.
    const uint8_t* rim = P24(grey, 5, 20);
    EXPECT_TRUE(rim[0] == rim[1] && rim[1] == rim[2]);
    EXPECT_EQ(testimg::Pixel(grey, 25, 20), testimg::Pixel(source, 20, 15));  // the inside is the picture
    p.colourizeBevel = 1;
    const CDIBPtr tinted = Framed(source, p);
    float h, s, l, bh, bs, bl;
    const uint8_t* t = P24(tinted, 5, 20);
    // The pixel's bytes are blue, green, red, so they are handed over in reverse.
    RGBToHSL(t[2], t[1], t[0], &h, &s, &l);
    RGBToHSL(GetRValue(kBackground), GetGValue(kBackground), GetBValue(kBackground), &bh, &bs, &bl);
    // The tolerance is there because the reference tint cuts the hue to hundredths and the result
    // is rounded to 8-bit channels.
    EXPECT_NEAR(h, bh, 0.02);

    // A hard edge: no widening, no blur, no crop; the picture is copied as it is.
    p = Settings();
    const CDIBPtr hard = Framed(source, p);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(testimg::Pixel(hard, x + 5, y + 5), testimg::Pixel(source, x, y));
    // A distance or angle from a settings text far out of range throws the shadow off the output.
    p = Settings();
    p.edgeStyle = 1;
    p.distance = 1e300;
    p.lightAngle = INT32_MIN;
    // The offset from such a distance fits in no int, and converting it directly would be
    // undefined in C++. The run still has to give a frame, with plain background in its corner.
    const CDIBPtr far = Framed(source, p);
    ASSERT_FALSE(far.IsNull());
    EXPECT_EQ(testimg::Pixel(far, 0, 0), testimg::Pixel(Solid(1, 1, kBackground), 0, 0));
    p = Settings();
    // A softness past half the shorter side leaves no inner rectangle: only the background.
    p.edgeSoftness = 200;
    EXPECT_EQ(FirstDifference(Framed(source, p), Solid(40 + 10, 30 + 10, kBackground)), "");
}

TEST_F(Border, RunsThatFailGiveNothing) {
    const CDIBPtr source = Picture(40, 30);
    CBorderParams p = Settings();
    p.maskFromFile = 1;  // and no mask image
    EXPECT_TRUE(Framed(source, p).IsNull());
    p = Settings();
    p.textureMode = 1;
    // Here the texture is valid, and the reference width alone makes it fail: 4 x 40 / 800 = 0.2
    // of a pixel. The same tile at a reference of 40 works below.
    p.textureImage = Solid(4, 4, RGB(1, 2, 3));
    p.referenceWidth = 800;  // 40 / 800: the 4-pixel tile shrinks to nothing
    EXPECT_TRUE(Framed(source, p).IsNull());
    p.referenceWidth = 40;
    EXPECT_FALSE(Framed(source, p).IsNull());

    // A cancel in a blur: the first one (the edge), or the shadow's, which starts at 30 %.
    struct Cancel {
        const char* name;
        int style;
        int stopAt;  // percent
        bool edgeKept;
    };
    // The callback refuses once the reported percentage reaches stopAt. 0 stops the very first
    // call, inside the edge's blur. 31 and 51 let the edge's stage finish first, so its mask is in
    // the cache although the run as a whole fails.
    for (const Cancel& c : {Cancel{"edge blur", 0, 0, false}, Cancel{"shadow blur", 1, 31, true},
                            Cancel{"bevel blur", 2, 51, true}}) {
        p = Settings();
        p.edgeStyle = c.style;
        p.edgeSoftness = 42;
        p.shadowSoftness = 50;
        p.bevelWidth = 100;
        // The callback is a lambda without captures, passed together with a void* for data, and a
        // static local can be used in it without being captured. It is set again in each round,
        // since its initial value would serve just once.
        static int stopAt;
        stopAt = c.stopAt;
        p.progressFunc = [](void*, int done, int) { return done >= stopAt ? 0 : 1; };
        CBorder border;
        EXPECT_TRUE(border.Run(source, p).IsNull()) << c.name;
        // A finished stage stays cached after a cancelled run, even though keep-state is not
        // switched on here; the stage that was cut short must leave nothing behind that a later
        // run could take for a complete mask.
        EXPECT_EQ(!border.EdgeCache().IsEmpty(), c.edgeKept) << c.name;
        EXPECT_TRUE(border.ShadowCache().IsEmpty()) << c.name;
        EXPECT_TRUE(border.BevelBlurCache().IsEmpty()) << c.name;
    }
}

TEST_F(Border, StageCacheKeys) {
    const SIZE size{40, 30};
    CBorderParams base = Settings();
    base.shadowSoftness = 50;
    base.edgeSoftness = 42;
    base.bevelWidth = 100;
    base.maskPath = L"/masks/a.png";
    const CDIBPtr image = GetDIBManager()->CreateGrayDIB(4, 4);
    const CDIBPtr mask = GetDIBManager()->CreateGrayDIB(4, 4), otherMask = GetDIBManager()->CreateGrayDIB(4, 4);
    struct Row {
        const char* name;
        bool fromFile;
        std::function<void(CBorderParams&, SIZE&)> change;
        bool shadow, edge, bevel;  // still matching
    };
    // The three flags say which caches still match after the change. The shadow is built from the
    // edge's mask, so a new edge softness drops both, while a new shadow softness drops the shadow
    // alone. Margins touch just the bevel, whose mask has the size of the output. Mask path and
    // mask image count when maskFromFile is set and are ignored otherwise.
    const std::vector<Row> rows = {
        {"nothing", false, [](CBorderParams&, SIZE&) {}, true, true, true},
        {"path, not from a file", false, [](CBorderParams& p, SIZE&) { p.maskPath = L"/masks/b.png"; }, true, true, true},
        {"path, from a file", true, [](CBorderParams& p, SIZE&) { p.maskPath = L"/masks/b.png"; }, false, false, false},
        {"path case, from a file", true, [](CBorderParams& p, SIZE&) { p.maskPath = L"/MASKS/a.png"; }, false, false,
         false},
        {"from-file flag", false, [&](CBorderParams& p, SIZE&) { p.maskFromFile = 1, p.maskImage = mask; }, false,
         false, false},
        {"a margin", false, [](CBorderParams& p, SIZE&) { p.marginRight = 501; }, true, true, false},
        {"shadow blur", false, [](CBorderParams& p, SIZE&) { p.shadowSoftness = 51; }, false, true, true},
        {"edge blur", false, [](CBorderParams& p, SIZE&) { p.edgeSoftness = 43; }, false, false, true},
        {"bevel size", false, [](CBorderParams& p, SIZE&) { p.bevelWidth = 99; }, true, true, false},
        {"border mode", false, [](CBorderParams& p, SIZE&) { p.edgeStyle = 2; }, true, false, false},
        {"colour, opacity, angle, distance, tint", false,
         [](CBorderParams& p, SIZE&) {
             p.backgroundColour = 0, p.shadowOpacity = 10, p.lightAngle = 45, p.distance = 2, p.colourizeBevel = 0;
         },
         true, true, true},
        {"source size", false, [](CBorderParams&, SIZE& s) { s.cx = 160; }, false, false, false},
        {"reference size", false, [](CBorderParams& p, SIZE&) { p.referenceHeight = 31; }, false, false, false},
        {"mask image, from a file", true, [&](CBorderParams& p, SIZE&) { p.maskImage = otherMask; }, false, false,
         false},
        {"mask image, not from a file", false, [&](CBorderParams& p, SIZE&) { p.maskImage = otherMask; }, true, true,
         true},
    };
    // Each row stores with the unchanged settings, applies one change and asks again, so a wrong
    // answer can be traced to that change by the row's name.
    for (const Row& row : rows) {
        CBorderParams p = base;
        if (row.fromFile)
            p.maskFromFile = 1, p.maskImage = mask;
        CDropShadowCache shadow;
        CEdgeCache edge;
        CBevelBlurredEdgeCache bevel;
        shadow.Store(image, p, size);
        edge.Store(image, p, size);
        bevel.Store(image, p, size);
        SIZE changed = size;
        row.change(p, changed);
        EXPECT_EQ(shadow.Matches(p, changed), row.shadow) << row.name;
        EXPECT_EQ(edge.Matches(p, changed), row.edge) << row.name;
        EXPECT_EQ(bevel.Matches(p, changed), row.bevel) << row.name;
        // Refresh empties exactly those that no longer match; the image is shared, not copied.
        shadow.Refresh(p, changed);
        // Emptying has to follow the match exactly: a cache kept too long would serve a stale
        // mask, and one dropped too early would cost a blur.
        EXPECT_EQ(shadow.IsEmpty(), !row.shadow) << row.name;
        if (row.shadow) {
            EXPECT_TRUE(shadow.GetImage().IsSameBlock(image));
        }
    }

    // After Invalidate nothing matches, not even settings that hold the sentinels.
    CBorderParams sentinel = base;
    // These settings carry -1 in the number fields and an unlikely path, so a cache that merely
    // compared its reset keys with them could report a match although it holds no image.
    sentinel.maskFromFile = 1;
    sentinel.maskPath = L"garbage";
    sentinel.shadowSoftness = sentinel.edgeSoftness = sentinel.bevelWidth = -1;
    sentinel.marginTop = sentinel.marginBottom = sentinel.marginLeft = sentinel.marginRight = -1;
    sentinel.edgeStyle = 0;
    CDropShadowCache shadow;
    CEdgeCache edge;
    CBevelBlurredEdgeCache bevel;
    for (CBorderStageCache* cache : std::initializer_list<CBorderStageCache*>{&shadow, &edge, &bevel}) {
        // Asked first before anything was stored and again after Invalidate; both states must
        // refuse. The loop goes through the base class, so the rule is checked alike for the three
        // kinds.
        EXPECT_FALSE(cache->Matches(sentinel, {-1, -1}));
        cache->Invalidate();
        EXPECT_FALSE(cache->Matches(sentinel, {-1, -1}));
        cache->Refresh(sentinel, {-1, -1});
        EXPECT_TRUE(cache->IsEmpty());
    }
}

TEST_F(Border, CachesServeLaterRunsAndOnlyThoseOfTheirSettings) {
    const CDIBPtr source = Picture(40, 30);
    for (int style : {1, 2}) {
        CBorderParams p = Settings();
        p.edgeStyle = style;
        // The bevel runs with a hard edge, so its two blurs are its own; the shadow runs with a
        // soft one, which gives the edge a blur to count.
        p.edgeSoftness = style == 1 ? 42 : 0;
        p.shadowSoftness = 50;
        p.bevelWidth = 100;
        p.embossSize = 20;
        p.distance = 0.3;
        CBorder border;
        // Has to be set before the first run, whose masks are the ones the later runs are meant to
        // reuse.
        border.SetKeepState(1);
        ASSERT_FALSE(border.Run(source, p).IsNull());
        const int blurs = border.GetBlurCount();
        EXPECT_EQ(blurs, 2) << style;  // the edge and the shadow; or the bevel's area and rim

        // Colour, opacity and angle only repeat the background, placement and composites, and
        // give what a fresh engine gives.
        p.backgroundColour = RGB(200, 10, 10);
        p.shadowOpacity = 90;
        p.lightAngle = 300;
        const CDIBPtr again = border.Run(source, p);
        EXPECT_EQ(border.GetBlurCount(), blurs) << style;
        EXPECT_EQ(FirstDifference(again, Framed(source, p)), "") << style;
        // A softness change builds its stage again.
        p.shadowSoftness = 80;
        p.bevelWidth = 150;
        ASSERT_FALSE(border.Run(source, p).IsNull());
        // The shadow's radius goes from 3 to 4 (30 x 0.2 x 0.8 = 4.8) and costs one blur, as the
        // edge's mask is still valid. The bevel's goes from 3 to 4 (4.5) and costs two, because
        // area and rim share the radius. Both settings change in both rounds, and the one that the
        // style does not use must cost nothing.
        EXPECT_EQ(border.GetBlurCount(), blurs + (style == 1 ? 1 : 2)) << style;
    }
}

// The page's bevel strength slider: a move builds no mask again, the edge's and the bevel's
// stay the very images they were, and the frame is what a fresh engine gives.
TEST_F(Border, MovingOnlyTheBevelStrengthRerunsNoMaskStage) {
    const CDIBPtr source = Picture(40, 30);
    for (bool fromFile : {false, true}) {
        CBorderParams p = Settings();
        p.edgeStyle = 2;
        p.bevelWidth = 100;
        p.embossSize = 20;
        p.distance = 0.7;
        if (fromFile)
            p.maskFromFile = 1, p.maskPath = L"/masks/m.png",
            p.maskImage = Grey(40, 30, [](int x, int y) { return uint8_t(x > 4 && y > 3 ? 255 : 60); });
        CBorder border;
        border.SetKeepState(1);
        ASSERT_FALSE(border.Run(source, p).IsNull()) << fromFile;
        const int blurs = border.GetBlurCount();
        // These references keep the first run's images alive, so the checks below can ask for the
        // identical block. Comparing pixels would not tell a reused mask from one rebuilt with
        // equal content.
        const CDIBPtr edge = border.EdgeCache().GetImage(), rim = border.BevelBlurCache().GetImage(),
                      interior = border.BevelInteriorCache().GetImage();
        for (int strength : {21, 63, 125}) {
            p.embossSize = strength;
            const CDIBPtr again = border.Run(source, p);
            // The count, the identity and the frame are tested together: a stage could be skipped
            // wrongly and still keep its image, and then just the comparison with a fresh engine
            // would show it.
            EXPECT_EQ(border.GetBlurCount(), blurs) << fromFile << " " << strength;
            EXPECT_TRUE(border.EdgeCache().GetImage().IsSameBlock(edge)) << fromFile << " " << strength;
            EXPECT_TRUE(border.BevelBlurCache().GetImage().IsSameBlock(rim)) << fromFile << " " << strength;
            EXPECT_TRUE(border.BevelInteriorCache().GetImage().IsSameBlock(interior)) << fromFile << " " << strength;
            // No run here draws a shadow, so this cache has to stay empty.
            EXPECT_TRUE(border.ShadowCache().IsEmpty()) << fromFile << " " << strength;
            EXPECT_EQ(FirstDifference(again, Framed(source, p)), "") << fromFile << " " << strength;
        }
    }
}

TEST_F(Border, PreviewThenFullSizeWithKeepStateOnIsTheColdFullSizeFrame) {
    const CDIBPtr preview = Picture(40, 30), full = Picture(80, 60);
    const CDIBPtr maskFile = Grey(16, 12, [](int x, int y) { return uint8_t(x > 3 && y > 2 ? 255 : 90); });
    struct Case {
        const char* name;
        int style, edgeSoftness;
        bool fromFile;
    };
    for (const Case& c : {Case{"soft plain", 0, 42, false}, Case{"shadow", 1, 42, false}, Case{"bevel", 2, 0, false},
                          Case{"bevel with a mask file", 2, 0, true}, Case{"shadow with a mask file", 1, 30, true}}) {
        CBorderParams p = Settings();
        // The reference is the full size, which makes the first run a half-size preview. An edge
        // softness of 42 then means 5 pixels in the preview and 10 in the full frame, so a preview
        // mask served to the second run would be wrong in size and in blur.
        p.referenceWidth = 80;
        p.referenceHeight = 60;
        p.edgeStyle = c.style;
        p.edgeSoftness = c.edgeSoftness;
        p.shadowSoftness = 50;
        p.bevelWidth = 100;
        p.embossSize = 20;
        p.distance = 0.3;
        if (c.fromFile)
            p.maskFromFile = 1, p.maskImage = maskFile, p.maskPath = L"/masks/m.png";
        CBorder border;
        border.SetKeepState(1);
        ASSERT_FALSE(border.Run(preview, p).IsNull()) << c.name;
        const CDIBPtr warm = border.Run(full, p);
        // The warm engine has just run the preview; Framed starts cold. Any mask wrongly carried
        // over shows as a difference here.
        EXPECT_EQ(FirstDifference(warm, Framed(full, p)), "") << c.name;
    }
}

TEST_F(Border, MasksAreTheBlursOfTheWholeMasks) {
    // The engine blurs its masks with their long runs of equal rows and columns shortened; what it
    // keeps must be the whole masks' blurs, built here, on both of the blur's paths (radii up to 7
    // exact, beyond that four boxes), for a picture thinner than the radius, a softness that
    // leaves no inner rectangle, and a mask file without such runs.
    struct Case {
        int width, height, margin, softness;
        bool fromFile;
    };
    const CDIBPtr maskFile = Grey(23, 17, [](int x, int y) { return uint8_t((x * 37 + y * 11) % 256); });
    // With softness 42 the first case has radii of 5, 2 and 1 for edge, shadow and bevel; the
    // second has 15, 7 and 3, which puts both paths of the blur into a single case. 300 x 12 gives
    // an edge radius of 48, four times the picture's height.
    for (const Case& c : {Case{40, 30, 500, 42, false}, Case{120, 90, 500, 42, false}, Case{120, 90, 0, 100, false},
                          Case{300, 12, 1000, 1000, false}, Case{64, 48, 1000, 400, false},
                          Case{120, 90, 700, 50, true}}) {
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + ", softness " +
                                 std::to_string(c.softness) + (c.fromFile ? ", mask file" : "");
        const CDIBPtr source = Picture(c.width, c.height);
        CBorderParams p = Settings(c.margin);
        p.referenceWidth = c.width;
        p.referenceHeight = c.height;
        p.edgeSoftness = p.shadowSoftness = p.bevelWidth = c.softness;
        if (c.fromFile)
            p.maskFromFile = 1, p.maskImage = maskFile;
        // The radii come from the engine's own functions, so this test judges the masks and leaves
        // the radii to SizesMarginsAndRadii.
        const int W = c.width, H = c.height, s = CBorder::EdgeSoftness(W, H, p),
                  r = CBorder::ShadowSoftness(W, H, p), bw = CBorder::BevelWidth(W, H, p);
        // A softness of 0 would mean a hard edge, with no blurred edge mask to compare.
        ASSERT_GT(s, 0) << name;

        CDIBPtr area = Grey(W, H, [](int, int) { return uint8_t(255); });
        if (c.fromFile) {
            CResample resample;
            CResampleParams rp;
            rp.width = W;
            rp.height = H;
            area = resample.Run(maskFile, rp);
        }
        // A mask file is widened as it stands, while the plain picture's rectangle is first drawn
        // s pixels inwards on each side. If 2s reaches the width or the height, no pixel passes
        // the test and the whole mask is 0.
        const CDIBPtr edge = c.fromFile ? Blurred(CBorder::PadMask(area, s), s)
                                        : Blurred(Grey(W + 2 * s, H + 2 * s, [&](int x, int y) {
                                              return uint8_t(x >= 2 * s && y >= 2 * s && x < W && y < H ? 255 : 0);
                                          }), s);
        p.edgeStyle = 1;
        CBorder shadowed;
        ASSERT_FALSE(shadowed.Run(source, p).IsNull()) << name;
        EXPECT_EQ(FirstDifference(shadowed.EdgeCache().GetImage(), edge), "") << name;
        // The shadow starts from the already blurred edge mask, widened once more by its own
        // radius, so an error in the edge's mask would surface here as well.
        EXPECT_EQ(FirstDifference(shadowed.ShadowCache().GetImage(), Blurred(CBorder::PadMask(edge, r), r)), "")
            << name;

        if (c.fromFile)
            continue;  // the bevel's outline of a mask file is the edge detector's
        p.edgeStyle = 2;
        CBorder bevelled;
        ASSERT_FALSE(bevelled.Run(source, p).IsNull()) << name;
        const BorderMargins m = CBorder::Margins(W, H, p);
        // The softness is still set from above, yet the expected area is the full, hard rectangle:
        // the bevel takes no notice of the edge's softness.
        const CDIBPtr placed = Grey(W + m.left + m.right, H + m.top + m.bottom, [&](int x, int y) {
            return uint8_t(x >= m.left && y >= m.top && x < m.left + W && y < m.top + H ? 255 : 0);
        });
        EXPECT_EQ(FirstDifference(bevelled.BevelBlurCache().GetImage(), Blurred(placed, bw)), "") << name;
        const CDIBPtr rim = Blurred(Grey(W, H, [&](int x, int y) {
            return uint8_t(x == 0 || y == 0 || x == W - 1 || y == H - 1 ? 255 : 0);
        }), bw);
        // The cached interior is the finished 0 or 255 mask and not the blurred outline it was
        // derived from.
        EXPECT_EQ(FirstDifference(bevelled.BevelInteriorCache().GetImage(),
                                  Grey(W, H, [&](int x, int y) { return uint8_t(At8(rim, x, y) ? 0 : 255); })),
                  "")
            << name;
    }
}

TEST_F(Border, KeepStateOffEmptiesAllFourCaches) {
    const CDIBPtr source = Picture(40, 30);
    CBorderParams p = Settings();
    p.shadowSoftness = 50;
    p.bevelWidth = 100;
    CBorder border;
    border.SetKeepState(1);
    p.edgeStyle = 1;
    ASSERT_FALSE(border.Run(source, p).IsNull());
    // Changing the style on the same engine leaves the shadow's mask in place, because its key
    // does not include the style. That is how all four caches can be full at once, which the check
    // below needs before the switch-off means anything.
    p.edgeStyle = 2;
    ASSERT_FALSE(border.Run(source, p).IsNull());
    EXPECT_FALSE(border.ShadowCache().IsEmpty() || border.EdgeCache().IsEmpty() ||
                 border.BevelBlurCache().IsEmpty() || border.BevelInteriorCache().IsEmpty());
    // The caches must empty at the call itself, without waiting for another run.
    border.SetKeepState(0);
    EXPECT_TRUE(border.ShadowCache().IsEmpty() && border.EdgeCache().IsEmpty() &&
                border.BevelBlurCache().IsEmpty() && border.BevelInteriorCache().IsEmpty());
}

TEST_F(Border, ASecondRunWhileOneIsUnderWayIsRefused) {
    // The progress callback of the first run starts a second one on the same engine.
    struct Nested {
        // Engine, picture and counters sit in one struct because the callback gets a single void*
        // to reach them through.
        CBorder border;
        CDIBPtr source = Picture(40, 30);
        int refused = 0, calls = 0;
    } nested;
    CBorderParams p = Settings();
    // The soft edge gives the first run a blur to report progress from, so the callback is sure to
    // be called while the run is under way.
    p.edgeSoftness = 42;
    p.progressData = &nested;
    p.progressFunc = [](void* data, int, int) {
        auto* n = static_cast<Nested*>(data);
        // Just the first call tries a second run, so refused ends at exactly 1 however often
        // progress is reported. The inner settings have no callback of their own.
        if (n->calls++ == 0) {
            CBorderParams plain = Settings();
            n->refused += n->border.Run(n->source, plain).IsNull();
        }
        // Any other answer than 0 lets the outer run go on, and it must still finish with a frame
        // after the refusal.
        return 1;
    };
    EXPECT_FALSE(nested.border.Run(nested.source, p).IsNull());
    EXPECT_EQ(nested.refused, 1);
    // The same plain settings that were refused inside the callback work here, so the refusal came
    // from the engine being busy and not from the settings.
    EXPECT_FALSE(nested.border.Run(nested.source, Settings()).IsNull());  // free again afterwards
}

TEST_F(Border, RegisteredByClassName) {
    RegisterEditEngines();
    auto filter = CreateFilterByName("CBorder");
    // dynamic_cast gives null both for an unknown name and for a filter of another type, so this
    // one check covers the two.
    ASSERT_NE(dynamic_cast<CBorder*>(filter.get()), nullptr);
    EXPECT_EQ(filter->SupportedFormats(), std::vector<int>{40});
    // An 8-bit picture is framed in 24-bit colour and handed back in its own format.
    const CDIBPtr framed = filter->Run(Grey(40, 30, [](int x, int) { return uint8_t(x * 6); }), Settings());
    ASSERT_FALSE(framed.IsNull());
    EXPECT_EQ(framed->GetBitCount(), 8);
    EXPECT_EQ(framed->GetWidth(), 50);
}

namespace {

void WritePpm(const fs::path& path, const CDIBPtr& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image->GetWidth() << " " << image->GetHeight() << "\n255\n";
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            const uint8_t* p = P24(image, x, y);
            // Pixels in memory are blue, green, red and a PPM wants red first, hence the reversed
            // indices.
            const char rgb[3] = {char(p[2]), char(p[1]), char(p[0])};
            out.write(rgb, 3);
        }
}

// A binary PPM as ImageMagick writes it: red, green, blue bytes row by row from the top.
bool ReadPpm(const fs::path& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    // The formatted reads skip whitespace but not comment lines, so a header with a comment makes
    // the function return false.
    if (!(in >> magic >> width >> height >> max) || magic != "P6" || max != 255)
        return false;
    // The read of 255 stops in front of the single whitespace byte that ends the header. Without
    // taking it here, each sample would be shifted by one byte.
    in.get();
    rgb.resize(size_t(width) * height * 3);
    // A file that ends early leaves the stream failed, and the function returns false.
    return bool(in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size())));
}

}  // namespace

// Frames of a 64 x 48 picture beside ImageMagick's, built from the settings' meaning alone: margins
// 500 (trunc(56 x 0.5 x 0.33) = 9 on every side) of the border colour (-border); a soft edge of 5
// (trunc(48 x 0.2 x 30 / 50)) as a rectangle 5 in, widened by 5, blurred with the same spread and
// cut back; a shadow of softness 4 (trunc(48 x 0.2 x 50 / 100)) as that mask widened by 4,
// blurred and laid in black at 60 %, 5.6 pixels (56 x 0.1) from the picture, offsets worked out
// by hand.
TEST_F(Border, FramesMatchImageMagick) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/border-magick-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const CDIBPtr source = Picture(64, 48);
    WritePpm(dir / "source.ppm", source);
    const int margin = 9, r = 4;

    struct Case {
        const char* name;
        int s;         // the edge softness in pixels
        bool shadow;
        int angle;     // lightAngle
        int dx, dy;    // the shadow's offset: trunc(-sin(angle - 90) x 5.6), trunc(cos(angle - 90) x 5.6)
    };
    for (const Case& c : {Case{"soft edge", 5, false, 0, 0, 0}, Case{"hard edge, shadow at 90", 0, true, 90, 0, 5},
                          Case{"soft edge, shadow at 0", 5, true, 0, 5, 0},
                          Case{"hard edge, shadow at 225", 0, true, 225, -3, -3}}) {
        CBorderParams p = Settings(500);
        p.referenceWidth = 64;
        p.referenceHeight = 48;
        // s is what ImageMagick is given in pixels and 30 is the setting that leads to it: 48 x
        // 0.2 x 30 / 50 = 5.76, cut to 5. The two must be changed together.
        p.edgeSoftness = c.s ? 30 : 0;
        p.edgeStyle = c.shadow ? 1 : 0;
        p.shadowSoftness = 50;
        p.lightAngle = c.angle;
        const CDIBPtr ours = Framed(source, p);
        ASSERT_FALSE(ours.IsNull()) << c.name;
        ASSERT_EQ(ours->GetWidth(), 82) << c.name;

        // A radius of 0 leaves the option out, so the mask stays hard. Otherwise ImageMagick gets
        // the Gaussian of equal spread: for 5 the weights sum to 146 and the moment to 518, which
        // gives a sigma of about 1.88; for 4 it is about 1.56.
        auto blur = [](int radius) {
            return radius ? " -blur 0x" + std::to_string(BlurSigma(radius)) : std::string();
        };
        // The single quotes keep the shell from reading the parentheses as its own syntax. In the
        // command after it both corners of the drawn rectangle are filled, so with s = 5 columns 5
        // to 58 are white, 5 pixels inside the picture on each side.
        const std::string background = "'rgb(" + std::to_string(GetRValue(kBackground)) + "," +
                                       std::to_string(GetGValue(kBackground)) + "," +
                                       std::to_string(GetBValue(kBackground)) + ")'";
        // edge.pgm: the widened, blurred edge mask; mask.pgm: it cut back to the picture.
        std::string command = "cd '" + dir.string() + "' && convert -size 64x48 xc:black -fill white -draw 'rectangle " +
                              std::to_string(c.s) + "," + std::to_string(c.s) + " " + std::to_string(63 - c.s) + "," +
                              std::to_string(47 - c.s) + "' -bordercolor black -border " + std::to_string(c.s) +
                              blur(c.s) + " edge.pgm && convert edge.pgm -crop 64x48+" + std::to_string(c.s) + "+" +
                              std::to_string(c.s) + " +repage mask.pgm && ";
        std::string shadowLayer;
        if (c.shadow) {
            // Starts from the blurred edge mask before it is cut back, just as the engine's shadow
            // does, so a soft edge makes the shadow softer too.
            command += "convert edge.pgm -bordercolor black -border " + std::to_string(r) + blur(r) + " shadow.pgm && ";
            char at[32];
            // The shadow's mask reaches s + r past the picture on each side, so its corner lies
            // that much further up and left. The format writes the sign that the geometry needs:
            // the soft edge with its shadow at 0 gives +5+0, since 9 + 5 - 5 - 4 = 5.
            std::snprintf(at, sizeof at, "%+d%+d", margin + c.dx - c.s - r, margin + c.dy - c.s - r);
            shadowLayer = " \\( -size " + std::to_string(64 + 2 * (c.s + r)) + "x" + std::to_string(48 + 2 * (c.s + r)) +
                          " xc:black shadow.pgm -alpha off -compose CopyOpacity -composite -channel A -evaluate "
                          "multiply 0.6 +channel \\) -geometry " + at + " -compose Over -composite";
        }
        // The background comes first, the shadow over it and the picture through its mask last,
        // the same order as in the engine. The closing echo runs just if each command before it
        // succeeded, so "ok" stands for the whole chain.
        command += "convert -size 82x66 xc:" + background + shadowLayer +
                   " \\( source.ppm mask.pgm -alpha off -compose CopyOpacity -composite \\) -geometry +9+9 -compose "
                   "Over -composite -alpha off -depth 8 magick.ppm && echo ok";
        ASSERT_EQ(ToolOutput(command), "ok") << c.name << ": " << command;
        int width = 0, height = 0;
        std::vector<uint8_t> magick;
        ASSERT_TRUE(ReadPpm(dir / "magick.ppm", width, height, magick)) << c.name;
        ASSERT_EQ(width, 82);
        ASSERT_EQ(height, 66);
        // The mean over the frame; and the worst pixel, which a shadow one pixel off takes to
        // about 64 (the three channels summed) where the two Gaussians alone stay near 10.
        double all = 0;
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* o = P24(ours, x, y);
                const uint8_t* m = &magick[(size_t(y) * width + x) * 3];
                // Red is compared with red: byte 2 of our pixel against byte 0 of the PPM.
                const int d = std::abs(o[2] - m[0]) + std::abs(o[1] - m[1]) + std::abs(o[0] - m[2]);
                all += d;
                worst = std::max(worst, d);
            }
        // The mean is taken per channel, hence the 3, while the worst value is the sum of a
        // pixel's three channels; the two limits are on different scales.
        EXPECT_LE(all / (double(width) * height * 3), 2.0) << c.name;
        EXPECT_LE(worst, 18) << c.name;
    }
    // The soft rim is really there: a pixel on it mixes picture and border.
    const CDIBPtr soft = [&] {
        CBorderParams p = Settings(500);
        p.referenceWidth = 64, p.referenceHeight = 48, p.edgeSoftness = 30;
        return Framed(source, p);
    }();
    // The margin is 9, so this is the picture's pixel (0, 21), on its left edge and well away from
    // the corners. With a hard edge the two would be equal, and the comparison above would say
    // nothing about softness.
    EXPECT_NE(testimg::Pixel(soft, 9, 30), testimg::Pixel(source, 0, 21));
    std::error_code error;
    // The overload with an error_code reports a failure there instead of throwing, so a leftover
    // file cannot fail the test.
    fs::remove_all(dir, error);
}

}  // namespace
}  // namespace BorderTest_cpp
