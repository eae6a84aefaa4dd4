// Grouping and icon push buttons: what a press tells whom, the glyph as painted, Enter on a
// focused button.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/SmallButtons.h"

#include "Controls/LabelLayout.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/rawbmp.h>

#include <vector>

namespace SmallButtonsTest_cpp {
namespace {
namespace {

// Sends a left press and release straight to the window's handler, without moving the real
// pointer. Both are at (4, 4), so the release falls on the same spot as the press.
void Press(wxWindow* window) {
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    event.SetPosition({4, 4});
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition({4, 4});
    up.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(up);
}

}  // namespace

TEST(GroupingButton, PressesTellTheTargetOrTheParent) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grouping");
    frame->Show();  // a press captures the mouse
    auto* parent = new wxPanel(frame);
    auto* target = new wxPanel(frame);
    // Two separate lists show not only which message was sent but also that the other window did
    // not receive it.
    std::vector<int> toParent, toTarget;
    parent->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { toParent.push_back(e.Message()); });
    target->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { toTarget.push_back(e.Message()); });
    for (int kind = 1; kind <= 3; ++kind) {
        auto* button = new CGroupingButton(target);
        ASSERT_TRUE(button->Create(parent, 100 + kind, kind, wxPoint(20 * kind, 0)));
        Press(button);
    }
    // All three buttons are given the same target, yet the next message arrives at the parent; the
    // previous and contents messages go to the target alone.
    EXPECT_EQ(toTarget, (std::vector<int>{CGroupingButton::PreviousMessage, CGroupingButton::ContentsMessage}));
    EXPECT_EQ(toParent, (std::vector<int>{CGroupingButton::NextMessage}));
    frame->Destroy();
    // With true, wxWidgets returns quietly if a yield is already running instead of complaining
    // about the nested call.
    wxTheApp->Yield(true);
}

TEST(GroupingButton, GlyphIsPaintedInTheActiveOrGreyColour) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "grouping");
    for (int kind : {1, 3}) {
        auto* button = new CGroupingButton;
        ASSERT_TRUE(button->Create(frame, wxID_ANY, kind, wxPoint(0, 0), wxSize(16, 16)));
        button->SetColors(RGB(100, 100, 100), RGB(230, 230, 230), RGB(0, 0, 200), RGB(200, 200, 255), RGB(255, 0, 0),
                          RGB(0, 255, 0));
        for (bool active : {false, true}) {
            button->SetActive(active);
            wxBitmap bitmap(16, 16, 24);
            {
                // The inner block ends the DC before the bitmap is converted, since the bitmap
                // must not be selected while it is read.
                wxMemoryDC dc(bitmap);
                button->Render(dc);
            }
            const wxImage image = bitmap.ConvertToImage();
            // Pure red and pure green appear only as the last two colours passed to SetColors, so
            // a pixel of either colour can only come from the glyph.
            const wxColour glyph = active ? wxColour(255, 0, 0) : wxColour(0, 255, 0);
            int count = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    count += wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == glyph;
            // The count fixes how many pixels the glyph has, and the loop after it fixes where
            // they lie around the centre (8, 8). Together they catch both stray and missing
            // pixels.
            EXPECT_EQ(count, 32) << kind << active;
            for (const POINT& p : GroupingGlyphPixels(kind, 8, 8))
                EXPECT_EQ(wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y)), glyph);
        }
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(SXButton, EnterOnTheFocusedButtonClicksEvenRepeated) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sx");
    auto* button = new CSXButton;
    ASSERT_TRUE(button->Create(frame, 7, "Run", wxPoint(0, 0), wxSize(80, 24)));
    int clicks = 0;
    // A button's click is a command event, which wxWidgets passes up to the parents, so the frame
    // can count it.
    frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    for (int i = 0; i < 3; ++i) {  // an auto-repeated key sends key-downs only
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(button->SetDefault(true));
    EXPECT_TRUE(button->SetDefault(false));
    // The setter answers with 4, not with the 6 it was just given.
    EXPECT_EQ(button->SetImageMargin(6), 4);
    EXPECT_EQ(button->SetTextPos({3, -1}), (POINT{-1, -1}));
    EXPECT_FALSE(button->SetImage(wxBitmap()));
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace
}  // namespace SmallButtonsTest_cpp
