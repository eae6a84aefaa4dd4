// The owner-drawn slider in a test dialog: the left button jumps and drags with posted scrolls,
// the right button drags out a selection, the wheel and the middle button do nothing, vertical
// sliders take the horizontal coordinate; its colour rules; and the editor's three sliders
// under a light and a dark theme.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "ModalTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "SoundEditorUI/MyMacSliderCtrl.h"

namespace SliderTest_cpp {
namespace {

using testing_frame::PumpUntil;

// One scroll event as the dialog received it: the TB_ code travels in the event's int, the
// position in its extra long.
struct Posted {
    int code;
    long position;
};

// Hosts three sliders, 100 wide with the range 0 to 49, so a pointer at x stands for x * 49 / 100.
// The tests' expected positions all rest on these two numbers.
class SliderDialog : public wxDialog {
public:
    SliderDialog() : wxDialog(nullptr, wxID_ANY, "Sliders") {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        horizontal = new CMyMacSliderCtrl(this, 1, TBS_BOTTOM, wxDefaultPosition, wxSize(100, 32));
        vertical = new CMyMacSliderCtrl(this, 2, TBS_VERT, wxDefaultPosition, wxSize(100, 120));
        both = new CMyMacSliderCtrl(this, 3, TBS_BOTH, wxDefaultPosition, wxSize(100, 32));
        for (CMyMacSliderCtrl* slider : {horizontal, vertical, both}) {
            slider->SetRange(0, 49);
            slider->SetTicFreq(5);
            sizer->Add(slider, 0, wxALL, 4);
        }
        SetSizerAndFit(sizer);
        // Scrolls of all three sliders land in one list that does not tell the sender, so a test
        // clears it or uses one slider at a time.
        Bind(EVT_MAC_SLIDER_SCROLL, [this](wxCommandEvent& e) { scrolls.push_back({e.GetInt(), e.GetExtraLong()}); });
        Bind(EVT_MAC_SLIDER_SELECTION, [this](wxCommandEvent&) { ++selections; });
    }
    CMyMacSliderCtrl* horizontal;
    CMyMacSliderCtrl* vertical;
    CMyMacSliderCtrl* both;
    std::vector<Posted> scrolls;
    int selections = 0;
};

// Hands the event straight to the slider, so its position and selection can be read on return,
// while the posted notifications need the event loop to run first. Coordinates outside the window
// are allowed, as in a drag that leaves it.
void Mouse(CMyMacSliderCtrl* slider, wxEventType type, int x, int y = 10) {
    wxMouseEvent event(type);
    event.SetEventObject(slider);
    event.SetId(slider->GetId());
    event.m_x = x;
    event.m_y = y;
    if (type == wxEVT_MOUSEWHEEL) {
        event.m_wheelRotation = 120;
        event.m_wheelDelta = 120;
        event.m_linesPerAction = 3;
    }
    slider->GetEventHandler()->ProcessEvent(event);
}

// Runs `steps` inside the dialog's modal loop. A failed ASSERT in `steps` returns from that lambda
// only, so EndModal is still reached and ShowModal does not hang.
template <class Steps>
void RunSliders(Steps steps) {
    SliderDialog dialog;
    auto waiting = WhenModal<SliderDialog>([&](SliderDialog& shown) {
        steps(shown);
        shown.EndModal(wxID_OK);
    });
    dialog.ShowModal();
    *waiting = false;
    // The helper's timer goes with the calls still queued.
    EXPECT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
}

TEST(MacSlider, TheLeftButtonJumpsToThePointerAndPostsTrackThenPosition) {
    RunSliders([](SliderDialog& d) {
        ASSERT_EQ(d.horizontal->GetClientSize().x, 100);
        // Positions are cut, not rounded: 30 gives 14.7 and so 14, 59 gives 28.91 and so 28.
        // Pointers beyond either end, 150 and -20, are held to 49 and 0.
        struct Case {
            int x, position;
        } cases[] = {{30, 14}, {0, 0}, {59, 28}, {99, 48}, {150, 49}, {-20, 0}};
        for (const Case& c : cases) {
            d.scrolls.clear();
            Mouse(d.horizontal, wxEVT_LEFT_DOWN, c.x);
            Mouse(d.horizontal, wxEVT_LEFT_UP, c.x);
            EXPECT_TRUE(PumpUntil([&] { return d.scrolls.size() >= 3; })) << c.x;
            // Exactly three, and fatal otherwise, because the next lines index the list.
            ASSERT_EQ(d.scrolls.size(), 3u) << c.x;
            EXPECT_EQ(d.scrolls[0].code, TB_THUMBTRACK);
            EXPECT_EQ(d.scrolls[1].code, TB_THUMBTRACK);
            EXPECT_EQ(d.scrolls[2].code, TB_THUMBPOSITION);
            for (const Posted& p : d.scrolls) EXPECT_EQ(p.position, c.position) << c.x;
            EXPECT_EQ(d.horizontal->GetPos(), c.position);
        }
        // A drag follows the pointer and the thumb is drawn pressed meanwhile.
        Mouse(d.horizontal, wxEVT_LEFT_DOWN, 10);
        EXPECT_TRUE(d.horizontal->IsThumbPressed());
        Mouse(d.horizontal, wxEVT_MOTION, 80);
        // 80 * 49 / 100 is 39.2; the position has already moved before the button is released.
        EXPECT_EQ(d.horizontal->GetPos(), 39);
        Mouse(d.horizontal, wxEVT_LEFT_UP, 80);
        EXPECT_FALSE(d.horizontal->IsThumbPressed());
    });
}

TEST(MacSlider, TheRightButtonDragsOutASelectionAndTheWheelChangesNothing) {
    RunSliders([](SliderDialog& d) {
        Mouse(d.horizontal, wxEVT_RIGHT_DOWN, 20);
        Mouse(d.horizontal, wxEVT_MOTION, 40);
        Mouse(d.horizontal, wxEVT_MOTION, 60);
        Mouse(d.horizontal, wxEVT_RIGHT_UP, 60);
        // The selection is announced by a posted event, hence the wait.
        EXPECT_TRUE(PumpUntil([&] { return d.selections == 1; }));
        EXPECT_EQ(d.horizontal->GetSelStart(), 9);   // 9.8 truncated
        EXPECT_EQ(d.horizontal->GetSelEnd(), 29);    // 29.4 rounded to whole
        EXPECT_TRUE(d.scrolls.empty());
        // Backwards, and a click without a move selects the one position.
        Mouse(d.horizontal, wxEVT_RIGHT_DOWN, 80);
        // The press is cut and the moving end is rounded: 80 gives 39.2 and so 39, 10 gives 4.9
        // and so 5. The ends are then put in order, start below end.
        Mouse(d.horizontal, wxEVT_MOTION, 10);
        Mouse(d.horizontal, wxEVT_RIGHT_UP, 10);
        EXPECT_EQ(d.horizontal->GetSelStart(), 5);
        EXPECT_EQ(d.horizontal->GetSelEnd(), 39);
        Mouse(d.horizontal, wxEVT_RIGHT_DOWN, 59);
        Mouse(d.horizontal, wxEVT_RIGHT_UP, 59);
        // With no move there is no rounding: 28.91 is cut to 28 and serves as both ends.
        EXPECT_EQ(d.horizontal->GetSelStart(), 28);
        EXPECT_EQ(d.horizontal->GetSelEnd(), 28);

        // A position that neither pointer below would give: a jump to 50 would make it 24, one to
        // 90 would make it 44.
        d.horizontal->SetPos(20);
        Mouse(d.horizontal, wxEVT_MOUSEWHEEL, 50);
        Mouse(d.horizontal, wxEVT_MIDDLE_DOWN, 90);
        EXPECT_TRUE(PumpUntil([] { return true; }));
        EXPECT_EQ(d.horizontal->GetPos(), 20);
        EXPECT_TRUE(d.scrolls.empty());

        // A vertical slider takes the horizontal coordinate only.
        Mouse(d.vertical, wxEVT_LEFT_DOWN, 30, 110);
        Mouse(d.vertical, wxEVT_LEFT_UP, 30, 5);
        // 30 of 100 gives 14 as on the horizontal slider; the heights 110 and 5, far apart, have
        // no say.
        EXPECT_EQ(d.vertical->GetPos(), 14);
    });
}

TEST(MacSlider, ColourRules) {
    // Each channel moves by the amount only if the result stays within 0 to 255; otherwise it
    // keeps its value rather than being clamped. So 204 lightens to 255 but 205 stays 205, and 50
    // darkened by 51 stays 50.
    struct Case {
        COLORREF color, lighter, darker;
    } cases[] = {
        {RGB(100, 220, 30), RGB(151, 220, 81), RGB(49, 169, 30)},
        {RGB(204, 205, 50), RGB(255, 205, 101), RGB(153, 154, 50)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMyMacSliderCtrl::Lighten(c.color, 51), c.lighter);
        EXPECT_EQ(CMyMacSliderCtrl::Darken(c.color, 51), c.darker);
    }
    EXPECT_EQ(CMyMacSliderCtrl::Midpoint(RGB(10, 200, 0), RGB(21, 100, 255)), RGB(15, 150, 127));
    // Half the difference is floored before it is added to the first colour: 21 - 6 is 15, where
    // cutting towards zero would give 16.
    EXPECT_EQ(CMyMacSliderCtrl::Midpoint(RGB(21, 0, 0), RGB(10, 0, 0)), RGB(15, 0, 0));  // -5.5 rounds down
    RunSliders([](SliderDialog& d) {
        d.horizontal->SetThumbColor(RGB(100, 220, 30));
        EXPECT_EQ(d.horizontal->LightColor(), RGB(151, 220, 81));
        EXPECT_EQ(d.horizontal->LighterColor(), RGB(202, 220, 132));
        EXPECT_EQ(d.horizontal->DarkColor(), RGB(49, 169, 30));
        // Two steps of 51, not one of 102: red goes from 100 to 49 and then stays, since 49 - 51
        // is below zero. A single step would have left it at 100.
        EXPECT_EQ(d.horizontal->DarkerColor(), RGB(49, 118, 30));
    });
}

TEST(MacSlider, ThePressedThumbIsDrawnDarker) {
    RunSliders([](SliderDialog& d) {
        d.horizontal->SetThumbColor(RGB(200, 200, 200));
        d.horizontal->SetPos(25);
        const wxRect thumb = d.horizontal->ThumbRect();
        // Reads the red of one pixel in the thumb's middle column from the screen itself; -1 for a
        // failed capture matches no expected colour, so the waits simply try again.
        auto centre = [&] {
            const wxRect screen(d.horizontal->ClientToScreen(thumb.GetTopLeft()), thumb.GetSize());
            wxImage shot = CaptureScreenArea(screen);
            return shot.IsOk() ? int(shot.GetRed(thumb.width / 2, 3)) : -1;
        };
        EXPECT_TRUE(PumpUntil([&] { return centre() == 200; })) << centre();
        // A press also jumps, and the cut can lose a position: 25 lies at 51.02, so pixel 51 gives
        // 24 and pixel 52 gives 25. The extra pixel leans to the right, to keep the thumb inside
        // the rectangle measured before the press.
        Mouse(d.horizontal, wxEVT_LEFT_DOWN, thumb.x + thumb.width / 2 + 1);
        EXPECT_TRUE(PumpUntil([&] {
            d.horizontal->Refresh();
            // 200 darkened by one step of 51.
            return centre() == 149;
        })) << centre();
        Mouse(d.horizontal, wxEVT_LEFT_UP, thumb.x + thumb.width / 2 + 1);
    });
}

TEST(MacSlider, ShotsLightAndDark) {
    RunSliders([](SliderDialog& d) {
        d.both->SetSelection(10, 30);
        d.horizontal->SetSelection(5, 20);
        d.horizontal->SetPos(12);
        d.vertical->Disable();
        for (const bool dark : {false, true}) {
            ::setenv("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita", 1);
            // GTK_THEME takes precedence over this property, but setting the property makes GTK
            // load the theme again and so read the variable's new value.
            g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
            wxImage shot;
            EXPECT_TRUE(PumpUntil([&] {
                d.Refresh();
                shot = CaptureScreenArea(d.GetScreenRect());
                if (!shot.IsOk()) return false;
                // The brightness near the dialog's corner tells whether the new theme has been
                // painted; the gap between the two limits keeps an in-between shade from passing
                // as either.
                const int grey = (shot.GetRed(2, 2) + shot.GetGreen(2, 2) + shot.GetBlue(2, 2)) / 3;
                return dark ? grey < 100 : grey > 160;
            }));
            // Pictures are kept only when the variable names a folder; the brightness check runs
            // regardless.
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"); dir && shot.IsOk())
                shot.SaveFile(std::string(dir) + "/MacSliders-" + (dark ? "dark" : "light") + ".png", wxBITMAP_TYPE_PNG);
        }
        ::setenv("GTK_THEME", "Adwaita", 1);
        // The variable and the setting belong to the whole process, so the light theme is put back
        // for whatever test runs next.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    });
}

}  // namespace
}  // namespace SliderTest_cpp
