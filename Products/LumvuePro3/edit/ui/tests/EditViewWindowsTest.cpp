// The windows around the edit canvas, driven through their events: the preview bar's buttons and
// check states and its linked views, the survey button's open, forwarded moves and close, the view
// tab manager's zoom notices, compare button, tab switching that keeps zoom and scroll, tab change
// notices, blend box and slider calls on the host, the themed slider's caption and notices, and the
// on-screen message shown, replaced, timed out and hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "Chrome/UiColorScheme.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "EditUI/TabCtrlSetColors.h"
#include "Edit/EditViewArithmetic.h"
#include "Edit/ViewTabIndex.h"
#include "Edit/ZoomLevels.h"
#include "EditUI/EditPanelDlg.h"
#include "EditUI/EditPreviewBar.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/ScreenMessage.h"
#include "EditUI/ViewTabManager.h"
#include "EditWindowTesting.h"
#include "ImageLibTesting/TestImages.h"
#include "ReferenceImage.h"
#include "WindowShot.h"
#include "ViewerTesting/PlainHostCallbacks.h"

namespace EditViewWindowsTest_cpp {
namespace {

using namespace testimg;

namespace {

// Makes a picture in which neighbouring places differ: one channel rises to the right, one rises
// downwards, and the third is a chequerboard. A shifted or wrongly scaled picture therefore shows.
CDIBPtr Pattern(int width, int height) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            // With a width of 400, x = 200 gives 200 * 255 / 400 = 127, and the last column 254,
            // so the byte cannot overflow. The third byte alternates between 0 and 200 in cells of
            // 16 pixels: (0, 0) has 0 and (16, 0) has 200.
            p[0] = uint8_t(x * 255 / width), p[1] = uint8_t(y * 255 / height), p[2] = uint8_t(((x / 16 + y / 16) & 1) * 200);
        }
    return image;
}

// Sends whichever mouse event `type` names, at a point in the window's own coordinates, and
// returns once it is handled.
void Press(wxWindow* window, int x, int y, wxEventType type) {
    wxMouseEvent event(type);
    event.m_x = x, event.m_y = y;
    // The button counts as held in everything but the release, so a motion sent from here looks
    // like a drag.
    event.m_leftDown = type != wxEVT_LEFT_UP;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// A click as the button reports it: the button's own handler (a check button flips) runs first.
void Click(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Records the host calls the tab manager makes; 19 and 20 switch the tabs as the viewer does.
struct RecordingHost : PlainHostCallbacks {
    // Must be set before a tab request can arrive, because both handlers below use it without a
    // check.
    CViewTabManager* tabs = nullptr;
    std::vector<std::string> calls;
    void SelectWorkingTab() override {
        // Logged before the switch, so this entry stands ahead of the "tab a>b" entry that
        // SelectTab causes.
        calls.push_back("edited tab");
        // The index is asked for at each call, as it is 1 with the first tab present and 0 without
        // it.
        tabs->SelectTab(EditedTabIndex(), FALSE);
    }
    void SelectOtherTab() override {
        calls.push_back("first tab");
        tabs->SelectTab(OriginalTabIndex(), FALSE);
    }
    // The second value carries the blend box's selection and the first the opacity. The log names
    // them by that meaning.
    void SetEditValueSecond(int value) override { calls.push_back("blend " + std::to_string(value)); }
    void SetEditValueFirst(int value) override { calls.push_back("opacity " + std::to_string(value)); }
    void PassToActivePage(int previous, int now) override { calls.push_back("tab " + std::to_string(previous) + ">" + std::to_string(now)); }
};

// Gives each test a shown frame with a panel for the windows under test, and puts back the state
// that these windows share beyond one test.
struct EditWindowsTest : ::testing::Test {
    void SetUp() override {
        // The scheme is global, so it is set before any window is made, whatever an earlier test
        // left.
        SetUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "edit windows", wxPoint(0, 0), wxSize(760, 560));
        wxTheApp->SetTopWindow(frame);
        // On a panel, so that the frame does not fit its only child to itself.
        panel = new wxPanel(frame);
        frame->Show();
        Pump([&] { return frame->IsShownOnScreen(); });
    }
    void TearDown() override {
        // The message is held globally and not by the frame, so it is hidden while the windows it
        // was shown over still exist.
        HideScreenMessage();
        frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        // Whether the first tab exists is global too. Left off, it would make EditedTabIndex()
        // give the next test 0 where it expects 1.
        SetOriginalTabPresent(true);
    }
    // A view's image is laid out once its own message came back.
    static void ShowIn(CEditSlotView* view, const CDIBPtr& image) {
        view->SetImage(image);
        // Waits for the view's own width and for the one in its geometry, which follows later.
        // Only widths are compared, so replacing an image by another of the same width would end
        // the wait at once.
        Pump([&] { return view->GetImageWidth() == image->GetWidth() && view->GetGeometry().ImageWidth() == image->GetWidth(); });
    }
    // A 200 x 320 preview bar with `before` and `after` laid out in its views.
    CEditPreviewBar* MakePreviewBar(const CDIBPtr& before, const CDIBPtr& after) {
        auto* bar = new CEditPreviewBar;
        EXPECT_TRUE(bar->Create(panel));
        bar->SetSize(200, 320);
        bar->SetBeforeImage(before);
        bar->SetAfterImage(after);
        // Zoom and scroll are computed from the geometry, so the bar is handed out only when both
        // views have theirs.
        Pump([&] {
            return bar->UpperView()->GetGeometry().ImageWidth() == before->GetWidth() &&
                   bar->LowerView()->GetGeometry().ImageWidth() == after->GetWidth();
        });
        return bar;
    }
    EditBundle bundle;
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

// Reads the zoom as a fraction, so tests can compare it exactly and need no tolerance.
ZoomLevel ZoomOf(const CLayerView* view) {
    ZoomLevel z;
    view->GetZoom(&z.num, &z.den);
    return z;
}

}  // namespace

TEST_F(EditWindowsTest, PreviewBarButtonsZoomBothViewsAndKeepTheirChecks) {
    const CDIBPtr image = Pattern(400, 300);
    CEditPreviewBar* bar = MakePreviewBar(image, image);
    const wxSize client = bar->UpperView()->GetClientSize();
    // Depends on the view's client size, so it is computed after the bar has its size. The lower
    // view is held to the same level below.
    const int fitLevel = PreviewFitZoomLevel(400, 300, client.x, client.y);

    // The steps run on one bar, and each starts from the level and checks the one before it left:
    // "zoom in" reaches 18 only because "100 %" left 17. Moving a row changes what the rows after
    // it should expect.
    struct Step {
        const char* what;
        int request;   // a SetZoomLevel request, or -100 for a click
        int button;    // the button clicked
        int level;
        bool fit;
        // The expected states of the two check buttons. They are not both set in any row, since
        // choosing one zoom clears the other's check.
        int actual, fitCheck;
    } steps[] = {
        {"100 %", 17, 0, 17, false, 1, 0},
        {"zoom in", -100, CEditPreviewBar::kZoomInId, 18, false, 0, 0},
        {"fit", kFitZoomRequest, 0, fitLevel, true, 0, 1},
        {"zoom out ends the fit", -100, CEditPreviewBar::kZoomOutId, fitLevel - 1, false, 0, 0},
        {"top", 34, 0, 34, false, 0, 0},
        {"zoom in at the top", -100, CEditPreviewBar::kZoomInId, 34, false, 0, 0},
        {"bottom", -5, 0, 0, false, 0, 0},
        {"zoom out at the bottom", -100, CEditPreviewBar::kZoomOutId, 0, false, 0, 0},
        {"actual size checked", -100, CEditPreviewBar::kActualSizeId, 17, false, 1, 0},
        {"actual size unchecked does nothing", -100, CEditPreviewBar::kActualSizeId, 17, false, 0, 0},
        {"fit checked", -100, CEditPreviewBar::kFitId, fitLevel, true, 0, 1},
        {"above the top", 40, 0, 34, false, 0, 0},
    };
    for (const Step& s : steps) {
        // Only -100 marks a click. The other out-of-range requests are real ones that must be
        // clamped: -5 ends at level 0 and 40 at level 34.
        if (s.request == -100)
            Click(bar->Button(s.button));
        else
            bar->SetZoomLevel(s.request);
        EXPECT_EQ(bar->GetZoomLevel(), s.level) << s.what;
        EXPECT_EQ(bar->IsFitting(), s.fit) << s.what;
        EXPECT_EQ(bar->Button(CEditPreviewBar::kActualSizeId)->GetCheck(), s.actual) << s.what;
        EXPECT_EQ(bar->Button(CEditPreviewBar::kFitId)->GetCheck(), s.fitCheck) << s.what;
        // The level is turned into its fraction, and both views must hold exactly that, whichever
        // button or request set it.
        EXPECT_EQ(ZoomOf(bar->UpperView()), GetZoomLevel(s.level)) << s.what;
        EXPECT_EQ(ZoomOf(bar->LowerView()), GetZoomLevel(s.level)) << s.what;
    }
}

TEST_F(EditWindowsTest, PreviewBarViewsScrollTogether) {
    const CDIBPtr image = Pattern(400, 300);
    CEditPreviewBar* bar = MakePreviewBar(image, image);
    bar->SetZoomLevel(19);  // 2/1: both scroll
    // Zooming may leave the view scrolled, so the start is read here and the move is checked as a
    // difference.
    const POINT start = bar->UpperView()->GetScrollPosition();
    bar->UpperView()->ScrollBy(30, 20);
    const POINT upper = bar->UpperView()->GetScrollPosition();
    EXPECT_EQ(upper.x - start.x, 30);
    EXPECT_EQ(bar->LowerView()->GetScrollPosition().x, upper.x);
    EXPECT_EQ(bar->LowerView()->GetScrollPosition().y, upper.y);
    // The link works in this direction too: the lower view's -10 takes the upper one from 30 to 20
    // past the start.
    bar->LowerView()->ScrollBy(-10, 0);
    EXPECT_EQ(bar->UpperView()->GetScrollPosition().x, upper.x - 10);
    // Without the link the other view stays.
    bar->UpperView()->ScrollByLinked(5, 0, FALSE);
    // The upper view has just moved by 5 and the lower one has not, so the two are now apart.
    EXPECT_EQ(bar->LowerView()->GetScrollPosition().x, upper.x - 10);
}

TEST_F(EditWindowsTest, SurveyButtonOpensForwardsMovesAndCloses) {
    const CDIBPtr image = Pattern(800, 600);
    CEditPreviewBar* bar = MakePreviewBar(image, image);
    // Level 17 is 1/1, so a distance in image pixels is the same distance in scroll pixels.
    bar->SetZoomLevel(17);
    CSurveyButton* button = bar->SurveyButton();
    std::vector<int> told;
    // Listens at the bar for what the button sends up. Skip lets the event travel on to other
    // handlers, so that listening here does not keep the bar from doing its own part.
    bar->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        told.push_back(e.Message());
        e.Skip();
    });

