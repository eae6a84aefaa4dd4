/*
 * Checks colour arithmetic, rectangle helpers, DIB sizes and alpha handling on tiny bitmaps built
 * in memory. The alpha tests write pixels through the pointer that CreateDIBSection hands out,
 * call a helper on the bitmap handle and read the outcome through the same pointer. That memory
 * belongs to the bitmap, so pixels have to be checked before DeleteObject. Expected values are
 * small enough to work out by hand.
 */
#include "Foundation/BitmapHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace BitmapHelpersTest_cpp {
namespace {
namespace {

// Makes a 32-bit section with pixels laid out as 0xAARRGGBB. The caller must delete the bitmap,
// and *bits is valid only as long as it exists. A positive h makes it bottom-up, so the first row
// in memory is the lowest row of the picture.
HBITMAP Section32(int w, int h, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader = {40, w, h, 1, 32, 0, 0, 0, 0, 0, 0};
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(&info, &p);
    *bits = static_cast<uint32_t*>(p);
    return b;
}

TEST(BitmapHelpers, ColourTableSizes) {
    BITMAPINFOHEADER h{40, 1, 1, 1, 24, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DIBNumColors(&h), 0);
    h.biBitCount = 8;
    h.biClrUsed = 17;
    // A non-zero biClrUsed takes the place of the 256 entries that 8 bits would imply.
    EXPECT_EQ(DIBNumColors(&h), 17);
    // 17 entries of 4 bytes each, the size of an RGBQUAD.
    EXPECT_EQ(DIBPaletteSize(&h), 68);
    BITMAPCOREHEADER core{12, 1, 1, 1, 4};
    EXPECT_EQ(DIBNumColors(&core), 16);
    // Colours after a core header are 3-byte RGBTRIPLEs, so 16 of them take 48 bytes.
    EXPECT_EQ(DIBPaletteSize(&core), 48);
}

TEST(BitmapHelpers, LightenColor) {
    // Half way from 0 to 255 is 127.5, and 0x80 is 128, so the result is rounded up here, whereas
    // BlendColors truncates.
    EXPECT_EQ(LightenColor(0, 0.5), 0x00808080u);
    EXPECT_EQ(LightenColor(0, 0.0), 0u);
    EXPECT_EQ(LightenColor(0, 1.5), 0u);
    EXPECT_EQ(LightenColor(RGB(10, 20, 30), 1.0), RGB(255, 255, 255));
}

TEST(BitmapHelpers, BlendColors) {
    // The factor weighs the first colour: 255 * 0.75 = 191.25 gives 191, and 255 * 0.25 = 63.75
    // gives 63.
    EXPECT_EQ(BlendColors(RGB(255, 0, 100), RGB(0, 255, 0), 0.75), RGB(191, 63, 75));  // truncated
    EXPECT_EQ(BlendColors(RGB(1, 2, 3), RGB(9, 9, 9), 1.0), RGB(1, 2, 3));
    EXPECT_EQ(BlendColors(RGB(1, 2, 3), RGB(9, 8, 7), 0.0), RGB(9, 8, 7));
}

// Back colour, the scheme's label colour (18) and the label's hue at the value of the label
// base (17), blended with that base; fixed colours worked out by hand.
TEST(BitmapHelpers, TintLabelColor) {
    const COLORREF back = RGB(1, 2, 3), scheme = RGB(9, 9, 9);
    struct Case {
        int style;
        COLORREF label, base, expected;
    };
    // In the fourth case, red hue at V 200/255 and S 0.42 is about (200, 116, 116); averaging it
    // with the base (200, 200, 200) gives (200, 158, 158). In the fifth, (0, 51, 0) averaged with
    // (51, 51, 51) gives 25.5, cut to 25.
    const Case cases[] = {
        {0, RGB(255, 0, 0), RGB(200, 200, 200), back},         // no highlighting
        {2, 0, RGB(200, 200, 200), back},                      // no label
        {1, RGB(255, 0, 0), RGB(200, 200, 200), scheme},       // the scheme's label colour
        {2, RGB(255, 0, 0), RGB(200, 200, 200), RGB(200, 158, 158)},  // V 0.78, S 0.42
        {2, RGB(0, 255, 0), RGB(51, 51, 51), RGB(25, 51, 25)},         // V 0.2: S capped at 1
        {3, RGB(40, 80, 200), RGB(128, 128, 128), RGB(83, 94, 128)},   // hue 225
    };
    for (const Case& c : cases)
        EXPECT_EQ(TintLabelColor(c.style, back, c.label, scheme, c.base), c.expected) << c.style << " " << c.label;
}

TEST(BitmapHelpers, Rectangles) {
    RECT r;
    // The corners may come in any order: x 10 and 0, y 20 and 5 are sorted into left, top, right,
    // bottom.
    NormalizeRect(&r, 10, 20, 0, 5);
    EXPECT_EQ(r, (RECT{0, 5, 10, 20}));
    // Corners are sorted here as well, then cut to the clip area given by the last four values.
    ClipRect(&r, 10, 20, -5, 0, 0, 0, 8, 8);
    EXPECT_EQ(r, (RECT{0, 0, 8, 8}));
    ClipRect(&r, 20, 20, 30, 30, 0, 0, 8, 8);  // empty
    // No overlap shows as left beyond right, not as a zeroed rectangle, so a user of the result
    // has to compare the edges.
    EXPECT_GT(r.left, r.right);
}

TEST(BitmapHelpers, AlphaInSections) {
    uint32_t* px = nullptr;
    HBITMAP b = Section32(2, 2, &px);
    EXPECT_FALSE(HasAlpha(b));
    px[1] = 0x80000000u | (200u << 16);  // red 200, alpha 128
    EXPECT_TRUE(HasAlpha(b));
    EXPECT_TRUE(PremultiplyAlpha(b, FALSE));
    // 200 * 128 / 255 is 100.4, stored as 100.
    EXPECT_EQ((px[1] >> 16) & 0xFF, 100u);
    EXPECT_TRUE(SetAlpha(b, 7));
    // px[3] was not written by the test, so this shows that SetAlpha reaches pixels beyond the one
    // set above.
    EXPECT_EQ(px[3] >> 24, 7u);
    DeleteObject(b);

    // Colour key: every pixel of the first pixel's colour becomes transparent, the rest opaque.
    b = Section32(3, 1, &px);
    const uint32_t magenta = 0x00FF00FF;
    // The key colour stands at both ends, so clearing only the first pixel would not pass.
    px[0] = magenta, px[1] = 0x00123456, px[2] = magenta;
    EXPECT_TRUE(PremultiplyAlpha(b, TRUE));
    EXPECT_EQ(px[0] >> 24, 0u);
    EXPECT_EQ(px[1] >> 24, 255u);
    EXPECT_EQ(px[2] >> 24, 0u);
    DeleteObject(b);

    // 24-bit pixels have no alpha byte, so both helpers must refuse the bitmap.
    HBITMAP rgb = CreateBitmap(2, 2, 1, 24, nullptr);
    EXPECT_FALSE(HasAlpha(rgb));
    EXPECT_FALSE(PremultiplyAlpha(rgb, FALSE));
    DeleteObject(rgb);
    EXPECT_FALSE(HasAlpha(nullptr));
}

TEST(BitmapHelpers, CopyBitmapRect) {
    uint32_t* px = nullptr;
    HBITMAP b = Section32(4, 4, &px);  // bottom-up: memory row 3 is the top row
    px[3 * 4 + 1] = 0xAABBCC;            // picture (1, 0)
    HBITMAP part = CopyBitmapRect(b, 1, 0, 2, 2);
    ASSERT_NE(part, nullptr);
    DIBSECTION ds;
    // Only a DIB section fills a whole DIBSECTION. The size check therefore comes before bmBits is
    // used.
    ASSERT_EQ(GetObject(part, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    // The copy is bottom-up too: its top row is memory row 1 of 2, so picture (1, 0) of the source
    // lands at index 2.
    const uint32_t* cp = static_cast<const uint32_t*>(ds.dsBm.bmBits);
    EXPECT_EQ(cp[1 * 2 + 0], 0xAABBCCu);  // top-left of the copy
    DeleteObject(part);
    // Even without overlap there is a bitmap of the requested size, which the caller must delete.
    // A null source is what gives null.
    HBITMAP outside = CopyBitmapRect(b, 10, 10, 2, 2);  // wholly outside: zeros
    ASSERT_NE(outside, nullptr);
    DeleteObject(outside);
    DeleteObject(b);
    EXPECT_EQ(CopyBitmapRect(nullptr, 0, 0, 1, 1), nullptr);
}

}  // namespace

namespace {

TEST(BitmapHelpers, BitmapToDIB) {
    BITMAPINFO info{};
    info.bmiHeader = {40, 3, 2, 1, 16, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(&info, &bits);
    // The bytes FF 7F form 0x7FFF, white in the 5-5-5 layout of an uncompressed 16-bit DIB.
    static_cast<uint8_t*>(bits)[0] = 0xFF;
    static_cast<uint8_t*>(bits)[1] = 0x7F;
    const std::vector<uint8_t> dib = BitmapToDIB(b);
    // Three pixels of 3 bytes make 9, padded to 12 per row, for two rows.
    ASSERT_EQ(dib.size(), 40u + 12u * 2);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), 40);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biSizeImage, 24u);
    // Five bits of 31 shifted left by three give 248; the low bits are not filled up to 255.
    EXPECT_EQ(dib[40], 248);
    DeleteObject(b);

    // BITMAPINFO declares room for one colour, but a 1-bit bitmap needs two, so header and table
    // are laid out together here.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } monoInfo{{40, 8, 1, 1, 1, 0, 0, 0, 0, 0, 0}, {{1, 2, 3, 0}, {4, 5, 6, 0}}};
    HBITMAP mono = CreateDIBSection(reinterpret_cast<BITMAPINFO*>(&monoInfo), nullptr);
    const PALETTEENTRY pal[2] = {{9, 8, 7, 0}, {255, 255, 255, 0}};
    const std::vector<uint8_t> packed = BitmapToDIB(mono, pal, 2);
    // The header, two 4-byte colours, and one row of 8 single-bit pixels padded to 4 bytes.
    ASSERT_EQ(packed.size(), 40u + 8u + 4u);
    // PALETTEENTRY starts with red and RGBQUAD with blue, so {9, 8, 7} is stored as 7, 8, 9. The
    // given palette replaces the bitmap's own colours.
    EXPECT_EQ(packed[40], 7);  // blue of entry 0 from the palette
    EXPECT_EQ(packed[42], 9);
    DeleteObject(mono);
    EXPECT_TRUE(BitmapToDIB(nullptr).empty());
}

}  // namespace

namespace {

TEST(BitmapHelpers, DibColorTableSizeOfCoreAndInfoHeaders) {
    // Core entries take 3 bytes and ignore the used count; info entries take 4 and follow it. With
    // 8 bits and 17 used that is 256 * 3 = 768 against 17 * 4 = 68. A count is honoured even at 24
    // bits, where 3 entries make 12 bytes.
    const struct {
        WORD bits;
        DWORD used;
        DWORD core, info;  // bytes after a core header (no count there) and after an info header
    } cases[] = {
        {1, 0, 6, 8},     {4, 0, 48, 64},  {8, 0, 768, 1024}, {24, 0, 0, 0},
        {1, 1, 6, 4},     {4, 5, 48, 20},  {8, 17, 768, 68},  {24, 3, 0, 12},
        {8, 70000, 768, 280000},  // a count from a file is not cut to 16 bits
    };
    for (const auto& c : cases) {
        BITMAPCOREHEADER core;
        core.bcSize = sizeof core;
        core.bcBitCount = c.bits;
        BITMAPINFOHEADER info;
        info.biSize = sizeof info;
        info.biBitCount = c.bits;
        info.biClrUsed = c.used;
        EXPECT_EQ(DibColorTableSize(&core), c.core) << c.bits << " bits";
        EXPECT_EQ(DibColorTableSize(&info), c.info) << c.bits << " bits, " << c.used << " used";
    }
    BITMAPINFOHEADER huge;
    huge.biSize = sizeof huge;
    huge.biClrUsed = 0xFFFFFFFF;
    // Four times this count does not fit in a DWORD; a wrapped product would be 0xFFFFFFFC.
    EXPECT_EQ(DibColorTableSize(&huge), 0xFFFFFFFFu) << "saturates instead of wrapping";
    EXPECT_EQ(DibColorTableSize(nullptr), 0u);
}

TEST(BitmapHelpers, AlphaChannelOnlyInThirtyTwoBitSections) {
    for (WORD bits : {WORD(1), WORD(8), WORD(24)}) {
        // Room for 256 colours, so the section can take its table from this struct at 8 bits as
        // well.
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header.biSize = sizeof info.header;
        info.header.biWidth = 4;
        info.header.biHeight = 2;
        info.header.biPlanes = 1;
        info.header.biBitCount = bits;
        void* pixels = nullptr;
        HBITMAP section = CreateDIBSection(reinterpret_cast<const BITMAPINFO*>(&info), &pixels);
        ASSERT_NE(section, nullptr);
        std::memset(pixels, 0xFF, 8);
        EXPECT_FALSE(SetAlphaChannel(section, 0)) << bits << " bits";
        // In a 32-bit layout, byte 3 would be the alpha of the first pixel, so a wrongly written 0
        // would show here.
        EXPECT_EQ(static_cast<uint8_t*>(pixels)[3], 0xFF) << "unchanged";
        EXPECT_FALSE(HasAnyAlpha(section)) << bits << " bits";
        DeleteObject(section);
    }
    uint32_t* px = nullptr;
    HBITMAP b = Section32(3, 1, &px);
    EXPECT_FALSE(HasAnyAlpha(b));
    EXPECT_TRUE(SetAlphaChannel(b, 0x40));
    EXPECT_TRUE(HasAnyAlpha(b));
    EXPECT_EQ(px[2] >> 24, 0x40u);
    DeleteObject(b);
}

}  // namespace
}  // namespace
}  // namespace BitmapHelpersTest_cpp
