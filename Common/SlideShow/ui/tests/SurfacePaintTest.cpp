// A surface painted straight from its memory lands as its bitmap does: top rows at the top for a
// top-down and a bottom-up surface, and a 24-bit picture through the bitmap.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "ImageLib/DIBManager.h"
#include "SlideFixtures.h"
#include "SlideShowUI/OldSlideItemDrawing.h"

namespace SurfacePaintTest_cpp {
namespace {

constexpr int kW = 40, kH = 30;
constexpr COLORREF kTop = RGB(200, 30, 40), kBottom = RGB(20, 60, 220);

TEST(SurfacePaintTest, RowsLandWhereTheBitmapPutsThem) {
    if (!wxTheApp) GTEST_SKIP() << "no toolkit";
    struct Row {
        const char* name;
        int height, bits;  // a negative height is top-down
    };
    const Row rows[] = {{"32-bit top-down", -kH, 32}, {"32-bit bottom-up", kH, 32}, {"24-bit", -kH, 24}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDIBPtr surface = GetDIBManager()->CreateDIB(kW, row.height, row.bits);
        ASSERT_FALSE(surface.IsNull());
        // Blue, green, red (and the unused byte) of each pixel, rows counted from the top.
        const int bytes = row.bits / 8;
        for (int y = 0; y < kH; ++y) {
            uint8_t* line = surface->GetScanLine(surface->MemoryRowOf(y));
            const COLORREF c = y < kH / 2 ? kTop : kBottom;
            for (int x = 0; x < kW; ++x) {
                line[x * bytes] = GetBValue(c);
                line[x * bytes + 1] = GetGValue(c);
                line[x * bytes + 2] = GetRValue(c);
            }
        }
        wxBitmap target(kW, kH, 24);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            PaintSurface(dc, *surface);
        }
        const wxImage painted = target.ConvertToImage();
        const wxImage expected = SurfaceToBitmap(*surface).ConvertToImage();
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{kW - 1, kH / 2 - 1}, std::pair{0, kH / 2}, std::pair{kW - 1, kH - 1}}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(painted.GetRed(x, y), expected.GetRed(x, y));
            EXPECT_EQ(painted.GetGreen(x, y), expected.GetGreen(x, y));
            EXPECT_EQ(painted.GetBlue(x, y), expected.GetBlue(x, y));
        }
        EXPECT_EQ(painted.GetRed(0, 0), 200);
        EXPECT_EQ(painted.GetBlue(0, kH - 1), 220);
    }
}

}  // namespace
}  // namespace SurfacePaintTest_cpp