    // A move before the press goes nowhere.
    const POINT before = bar->UpperView()->GetScrollPosition();
    // Press reports the left button as held for a motion as well. The button must therefore go by
    // whether it saw a press itself, not by the event's button state.
    Press(button, 12, 12, wxEVT_MOTION);
    EXPECT_EQ(bar->UpperView()->GetScrollPosition().x, before.x);

    Press(button, 10, 10, wxEVT_LEFT_DOWN);
    // Valid only until the release below, which closes the window.
    CEditSurveyWindow* survey = bar->SurveyWindow();
    ASSERT_NE(survey, nullptr);
    EXPECT_TRUE(survey->IsShown());
    EXPECT_EQ(button->GetSurveyWindow(), survey);
    const POINT offset = SurveyWindowOffset(survey->Geometry());
    EXPECT_EQ(button->GetOrigin().x, offset.x);
    EXPECT_EQ(button->GetOrigin().y, offset.y);

    // Ten survey pixels right stand for 10 x 800 / 200 = 40 image pixels at 1/1; both views follow.
    int steps = 0;
    // The comparison adds 1 for a drag message whose second value is 1, and 0 for any other
    // notice.
    survey->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { steps += e.Message() == kSurveyDragMessage && e.Second() == 1; });
    Press(button, 20, 10, wxEVT_MOTION);
    const POINT moved = bar->UpperView()->GetScrollPosition();
    // The tolerance is one survey pixel, 800 / 200 = 4 image pixels, which leaves room for
    // rounding.
    EXPECT_NEAR(moved.x - before.x, 40, 4);
    EXPECT_EQ(bar->LowerView()->GetScrollPosition().x, moved.x);
    EXPECT_EQ(steps, 1);

    Press(button, 20, 10, wxEVT_LEFT_UP);
    // Both the bar and the button must have let go of the window, or the next press would find a
    // stale pointer.
    EXPECT_EQ(bar->SurveyWindow(), nullptr);
    EXPECT_EQ(button->GetSurveyWindow(), nullptr);
    // The drag itself is not among these: it was counted at the survey window, and the bar hears
    // only of the opening and the closing.
    EXPECT_EQ(told, (std::vector<int>{kSurveyOpenMessage, kSurveyCloseMessage}));
}

