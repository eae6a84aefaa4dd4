// The flat widgets the filter pages and develop groups share: the spin button's hover (one repaint
// per half crossed, none inside a half, the hovered half's frame in both layouts and with the
// toolkit's look) and the popup of sliders' reports to its owner (1075 for every change, 1076 once
// whichever way it closes, its slider count held to 1..10, keys handed to the owner).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ReferenceImage.h"

namespace FlatWidgetsWindowTest_cpp {
namespace {
namespace {

// Counts the repaints the button asks for.
class CountingSpin : public CVykSpinButtonCtrl {
public:
    using CVykSpinButtonCtrl::CVykSpinButtonCtrl;
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override {
        ++refreshes;
        CVykSpinButtonCtrl::Refresh(erase, rect);
    }
    int refreshes = 0;
};

struct FlatWidgetsTest : ::testing::Test {
    void SetUp() override {
        ResetUiColorSchemeForTesting();
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "flat widgets", wxPoint(0, 0), wxSize(320, 240));
        panel = new wxPanel(frame);
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        ASSERT_TRUE(Pump([&] { return frame->IsShownOnScreen(); }));
        panel->SetSize(frame->GetClientSize());
        // The real pointer stays away, so that only the synthesized moves say where it is.
        wxUIActionSimulator().MouseMove(frame->GetScreenRect().GetBottomRight() + wxPoint(40, 40));
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            notices.push_back({e.Message(), e.First(), e.Second()});
        });
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        ResetUiColorSchemeForTesting();
    }
    static void Send(wxWindow* window, wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    struct Notice {
        int message;
        long first, second;
        bool operator==(const Notice&) const = default;
    };

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<Notice> notices;
};

TEST_F(FlatWidgetsTest, TheSpinButtonRepaintsOnlyWhenThePointerCrossesIntoAnotherHalf) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "side by side" : "stacked");
        int steps = 0, last = 0;
        auto* spin = new CountingSpin(panel, [&](int step) { ++steps, last = step; }, horizontal);
        spin->SetArrowsEnabled(true, true);
        const wxSize size = spin->GetSize();
        // A point in each half, and a second point in the first half.
        const wxPoint first = horizontal ? wxPoint(3, size.y / 2) : wxPoint(size.x / 2, 3);
        const wxPoint firstAgain = horizontal ? wxPoint(size.x / 2 - 2, 2) : wxPoint(2, size.y / 2 - 2);
        const wxPoint second = horizontal ? wxPoint(size.x - 3, size.y / 2) : wxPoint(size.x / 2, size.y - 3);
        struct Row {
            wxEventType type;
            wxPoint at;
            int hot, refreshes;
        };
        const Row rows[] = {
            {wxEVT_MOTION, first, 0, 1},       // entering: one repaint
            {wxEVT_MOTION, firstAgain, 0, 0},  // inside the same half: none
            {wxEVT_MOTION, second, 1, 1},      // across the middle: one
            {wxEVT_MOTION, second, 1, 0},
            {wxEVT_LEAVE_WINDOW, wxPoint(-5, -5), -1, 1},  // gone: one
            {wxEVT_LEAVE_WINDOW, wxPoint(-5, -5), -1, 0},
        };
        for (const Row& row : rows) {
            const int before = spin->refreshes;
            Send(spin, row.type, row.at);
            EXPECT_EQ(spin->GetHotHalf(), row.hot) << row.at.x << "," << row.at.y;
            EXPECT_EQ(spin->refreshes - before, row.refreshes) << row.at.x << "," << row.at.y;
        }
        // Across, the right half steps up; stacked, the upper one does.
        Send(spin, wxEVT_LEFT_DOWN, second);
        EXPECT_EQ(last, horizontal ? 1 : -1);
        Send(spin, wxEVT_LEFT_DOWN, first);
        EXPECT_EQ(last, horizontal ? -1 : 1);
        spin->SetArrowsEnabled(false, true);
        Send(spin, wxEVT_LEFT_DOWN, first);
        EXPECT_EQ(steps, 2) << "a disabled half does not step";
        spin->Destroy();
    }
}

