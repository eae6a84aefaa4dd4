// Premultiplied copies, colour and alpha images and bitmap copies of small sections made here.
#include "Controls/AlphaBitmapHelper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace AlphaBitmapHelperTest_cpp {
namespace {
namespace {

// A 3 x 2 bottom-up 32-bit section: memory row 0 (the bottom) then row 1 (the top).
HBITMAP Section(const std::vector<uint8_t>& bgra, int width, int height, int bits = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    HBITMAP section = CreateDIBSection(&info, &p);
    std::memcpy(p, bgra.data(), bgra.size());
    return section;
}

const uint8_t* Bits(HBITMAP bitmap) {
    DIBSECTION ds;
    return GetObject(bitmap, sizeof ds, &ds) == int(sizeof ds) ? static_cast<const uint8_t*>(ds.dsBm.bmBits) : nullptr;
}

const std::vector<uint8_t> kPixels = {
    // bottom row: white opaque, white alpha 0, red-ish alpha 128
    255, 255, 255, 255, 255, 255, 255, 0, 10, 20, 200, 128,
    // top row: black opaque, grey alpha 255, blue alpha 64
    0, 0, 0, 255, 100, 100, 100, 255, 240, 0, 0, 64};

}  // namespace

TEST(AlphaBitmapHelper, PremultipliedCopiesInEachMode) {
    CAlphaBitmapHelper helper;
    HBITMAP source = Section(kPixels, 3, 2);
    struct Case {
        int mode;
        size_t pixel;  // in the copy's memory order
        uint8_t b, g, r, a;
    };
    for (const Case& c : {Case{Normal, 0, 255, 255, 255, 255}, Case{Normal, 1, 0, 0, 0, 0},
                          Case{Normal, 2, 10 * 128 / 255, 20 * 128 / 255, 200 * 128 / 255, 128},
                          Case{Grey, 0, 255, 255, 255, 255}, Case{Grey, 3, 0, 0, 0, 255},
                          Case{Dark, 0, 255, 255, 255, 255},
                          Case{Dark, 4, 68, 68, 68, 255}}) {  // 255 x (100 / 255)^1.4 = 68.7
        HBITMAP copy = helper.CreatePremultipliedBitmap(source, 0, 0, 0, 0, c.mode);
        ASSERT_NE(copy, nullptr);
        const uint8_t* p = Bits(copy) + c.pixel * 4;
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{c.b, c.g, c.r, c.a})) << c.mode << " " << c.pixel;
        DeleteObject(copy);
    }
    // A rectangle: top row 1 counted from the top is the bottom memory row; x = 1.
    HBITMAP part = helper.CreatePremultipliedBitmap(source, 1, 1, 2, 1, Normal);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(Bits(part)[3], 0);    // the transparent white
    EXPECT_EQ(Bits(part)[7], 128);  // the half-transparent red
    DeleteObject(part);
    // Outside the source stays transparent black.
    HBITMAP beyond = helper.CreatePremultipliedBitmap(source, 2, 0, 2, 1, Normal);
    EXPECT_EQ(Bits(beyond)[7], 0);
    DeleteObject(beyond);
    HBITMAP device = CreateBitmap(3, 2, 1, 32, kPixels.data());
    EXPECT_EQ(helper.CreatePremultipliedBitmap(device, 0, 0, 0, 0, Normal), nullptr);  // no section
    DeleteObject(device);
    DeleteObject(source);
}

TEST(AlphaBitmapHelper, ColourAndAlphaImages) {
    CAlphaBitmapHelper helper;
    HBITMAP source = Section(kPixels, 3, 2);
    ASSERT_EQ(helper.SetFromBitmap(source, 1, 0, 2, 2), 1);
    const CDIBPtr colour = helper.GetColorImage();
    const CDIBPtr alpha = helper.GetAlphaImage();
    ASSERT_FALSE(colour.IsNull() || alpha.IsNull());
    EXPECT_EQ(colour->GetWidth(), 2);
    EXPECT_EQ(colour->GetBitCount(), 24);
    // Memory row 0, first pixel: source pixel (1, 0), white with alpha 0.
    EXPECT_EQ(colour->GetScanLine(0)[0], 255);
    EXPECT_EQ(alpha->GetScanLine(0)[0], 0);
    EXPECT_EQ(alpha->GetScanLine(0)[3], 128);
    EXPECT_EQ(alpha->GetScanLine(0)[5], 128);
    EXPECT_EQ(colour->GetScanLine(1)[3], 240);  // memory row 1, source pixel (2, 1): blue
    EXPECT_EQ(alpha->GetScanLine(1)[4], 64);

    HBITMAP rgb = Section(std::vector<uint8_t>(8 * 2, 7), 2, 2, 24);
    EXPECT_EQ(helper.SetFromBitmap(rgb, 0, 0, 0, 0), 0);  // no alpha to split
    EXPECT_EQ(helper.GetColorImage()->GetWidth(), 2);     // the images stay
    DeleteObject(rgb);
    DeleteObject(source);
}

TEST(AlphaBitmapHelper, CopiesAreIndependent) {
    HBITMAP source = Section(kPixels, 3, 2);
    HBITMAP copy = CopyBitmap(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(std::memcmp(Bits(copy), Bits(source), kPixels.size()), 0);
    DeleteObject(source);
    EXPECT_EQ(Bits(copy)[8], 10);  // still there
    DeleteObject(copy);
    HBITMAP device = CreateBitmap(3, 2, 1, 32, kPixels.data());
    HBITMAP deviceCopy = CopyBitmap(device);
    std::vector<uint8_t> back(kPixels.size());
    EXPECT_EQ(GetBitmapBits(deviceCopy, LONG(back.size()), back.data()), LONG(back.size()));
    EXPECT_EQ(back, kPixels);
    DeleteObject(device);
    DeleteObject(deviceCopy);
    EXPECT_EQ(CopyBitmap(nullptr), nullptr);
}

}  // namespace
}  // namespace AlphaBitmapHelperTest_cpp