TEST_F(EditWindowsTest, ViewTabsKeepZoomAndScrollAcrossTheCompareButton) {
    auto* tabs = new CViewTabManager;
    ASSERT_TRUE(tabs->Create(panel));
    tabs->CreateControls(1);
    tabs->SetSize(700, 500);
    RecordingHost host;
    host.tabs = tabs;
    // Set before the first SelectTab, so the log starts with the change from no tab, "tab -1>1".
    tabs->SetHost(&host);
    auto* notified = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(1, 1));
    int zoomNotices = 0;
    notified->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { zoomNotices += e.Message() == kZoomChangedMessage; });
    tabs->SetZoomNotifyWindow(notified);
    const CDIBPtr image = Pattern(800, 600);
    tabs->SetOriginalImage(image);
    // The second argument equals the copy's own width, so no scale comes in and a zoom of 2/1
    // reads as 200 percent.
    tabs->SetEditedImage(image, 800);
    // Both pictures must be laid out before the zoom and scroll below, which work on the views'
    // geometry.
    ShowIn(tabs->GetView(0), image);
    ShowIn(tabs->GetView(1), image);
    tabs->SelectTab(EditedTabIndex(), TRUE);
    EXPECT_EQ(tabs->GetCurrentView(), tabs->GetEditedView());

    // A zoom change tells the notify window once; the same zoom again tells nothing. The hidden
    // views do not paint for it.
    tabs->Update();
    const int hiddenPaints = tabs->GetView(0)->GetPaintCount() + tabs->GetView(2)->GetPaintCount();
    // Answers 1 when the zoom changed and 0 when it was already so, which the repeated call below
    // shows.
    EXPECT_EQ(tabs->SetZoom(2, 1, FALSE, FALSE, FALSE), 1);
    tabs->Update();
    EXPECT_EQ(tabs->GetView(0)->GetPaintCount() + tabs->GetView(2)->GetPaintCount(), hiddenPaints);
    EXPECT_EQ(tabs->SetZoom(2, 1, FALSE, FALSE, FALSE), 0);
    // The notice is waited for, and then all pending events are run, so a second notice would be
    // counted and not missed.
    Pump([&] { return zoomNotices >= 1; });
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(zoomNotices, 1);
    EXPECT_EQ(tabs->GetZoomPercent(), 200);
    tabs->GetEditedView()->ScrollBy(50, 40);
    // Read back and not assumed to be (50, 40), since the scroll starts wherever the zoom left the
    // view.
    const POINT scroll = tabs->GetEditedView()->GetScrollPosition();

    // Held, the compare button shows the first tab at the same zoom and place; released, the edited.
    CVykButtonST* compare = tabs->GetCompareButton();
    // The button does not switch tabs by itself: it asks the host, and the host calls SelectTab.
    // That is why the log has "first tab" followed by "tab 1>0".
    Press(compare, 5, 5, wxEVT_LEFT_DOWN);
    EXPECT_EQ(tabs->GetCurrentView(), tabs->GetView(0));
    EXPECT_TRUE(tabs->IsComparePressed());
    EXPECT_EQ(ZoomOf(tabs->GetView(0)), (ZoomLevel{2, 1}));
    EXPECT_EQ(tabs->GetView(0)->GetScrollPosition().x, scroll.x);
    EXPECT_EQ(tabs->GetView(0)->GetScrollPosition().y, scroll.y);
    EXPECT_TRUE(tabs->GetView(0)->IsShown());
    EXPECT_FALSE(tabs->GetEditedView()->IsShown());
    Press(compare, 5, 5, wxEVT_LEFT_UP);
    EXPECT_EQ(tabs->GetCurrentView(), tabs->GetEditedView());
    EXPECT_FALSE(tabs->IsComparePressed());
    // The whole path in order: the first selection from no tab (-1), then a request and its change
    // for the press, then the same pair for the release.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tab -1>1", "first tab", "tab 1>0", "edited tab", "tab 0>1"}));
    EXPECT_EQ(zoomNotices, 1);  // switching is no zoom change
}

