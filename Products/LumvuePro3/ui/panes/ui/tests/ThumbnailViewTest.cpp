// The thumbnail view control that components get: order, drawing with and without borders, the
// notifications to the parent and the release of removed items.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "PanesTesting.h"
#include "ViewerPanesUI/ThumbnailView.h"
#include "WindowTesting.h"

namespace ThumbnailViewTest_cpp {
namespace {
namespace {

// Drives the thumbnail control inside a 400 x 300 frame and checks its order, selection, object
// count, notifications and drawn pixels. Items point either to TIFFs written into the test
// directory or to paths under /nowhere, so a test decides whether there is an image to decode. The
// fixture collects the control's notifications in a vector, which is read only after Settle has
// let the event loop deliver them. Pixel tests draw a single item into a bitmap and do not depend
// on the screen.
DirEntryRefCountPtr Item(const fs::path& path, const std::wstring& name) {
    FindData data;
    data.name = name;
    return DirEntryRefCountPtr(new CDirEntry(win::Utf8ToWide(path.string()), data));
}

// Exposes one item's drawing into a bitmap.
class DrawableView : public CThumbnailViewCtrl {
public:
    using CThumbnailViewCtrl::CThumbnailViewCtrl;
    // The item is painted at the origin of a bitmap of one cell, so image coordinates are cell
    // coordinates and can be compared with Cell() directly.
    wxImage Draw(int item, bool selected) {
        const wxSize cell = GetCellSize();
        wxBitmap bitmap(cell.x, cell.y, 24);
        wxMemoryDC dc(bitmap);
        // White is the mark for "nothing painted here": a frame or label that DrawItem leaves out
        // shows up as white in the result.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawItem(dc, wxRect(cell), item, selected, false);
        // The bitmap has to leave the DC before it is converted, since a bitmap still selected
        // into a DC must not be used elsewhere.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    wxRect Cell() const { return ThumbnailCell(wxRect(GetCellSize())); }
};

wxColour At(const wxImage& image, const wxPoint& p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

class ThumbnailView : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "component", wxPoint(0, 0), wxSize(400, 300));
        // The handler copies the fields, because the event itself does not outlive the call.
        frame->Bind(EVT_THUMBNAIL_VIEW, [this](CThumbnailViewEvent& e) {
            events.push_back({e.GetId(), e.GetItem(), e.GetScreenPoint()});
        });
        view = new DrawableView(frame);
        frame->Show();
        view->Show();
        Settle(3);
    }
    // The frame owns the view, so nothing is deleted by hand. Destroying a frame is deferred, and
    // Settle gives it the time to finish before the next test.
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    fs::path Picture(const std::string& name, int width, int height) {
        const fs::path path = kEnv->dir / name;
        WritePage(path, width, height, 200);
        return path;
    }

