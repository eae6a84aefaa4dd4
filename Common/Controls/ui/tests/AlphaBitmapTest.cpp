/*
 * Paints a small made-up icon through the alpha-bitmap functions and checks the result by single
 * pixels and against a stored picture. Disc makes the raw 32-bit pixels, one bitmap is built from
 * them, and Paint hands a white canvas to a callback that draws five variants side by side. The
 * pixel checks tell which rule broke; the reference picture covers the rest.
 */
#include "ControlsUI/AlphaBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <wx/dcmemory.h>

#include "ReferenceImage.h"

namespace AlphaBitmapTest_cpp {
namespace {
namespace {

// A 16 x 16 disc: a red-to-yellow ramp, soft edge, transparent corners (bottom-up rows).
std::vector<uint8_t> Disc() {
    std::vector<uint8_t> p(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Row 0 of the buffer is the bottom of the picture, so y = 0 goes to row 15.
            uint8_t* q = &p[size_t((15 - y) * 16 + x) * 4];
            const double d = std::hypot(x - 7.5, y - 7.5);
            q[0] = 30;
            q[1] = uint8_t(x * 16);
            q[2] = 230;
            // The edge fades over two pixels: d = 7 gives (8 - 7) * 127 = 127.
            q[3] = uint8_t(d < 6 ? 255 : d < 8 ? int((8 - d) * 127) : 0);
        }
    return p;
}

wxImage Paint(const std::function<void(wxDC&)>& paint, int w, int h) {
    wxBitmap target(w, h, 24);
    {
        // The DC ends before the conversion, since the bitmap has to be deselected before it is
        // read.
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        paint(dc);
    }
    return target.ConvertToImage();
}

}  // namespace

TEST(AlphaBitmap, ModesAndConstantAlpha) {
    const auto pixels = Disc();
    const wxBitmap icon = CreateAlphaBitmap(pixels.data(), 16, 16);
    ASSERT_TRUE(icon.IsOk());
    const wxImage image = Paint(
        [&](wxDC& dc) {
            EXPECT_TRUE(DrawAlphaBitmap(dc, 0, 0, 0, 0, 0, 0, icon, Normal));
            EXPECT_TRUE(DrawAlphaBitmap(dc, 0, 0, 0, 0, 16, 0, icon, Grey));
            EXPECT_TRUE(DrawAlphaBitmap(dc, 0, 0, 0, 0, 32, 0, icon, Dark));
            EXPECT_TRUE(DrawAlphaBitmap(dc, 0, 0, 0, 0, 48, 0, icon, Normal, 128));
            EXPECT_TRUE(BlendAlphaBitmap(dc, 0, 0, 0, 0, 64, 0, icon, Normal, true));
            EXPECT_FALSE(DrawAlphaBitmap(dc, 20, 20, 4, 4, 0, 0, icon, Normal));  // outside the bitmap
        },
        80, 16);
    EXPECT_EQ(image.GetRed(8, 8), 230);  // opaque centre as it is
    EXPECT_EQ(image.GetGreen(0, 0), 255);  // transparent corner shows the white ground
    // The variants are 16 pixels apart, so x = 24 is column 8 of the second.
    EXPECT_EQ(image.GetRed(24, 8), image.GetGreen(24, 8));  // grey
    EXPECT_LT(image.GetGreen(40, 8), image.GetGreen(8, 8));  // darker
    EXPECT_NEAR(image.GetRed(56, 8), 242, 2);                // half over white: (230 + 255) / 2
    EXPECT_EQ(image.GetRed(64, 0), 0);                       // transparent made black
    EXPECT_TRUE(MatchesReference(image, "gallery-icons"));
}

}  // namespace
}  // namespace AlphaBitmapTest_cpp
