// The drawing helpers in pictures: pixel checks, and the gallery against its reference.
#include "ControlsUI/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include "ReferenceImage.h"

namespace GalleryTest_cpp {
namespace {
namespace {

// Runs the paint callback on a fresh bitmap filled with grey 240. The pixel checks rely on that
// value: a pixel nobody touched reads 240 in all three channels.
wxImage Draw(int width, int height, const std::function<void(wxDC&)>& paint) {
    wxBitmap bitmap(width, height, 24);
    {
        // The DC must be gone before the bitmap is converted, hence the block.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

// Widened to int so that a failed check prints a number, not a character.
int Red(const wxImage& image, int x, int y) { return image.GetRed(x, y); }

}  // namespace

TEST(Drawing, MirroredGradientTurnsInTheMiddle) {
    const wxImage image = Draw(160, 20, [](wxDC& dc) {
        // The rectangle covers columns 37 to 136, so its middle falls between 86 and 87. Black
        // must stand at both ends and full red in the middle.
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
        // Covers columns 2 to 11 and rows 2 to 9; a dot belongs where x + y is even.
        DrawDottedFrame(dc, wxRect(2, 2, 10, 8), *wxRED, true, *wxBLUE);
    });
    EXPECT_EQ(Red(image, 2, 2), 255);
    EXPECT_EQ(image.GetGreen(2, 2), 0);
    EXPECT_EQ(image.GetGreen(3, 2), 240);  // a gap, transparent
    EXPECT_EQ(Red(image, 11, 9), 255);     // far corner: (11 + 9) is even
    // Both red and blue have no green, so the green channel alone reveals a dot or a gap painted
    // inside.
    for (int y = 3; y < 9; ++y)
        for (int x = 3; x < 11; ++x)
            ASSERT_EQ(image.GetGreen(x, y), 240) << x << "," << y;
    const wxImage opaque = Draw(20, 20, [](wxDC& dc) { DrawDottedFrame(dc, wxRect(2, 2, 10, 8), *wxRED, false, *wxBLUE); });
    EXPECT_EQ(opaque.GetBlue(3, 2), 255);
}

// Every pixel of frames at odd and even corners, thin ones included, and drawn twice (the second
// from kept bitmaps): dots where x + y is even, gaps in the background colour unless transparent
// (where callers pass no background colour at all), nothing else touched.
TEST(Drawing, DottedFramePixelsAtAnyCornerAndSize) {
    // Dot, gap and background all differ, so a wrong pixel cannot pass for another kind.
    const wxColour dot(200, 10, 10), gap(10, 10, 200);
    // Includes a single column, a single row and a 2 by 2 frame with no inside; the largest leaves
    // column 23 and row 17 free to show overdrawing.
    const wxRect rects[] = {{2, 2, 10, 8}, {3, 2, 9, 7}, {1, 4, 1, 6}, {4, 1, 7, 1}, {5, 5, 2, 2}, {0, 0, 23, 17}};
    for (const wxRect& rect : rects)
        for (bool transparent : {true, false}) {
            wxImage image;
            for (int pass = 0; pass < 2; ++pass)
                image = Draw(24, 18, [&](wxDC& dc) {
                    DrawDottedFrame(dc, rect, dot, transparent, transparent ? wxColour() : gap);
                });
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 24; ++x) {
                    // Contains is needed because the edge tests alone also match pixels beyond the
                    // frame's ends. At width 1, x and GetRight() are equal, so the whole column
                    // counts as frame.
                    const bool frame = rect.Contains(x, y) && (x == rect.x || x == rect.GetRight() || y == rect.y ||
                                                               y == rect.GetBottom());
                    wxColour want(240, 240, 240);
                    // Parity follows the bitmap's coordinates, not the frame's corner: the frame
                    // at 3,2 begins with a gap (sum 5) and has its first dot at 4,2.
                    if (frame && (x + y) % 2 == 0) want = dot;
                    else if (frame && !transparent) want = gap;
                    ASSERT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), want)
                        << x << "," << y << " in " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
                        << (transparent ? " transparent" : "");
                }
        }
}

TEST(Drawing, Gallery) {
    // The columns differ in the last flag, which mirrors the gradient, and the rows in the flag
    // before it. Only the top left and bottom right gradients get a frame, two pixels outside
    // them.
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

}  // namespace
}  // namespace GalleryTest_cpp
