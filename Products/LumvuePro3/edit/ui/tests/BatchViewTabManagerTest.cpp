// The batch views' tab window driven through its controls' events, as its owner (a test panel)
// creates it: the compare button held and released (and its press lost), tab clicks that carry
// zoom and scroll or re-fit, the strip's arrow keys with the first tab removed, the survey button's
// navigator, the stepping buttons' notices to the owner, the tab change notice to the main
// window, two windows whose tab positions stay their own, and the bottom row as recorded.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include "ControlsUI/ZoomSlider.h"
#include "Edit/EditViewArithmetic.h"
#include "Edit/ZoomLevels.h"
#include "EditUI/BatchViewTabManager.h"
#include "EditUI/EditDIBView.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "WindowShot.h"
#include "ReferenceImage.h"

namespace BatchViewTabManagerTest_cpp {
namespace {

using namespace testimg;

namespace {

CDIBPtr Picture(int width, int height, uint8_t tint) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = uint8_t(x * 255 / width), p[1] = uint8_t(y * 255 / height), p[2] = uint8_t(((x / 20 + y / 20) & 1) ? tint : 40);
        }
    return image;
}

void Mouse(wxWindow* window, wxEventType type, int x = 5, int y = 5) {
    wxMouseEvent event(type);
    event.m_x = x, event.m_y = y;
    event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// A click as the button takes it: its press, then its release inside.
void ClickButton(wxWindow* button) {
    Mouse(button, wxEVT_LEFT_DOWN);
    Mouse(button, wxEVT_LEFT_UP);
}

void ClickTab(CTabCtrlSetColors* strip, int index) {
    RECT r{};
    ASSERT_TRUE(strip->GetItemRect(index, &r));
    Mouse(strip, wxEVT_LEFT_DOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Mouse(strip, wxEVT_LEFT_UP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void Key(wxWindow* window, int code) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

ZoomLevel ZoomOf(const CLayerView* view) {
    ZoomLevel z;
    view->GetZoom(&z.num, &z.den);
    return z;
}

// The owner: the batch main page as far as this window meets it. It records the window's notices.
struct TestOwner : wxPanel {
    explicit TestOwner(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(720, 520)) {
        Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) { notices.push_back(e.Message()); });
    }
    // As the page sets it up: zoom controls (1, 2, 1000, 100), the second view's tab, no third tab,
    // the tabs shown.
    CBatchViewTabManager* MakeTabs(wxSize size = wxSize(600, 420)) {
        auto* tabs = new CBatchViewTabManager;
        EXPECT_TRUE(tabs->Create(this));
        tabs->SetSize(size);
        tabs->CreateControls(1, CBatchViewTabManager::kOwnerSliderMin, CBatchViewTabManager::kOwnerSliderMax,
                             CBatchViewTabManager::kOwnerSliderPos);
        tabs->SelectTab(tabs->GetTabPositions().second, TRUE);
        tabs->KeepThirdTab(0);
        tabs->ShowTabs(1);
        tabs->ShowZoomGroup(1);
        return tabs;
    }
    std::vector<int> notices;
};

struct BatchViewTabsWindowTest : ::testing::Test {
    void SetUp() override {
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "batch views", wxPoint(0, 0), wxSize(760, 560));
        wxTheApp->SetTopWindow(frame);
        auto* panel = new wxPanel(frame);
        owner = new TestOwner(panel);
        frame->Show();
        Pump([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        SetUiColorScheme(0);
    }
    // Both views hold their pictures, laid out once their own messages came back.
    static void Fill(CBatchViewTabManager* tabs, const CDIBPtr& first, const CDIBPtr& second) {
        tabs->SetFirstImage(first);
        tabs->SetSecondImage(second);
        Pump([&] {
            return tabs->GetView(kBatchFirstView)->GetGeometry().ImageWidth() == first->GetWidth() &&
                   tabs->GetView(kBatchSecondView)->GetGeometry().ImageWidth() == second->GetWidth();
        });
    }
    EditBundle bundle;
    wxFrame* frame = nullptr;
    TestOwner* owner = nullptr;
};

}  // namespace

TEST_F(BatchViewTabsWindowTest, CompareShowsTheSecondViewExactlyWhileHeld) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    Fill(tabs, Picture(800, 600, 200), Picture(800, 600, 90));
    tabs->SetZoom(200, 100, 0);
    tabs->SelectTab(tabs->GetTabPositions().first, FALSE);
    tabs->GetView(kBatchFirstView)->ScrollBy(60, 30);
    const POINT scroll = tabs->GetView(kBatchFirstView)->GetScrollPosition();
    ASSERT_EQ(tabs->GetCurrentRole(), kBatchFirstView);

    CPushButtonEx* compare = tabs->GetCompareButton();
    Mouse(compare, wxEVT_LEFT_DOWN);
    EXPECT_TRUE(compare->IsHeld());
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);
    EXPECT_TRUE(tabs->GetView(kBatchSecondView)->IsShown());
    EXPECT_FALSE(tabs->GetView(kBatchFirstView)->IsShown());
    // The same part of the picture stays in view.
    EXPECT_EQ(ZoomOf(tabs->GetView(kBatchSecondView)), (ZoomLevel{200, 100}));
    EXPECT_EQ(tabs->GetView(kBatchSecondView)->GetScrollPosition().x, scroll.x);
    EXPECT_EQ(tabs->GetView(kBatchSecondView)->GetScrollPosition().y, scroll.y);
    Mouse(compare, wxEVT_LEFT_UP);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchFirstView);
    EXPECT_TRUE(tabs->GetView(kBatchFirstView)->IsShown());

