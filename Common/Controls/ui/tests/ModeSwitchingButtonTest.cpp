// The owner-drawn button's input and the mode bar button's drawing.
#include "ControlsUI/ModeSwitchingButton.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "ReferenceImage.h"

namespace ModeSwitchingButtonTest_cpp {
namespace {
namespace {

// Each test gets its own frame, panel and button. Input goes straight into the button through
// ProcessWindowEvent, so a test needs no real pointer or keyboard and can check the button's state
// as soon as Send or Key returns.
class ModeButton : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "modes", wxPoint(0, 0), wxSize(300, 120));
        panel_ = new wxPanel(frame_);
        button_ = new CModeSwitchingButton;
        ASSERT_TRUE(button_->Create(panel_, 7, "&Browse", wxPoint(10, 10), wxSize(90, 30)));
        // Adds 1 for a click carrying the id given to Create and 0 for another id, so an event
        // sent with the wrong id shows up as a missing click.
        button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { clicks_ += e.GetId() == 7; });
    }
    void TearDown() override {
        // Destroying the frame takes the panel and button with it. A top-level window is only
        // queued for deletion, so the yield gives the event loop a turn before the next test
        // builds its own frame.
        frame_->Destroy();
        wxTheApp->Yield(true);
    }

    // Calls DrawItem directly with the caller's state flags instead of the button's ItemState, so
    // a pressed picture needs no press. Selection and hover still come from the button. The inner
    // scope ends the DC, which releases the bitmap before it is converted.
    wxImage Draw(unsigned state) {
        wxBitmap bitmap(90, 30, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            button_->DrawItem(dc, wxRect(0, 0, 90, 30), state);
        }
        return bitmap.ConvertToImage();
    }

    // `leftDown` is the held button as a motion event reports it; it tells a drag from a plain
    // hover.
    void Send(wxEventType type, int x, int y, bool leftDown = false) {
        wxMouseEvent event(type);
        event.SetEventObject(button_);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = leftDown;
        button_->ProcessWindowEvent(event);
    }

    void Key(wxEventType type, int code) {
        wxKeyEvent event(type);
        event.SetEventObject(button_);
        event.m_keyCode = code;
        button_->ProcessWindowEvent(event);
    }

    // The sizes are compared first because std::equal reads as many bytes from b as a has: 90 * 30
    // * 3 = 8100 for the pictures drawn here.
    static bool Same(const wxImage& a, const wxImage& b) {
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    CModeSwitchingButton* button_ = nullptr;
    int clicks_ = 0;
};

// Twelve distinct colours: grey background, green and red glows, blue bands, white text.
constexpr std::array<uint32_t, CModeSwitchingButton::ColourCount> kScheme = {
    0xFF404040, 0xFF00FF00, 0xFFFF0000, 0xFF102060, 0xFF2040A0, 0xFF3050B0, 0xFF4060C0,
    0xFF7080A0, 0xFF8090B0, 0xFF6070A0, 0xFF506090, 0xFFFFFFFF};

}  // namespace

