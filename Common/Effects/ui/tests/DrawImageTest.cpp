#include "EffectsUI/DrawImage.h"
#include "EffectsUI/ScaledDrawingDC.h"

#include "ImageLib/DIBManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace DrawImageTest_cpp {
namespace {
namespace {

// A 3 x 2 picture: top row red, green, blue; bottom row white, black, grey.
CDIBPtr Picture() {
    CDIBPtr image = GetDIBManager()->CreateDIB(3, 2, 24);
    const uint8_t top[9] = {0, 0, 255, 0, 255, 0, 255, 0, 0};  // blue, green, red bytes
    const uint8_t bottom[9] = {255, 255, 255, 0, 0, 0, 128, 128, 128};
    std::memcpy(image->GetScanLine(1), top, 9);  // bottom-up rows
    std::memcpy(image->GetScanLine(0), bottom, 9);
    return image;
}

wxImage Draw(int width, int height, int sx, int sy, int sw, int sh, int flip, int* result) {
    const CDIBPtr image = Picture();
    wxBitmap bitmap(12, 12, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(10, 20, 30)));
        dc.Clear();
        *result = IP_DrawImage(dc, 1, 1, width, height, &image->GetBitmapInfo()->bmiHeader, image->GetBits(), sx, sy,
                               sw, sh, flip);
    }
    return bitmap.ConvertToImage();
}

TEST(DrawImage, OneToOneScaledAndRefused) {
    int result = 0;
    wxImage out = Draw(3, 2, 0, 0, 3, 2, 0, &result);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(out.GetRed(1, 1), 255);
    EXPECT_EQ(out.GetGreen(2, 1), 255);
    EXPECT_EQ(out.GetBlue(3, 1), 255);
    EXPECT_EQ(out.GetRed(1, 2), 255);  // white
    EXPECT_EQ(out.GetRed(0, 0), 10);   // outside the drawing

    out = Draw(3, 2, 0, 0, 3, 2, 1, &result);  // flipped: the bottom row on top
    EXPECT_EQ(out.GetGreen(1, 1), 255);
    EXPECT_EQ(out.GetRed(1, 2), 255);
    EXPECT_EQ(out.GetGreen(1, 2), 0);

    out = Draw(1, 1, 1, 1, 1, 1, 0, &result);  // one source pixel, black
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.GetRed(1, 1), 0);

    out = Draw(9, 6, 0, 0, 3, 2, 0, &result);  // enlarged
    EXPECT_EQ(result, 6);
    EXPECT_GT(out.GetRed(1, 1), 200);
    EXPECT_EQ(out.GetRed(10, 1), 10);

    // Enlarged by the cubic: the first pixel of every run is the source pixel itself.
    EXPECT_EQ(out.GetRed(1, 1), 255);
    EXPECT_EQ(out.GetGreen(4, 1), 255);
    EXPECT_EQ(out.GetRed(1, 4), 255);
    EXPECT_EQ(out.GetGreen(1, 4), 255);
    out = Draw(1, 1, 0, 0, 2, 2, 0, &result);  // a 2 x 2 rectangle reduced to one averaged pixel
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out.GetRed(1, 1), (255 + 0 + 255 + 0) / 4);
    EXPECT_EQ(out.GetGreen(1, 1), (0 + 255 + 255 + 0) / 4);

    Draw(6, 1, 0, 0, 3, 2, 0, &result);  // wider but lower
    EXPECT_EQ(result, 0);
    Draw(3, 2, 1, 1, 3, 2, 0, &result);  // a rectangle past the image
    EXPECT_EQ(result, 0);
}

}  // namespace

