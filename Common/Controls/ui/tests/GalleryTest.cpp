// The drawing helpers in pictures: pixel checks, and the gallery against its reference.
#include "ControlsUI/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include "ReferenceImage.h"

namespace {

wxImage Draw(int width, int height, const std::function<void(wxDC&)>& paint) {
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

int Red(const wxImage& image, int x, int y) { return image.GetRed(x, y); }

}  // namespace

TEST(Drawing, MirroredGradientTurnsInTheMiddle) {
    const wxImage image = Draw(160, 20, [](wxDC& dc) {
        DrawGradientFill(dc, wxRect(37, 0, 100, 20), *wxBLACK, wxColour(255, 0, 0), true, true);
    });
    EXPECT_LT(Red(image, 37, 5), 16);
    EXPECT_LT(Red(image, 136, 5), 16);
    EXPECT_GT(Red(image, 86, 5), 235);
    EXPECT_GT(Red(image, 88, 5), 235);
    EXPECT_LT(Red(image, 60, 5), Red(image, 80, 5));
    EXPECT_GT(Red(image, 100, 5), Red(image, 120, 5));
}

TEST(Drawing, DottedFrameLeavesTheInsideAlone) {
    const wxImage image = Draw(20, 20, [](wxDC& dc) {
        DrawDottedFrame(dc, wxRect(2, 2, 10, 8), *wxRED, true, *wxBLUE);
    });
    EXPECT_EQ(Red(image, 2, 2), 255);
    EXPECT_EQ(image.GetGreen(2, 2), 0);
    EXPECT_EQ(image.GetGreen(3, 2), 240);  // a gap, transparent
    EXPECT_EQ(Red(image, 11, 9), 255);     // far corner: (11 + 9) is even
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 11; ++x)
            ASSERT_EQ(image.GetGreen(x, y), 240) << x << "," << y;
    const wxImage opaque = Draw(20, 20, [](wxDC& dc) { DrawDottedFrame(dc, wxRect(2, 2, 10, 8), *wxRED, false, *wxBLUE); });
    EXPECT_EQ(opaque.GetBlue(3, 2), 255);
}

TEST(Drawing, Gallery) {
    const wxImage image = Draw(240, 120, [](wxDC& dc) {
        DrawGradientFill(dc, wxRect(10, 10, 100, 40), wxColour(20, 60, 140), wxColour(230, 240, 255), true, false);
        DrawGradientFill(dc, wxRect(130, 10, 100, 40), wxColour(20, 60, 140), wxColour(230, 240, 255), true, true);
        DrawGradientFill(dc, wxRect(10, 60, 100, 50), wxColour(250, 200, 60), wxColour(120, 40, 0), false, false);
        DrawGradientFill(dc, wxRect(130, 60, 100, 50), wxColour(250, 200, 60), wxColour(120, 40, 0), false, true);
        DrawDottedFrame(dc, wxRect(8, 8, 104, 44), *wxBLACK, true, *wxWHITE);
        DrawDottedFrame(dc, wxRect(128, 58, 104, 54), *wxBLACK, false, *wxWHITE);
    });
    EXPECT_TRUE(MatchesReference(image, "gallery-drawing"));
}