TEST_F(EditWindowsTest, ViewTabChangesReachTheMainWindowAndTheFirstTabCanGo) {
    auto* tabs = new CViewTabManager;
    ASSERT_TRUE(tabs->Create(panel));
    tabs->CreateControls(1);
    tabs->SetSize(700, 500);
    // The main window is the top window, which SetUp made the frame, so the changes are collected
    // there.
    tabs->SetNotifyMainWindow(true);
    std::vector<std::pair<long, long>> changes;
    frame->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) {
        if (e.Message() == kViewTabChangedMessage) changes.emplace_back(e.First(), e.Second());
    });
    tabs->SelectTab(EditedTabIndex(), FALSE);
    tabs->SelectTab(EditedTabIndex(), FALSE);  // already shown: no change
    tabs->SelectTab(OriginalTabIndex(), FALSE);
    // The notices arrive through the event loop. Three selections give two changes: -1 to 1, then
    // 1 to 0.
    Pump([&] { return changes.size() >= 2; });
    EXPECT_EQ(changes, (std::vector<std::pair<long, long>>{{-1, 1}, {1, 0}}));
    // No mouse press took place here: showing the first tab is enough to make the button read as
    // pressed.
    EXPECT_TRUE(tabs->IsComparePressed());

    // Taking the first tab away moves the others down by one, so the edited tab goes from 1 to 0.
    // Code that keeps an index across this call would point at the wrong view.
    tabs->SetOriginalTabPresent(FALSE);
    EXPECT_EQ(EditedTabIndex(), 0);
    EXPECT_EQ(tabs->GetTabControl()->GetItemCount(), 2);
    // The same index 0 that meant the first tab above now means the edited view.
    tabs->SelectTab(0, TRUE);
    EXPECT_EQ(tabs->GetCurrentView(), tabs->GetEditedView());
    EXPECT_FALSE(tabs->IsComparePressed());  // there is no first tab to compare with
    tabs->SetOriginalTabPresent(TRUE);
    EXPECT_EQ(EditedTabIndex(), 1);
    EXPECT_EQ(tabs->GetTabControl()->GetItemCount(), 3);
    EXPECT_EQ(tabs->GetTabLabel(OriginalTabIndex()), "Original");
}