    // A press that loses the pointer to another window switches back as a release does; the
    // release that may still come, and a double click's second release, switch nothing.
    Mouse(compare, wxEVT_LEFT_DOWN);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);
    wxMouseCaptureLostEvent lost;
    lost.SetEventObject(compare);
    compare->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchFirstView);
    Mouse(compare, wxEVT_LEFT_UP);
    Mouse(compare, wxEVT_LEFT_DCLICK);
    Mouse(compare, wxEVT_LEFT_UP);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchFirstView);
    // Neither the compare button's click nor the switches are the owner's business.
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(BatchViewTabsWindowTest, ACompareButtonWithoutOwnerIsAPlainButton) {
    auto* button = new CPushButtonEx;
    ASSERT_TRUE(button->Create(owner, wxID_ANY, "", wxPoint(0, 0), wxSize(20, 20)));
    int clicks = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    ClickButton(button);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsHeld());
}

TEST_F(BatchViewTabsWindowTest, TabClicksCarryTheZoomOrFitTheNewView) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    Fill(tabs, Picture(2000, 1000, 200), Picture(1000, 2000, 90));
    CTabCtrlSetColors* strip = tabs->GetTabStrip();
    const BatchTabPositions& at = tabs->GetTabPositions();
    ASSERT_EQ(strip->GetItemCount(), 2);

    // Manual: the slider's zoom reaches both views and the zoom text once it settled.
    CZoomSlider* slider = tabs->GetZoomSlider();
    ClickButton(tabs->GetButton(CBatchViewTabManager::kActualSizeId));
    slider->GetSlider()->SetPos(slider->PosFromZoom(150), true);
    const wxString expected = wxString::Format("%d%%", slider->GetZoom());
    EXPECT_TRUE(Pump([&] { return tabs->GetZoomText()->GetLabel() == expected; }));
    EXPECT_EQ(tabs->GetZoomMode(), BatchZoomMode::kManual);
    const ZoomLevel manual = ZoomOf(tabs->GetView(kBatchSecondView));
    ClickTab(strip, at.first);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchFirstView);
    EXPECT_EQ(ZoomOf(tabs->GetView(kBatchFirstView)), manual);

    // Fit: the first picture fits; a switch re-fits with the first picture's size.
    ClickButton(tabs->GetButton(CBatchViewTabManager::kFitId));
    EXPECT_EQ(tabs->GetZoomMode(), BatchZoomMode::kFit);
    const int fitted = tabs->GetFitPercent(2000, 1000);
    EXPECT_LT(fitted, 100);
    EXPECT_EQ(tabs->GetZoomPercent(), fitted);
    EXPECT_EQ(slider->GetZoom(), fitted);
    tabs->SetZoom(300, 100, 0);  // the owner's zoom, undone by the next switch's fit
    ClickTab(strip, at.second);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);
    EXPECT_EQ(tabs->GetZoomPercent(), fitted);

    // Actual size: 1 : 1 on both views, the slider at 100.
    ClickButton(tabs->GetButton(CBatchViewTabManager::kActualSizeId));
    EXPECT_EQ(tabs->GetZoomMode(), BatchZoomMode::kActualSize);
    EXPECT_EQ(ZoomOf(tabs->GetView(kBatchFirstView)), (ZoomLevel{100, 100}));
    EXPECT_EQ(slider->GetZoom(), 100);
}

