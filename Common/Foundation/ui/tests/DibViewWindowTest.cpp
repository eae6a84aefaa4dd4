#include "FoundationUI/DibViewWindow.h"

#include <gtest/gtest.h>
#include <vector>
#include <wx/frame.h>

namespace DibViewWindowTest_cpp {
namespace {
namespace {

TEST(DibViewWindow, FitsInsideARectangle) {
    EXPECT_EQ(FitDibViewRect(100, 50, RECT{0, 0, 200, 200}), wxRect(48, 73, 104, 54));
    // Larger than the rectangle: squeezed in each direction on its own.
    EXPECT_EQ(FitDibViewRect(500, 50, RECT{10, 10, 110, 210}), wxRect(8, 83, 104, 54));
}

TEST(DibViewWindow, PackedBitmapsAreCheckedAndShown) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "dib");
    auto* view = new DibViewWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    EXPECT_FALSE(view->HasDib());
    EXPECT_EQ(view->FitToRect(nullptr), 0);
    RECT area{0, 0, 100, 100};
    EXPECT_EQ(view->FitToRect(&area), 0);

    // 2 x 2, 8 bits, two colours used: header + 2 entries + 2 rows of 4 bytes.
    std::vector<uint8_t> block(40 + 8 + 8, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    h->biSize = 40;
    h->biWidth = 2;
    h->biHeight = 2;  // bottom-up
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biClrUsed = 2;
    auto* table = reinterpret_cast<RGBQUAD*>(block.data() + 40);
    table[1] = RGBQUAD{0, 0, 255, 0};  // red
    block[48] = 1;                     // bottom row, first pixel
    EXPECT_EQ(DibColorTableBytes(*h), 8u);

    EXPECT_EQ(view->ShowPackedDib(block.data(), block.size() - 1), 0);  // one byte short
    EXPECT_FALSE(view->HasDib());
    ASSERT_EQ(view->ShowPackedDib(block.data(), block.size()), 1);
    wxImage image = view->ToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetRed(0, 1), 255);
    EXPECT_EQ(image.GetRed(0, 0), 0);
    EXPECT_EQ(view->FitToRect(&area), 1);
    EXPECT_EQ(view->GetSize(), wxSize(6, 6));

    // A header that claims more than the block holds.
    h->biHeight = 1000;
    EXPECT_EQ(view->ShowPackedDib(block.data(), block.size()), 0);
    frame->Destroy();
}

}  // namespace
}  // namespace
}  // namespace DibViewWindowTest_cpp