TEST_F(EditWindowsTest, ViewTabsBlendBarAndFitCallTheHost) {
    auto* tabs = new CViewTabManager;
    ASSERT_TRUE(tabs->Create(panel));
    tabs->CreateControls(1);
    tabs->SetSize(720, 500);
    tabs->ShowBlendBar(TRUE);
    RecordingHost host;
    host.tabs = tabs;
    CFlatComboBox* box = tabs->GetBlendModeBox();
    ASSERT_EQ(box->GetCount(), unsigned(CViewTabManager::kBlendModeCount));
    EXPECT_EQ(box->GetString(0), "Normal");
    EXPECT_EQ(box->GetString(15), "Luminosity");
    // Without a host nothing is called (and nothing breaks).
    box->SetSelection(2);
    // The event is made by hand and carries no selection, so the manager has to read the box. The
    // same event object serves for both sends, and the second one logs the box's new 3.
    wxCommandEvent chosen(wxEVT_COMBOBOX, CViewTabManager::kBlendModeId);
    chosen.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(chosen);
    tabs->SetHost(&host);
    box->SetSelection(3);
    box->GetEventHandler()->ProcessEvent(chosen);
    // Resetting also tells the host, which gives "blend 0". The selection of 2 made before there
    // was a host is not sent later.
    tabs->ResetBlendBar();
    EXPECT_EQ(box->GetSelection(), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"blend 3", "blend 0"}));

    // A picture smaller than the view fits at 100 %, times the scale of the shown copy.
    const CDIBPtr small = Pattern(100, 50);
    // A copy 100 pixels wide stands for a picture of 200, so the view's zoom and the zoom of the
    // full picture differ by that scale.
    tabs->SetEditedImage(small, 200);
    ShowIn(tabs->GetEditedView(), small);
    // ZoomToFit works on the current view, so the edited tab is selected once its picture is laid
    // out.
    tabs->SelectTab(EditedTabIndex(), TRUE);
    EXPECT_EQ(tabs->ZoomToFit(3, FALSE), 1);
    EXPECT_DOUBLE_EQ(tabs->GetEditedView()->GetZoomFactor() * tabs->GetViewScale(), 1.0);
    // Zoom disabled: requests are ignored unless forced.
    tabs->EnableZoomControls(FALSE);
    EXPECT_EQ(tabs->AreZoomControlsVisible(), 0);
    EXPECT_EQ(tabs->SetZoom(3, 1, FALSE, FALSE, FALSE), 0);
    // The last argument forces the change: the same 3/1 that was refused just before now takes
    // effect and returns 1.
    EXPECT_EQ(tabs->SetZoom(3, 1, FALSE, FALSE, TRUE), 1);
    for (int id : {CViewTabManager::kSurveyId, CViewTabManager::kFitId, CViewTabManager::kSplitId}) {
        // A tip must exist for each of these ids and stay within the length the manager allows.
        EXPECT_FALSE(tabs->ToolTipFor(id).empty()) << id;
        EXPECT_LE(tabs->ToolTipFor(id).length(), size_t(CViewTabManager::kTipLength));
    }
}