TEST_F(ModeButton, NewButtonIsOpaqueBlack) {
    const wxImage image = Draw(0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_TRUE(image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0) << x << "," << y;
    EXPECT_EQ(button_->EdgeWidth(), 1);
}

TEST_F(ModeButton, PressedIgnoresSelectionAndHover) {
    button_->SetColors(kScheme);
    button_->SetHorizontalPadding(18);
    // The glow samples below depend on this width of 4: x = 1 and x = 2 lie within the edge, x = 8
    // and x = 20 beyond it.
    EXPECT_EQ(button_->EdgeWidth(), 4);
    Send(wxEVT_MOTION, 20, 10);
    ASSERT_TRUE(button_->IsHovered());
    // ODS_SELECTED is the owner-draw flag for a pressed button, whereas SetSelected marks the
    // chosen mode. The two pictures differ in the second alone.
    const wxImage unselected = Draw(ODS_SELECTED);
    button_->SetSelected(1);
    const wxImage selected = Draw(ODS_SELECTED);
    EXPECT_TRUE(Same(selected, unselected));
    EXPECT_EQ(selected.GetGreen(2, 15), selected.GetGreen(20, 15) ) << "no glow on a pressed button";

    // Not pressed, the selected button glows green at its inner edge and fades inward.
    const wxImage glowing = Draw(0);
    EXPECT_GT(glowing.GetGreen(1, 15), 200);
    EXPECT_LT(glowing.GetGreen(8, 15), 150);
    // Selected, not pressed: top band 6 -> 5, bottom band 4 -> 7 (inside the glow's width of 4).
    EXPECT_NEAR(glowing.GetRed(45, 6), 0x3C, 6);
    // Red is 0x20 in colour 4 and 0x70 in colour 7, so a value near 0x50 lies partway down the
    // band.
    EXPECT_NEAR(glowing.GetRed(45, 23), 0x50, 10);
    button_->SetSelected(0);
    const wxImage plain = Draw(0);
    EXPECT_GT(plain.GetRed(1, 15), 200);  // the unselected glow
    // 0x74 lies between the reds 0x70 and 0x80 of colours 7 and 8, well away from the 0x3C of the
    // selected button at the same pixel.
    EXPECT_NEAR(plain.GetRed(45, 6), 0x74, 6);

    // The mnemonic is underlined: a white row under the "B" only.
    Send(wxEVT_LEAVE_WINDOW, 200, 200);
    EXPECT_FALSE(button_->IsHovered());
    EXPECT_TRUE(MatchesReference(Draw(0), "mode-button"));
}

TEST_F(ModeButton, NoHoverStartsDuringADrag) {
    // The same motion without the held button starts a hover in the test above.
    Send(wxEVT_MOTION, 20, 10, true);
    EXPECT_FALSE(button_->IsHovered());
}

TEST_F(ModeButton, ClicksFromMouseSpaceEnterAndTheDefaultItem) {
    // The window has to be on screen before the text control further down can take the focus.
    frame_->Show();
    wxTheApp->Yield(true);
    Send(wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_TRUE(button_->IsPressed());
    Send(wxEVT_MOTION, 200, 5, true);  // dragged off: released outside, no click
    EXPECT_FALSE(button_->IsPressed());
    // The motion has already ended the press, so this release finds nothing to complete.
    Send(wxEVT_LEFT_UP, 200, 5);
    EXPECT_EQ(clicks_, 0);
    Send(wxEVT_LEFT_DOWN, 5, 5);
    Send(wxEVT_LEFT_UP, 6, 6);
    EXPECT_EQ(clicks_, 1);

    // Space acts like the mouse, pressing on key down and clicking on key up, while Return below
    // clicks on key down.
    Key(wxEVT_KEY_DOWN, WXK_SPACE);
    EXPECT_TRUE(button_->IsPressed());
    EXPECT_TRUE(button_->ItemState() & ODS_SELECTED);
    Key(wxEVT_KEY_UP, WXK_SPACE);
    EXPECT_EQ(clicks_, 2);
    Key(wxEVT_KEY_DOWN, WXK_RETURN);
    EXPECT_EQ(clicks_, 3);

    // Enter elsewhere in the window clicks the default item.
    auto* other = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(150, 10), wxSize(60, -1));
    other->SetFocus();
    wxTheApp->Yield(true);
    ASSERT_EQ(wxWindow::FindFocus(), other);
    button_->SetDefault();
    EXPECT_TRUE(button_->IsDefault());
    EXPECT_TRUE(button_->ItemState() & ODS_DEFAULT);
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(other);
    // The key goes to the frame with the text control as its source, so the button can only be
    // reached as the default item.
    frame_->ProcessWindowEvent(enter);
    EXPECT_EQ(clicks_, 4);

    button_->Disable();
    EXPECT_TRUE(button_->ItemState() & ODS_DISABLED);
    // The event bypasses the platform's own input handling, so a disabled button has to turn the
    // press down itself.
    Send(wxEVT_LEFT_DOWN, 5, 5);
    EXPECT_FALSE(button_->IsPressed());
}

TEST_F(ModeButton, IdealRectIsTheTextAndThePadding) {
    LOGFONTW font;
    // A negative height asks for the character height, here 14 pixels, rather than the cell
    // height.
    font.lfHeight = -14;
    font.lfWeight = 700;
    std::wcscpy(font.lfFaceName, L"DejaVu Sans");
    button_->SetFont(font);
    EXPECT_NEAR(button_->GetFont().GetPixelSize().y, 14, 1);
    EXPECT_EQ(button_->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    button_->SetHorizontalPadding(10);
    button_->SetVerticalPadding(3);
    const RECT ideal = button_->GetIdealRect();
    const RECT wider = [&] {
        button_->SetHorizontalPadding(20);
        return button_->GetIdealRect();
    }();
    // The padding applies on both sides: going from 10 to 20 adds 2 * 10 = 20 to the width.
    EXPECT_EQ(wider.right - ideal.right, 20);
    EXPECT_GT(ideal.right, 20 + 40);  // "Browse" in 14 px bold
    // The two vertical paddings of 3 make 6, which leaves at least 12 for the text.
    EXPECT_GE(ideal.bottom, 12 + 6);
    EXPECT_EQ(ideal.left, 0);
}

}  // namespace
}  // namespace ModeSwitchingButtonTest_cpp
