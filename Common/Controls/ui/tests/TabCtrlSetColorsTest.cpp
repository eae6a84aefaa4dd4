// The coloured tab strip: selection bookkeeping, hit tests and the item colours as painted.
#include "ControlsUI/TabCtrlSetColors.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

TEST(TabCtrlSetColors, ItemsKeepTheirColourAndTheSelectionFollows) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tabs");
    auto* tabs = new CTabCtrlSetColors(frame, 9, wxPoint(0, 0), wxSize(300, 24));
    EXPECT_EQ(tabs->GetCurSel(), -1);
    EXPECT_EQ(tabs->InsertItem(0, "Saturation", -1, RGB(200, 0, 0)), 0);
    EXPECT_EQ(tabs->InsertItem(5, "Hue", -1, RGB(0, 0, 200)), 1);  // clamped to the end
    // Inserting at 1 pushes Hue to index 2, so the order is now Saturation, Brightness, Hue. The
    // first tab inserted stays selected.
    EXPECT_EQ(tabs->InsertItem(1, "Brightness", -1, RGB(0, 150, 0)), 1);
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(tabs->GetItemColor(2), RGB(0, 0, 200));
    // The call returns the selection it replaces. An index out of range returns -1 and leaves the
    // selection alone.
    EXPECT_EQ(tabs->SetCurSel(2), 0);
    EXPECT_EQ(tabs->SetCurSel(7), -1);
    EXPECT_EQ(tabs->GetCurSel(), 2);
    EXPECT_TRUE(tabs->DeleteItem(0));
    EXPECT_EQ(tabs->GetCurSel(), 1);  // still "Hue"

    int changedTo = -1, changedFrom = -1;
    // Bound only now, so the selections made from code above cannot be what fills these two
    // values.
    frame->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent& e) {
        changedTo = e.GetSelection();
        changedFrom = e.GetOldSelection();
    });
    const wxRect first = tabs->GetItemRect(0);
    EXPECT_EQ(tabs->HitTest(first.GetTopLeft() + wxPoint(2, 2)), 0);
    // A point to the right of the last tab belongs to no item.
    EXPECT_EQ(tabs->HitTest({299, 2}), -1);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(first.GetTopLeft() + wxPoint(2, 5));
    tabs->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(changedTo, 0);
    EXPECT_EQ(changedFrom, 1);

    // The text of each tab is painted in its own colour.
    wxBitmap bitmap(300, 24, 24);
    {
        wxMemoryDC dc(bitmap);
        tabs->Render(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        const wxRect tab = tabs->GetItemRect(i);
        // The item colour has red in its lowest byte, the same layout wxColour expects from an
        // unsigned long.
        const wxColour colour(static_cast<unsigned long>(tabs->GetItemColor(i)));
        bool found = false;
        // One pixel of the exact colour is enough, because smoothed glyph edges are blends with
        // the background.
        for (int y = tab.y; y < tab.GetBottom() && !found; ++y)
            for (int x = tab.x; x < tab.GetRight() && !found; ++x)
                found = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == colour;
        EXPECT_TRUE(found) << i;
    }
    tabs->DeleteAllItems();
    EXPECT_EQ(tabs->GetCurSel(), -1);
    frame->Destroy();
    wxTheApp->Yield(true);
}