TEST_F(EditWindowsTest, ThemedSliderTakesItsCaptionAndTellsItsParent) {
    struct Row {
        const char* caption;
    } rows[] = {{"Opacity"}, {""}};
    for (const Row& r : rows) {
        auto* host = new wxPanel(panel);
        auto* slider = new CFancySlider;
        // The qualified call makes only the bare window, as a dialog would. InitFancySlider then
        // builds the slider's parts in it.
        slider->wxWindow::Create(host, 27250, wxPoint(0, 0), wxSize(222, 30));
        // The label has to be there before InitFancySlider, which passes it on to the inner
        // slider. The empty caption must come through as empty.
        slider->SetLabel(r.caption);
        InitFancySlider(slider, 1, 100, 100, 33);
        ASSERT_NE(slider->GetBitmapSlider(), nullptr);
        EXPECT_EQ(slider->GetBitmapSlider()->GetLabel(), r.caption);
        EXPECT_EQ(slider->GetValue(), 100);
        int notices = 0;
        // Bound after the set-up, so notices from the initial values are not counted. The sender
        // is checked too, as the notice must come from the slider and not from one of its parts.
        host->Bind(EVT_CONTROL_NOTIFY, [&](CControlEvent& e) { notices += e.Message() == 1074 && e.Sender() == slider; });
        auto* spin = dynamic_cast<CFancySpinButtonCtrl*>(slider->GetSpin());
        ASSERT_NE(spin, nullptr);
        // A step down, because the value already stands at its upper end of 100.
        spin->Step(false, 1);
        EXPECT_EQ(notices, 1) << r.caption;
        EXPECT_EQ(slider->GetValue(), 99);
        // Takes the slider along, so the second caption starts on a panel of its own.
        host->Destroy();
    }
}