    struct Posted {
        int message, item;
        wxPoint point;
    };
    wxFrame* frame = nullptr;
    DrawableView* view = nullptr;
    std::vector<Posted> events;
};

TEST_F(ThumbnailView, ItemsShowNewestFirstAndGiveTheSelection) {
    // Each item goes in front of the earlier ones: adding a, b, c gives c at 0, b at 1 and a at 2.
    for (const char* name : {"a", "b", "c"}) view->AddItem(Item(Picture(std::string(name) + ".tif", 40, 30), win::Utf8ToWide(name)));
    ASSERT_EQ(view->GetItemCount(), 3);
    EXPECT_EQ(view->GetListObject(0)->item->GetName(), L"c");
    EXPECT_EQ(view->GetListObject(2)->item->GetName(), L"a");
    // Decoded at its own size (it fits 85 x 80) on the caller's thread.
    ASSERT_FALSE(view->GetListObject(0)->image.IsNull());
    EXPECT_EQ(view->GetListObject(0)->image->GetWidth(), 40);

    DirEntryRefCountPtr first;
    EXPECT_EQ(view->GetSelectedItem(first), 0);
    EXPECT_FALSE(first);
    view->SelectItem(1, true);
    view->SelectItem(2, true);
    // Items 1 and 2 are b and a. The result is the number selected, and the handle receives the
    // one with the lowest index, b.
    EXPECT_EQ(view->GetSelectedItem(first), 2);
    EXPECT_EQ(first->GetName(), L"b");
    // RemoveItem only drops the caller's reference.
    view->RemoveItem(Item("/nowhere", L"x"));
    EXPECT_EQ(view->GetItemCount(), 3);
}

TEST_F(ThumbnailView, RemovingTheSelectionFreesItsObjects) {
    // The count is kept for the whole class, not per view, so the test compares with the value it
    // started from.
    const int before = CThumbnailViewCtrl::LiveListObjects();
    for (const char* name : {"a", "b", "c"}) view->AddItem(Item("/nowhere/" + std::string(name), win::Utf8ToWide(name)));
    EXPECT_EQ(CThumbnailViewCtrl::LiveListObjects(), before + 3);
    view->RemoveSelectedItems();  // nothing selected: nothing removed, the layout is rebuilt
    EXPECT_EQ(view->GetItemCount(), 3);
    EXPECT_EQ(view->GetCellSize(), wxSize(85 + 2, view->GetCellSize().y));
    view->SelectItem(0, true);
    view->SelectItem(2, true);
    view->RemoveSelectedItems();
    EXPECT_EQ(CThumbnailViewCtrl::LiveListObjects(), before + 1);
    ASSERT_EQ(view->GetItemCount(), 1);
    EXPECT_EQ(view->GetListObject(0)->item->GetName(), L"b");
    // The count is read with no Settle in between, so Release has to free the last object before
    // it returns.
    view->Release();
    view = nullptr;
    EXPECT_EQ(CThumbnailViewCtrl::LiveListObjects(), before);
}

TEST_F(ThumbnailView, ClickOutsideEveryItemPostsMinusOne) {
    view->AddItem(Item("/nowhere/a", L"a"));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(wxPoint(300, 250));
    view->GetEventHandler()->ProcessEvent(click);
    wxMouseEvent onItem(wxEVT_LEFT_DOWN);
    onItem.SetPosition(wxPoint(10, 10));
    view->GetEventHandler()->ProcessEvent(onItem);
    Settle(3);
    // The hit also posts selection news after its click, so the total is only bounded from below.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].message, kThumbViewClick);
    EXPECT_EQ(events[0].item, -1);
    EXPECT_EQ(events[0].point, wxPoint(-1, -1));
    EXPECT_EQ(events[1].message, kThumbViewClick);
    EXPECT_EQ(events[1].item, 0);
    EXPECT_EQ(events[1].point, view->ClientToScreen(wxPoint(10, 10)));
    // The click selected and focused the item.
    EXPECT_EQ(events.back().message, kThumbViewSelected);
}

TEST_F(ThumbnailView, BorderZeroDrawsNoFramesButImagesAndLabels) {
    // A width of 170 halves to 85 and the height to 40. In an area 80 high that leaves 20 rows
    // above the image, so a probe 2 pixels in misses it.
    view->AddItem(Item(Picture("big.tif", 170, 80), L"big"));
    const wxRect cell = view->Cell();
    const wxColour frame = UiColour(view->GetFrameColor()), label = UiColour(view->GetLabelColor());
    wxImage withBorder = view->Draw(0, false);
    EXPECT_EQ(At(withBorder, cell.GetTopLeft() + wxPoint(2, 2)), frame);
    view->SetBorder(0);
    wxImage plain = view->Draw(0, false);
    // No frame fill: above the shrunk image (85 x 40, centred) the cell keeps the page's white.
    EXPECT_EQ(At(plain, cell.GetTopLeft() + wxPoint(2, 2)), *wxWHITE);
    // The image is drawn: its red channel carries the page's shade.
    EXPECT_NEAR(At(plain, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)).Red(), 200, 2);
    // The label strip is filled.
    EXPECT_EQ(At(plain, wxPoint(cell.x + 1, cell.GetBottom() + 3)), label);
}

TEST_F(ThumbnailView, NoImageAndNoNameDrawsAPlainFrameSelectedOrNot) {
    view->AddItem(Item("/nowhere/empty", L""));
    const wxRect cell = view->Cell();
    const wxColour frame = UiColour(view->GetFrameColor());
    for (bool selected : {false, true}) {
        const wxImage drawn = view->Draw(0, selected);
        EXPECT_EQ(At(drawn, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)), frame) << selected;
        EXPECT_EQ(At(drawn, wxPoint(cell.x + 1, cell.GetBottom() + 3)), *wxWHITE) << selected;  // no label
    }
}

}  // namespace
}  // namespace
}  // namespace ThumbnailViewTest_cpp