// Hovered halves as the paint handler draws them: side by side (right half hovered), stacked
// (upper half hovered), and the toolkit's look in the same window, in both schemes.
TEST_F(FlatWidgetsTest, TheHoveredSpinButtonLooksAsRecorded) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        auto* page = new wxPanel(panel, wxID_ANY, wxPoint(0, 0), wxSize(120, 50));
        page->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
        auto* across = new CVykSpinButtonCtrl(page, [](int) {});
        across->SetSize(8, 8, CVykSpinButtonCtrl::kWidth, 20);
        auto* stacked = new CVykSpinButtonCtrl(page, [](int) {}, false);
        stacked->SetSize(52, 8, 16, 34);
        auto* system = new CVykSpinButtonCtrl(page, [](int) {});
        system->SetSize(78, 8, CVykSpinButtonCtrl::kWidth, 20);
        system->SetFlatLook(0);
        for (CVykSpinButtonCtrl* spin : {across, stacked, system})
            spin->SetArrowsEnabled(true, true);
        Send(across, wxEVT_MOTION, wxPoint(CVykSpinButtonCtrl::kWidth - 4, 10));
        Send(stacked, wxEVT_MOTION, wxPoint(8, 4));
        Send(system, wxEVT_MOTION, wxPoint(4, 10));
        ASSERT_EQ(across->GetHotHalf(), 1);
        ASSERT_EQ(stacked->GetHotHalf(), 0);
        wxImage shot;
        ASSERT_TRUE(Pump([&] {
            page->Refresh();
            page->Update();
            wxTheApp->Yield(true);
            const wxImage next = CaptureScreenArea(wxRect(page->GetScreenPosition(), page->GetSize()));
            const bool same = shot.IsOk() && next.IsOk() && next.GetSize() == shot.GetSize() &&
                              std::equal(next.GetData(), next.GetData() + next.GetWidth() * next.GetHeight() * 3,
                                         shot.GetData());
            shot = next;
            return same;
        }));
        // The hovered half's frame is the text colour, one pixel inside the half.
        const COLORREF ink = EditorColorRecord::Instance().TextColor();
        const wxPoint frameAt(8 + CVykSpinButtonCtrl::kWidth / 2 + 1, 8 + 10);
        EXPECT_EQ(RGB(shot.GetRed(frameAt.x, frameAt.y), shot.GetGreen(frameAt.x, frameAt.y),
                      shot.GetBlue(frameAt.x, frameAt.y)),
                  ink);
        const std::string name = std::string("flat-spin-hovered-") + (scheme ? "dark" : "light");
        KeepShot(shot, name);
        EXPECT_TRUE(MatchesReference(shot, name));
        page->Destroy();
        wxTheApp->ProcessIdle();
    }
}

// The popup as the toolkit closes it when a click lands outside.
class OutsideClosedPopup : public CDlgPopupSliders {
public:
    using CDlgPopupSliders::CDlgPopupSliders;
    void ClickOutside() { DismissAndNotify(); }
};

std::vector<CDlgPopupSliders::Slider> Sliders(int count) {
    std::vector<CDlgPopupSliders::Slider> sliders;
    for (int i = 0; i < count; ++i)
        sliders.push_back({wxString::Format("Margin %d", i + 1), 19003 + i, 0, 100, 10 * i});
    return sliders;
}

TEST_F(FlatWidgetsTest, ThePopupHoldsOneToTenSliders) {
    const std::pair<int, int> rows[] = {{0, 1}, {1, 1}, {4, 4}, {10, 10}, {12, 10}};
    for (const auto& [asked, shown] : rows) {
        auto* popup = new CDlgPopupSliders(panel, 7, Sliders(asked));
        EXPECT_EQ(popup->GetSliderCount(), shown) << asked;
        EXPECT_EQ(popup->GetSlider(shown), nullptr);
        popup->Destroy();
    }
}

// Each change reaches the owner at once with the slider's id and value; a close is told once, as
// kept (Enter, or the popup losing the pointer's grab) or cancelled (Escape).
TEST_F(FlatWidgetsTest, ThePopupReportsEveryChangeAndItsCloseOnce) {
    struct Row {
        const char* how;
        long told;
    };
    for (const Row& row : {Row{"enter", 1}, Row{"escape", 2}, Row{"outside", 1}}) {
        SCOPED_TRACE(row.how);
        notices.clear();
        auto* popup = new OutsideClosedPopup(panel, 7, Sliders(3));
        popup->ShowAt(frame->GetScreenPosition() + wxPoint(20, 20));
        ASSERT_TRUE(Pump([&] { return popup->IsShownOnScreen(); }));
        popup->GetSlider(1)->GetEdit()->SetValue("42");
        ASSERT_TRUE(Pump([&] { return !notices.empty(); }));
        EXPECT_EQ(notices.front(), (Notice{CDlgPopupSliders::kChanged, 19004, 42}));
        notices.clear();
        if (std::string(row.how) == "outside") {
            popup->ClickOutside();
            popup->Close(1);  // an OK after it is not a second close
        } else {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = std::string(row.how) == "enter" ? WXK_RETURN : WXK_ESCAPE;
            popup->GetEventHandler()->ProcessEvent(key);
            popup->Close(1);
        }
        EXPECT_FALSE(popup->IsShown());
        EXPECT_EQ(notices, (std::vector<Notice>{{CDlgPopupSliders::kClosed, 7, row.told}}));
        popup->Destroy();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(FlatWidgetsTest, KeysThePopupItselfGetsGoToTheOwner) {
    std::vector<std::pair<wxEventType, int>> keys;
    panel->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { keys.push_back({e.GetEventType(), e.GetKeyCode()}); });
    panel->Bind(wxEVT_KEY_UP, [&](wxKeyEvent& e) { keys.push_back({e.GetEventType(), e.GetKeyCode()}); });
    auto* popup = new CDlgPopupSliders(panel, 7, Sliders(2));
    for (wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
        wxKeyEvent key(type);
        key.m_keyCode = 'E';
        popup->GetEventHandler()->ProcessEvent(key);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<wxEventType, int>>{{wxEVT_KEY_DOWN, 'E'}, {wxEVT_KEY_UP, 'E'}}));
    popup->Destroy();

    // Without an owner nothing is told and nothing breaks.
    auto* lone = new CDlgPopupSliders(nullptr, 8, Sliders(1));
    lone->GetSlider(0)->GetEdit()->SetValue("5");
    lone->Close(2);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'E';
    lone->GetEventHandler()->ProcessEvent(key);
    EXPECT_TRUE(notices.empty());
    lone->Destroy();
}

}  // namespace
}  // namespace
}  // namespace FlatWidgetsWindowTest_cpp