TEST_F(EditWindowsTest, OnScreenMessageIsReplacedTimesOutAndHides) {
    auto* area = new wxWindow(panel, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
    ShowScreenMessage(area, L"Rock & Roll", 2.5);
    // Used only up to the next ShowScreenMessage, which puts another message in its place.
    CScreenMessageThingee* first = GetScreenMessage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetShownText(), "Rock & Roll");
    // The time is given in seconds and kept in milliseconds: 2.5 becomes 2500. Zero and negative
    // times below give 0, which means no timer.
    EXPECT_EQ(first->GetTimerMs(), 2500);
    ASSERT_NE(first->GetWindow(), nullptr);
    EXPECT_TRUE(first->GetWindow()->IsShown());
    const wxRect rect = first->GetClientRect();
    // GetBottom is the last row inside the rectangle, so + 1 gives its edge: 400 * 0.9 = 360. The
    // next check is for the middle of the width, 600 / 2 = 300.
    EXPECT_EQ(rect.GetBottom() + 1, 360);  // 90 % of the client
    EXPECT_EQ(rect.x + rect.width / 2, 300);

    // The second replaces the first: one message, until hidden.
    ShowScreenMessage(area, L"Two", 0);
    ASSERT_NE(GetScreenMessage(), nullptr);
    EXPECT_EQ(GetScreenMessage()->GetShownText(), "Two");
    EXPECT_EQ(GetScreenMessage()->GetTimerMs(), 0);
    ShowScreenMessage(area, L"Forever", -1);
    EXPECT_EQ(GetScreenMessage()->GetTimerMs(), 0);

    // Its timer ends the window; the message stays until hidden.
    ShowScreenMessage(area, L"Brief", 0.05);
    // Asks for the message anew each round. After about 50 ms its window is gone, while the
    // message object is still there.
    ASSERT_TRUE(Pump([] { return GetScreenMessage()->GetWindow() == nullptr; }));
    ASSERT_NE(GetScreenMessage(), nullptr);
    HideScreenMessage();
    EXPECT_EQ(GetScreenMessage(), nullptr);
    HideScreenMessage();  // none: nothing
}

TEST_F(EditWindowsTest, EditPanelShowsOnePageAtATime) {
    auto* dialog = new CEditPanelDlg;
    ASSERT_TRUE(dialog->Create(panel));
    dialog->SetSize(300, 400);
    EXPECT_EQ(dialog->GetId(), CEditPanelDlg::kTemplateId);
    EXPECT_EQ(dialog->GetFilterHost()->GetId(), CEditPanelDlg::kFilterHostId);
    // A new dialog shows neither page until ShowPage is called.
    EXPECT_FALSE(dialog->GetFilterHost()->IsShown());
    EXPECT_FALSE(dialog->GetEditModePage()->IsShown());
    dialog->ShowPage(1);
    EXPECT_TRUE(dialog->GetEditModePage()->IsShown());
    EXPECT_FALSE(dialog->GetFilterHost()->IsShown());
    // There is no page 7, and asking for it must leave the current page showing.
    dialog->ShowPage(7);
    EXPECT_TRUE(dialog->GetEditModePage()->IsShown());
    dialog->ShowPage(0);
    EXPECT_TRUE(dialog->GetFilterHost()->IsShown());
    EXPECT_FALSE(dialog->GetEditModePage()->IsShown());
    // The edit-mode page is hidden at this point, and it still has to fill the dialog, so that
    // showing it again needs no new layout.
    EXPECT_EQ(dialog->GetEditModePage()->GetSize(), dialog->GetClientSize());
}

