/*
 * Draws a single control point on a small black bitmap and reads pixels back, so the handle's
 * colour and shape are checked without a window. Each case sets the two state flags and redraws
 * from scratch.
 */
#include "FoundationUI/CurveDrawing.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/app.h>
#include <wx/init.h>

namespace CurveDrawingTest_cpp {
namespace {
namespace {

wxImage Draw(ControlPoint point) {
    wxBitmap bitmap(20, 20, 24);
    {
        // The inner scope ends the DC, which releases the bitmap, before the pixels are converted;
        // a bitmap still selected into a DC should not be read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        DrawControlPoint(dc, point);
    }
    return bitmap.ConvertToImage();
}

TEST(CurveDrawing, OutlinesTheHandleInThePointsColour) {
    ControlPoint p(10, 10);  // square 7..13
    // Selected wins over hot: with both set the outline is blue, not yellow.
    struct Case {
        int hot, selected;
        unsigned char r, g, b;
    } cases[] = {{0, 0, 255, 255, 255}, {1, 0, 255, 255, 0}, {1, 1, 0, 0, 255}};
    for (const auto& c : cases) {
        p.hot = c.hot;
        p.selected = c.selected;
        wxImage image = Draw(p);
        for (auto [x, y] : {std::pair{7, 7}, std::pair{13, 7}, std::pair{12, 13}, std::pair{7, 10}}) {
            // The window system may smooth a one-pixel line a little.
            EXPECT_NEAR(image.GetRed(x, y), c.r, 40) << x << "," << y;
            EXPECT_NEAR(image.GetGreen(x, y), c.g, 40) << x << "," << y;
            EXPECT_NEAR(image.GetBlue(x, y), c.b, 40) << x << "," << y;
        }
        EXPECT_EQ(image.GetRed(10, 10), 0);  // outline only
        EXPECT_EQ(image.GetRed(5, 5), 0);
    }
}

}  // namespace
}  // namespace
}  // namespace CurveDrawingTest_cpp