TEST_F(BatchViewTabsWindowTest, ArrowKeysStopAtTheEndsWithTheFirstTabRemoved) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    tabs->KeepThirdTab(1);
    tabs->KeepFirstTab(0);
    CTabCtrlSetColors* strip = tabs->GetTabStrip();
    ASSERT_EQ(strip->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetTabPositions(), (BatchTabPositions{-1, 0, 1}));
    tabs->SelectTab(0, TRUE);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);
    Key(strip, WXK_LEFT);
    EXPECT_EQ(strip->GetCurSel(), 0);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);
    Key(strip, WXK_RIGHT);
    EXPECT_EQ(strip->GetCurSel(), 1);
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchThirdView);
    Key(strip, WXK_RIGHT);
    EXPECT_EQ(strip->GetCurSel(), 1);
    // The compare button's target, the removed first view, changes nothing.
    tabs->SelectTab(0, TRUE);
    ClickButton(tabs->GetCompareButton());
    EXPECT_EQ(tabs->GetCurrentRole(), kBatchSecondView);

    // Labels: the prefix and the name, or nothing at all.
    tabs->SetSecondTabLabel(L"Resize", false);
    EXPECT_EQ(strip->GetItemText(0), L"After Resize");
    tabs->SetSecondTabLabel(L"", true);
    EXPECT_EQ(strip->GetItemText(0), L"");
    tabs->KeepFirstTab(1);
    EXPECT_EQ(strip->GetItemCount(), 3);
    EXPECT_EQ(strip->GetItemText(0), L"Original");
}

TEST_F(BatchViewTabsWindowTest, EachWindowKeepsItsTabPositions) {
    // The wizard page's preview and the progress dialog's views, open together.
    CBatchViewTabManager* wizard = owner->MakeTabs(wxSize(340, 300));
    auto* other = new TestOwner(owner->GetParent());
    other->SetPosition(wxPoint(360, 0));
    CBatchViewTabManager* progress = other->MakeTabs(wxSize(340, 300));
    wizard->KeepFirstTab(0);
    EXPECT_EQ(progress->GetTabPositions(), (BatchTabPositions{0, 1, 2}));
    ClickTab(progress->GetTabStrip(), 0);
    EXPECT_EQ(progress->GetCurrentRole(), kBatchFirstView);
    ClickTab(progress->GetTabStrip(), 1);
    EXPECT_EQ(progress->GetCurrentRole(), kBatchSecondView);
    ClickTab(wizard->GetTabStrip(), 0);
    EXPECT_EQ(wizard->GetCurrentRole(), kBatchSecondView);
}

TEST_F(BatchViewTabsWindowTest, SurveyButtonOpensTheNavigatorWhileHeld) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    Fill(tabs, Picture(800, 600, 200), Picture(800, 600, 90));
    tabs->SetZoom(200, 100, 0);
    CSurveyButtonEx* survey = tabs->GetSurveyButton();
    CEditDIBView* view = tabs->GetCurrentView();
    ASSERT_EQ(view, tabs->GetView(kBatchSecondView));
    ASSERT_TRUE(view->IsScrollable());

    // A move before the press goes nowhere.
    const POINT before = view->GetScrollPosition();
    Mouse(survey, wxEVT_MOTION, 14, 10);
    EXPECT_EQ(view->GetScrollPosition().x, before.x);
    EXPECT_EQ(tabs->GetSurveyWindow(), nullptr);

    Mouse(survey, wxEVT_LEFT_DOWN, 10, 10);
    CEditSurveyWindow* navigator = tabs->GetSurveyWindow();
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->IsShown());
    EXPECT_EQ(survey->GetSurveyWindow(), navigator);
    const POINT offset = SurveyWindowOffset(navigator->Geometry());
    EXPECT_EQ(survey->GetOrigin().x, offset.x);
    EXPECT_EQ(navigator->Geometry().viewWidth, tabs->GetClientSize().x);

    // Ten navigator pixels right stand for 10 x 1600 / 200 = 80 view pixels at 2 : 1.
    Mouse(survey, wxEVT_MOTION, 20, 10);
    EXPECT_NEAR(view->GetScrollPosition().x - before.x, 80, 8);

    Mouse(survey, wxEVT_LEFT_UP, 20, 10);
    EXPECT_EQ(tabs->GetSurveyWindow(), nullptr);
    EXPECT_EQ(survey->GetSurveyWindow(), nullptr);
    // The survey button's own notices stay with the tab window.
    EXPECT_TRUE(owner->notices.empty());
}