// The tool row and the blend bar, the preview bar with its two pictures, and the on-screen
// message's opaque form, in the light (0) and the dark (2) scheme.
TEST_F(EditWindowsTest, ToolRowBlendBarPreviewBarAndMessageLookAsRecorded) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "-light" : "-dark";
        const CDIBPtr image = Pattern(320, 240);

        auto* tabs = new CViewTabManager;
        ASSERT_TRUE(tabs->Create(panel));
        tabs->CreateControls(1);
        tabs->SetSize(740, 180);
        tabs->SetEditedImage(image, 320);
        ShowIn(tabs->GetEditedView(), image);
        tabs->SelectTab(EditedTabIndex(), TRUE);
        tabs->ShowBlendBar(TRUE);
        tabs->ShowFeatherControls(true);
        const wxImage shot = ScreenOf(tabs);
        // Fatal, because the parts cut out below need a valid image.
        ASSERT_TRUE(shot.IsOk());
        KeepShot(shot, "view-tabs" + suffix);
        // The blend bar's painted labels are light grey on the panel: faint by design.
        const wxRect labels(0, 0, 740, 27);
        // The faint area is given in the cut-out's own coordinates, and here it covers all of it.
        EXPECT_TRUE(MatchesReference(shot.GetSubImage(labels), "blend-bar" + suffix, {wxRect(0, 0, 740, 27)}));
        // The tool row is the lowest 24 rows of the 180: from row 156 to row 179.
        EXPECT_TRUE(MatchesReference(shot.GetSubImage(wxRect(0, 180 - 24, 740, 24)), "tool-row" + suffix));
        // The windows are made on the same panel and captured from the screen, so each one is
        // removed before the next could overlap it.
        tabs->Destroy();

        CEditPreviewBar* bar = MakePreviewBar(image, Pattern(320, 240));
        bar->SetZoomLevel(kFitZoomRequest);
        const wxImage preview = ScreenOf(bar);
        KeepShot(preview, "preview-bar" + suffix);
        // The views' captions sit on the pictures.
        EXPECT_TRUE(MatchesReference(preview, "preview-bar" + suffix, {wxRect(0, 0, 200, 20), wxRect(0, 170, 200, 20)}));
        bar->Destroy();

        auto* area = new wxWindow(panel, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
        // A time of 0 sets no timer, so the message cannot vanish between being measured and being
        // captured.
        ShowScreenMessage(area, L"Saved & closed", 0);
        const wxSize size = GetScreenMessage()->GetClientRect().GetSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The block releases the bitmap from the DC before it is converted. The black fill
            // gives pixels that Draw leaves alone a fixed value.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            GetScreenMessage()->Draw(dc, false);
        }
        // The window's own capture is only kept. The comparison uses the bitmap, which does not
        // depend on what lies behind the message on screen.
        KeepShot(ScreenOf(GetScreenMessage()->GetWindow()), "screen-message" + suffix);
        EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "screen-message" + suffix));
        // The message goes before the area it was shown over.
        HideScreenMessage();
        area->Destroy();
    }
    // Puts the global scheme back to light for tests of other fixtures that do not set one.
    SetUiColorScheme(0);
}

}  // namespace
}  // namespace EditViewWindowsTest_cpp