namespace {

// A 2 x 2 section of 8 bits whose table holds red (index 0) and blue (index 1): left column red,
// right column blue.
struct IndexedSection {
    HBITMAP handle = nullptr;
    IndexedSection() {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[2];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 2;
        info.header.biHeight = 2;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        info.header.biClrUsed = 2;
        info.colours[0] = RGBQUAD{0, 0, 255, 0};
        info.colours[1] = RGBQUAD{255, 0, 0, 0};
        void* bits = nullptr;
        handle = CreateDIBSection(reinterpret_cast<const BITMAPINFO*>(&info), &bits);
        auto* rows = static_cast<uint8_t*>(bits);
        for (int row = 0; row < 2; ++row) rows[row * 4] = 0, rows[row * 4 + 1] = 1;
    }
    ~IndexedSection() { DeleteObject(handle); }
};

}  // namespace

// A picture with an alpha channel (a PNG's, an animation's frame) drawn at its own size shows its
// colours, as its scaled drawing does.
TEST(DrawImage, FourBytePixelsAtTheirOwnSize) {
    CDIBPtr image = GetDIBManager()->CreateDIB(2, 1, 32);
    const uint8_t row[8] = {32, 32, 208, 255, 208, 32, 32, 153};  // red opaque, blue at 60 %
    std::memcpy(image->GetScanLine(0), row, 8);
    for (const auto& [width, what] : {std::pair(2, "its own size"), std::pair(4, "enlarged")}) {
        SCOPED_TRACE(what);
        wxBitmap bitmap(6, 3, 24);
        int result = 0;
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(10, 20, 30)));
            dc.Clear();
            result = IP_DrawImage(dc, 1, 1, width, width / 2, &image->GetBitmapInfo()->bmiHeader, image->GetBits(), 0,
                                  0, 2, 1, 0);
        }
        EXPECT_GT(result, 0);
        const wxImage out = bitmap.ConvertToImage();
        EXPECT_GT(out.GetRed(1, 1), 180);
        EXPECT_LT(out.GetBlue(1, 1), 80);
        EXPECT_GT(out.GetBlue(width, 1), 180);
        EXPECT_LT(out.GetRed(width, 1), 80);
    }
}

TEST(ScaledDrawing, SectionsDrawThroughTheirOwnColourTable) {
    IndexedSection section;
    ASSERT_NE(section.handle, nullptr);
    using Draw = std::function<int(wxDC&, HBITMAP)>;
    const std::pair<const char*, Draw> routines[] = {
        {"reduced", [](wxDC& dc, HBITMAP h) { return DrawReduced(dc, 0, 0, 2, 2, h, 0, 0, 2, 2, 0, 0, 0, 0, 0, nullptr); }},
        {"replicated", [](wxDC& dc, HBITMAP h) { return DrawReplicated(dc, 0, 0, 4, 4, h, 0, 0, 2, 2, 0, 0, 0, 0, 0, nullptr); }},
        {"linear", [](wxDC& dc, HBITMAP h) { return DrawLinear(dc, 0, 0, 4, 4, h, 0, 0, 2, 2, 0, nullptr); }},
        {"cubic", [](wxDC& dc, HBITMAP h) { return DrawCubic(dc, 0, 0, 4, 4, h, 0, 0, 2, 2, 0, nullptr); }},
    };
    for (const auto& [name, draw] : routines) {
        SCOPED_TRACE(name);
        wxBitmap bitmap(6, 6, 24);
        int drawn = 0, refused = -1;
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(10, 20, 30)));
            dc.Clear();
            drawn = draw(dc, section.handle);
            refused = draw(dc, reinterpret_cast<HBITMAP>(uintptr_t{12345}));
        }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(refused, 0);
        const wxImage out = bitmap.ConvertToImage();
        EXPECT_EQ(out.GetRed(0, 0), 255);  // the first pixel of a run is the source pixel
        EXPECT_EQ(out.GetBlue(0, 0), 0);
        EXPECT_EQ(out.GetBlue(drawn - 1, 0), 255);
        EXPECT_EQ(out.GetRed(5, 5), 10);  // outside the drawing
    }
}

}  // namespace
}  // namespace DrawImageTest_cpp
