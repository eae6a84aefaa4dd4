/*
 * Fills, recolours and blits small pixel buffers in memory and checks single pixels against values
 * worked out by hand. Effects that use a palette are drawn into the manager's own 8-bit bitmap
 * first, so the tests look both at that bitmap, through Canvas(), and at the target. Calls that
 * handle images also leave a record of whether alpha was found, which AlphaSeen() returns. The
 * palette bitmap is tested by itself too, including a round trip through an external BMP reader,
 * and soft shadows are compared with a slow direct average.
 */
#include "Controls/richtext/DrawManager.h"
#include "ToolOutput.h"
#include "Win/CrtRandom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

namespace DrawManagerTest_cpp {
namespace {
namespace {

using DM = CPPDrawManager;

// A COLORREF has red in its low byte, a pixel has blue there. Expected colours must pass through
// here, or red and blue would be swapped in the comparison.
uint32_t Pixel(COLORREF colour) { return DM::ColorToPixel(colour); }

// Owns the pixels that View() only points to, so it must outlive the view. At() does not check its
// coordinates; they have to lie inside the buffer.
struct Canvas {
    PixelBuffer buffer;
    Canvas(int w, int h, uint32_t fill = 0) : buffer(w, h, fill) {}
    PixelView View() { return buffer.View(); }
    uint32_t At(int x, int y) const { return buffer.pixels[size_t(y) * size_t(buffer.width) + size_t(x)]; }
};

}  // namespace

// Channels are scaled one by one and fractions dropped. Darkening C8 64 32 by half gives 64 32 19;
// lightening it by 1.0 doubles each, with 400 capped at 255. Mixing halves of 255 gives 127, not
// 128. Inverting clears the high byte.
TEST(DrawManager, ColourHelpers) {
    EXPECT_EQ(DM::DarkenColor(0x12345678, 1.0), 0x12345678u);  // high byte too
    EXPECT_EQ(DM::DarkenColor(0x12345678, -0.5), 0x12345678u);
    EXPECT_EQ(DM::DarkenColor(0x00C86432, 0.5), 0x00643219u);
    EXPECT_EQ(DM::LightenColor(0x12345678, 0.0), 0x12345678u);
    EXPECT_EQ(DM::LightenColor(0x00C86432, 1.0), 0x00FFC864u);  // scales up, capped
    EXPECT_EQ(DM::InvertColor(0xFF102030), 0x00EFDFCFu);
    EXPECT_EQ(DM::MixColors(0x00FF0000, 0.5, 0x000000FF, 0.5), 0x007F007Fu);
    EXPECT_EQ(DM::GrayOfColor(RGB(255, 0, 0)), 0x004C4C4Cu);   // 0.299 x 255
    EXPECT_EQ(DM::GrayOfPixel(Pixel(RGB(255, 0, 0))), 0x004C4C4Cu);
    EXPECT_EQ(DM::GrayOfPixel(Pixel(RGB(0, 0, 255))), 0x001D1D1Du);  // 0.114 x 255
}

// A gradient has 64 bands, and band n lies n/64 of the way to the end colour, so the last band
// never quite reaches it: 255 x 63/64 gives 251. On 10 pixels band 6 runs from 60/64 to 70/64, in
// whole pixels 0 to 1, and is the first that is not empty.
TEST(DrawManager, GradientBandsAndHalves) {
    // 64 pixels or more: band 0 is exactly begin. Narrower: only the non-empty bands are drawn
    // (pixel 0 of a 10-pixel gradient is band 6's), still ending at band 63.
    Canvas wide(128, 1);
    DM::DrawGradient(wide.View(), RECT{0, 0, 128, 1}, RGB(0, 0, 0), RGB(64, 128, 255), true);
    EXPECT_EQ(wide.At(0, 0), Pixel(RGB(0, 0, 0)));
    EXPECT_EQ(wide.At(127, 0), Pixel(RGB(63, 126, 251)));
    Canvas c(10, 1);
    DM::DrawGradient(c.View(), RECT{0, 0, 10, 1}, RGB(0, 0, 0), RGB(64, 128, 255), true);
    EXPECT_EQ(c.At(0, 0), Pixel(RGB(6, 12, 23)));
    EXPECT_EQ(c.At(9, 0), Pixel(RGB(63, 126, 251)));  // band 63: 63/64 of the way

    // Code 3 on an odd width: the left half is 5 wide, the right half 6, each a full gradient.
    DM manager;
    Canvas odd(11, 2);
    manager.FillEffect(odd.View(), DM::FillHCGradient, RECT{0, 0, 11, 2}, RGB(255, 0, 0), 0, RGB(0, 0, 255), 0, 0);
    EXPECT_EQ(odd.At(4, 1), Pixel(RGB(3, 0, 251)));   // the left half's band 63
    EXPECT_EQ(odd.At(5, 1), Pixel(RGB(39, 0, 215)));  // the right half's band 10 (6 pixels wide)
    EXPECT_EQ(odd.At(10, 0), Pixel(RGB(251, 0, 3)));

    // Nothing without area, and the transparent code fills nothing.
    Canvas untouched(4, 4, 0x11);
    manager.FillEffect(untouched.View(), DM::FillNoise, RECT{2, 2, 2, 4}, 0, 0, 0, 0, 0);
    manager.FillEffect(untouched.View(), DM::FillTransparent, RECT{0, 0, 4, 4}, 0, 0, 0, 0, 0);
    for (const uint32_t p : untouched.buffer.pixels)
        EXPECT_EQ(p, 0x11u);
}

TEST(DrawManager, PaletteEffects) {
    DM manager;
    const COLORREF begin = RGB(200, 100, 0), middle = RGB(0, 200, 100), end = RGB(100, 0, 200);
    Canvas c(12, 1);
    win::CrtSrand(7);
    manager.FillEffect(c.View(), DM::FillHardBump, RECT{0, 0, 12, 1}, begin, middle, end, 0, 0);
    // One row: f = -127, (-125 x 64 x 2) / 128 + 128 = 3 everywhere, and no bevel.
    const CCeXDib& canvas = manager.Canvas();
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(canvas.GetBits()[x], 3) << x;
    // The palette runs from end (0) over middle to begin (255).
    const RGBQUAD* palette = canvas.Palette();
    // Index 127 would be the middle colour, and 128 is one step of 128 beyond it towards begin. By
    // channel that is (1, 199, 99).
    EXPECT_EQ(palette[0], CCeXDib::ColorToRgbQuad(end));
    EXPECT_EQ(palette[255], CCeXDib::ColorToRgbQuad(begin));
    EXPECT_EQ(palette[128], CCeXDib::ColorToRgbQuad(RGB((0 * 127 + 200) / 128, (200 * 127 + 100) / 128, (100 * 127) / 128)));
    EXPECT_EQ(c.At(5, 0), uint32_t(palette[3].rgbBlue) | uint32_t(palette[3].rgbGreen) << 8 | uint32_t(palette[3].rgbRed) << 16);

    // Two rows or more: a bevel on the middle row's left edge.
    Canvas tall(24, 8);
    manager.FillEffect(tall.View(), DM::FillHardBump, RECT{0, 0, 24, 8}, begin, middle, end, 0, 0);
    EXPECT_EQ(manager.Canvas().GetBits()[4 * manager.Canvas().GetLineWidth()], 255);

    // A full colouring percent makes every entry the begin colour.
    Canvas metal(40, 12);
    manager.FillEffect(metal.View(), DM::FillMetal, RECT{0, 0, 40, 12}, begin, middle, end, 30, 100);
    for (const uint32_t p : metal.buffer.pixels)
        EXPECT_EQ(p, Pixel(begin));

    // Sides past 32,767 pixels fill solid.
    Canvas wide(8, 2);
    manager.FillEffect(wide.View(), DM::FillNoise, RECT{0, 0, 40000, 2}, begin, middle, end, 10, 0);
    EXPECT_EQ(wide.At(7, 1), Pixel(begin));

    // Every code draws something inside its rectangle only, also at the target's edges.
    for (int code = DM::FillSolid; code <= DM::FillMetal; ++code) {
        // The rectangle is cut off by the target on the left and at the bottom. Its right edge is
        // exclusive, so column 15 is the first one outside, and row 2 is the last one above it.
        Canvas edge(20, 10, 0x5A5A5A);
        manager.FillEffect(edge.View(), code, RECT{-5, 3, 15, 30}, begin, middle, end, 40, 20);
        EXPECT_EQ(edge.At(15, 5), 0x5A5A5Au) << code;
        EXPECT_EQ(edge.At(3, 2), 0x5A5A5Au) << code;
    }
}

// Rows are padded to four bytes: 5 pixels take 8, and three rows 24, beside a 40-byte header and
// 256 palette entries of 4 bytes. Writes outside the image are ignored. Checking all 24 bytes also
// covers the padding, where x = 5 would otherwise land.
TEST(DrawManager, PaletteBitmapBounds) {
    CCeXDib dib;
    ASSERT_TRUE(dib.Create(5, 3, 8));
    EXPECT_EQ(dib.GetLineWidth(), 8);
    EXPECT_EQ(dib.GetNumColors(), 256);
    EXPECT_EQ(dib.GetSize(), 40u + 1024u + 24u);
    dib.Clear(9);
    dib.SetPixelIndex(5, 0, 1);
    dib.SetPixelIndex(0, 3, 1);
    dib.SetPixelIndex(-1, 0, 1);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(dib.GetBits()[i], 9);
    dib.SetPixelIndex(0, 0, 1);  // the top row is the last in memory
    EXPECT_EQ(dib.GetBits()[2 * 8], 1);

    CCeXDib four;
    ASSERT_TRUE(four.Create(3, 3, 4));
    // Four bits allow 16 entries, so index 16 is ignored and 15 is the last. An RGBQUAD stores
    // blue first, hence 3, 2, 1.
    four.SetPaletteIndex(16, 1, 2, 3);
    four.SetPaletteIndex(15, 1, 2, 3);
    EXPECT_EQ(four.Palette()[15], (RGBQUAD{3, 2, 1, 0}));
    EXPECT_FALSE(CCeXDib().Create(0, 5, 8));
    EXPECT_FALSE(CCeXDib().Create(5, 5, 7));
    EXPECT_FALSE(CCeXDib().Create(1 << 20, 1 << 20, 8));
}

TEST(DrawManager, WriteBmpReadsBackThroughNetpbm) {
    if (ToolOutput("command -v bmptopnm").empty())
        GTEST_SKIP() << "bmptopnm missing (scripts/bootstrap installs netpbm)";
    // The three palette channels differ, so a swapped pair shows up, and a width of 7 forces a
    // padding byte in each row. The largest index is 2 x 40 + 6 x 9 = 134 and fits a byte.
    CCeXDib dib;
    ASSERT_TRUE(dib.Create(7, 3, 8));
    for (int i = 0; i < 256; ++i)
        dib.SetPaletteIndex(i, BYTE(i), BYTE(255 - i), BYTE(i / 2));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            dib.SetPixelIndex(x, y, BYTE(y * 40 + x * 9));
    const auto file = std::filesystem::temp_directory_path() / ("dib-" + std::to_string(getpid()) + ".bmp");
    ASSERT_TRUE(dib.WriteBmp(file));
    std::istringstream plain(ToolOutput("bmptopnm " + file.string() + " 2>/dev/null | pnmtoplainpnm"));
    // The tool's output is already held in the string stream, so the file can go now and a failing
    // ASSERT below leaves nothing behind.
    std::filesystem::remove(file);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    plain >> magic >> width >> height >> maximum;
    ASSERT_EQ(magic, "P3");
    ASSERT_EQ(width, 7);
    ASSERT_EQ(height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            int r = 0, g = 0, b = 0;
            plain >> r >> g >> b;
            const int index = y * 40 + x * 9;
            EXPECT_EQ(r, index);
            EXPECT_EQ(g, 255 - index);
            EXPECT_EQ(b, index / 2);
        }
    EXPECT_FALSE(CCeXDib().WriteBmp(file));
}

// The four source pixels are a plain colour, the mask colour, the mask colour with alpha, and
// zero. A masked pixel becomes 0 before the effect is applied, which is why inverting turns it
// white. Darkening takes 200 to 150, a factor of 0.75, and lightening takes it to 250, a factor of
// 1.25.
TEST(DrawManager, ImageEffects) {
    DM manager;
    const uint32_t orange = Pixel(RGB(200, 100, 0));
    uint32_t pixels[4] = {orange, Pixel(RGB(255, 0, 255)), 0x80000000u | Pixel(RGB(255, 0, 255)), 0};
    const PixelView source{pixels, 4, 1, 4};
    const struct {
        UINT effects;
        uint32_t first;
    } rows[] = {
        {0, orange},
        {DM::EffectGrayscale, DM::GrayOfPixel(orange)},
        {DM::EffectDarken, Pixel(RGB(150, 75, 0))},
        {DM::EffectLighten, Pixel(RGB(250, 125, 0))},
        {DM::EffectMonochrome, Pixel(RGB(1, 2, 3))},
        {DM::EffectInvert, Pixel(RGB(55, 155, 255))},
    };
    for (const auto& row : rows) {
        const PixelBuffer result = manager.CreateImageEffect(source, row.effects, true, RGB(255, 0, 255), RGB(1, 2, 3));
        EXPECT_EQ(result.pixels[0], row.first) << row.effects;
        EXPECT_EQ(result.pixels[1], (row.effects & DM::EffectInvert) ? 0x00FFFFFFu : 0u);  // the mask colour
        // A pixel with alpha is never the mask colour, and keeps its alpha.
        EXPECT_EQ(result.pixels[2] >> 24, 0x80u);
        EXPECT_NE(result.pixels[2] & 0xFFFFFF, (row.effects & DM::EffectInvert) ? 0x00FFFFFFu : 0u);
    }
    EXPECT_TRUE(manager.AlphaSeen());
}

// The 2 x 2 image has red on one diagonal and the mask colour on the other, so one drawing shows
// both cases. In the translucent image red has alpha 128 and counts 128/255, while the key pixel
// has alpha 0 and leaves the ground as it is.
TEST(DrawManager, BitmapsMasksAlphaAndShadowSpace) {
    DM manager;
    const uint32_t red = Pixel(RGB(255, 0, 0)), key = Pixel(RGB(0, 255, 0)), ground = Pixel(RGB(10, 20, 30));
    uint32_t bitmap[4] = {red, key, key, red};
    const PixelView image{bitmap, 2, 2, 2};

    Canvas masked(4, 4, ground);
    manager.DrawBitmap(masked.View(), 1, 1, 2, 2, image, true, RGB(0, 255, 0), 0, false, 0, 0, 0, 0, 0);
    EXPECT_FALSE(manager.AlphaSeen());
    EXPECT_EQ(masked.At(1, 1), red);
    EXPECT_EQ(masked.At(2, 1), ground);  // the mask colour lets the ground through
    EXPECT_EQ(masked.At(2, 2), red);
    EXPECT_EQ(masked.At(0, 0), ground);

    // Any alpha switches to alpha blending; mask-coloured pixels then count only through alpha.
    uint32_t translucent[2] = {0x80000000u | red, key};
    Canvas blended(2, 1, ground);
    manager.DrawBitmap(blended.View(), 0, 0, 2, 1, PixelView{translucent, 2, 1, 2}, true, RGB(0, 255, 0), 0, false,
                       0, 0, 0, 0, 0);
    EXPECT_TRUE(manager.AlphaSeen());
    EXPECT_EQ(blended.At(0, 0) & 0xFFFFFF, DM::MixColors(red, 128 / 255.0, ground, 1 - 128 / 255.0));
    EXPECT_EQ(blended.At(1, 0), ground);

    // Shadow space without shadow flags: drawn shifted, no shadow.
    Canvas shifted(5, 5, ground);
    manager.DrawBitmap(shifted.View(), 0, 0, 2, 2, image, true, RGB(0, 255, 0), 0, true, 2, 1, 0, 0, RGB(0, 0, 0));
    EXPECT_EQ(shifted.At(0, 0), ground);
    EXPECT_EQ(shifted.At(2, 1), red);
    EXPECT_EQ(shifted.At(3, 2), red);

    // A hard shadow darkens the ground under the image's opaque pixels, offset.
    Canvas shadowed(5, 5, Pixel(RGB(200, 200, 200)));
    // Here the image stays at its place and the shadow moves by (2, 2), whereas above, without a
    // shadow flag, the image itself moved by (2, 1). Ground pixel (2, 2) thus lies under the
    // shadow of red (0, 0), and (3, 2) under that of the masked (1, 0).
    manager.DrawBitmap(shadowed.View(), 0, 0, 2, 2, image, true, RGB(0, 255, 0), DM::EffectShadow, true, 2, 2, 0, 0,
                       RGB(128, 128, 128));
    EXPECT_EQ(shadowed.At(0, 0), red);
    EXPECT_LT(shadowed.At(2, 2) & 0xFF, 200u);   // under an opaque pixel
    EXPECT_EQ(shadowed.At(3, 2) & 0xFF, 200u);   // under a mask-coloured one
}

// The strip's red value is 40 times the column, so a pixel tells where it came from: cell 2,
// counted from 0 and 2 wide, starts at column 4, which is 160. Cell 3 would start at column 6,
// past the end, and a cell width of 0 has no area; neither draws.
TEST(DrawManager, StripCells) {
    DM manager;
    std::vector<uint32_t> strip(6 * 2);
    for (int x = 0; x < 6; ++x)
        strip[size_t(x)] = strip[size_t(6 + x)] = Pixel(RGB(BYTE(x * 40), 0, 0));
    const PixelView view{strip.data(), 6, 2, 6};
    Canvas c(2, 2, 0x123456);
    manager.DrawImageStripCell(c.View(), 0, 0, 2, 2, view, 2, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
    EXPECT_EQ(c.At(0, 0), Pixel(RGB(160, 0, 0)));
    Canvas none(2, 2, 0x123456);
    manager.DrawImageStripCell(none.View(), 0, 0, 2, 2, view, 3, 2, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
    manager.DrawImageStripCell(none.View(), 0, 0, 2, 2, view, 0, 0, 2, false, 0, 0, false, 0, 0, 0, 0, 0);
    for (const uint32_t p : none.buffer.pixels)
        EXPECT_EQ(p, 0x123456u);
}

// Box sides are made odd so that the box has a centre pixel: 4 x 1 is averaged as 5 x 1. Places
// outside the mask count as 255, which is no shadow. The fixed seed gives the same mask in each
// run.
TEST(DrawManager, SoftShadowFactorsAreBoxAverages) {
    std::mt19937 random(3);
    std::vector<uint32_t> mask(13 * 9);
    for (auto& p : mask)
        p = random() % 2 ? 0x00FFFFFFu : 0x00101010u;
    const PixelView view{mask.data(), 13, 9, 13};
    for (const auto& [bw, bh] : {std::pair{3, 5}, std::pair{4, 1}, std::pair{7, 7}}) {
        const auto factors = DM::ComputeShadowFactors(view, true, bw, bh);
        const int ow = bw | 1, oh = bh | 1;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x) {
                double sum = 0;
                // The minus sign binds before the division, which truncates towards zero: for 5
                // the loop runs from -2 to 2, five rows.
                for (int dy = -oh / 2; dy <= oh / 2; ++dy)
                    for (int dx = -ow / 2; dx <= ow / 2; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        sum += sx >= 0 && sx < 13 && sy >= 0 && sy < 9 ? (mask[size_t(sy * 13 + sx)] & 0xFF) : 255;
                    }
                EXPECT_NEAR(factors[size_t(y * 13 + x)], sum / (ow * oh * 255.0), 1e-12) << x << "," << y;
            }
    }
    const auto hard = DM::ComputeShadowFactors(view, false, 0, 0);
    EXPECT_DOUBLE_EQ(hard[0], (mask[0] & 0xFF) / 255.0);
}

}  // namespace
}  // namespace DrawManagerTest_cpp
