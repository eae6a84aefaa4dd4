/*
 * Pins down the arithmetic of blending single pixels and of compositing whole images. The
 * BlendPixel tests fix the integer rounding of the modes with numbers worked by hand. The
 * Composite tests then check placement, clipping, masks, opacity scales and refusals, and the
 * larger ones use the single-pixel functions as the reference for IP_Composite. Those comparisons
 * need a copy of the destination taken before compositing, since both paths write in place.
 */
#include "Effects/Composite.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <array>

namespace CompositeTest_cpp {
namespace {

using namespace testimg;

namespace {

using Px24 = std::array<int, 3>;  // blue, green, red

// Blends in a local copy, because IP_BlendPixel24 writes its result over the destination pixel;
// the caller's d stays usable for the next case.
Px24 Blend24(Px24 d, Px24 s, int opacity, int mode) {
    uint8_t dp[3] = {uint8_t(d[0]), uint8_t(d[1]), uint8_t(d[2])};
    const uint8_t sp[3] = {uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2])};
    IP_BlendPixel24(dp, sp, opacity, mode);
    return {dp[0], dp[1], dp[2]};
}

TEST(BlendPixel, TwentyFourBitModesByHand) {
    // The mean matters for dodge and burn: the expected dodge blue fits 40 + (200 x 113 >> 7) =
    // 216. Products are cut before they are doubled: overlay green is 2 x (100 x 50 >> 8) = 38,
    // not 39. Modes 16 and -1 lie outside the known ones and must leave the destination alone.
    const Px24 d{40, 100, 200}, s{200, 50, 128};  // destination mean 113
    const struct {
        int mode;
        Px24 expected;
    } cases[] = {
        {BLEND_NORMAL, {200, 50, 128}},   {BLEND_SCREEN, {209, 131, 228}},   {BLEND_MULTIPLY, {31, 19, 100}},
        {BLEND_DODGE, {216, 144, 255}},   {BLEND_BURN, {10, 0, 130}},        {BLEND_OVERLAY, {62, 38, 201}},
        {BLEND_DIFFERENCE, {160, 50, 72}}, {BLEND_DARKEN, {40, 50, 128}},    {BLEND_LIGHTEN, {200, 100, 200}},
        {BLEND_HARDLIGHT, {163, 38, 201}}, {BLEND_SOFTLIGHT, {108, 72, 156}}, {16, {40, 100, 200}},
        {-1, {40, 100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Opacity 255 has to count as whole: a plain 40 + (160 x 255 >> 8) would give 199 for the
        // normal mode's blue instead of 200.
        EXPECT_EQ(Blend24(d, s, 255, c.mode), c.expected);
        EXPECT_EQ(Blend24(d, s, 0, c.mode), d);
    }
    // Green falls by 50 x 127 / 256 = 24.8; the shift takes -24.8 down to -25, giving 75, where a
    // division would cut to -24 and give 76.
    EXPECT_EQ(Blend24(d, s, 127, BLEND_NORMAL), (Px24{119, 75, 164}));  // arithmetic shift rounds down
    EXPECT_EQ(Blend24({255, 255, 255}, {255, 255, 255}, 255, BLEND_SCREEN), (Px24{255, 255, 255}));
    // Multiplying by white loses one level, as 10 x 255 >> 8 = 9; the shift stands in for a
    // division by 255.
    EXPECT_EQ(Blend24({10, 128, 250}, {255, 255, 255}, 255, BLEND_MULTIPLY), (Px24{9, 127, 249}));
    // Hue of a colour onto a grey keeps the grey: its saturation is 0.
    EXPECT_EQ(Blend24({90, 90, 90}, {0, 0, 255}, 255, BLEND_HUE), (Px24{90, 90, 90}));
}

TEST(BlendPixel, SixtyFourBitModesByHand) {
    using Px64 = std::array<int, 4>;
    // The fourth words, 7 and 9, differ so that a copied fourth channel shows: it is taken only by
    // normal and dissolve at whole opacity.
    auto blend = [](int mode, int opacity) {
        uint16_t d[4] = {10000, 40000, 65535, 7};
        const uint16_t s[4] = {65535, 20000, 30000, 9};
        IP_BlendPixel64(d, s, opacity, mode);
        return Px64{d[0], d[1], d[2], d[3]};
    };
    EXPECT_EQ(blend(BLEND_NORMAL, 65535), (Px64{65535, 20000, 30000, 9}));  // all four words
    // First word: 10000 + (55535 x 32767 >> 16) = 10000 + 27766 = 37766.
    EXPECT_EQ(blend(BLEND_NORMAL, 32767), (Px64{37766, 30000, 47768, 7}));
    // Second word: 40000 + 20000 - (40000 x 20000 >> 16) = 60000 - 12207 = 47793.
    EXPECT_EQ(blend(BLEND_SCREEN, 65535), (Px64{65535, 47793, 65535, 7}));
    EXPECT_EQ(blend(BLEND_MULTIPLY, 65535), (Px64{9999, 12207, 29999, 7}));
    EXPECT_EQ(blend(BLEND_OVERLAY, 65535), (Px64{19998, 30051, 65535, 7}));
    EXPECT_EQ(blend(BLEND_DIFFERENCE, 65535), (Px64{55535, 20000, 35535, 7}));
    EXPECT_EQ(blend(BLEND_DARKEN, 65535), (Px64{10000, 20000, 30000, 7}));
    EXPECT_EQ(blend(BLEND_DISSOLVE, 65535), (Px64{65535, 20000, 30000, 9}));
    for (int mode = 0; mode < 16; ++mode)
        EXPECT_EQ(blend(mode, 0), (Px64{10000, 40000, 65535, 7})) << mode;
    // By the same sum, white on white comes to 65535 + 65535 - 65534 = 65536, one too many for 16
    // bits; it must be held at 65535 and not wrap to 0.
    uint16_t white[4] = {65535, 65535, 65535, 0};
    IP_BlendPixel64(white, white, 65535, BLEND_SCREEN);
    EXPECT_EQ(white[0], 65535);
}

// A 9 x 3 destination and a 7 x 5 source at both depths, composited at several placements.
class CompositeDepth : public testing::TestWithParam<int> {};

TEST_P(CompositeDepth, NormalAtFullOpacityCopiesTheClippedSpanAndZeroChangesNothing) {
    const int bits = GetParam();
    const CDIBPtr source = Noise(7, 5, bits, 3);
    // The placements cover no offset, a cut at the top left, a cut at the bottom right, and two
    // that miss the destination: at -7 the 7-pixel source ends just before column 0. A miss still
    // returns 1.
    for (POINT at : {POINT{0, 0}, POINT{-2, -3}, POINT{5, 1}, POINT{20, 0}, POINT{-7, 0}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        CDIBPtr dest = Noise(9, 3, bits, 4);
        const CDIBPtr before = GetDIBManager()->CopyDIB(dest);
        CompositeParams p;
        p.x = at.x, p.y = at.y, p.opacity = 0;
        ASSERT_EQ(IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr,
                               nullptr, &p), 1);
        if (bits >= 24) {  // below 24 bits pixels are copied whatever the opacity
            EXPECT_TRUE(SamePixels(dest, before));
        }
        // This second call writes over the same destination. Pixels outside the source are
        // compared with the copy made before either call, so neither may touch them.
        p.opacity = 100;
        ASSERT_EQ(IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr,
                               nullptr, &p), 1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x) {
                // Taking the placement from the destination position gives the source position; at
                // -2 destination column 0 shows source column 2.
                const int sx = x - at.x, sy = y - at.y;
                const bool covered = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
                ASSERT_EQ(Pixel(dest, x, y), covered ? Pixel(source, sx, sy) : Pixel(before, x, y));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, CompositeDepth, testing::Values(1, 4, 8, 16, 24, 64));

TEST(Composite, ClipMasksAndOpacityScale) {
    CDIBPtr dest = Blank(30, 8, 24);
    const CDIBPtr source = Noise(30, 8, 24, 11);
    // Right and bottom are exclusive: columns 10 to 19 and rows 0 to 4 are written, the rest stays
    // 0.
    const RECT clip{10, 0, 20, 5};
    CompositeParams p;
    p.clip = &clip;
    ASSERT_EQ(IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr,
                           nullptr, &p), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(Pixel(dest, x, y), x >= 10 && x < 20 && y < 5 ? Pixel(source, x, y) : 0u) << x << "," << y;

    // Masks: 0 hides, 255 lets through; with both the weights multiply.
    CDIBPtr d = Blank(3, 1, 24), s = Blank(3, 1, 24), dm = Blank(3, 1, 8), sm = Blank(3, 1, 8);
    for (int x = 0; x < 3; ++x)
        P24(s, x, 0)[0] = 200;
    const uint8_t dmv[3] = {0, 255, 255}, smv[3] = {255, 255, 128};
    // The address of pixel 0 is the start of the row, so indexing it by x steps through the 8-bit
    // mask one byte per pixel.
    for (int x = 0; x < 3; ++x)
        P24(dm, 0, 0)[x] = dmv[x], P24(sm, 0, 0)[x] = smv[x];
    CompositeParams q;
    ASSERT_EQ(IP_Composite(H(d), d->GetBits(), H(dm), dm->GetBits(), H(s), s->GetBits(), H(sm), sm->GetBits(), &q), 1);
    EXPECT_EQ(P24(d, 0, 0)[0], 0);
    // Two full masks do not make a whole weight, so the result is 198 and not the source's 200.
    EXPECT_EQ(P24(d, 1, 0)[0], 200 * 254 >> 8);  // 255 x 255 / 256 = 254
    EXPECT_EQ(P24(d, 2, 0)[0], 200 * 127 >> 8);  // 128 x 255 / 256 = 127

    // A 64-bit source sets the scale: 50 percent is 32767 of 65535.
    CDIBPtr d64 = Blank(1, 1, 64), s64 = Blank(1, 1, 64);
    P64(s64, 0, 0)[0] = 65535;
    q.opacity = 50;
    ASSERT_EQ(IP_Composite(H(d64), d64->GetBits(), nullptr, nullptr, H(s64), s64->GetBits(), nullptr, nullptr, &q), 1);
    // Fits a 32-bit int: 65535 x 32767 = 2147385345 is just under the limit. The result is 32766.
    EXPECT_EQ(P64(d64, 0, 0)[0], (65535 * 32767) >> 16);
}

// Each call breaks one rule: source and destination differ in depth, the destination mask is one
// pixel too narrow, the source mask has 16 bits beside a 24-bit image, or the destination is null.
TEST(Composite, RefusesMismatchedDepthsAndMasks) {
    CDIBPtr d = Blank(7, 5, 24), s64 = Blank(7, 5, 64), s = Blank(7, 5, 24);
    CDIBPtr small = Blank(6, 5, 8), wide = Blank(7, 5, 16);
    CompositeParams p;
    EXPECT_EQ(IP_Composite(H(d), d->GetBits(), nullptr, nullptr, H(s64), s64->GetBits(), nullptr, nullptr, &p), 0);
    EXPECT_EQ(IP_Composite(H(d), d->GetBits(), H(small), small->GetBits(), H(s), s->GetBits(), nullptr, nullptr, &p), 0);
    EXPECT_EQ(IP_Composite(H(d), d->GetBits(), nullptr, nullptr, H(s), s->GetBits(), H(wide), wide->GetBits(), &p), 0);
    EXPECT_EQ(IP_Composite(nullptr, nullptr, nullptr, nullptr, H(s), s->GetBits(), nullptr, nullptr, &p), 0);
}

TEST(Composite, DissolveGivesOneFixedPatternPerCall) {
    const CDIBPtr source = Noise(9, 3, 24, 1);
    CompositeParams p;
    p.mode = BLEND_DISSOLVE;
    p.opacity = 50;
    CDIBPtr a = Blank(9, 3, 24), b = Blank(9, 3, 24);
    IP_Composite(H(a), a->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr, nullptr, &p);
    IP_Composite(H(b), b->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr, nullptr, &p);
    // Dissolve picks whole pixels by a pattern, and two equal calls must pick the same ones.
    EXPECT_TRUE(SamePixels(a, b));
    int copied = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            copied += Pixel(a, x, y) == Pixel(source, x, y);
    // At 50 percent some but not all of the 27 pixels must come from the source; the exact share
    // is left open.
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 27);
    p.opacity = 100;
    IP_Composite(H(a), a->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr, nullptr, &p);
    EXPECT_TRUE(SamePixels(a, source));
}

}  // namespace

namespace {

// Large enough for the parallel row loop: the same result as blending pixel by pixel.
TEST(Composite, ParallelRowsMatchPixelByPixel) {
    const CDIBPtr source = Noise(301, 300, 24, 8);
    CDIBPtr dest = Noise(320, 310, 24, 9);
    CDIBPtr expected = GetDIBManager()->CopyDIB(dest);
    CompositeParams p;
    // Overlay depends on the destination, so a row blended twice or left out changes the result.
    p.x = 7, p.y = 5, p.mode = BLEND_OVERLAY, p.opacity = 60;
    ASSERT_EQ(IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(), nullptr, nullptr,
                           &p), 1);
    // The source fits, ending at column 308 of 320 and row 305 of 310, so the bounds never cut the
    // loops. The opacity 60 * 255 / 100 is 153.
    for (int y = 0; y < 300 && y + 5 < 310; ++y)
        for (int x = 0; x < 301 && x + 7 < 320; ++x)
            IP_BlendPixel24(P24(expected, x + 7, y + 5), P24(source, x, y), 60 * 255 / 100, BLEND_OVERLAY);
    EXPECT_TRUE(SamePixels(dest, expected));
}

// The plain mix on 64-bit pixels, with and without a 16-bit source mask, placed off the corner:
// each pixel as IP_BlendPixel64 gives it at the weight the mask and the opacity make, the fourth
// channel taken only where the weight is whole, and the pixels a zero weight covers untouched.
TEST(Composite, SixtyFourBitNormalMatchesPixelByPixel) {
    const struct {
        const char* name;
        int opacity;
        bool masked;
    } cases[] = {{"whole, masked", 100, true}, {"60 %, masked", 60, true}, {"1 %, masked", 1, true},
                 {"60 %, no mask", 60, false}, {"whole, no mask", 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 37, h = 9;
        const CDIBPtr source = Noise(w, h, 64, 21);
        CDIBPtr mask = Blank(w, h, 16);
        // Levels at the edges of the arithmetic: 65534 at full opacity is one short of whole, so
        // the fourth channel must stay, while 65535 takes it.
        const uint16_t levels[] = {0, 1, 255, 32768, 65534, 65535};
        // Shifting the pattern by two per row puts different levels in the same column from one
        // row to the next.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint16_t*>(mask->GetScanLine(mask->MemoryRowOf(y)))[x] = levels[(x + 2 * y) % 6];
        CDIBPtr dest = Noise(40, 12, 64, 22);
        CDIBPtr expected = GetDIBManager()->CopyDIB(dest);
        CompositeParams p;
        p.x = 2, p.y = 1, p.opacity = c.opacity;
        ASSERT_EQ(IP_Composite(H(dest), dest->GetBits(), nullptr, nullptr, H(source), source->GetBits(),
                               c.masked ? H(mask) : nullptr, c.masked ? mask->GetBits() : nullptr, &p), 1);
        const uint64_t opacity = uint64_t(c.opacity) * 65535 / 100;
        for (int y = 0; y < h && y + 1 < 12; ++y)
            for (int x = 0; x < w && x + 2 < 40; ++x) {
                const uint64_t weight = c.masked ? levels[(x + 2 * y) % 6] : 65535;
                // Cuts to an integer: at 1 percent the opacity is 655, so level 1 gives 0 and
                // level 255 gives 2. The 64-bit type is needed because 65535 x 65535 does not fit
                // a signed 32-bit int.
                const int effective = int(weight * opacity / 65535);
                if (effective)
                    IP_BlendPixel64(P64(expected, x + 2, y + 1), P64(source, x, y), effective, BLEND_NORMAL);
            }
        EXPECT_TRUE(SamePixels(dest, expected));
    }
}

}  // namespace
}  // namespace
}  // namespace CompositeTest_cpp
