/*
 * Draws tiny pictures with known pixels into an 8 x 8 bitmap and reads the result back, for plain,
 * resampled and partial drawing. Drawn supplies the background and the DC, runs the call it is
 * given and returns the picture, while the call's own result comes back through a pointer. The
 * last test checks the DIB that MakeDisplayDIB hands over.
 */
#include "ImageLibUI/DrawDIB.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace DrawDIBTest_cpp {
namespace {

using namespace testimg;

namespace {

// A 2 x 1 picture of 16 bits a channel: red, then blue.
CDIBPtr Wide() {
    CDIBPtr image = Blank(2, 1, 64);
    uint16_t* p = P64(image, 0, 0);
    const uint16_t words[8] = {65535, 0, 0, 65535, 0, 0, 65535, 65535};  // red, green, blue, fourth
    std::memcpy(p, words, sizeof words);
    return image;
}

wxImage Drawn(const std::function<int(wxDC&)>& draw, int* result) {
    wxBitmap bitmap(8, 8, 24);
    {
        wxMemoryDC dc(bitmap);
        // Red 10 in the result marks a pixel the drawing did not touch.
        dc.SetBackground(wxBrush(wxColour(10, 20, 30)));
        dc.Clear();
        *result = draw(dc);
    }
    return bitmap.ConvertToImage();
}

TEST(DrawDIB, WideImagesDrawTheirColoursAtEverySize) {
    const CDIBPtr wide = Wide();
    int result = 0;
    // The rectangle is 2 x 1 like the source, so nothing is scaled; its right edge, 3, is
    // exclusive.
    wxImage out = Drawn([&](wxDC& dc) { return DrawDIB(wide, dc, RECT{1, 1, 3, 2}); }, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.GetRed(1, 1), 255);
    EXPECT_EQ(out.GetBlue(1, 1), 0);
    EXPECT_EQ(out.GetBlue(2, 1), 255);
    EXPECT_EQ(out.GetRed(2, 1), 0);
    EXPECT_EQ(out.GetRed(3, 1), 10);  // outside

    out = Drawn([&](wxDC& dc) { return DrawDIB(wide, dc, RECT{0, 0, 4, 2}); }, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.GetRed(0, 0), 255);
    EXPECT_EQ(out.GetBlue(3, 1), 255);

    CDIBPtr grey = Blank(1, 1, 16);
    *reinterpret_cast<uint16_t*>(grey->GetBits()) = 0x8000;
    out = Drawn([&](wxDC& dc) { return DrawDIB(grey, dc, RECT{2, 2, 3, 3}); }, &result);
    EXPECT_EQ(result, 1);
    // The upper byte of 0x8000 is 0x80, which is 128.
    EXPECT_EQ(out.GetGreen(2, 2), 128);

    EXPECT_EQ(DrawDIB(CDIBPtr(), *std::make_unique<wxMemoryDC>(), RECT{0, 0, 1, 1}), 0);
}

TEST(DrawDIB, ResampledAndPart) {
    const CDIBPtr wide = Wide();
    int result = 0;
    wxImage out = Drawn([&](wxDC& dc) { return DrawDIBResampled(wide, dc, RECT{0, 0, 4, 2}); }, &result);
    EXPECT_EQ(result, 1);
    // Resampling may blend the neighbours, hence a threshold instead of exactly 255.
    EXPECT_GT(out.GetRed(0, 0), 200);
    EXPECT_GT(out.GetBlue(3, 1), 200);
    // The source part starts at column 1, the blue pixel, and lands at (5, 5); red there would
    // mean the wrong column.
    out = Drawn([&](wxDC& dc) { return DrawDIBPart(wide, dc, 5, 5, 1, 1, 1, 0, 1, 1); }, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.GetBlue(5, 5), 255);
    EXPECT_EQ(out.GetRed(5, 5), 0);
}

TEST(MakeDisplayDIB, TrueColourScreenKeepsTheSource) {
    const CDIBPtr colour = Noise(4, 4, 24);
    CImagePtr result;
    MakeDisplayDIB(result, colour, 0);
    EXPECT_TRUE(result.GetDIB() == colour);
}

}  // namespace
}  // namespace
}  // namespace DrawDIBTest_cpp
