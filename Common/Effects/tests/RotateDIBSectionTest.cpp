/*
 * Checks the rotation of GDI bitmaps by building small sections with known bytes and reading the
 * rotated buffers back. Section creates the source and Bits copies out a bitmap's whole buffer,
 * row padding included. A successful turn returns a new bitmap and leaves the source usable, so
 * the tests delete every handle themselves.
 */
#include "Effects/RotateDIBSection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace RotateDIBSectionTest_cpp {
namespace {
namespace {

// The pixels must already hold the row padding to 4 bytes and must not exceed the section, because
// they are copied in one block. The header block reserves room for 256 colours, all zero.
HBITMAP Section(int width, int height, int bits, std::vector<uint8_t> pixels) {
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    HBITMAP h = CreateDIBSection(info, &p);
    std::memcpy(p, pixels.data(), pixels.size());
    return h;
}

std::vector<uint8_t> Bits(HBITMAP h) {
    DIBSECTION ds;
    EXPECT_EQ(GetObject(h, sizeof(ds), &ds), int(sizeof(ds)));
    const size_t size = size_t(ds.dsBm.bmWidthBytes) * size_t(std::abs(ds.dsBm.bmHeight));
    const auto* p = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    return {p, p + size};
}

TEST(RotateDIBSection, QuarterTurnsOfA3x2Section) {
    // 24 bits, buffer rows 0 and 1 of 3 pixels (bytes a pixel all equal to its label), padded.
    std::vector<uint8_t> px = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0};
    HBITMAP src = Section(3, 2, 24, px);
    HBITMAP r90 = RotateDIBSection(src, nullptr, 0, 90);
    ASSERT_TRUE(r90);
    DIBSECTION ds;
    GetObject(r90, sizeof(ds), &ds);
    EXPECT_EQ(ds.dsBm.bmWidth, 2);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    const std::vector<uint8_t> b = Bits(r90);
    // Buffer row 0 holds (row 0, column 2) then (row 1, column 2); row 2 holds column 0.
    EXPECT_EQ(b[0], 3);
    // Two 24-bit pixels take 6 bytes, padded to 8, so the second pixel of row 0 starts at byte 3
    // and row 2 starts at byte 16.
    EXPECT_EQ(b[3], 6);
    EXPECT_EQ(b[16], 1);
    EXPECT_EQ(b[19], 4);
    HBITMAP r = src;
    for (int i = 0; i < 4; ++i) {
        HBITMAP next = RotateDIBSection(r, nullptr, 0, 90);
        // Intermediate bitmaps are released on the way, but src is still needed for the turns
        // below.
        if (r != src)
            DeleteObject(r);
        r = next;
    }
    EXPECT_EQ(Bits(r), px);
    HBITMAP a = RotateDIBSection(src, nullptr, 0, 270), c = RotateDIBSection(src, nullptr, 0, -90);
    EXPECT_EQ(Bits(a), Bits(c));
    // A zero angle returns null, not a copy.
    EXPECT_EQ(RotateDIBSection(src, nullptr, 0, 0), nullptr);
    EXPECT_EQ(RotateDIBSection(nullptr, nullptr, 0, 90), nullptr);
    for (HBITMAP h : {src, r90, r, a, c})
        DeleteObject(h);
}

TEST(RotateDIBSection, IndexedSectionsTakeTheGivenPalette) {
    HBITMAP src = Section(8, 2, 1, {0x80, 0, 0, 0, 0x01, 0, 0, 0});
    // These entries list red first while RGBQUAD stores blue first, so the colours are read back
    // by field name below.
    const PALETTEENTRY pal[2] = {{1, 2, 3, 0}, {40, 50, 60, 0}};
    HBITMAP half = RotateDIBSection(src, pal, 2, 180);
    ASSERT_TRUE(half);
    RGBQUAD table[2];
    ASSERT_EQ(GetDIBColorTable(half, 0, 2, table), 2u);
    EXPECT_EQ(table[1].rgbRed, 40);
    EXPECT_EQ(table[1].rgbBlue, 60);
    const std::vector<uint8_t> b = Bits(half);
    EXPECT_EQ(b[0], 0x80);  // row 1's last pixel, reversed to the front of row 0
    EXPECT_EQ(b[4], 0x01);
    DeleteObject(src);
    DeleteObject(half);
}

}  // namespace
}  // namespace
}  // namespace RotateDIBSectionTest_cpp