TEST_F(BatchViewTabsWindowTest, StepButtonsTellTheOwnerOncePerClick) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    CShadeButtonST* left = tabs->GetButton(CBatchViewTabManager::kStepLeftId);
    CShadeButtonST* right = tabs->GetButton(CBatchViewTabManager::kStepRightId);
    // Disabled until the owner's list can move that way.
    EXPECT_FALSE(left->IsEnabled());
    EXPECT_FALSE(right->IsEnabled());
    tabs->EnableStepLeft(1);
    tabs->EnableStepRight(1);
    ClickButton(right);
    ClickButton(left);
    ClickButton(right);
    EXPECT_TRUE(Pump([&] { return owner->notices.size() >= 3; }));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(owner->notices, (std::vector<int>{kBatchStepRightMessage, kBatchStepLeftMessage, kBatchStepRightMessage}));
}

TEST_F(BatchViewTabsWindowTest, TabChangesReachTheMainWindowWhileNotifying) {
    CBatchViewTabManager* tabs = owner->MakeTabs();
    std::vector<std::pair<long, long>> changes;
    frame->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (e.Message() == kBatchViewTabChangedMessage) changes.emplace_back(e.First(), e.Second());
    });
    ClickTab(tabs->GetTabStrip(), 0);  // not notifying yet
    tabs->SetNotifyMainWindow(true);
    ClickTab(tabs->GetTabStrip(), 1);
    ClickButton(tabs->GetCompareButton());  // to the first view and back
    EXPECT_TRUE(Pump([&] { return changes.size() >= 3; }));
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(changes, (std::vector<std::pair<long, long>>{{0, 1}, {1, 0}, {0, 1}}));
}

TEST_F(BatchViewTabsWindowTest, WithoutZoomControlsZoomCommandsDoNothing) {
    auto* tabs = new CBatchViewTabManager;
    ASSERT_TRUE(tabs->Create(owner));
    tabs->SetSize(400, 300);
    tabs->CreateControls(0, 2, 1000, 100);
    EXPECT_EQ(tabs->GetZoomSlider(), nullptr);
    EXPECT_EQ(tabs->GetCompareButton(), nullptr);
    tabs->SetFirstImage(Picture(2000, 1000, 200));
    tabs->ZoomToFit();
    tabs->ZoomActualSize();
    EXPECT_EQ(tabs->GetZoomMode(), BatchZoomMode::kManual);
    EXPECT_EQ(tabs->GetFitPercent(2000, 1000), 100);
    // The tips: the table's, the two ids of controls other windows create, nothing else.
    EXPECT_EQ(tabs->ToolTipFor(CBatchViewTabManager::kZoomInId), "Zoom");
    EXPECT_FALSE(tabs->ToolTipFor(CBatchViewTabManager::kZoomOutId).empty());
    EXPECT_TRUE(tabs->ToolTipFor(CBatchViewTabManager::kTabStripId).empty());
}

// The window with a picture in its second view and its bottom row, in the light (0) and the dark
// (2) scheme.
TEST_F(BatchViewTabsWindowTest, BottomRowAndViewLookAsRecorded) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        CBatchViewTabManager* tabs = owner->MakeTabs(wxSize(520, 360));
        Fill(tabs, Picture(320, 240, 200), Picture(320, 240, 90));
        tabs->SetSecondTabLabel(L"Resize", false);
        tabs->EnableStepRight(1);
        tabs->ZoomActualSize();
        Pump([&] { return tabs->GetZoomText()->GetLabel() == "100%"; });
        const wxImage shot = ScreenOf(tabs);
        ASSERT_TRUE(shot.IsOk());
        KeepShot(shot, "batch-view-tabs" + suffix);
        EXPECT_TRUE(MatchesReference(shot.GetSubImage(wxRect(0, 360 - 22, 520, 22)), "batch-bottom-row" + suffix));
        EXPECT_TRUE(MatchesReference(shot.GetSubImage(wxRect(0, 0, 520, 360 - 24)), "batch-view-tabs" + suffix));
        tabs->Destroy();
    }
}

}  // namespace
}  // namespace BatchViewTabManagerTest_cpp
