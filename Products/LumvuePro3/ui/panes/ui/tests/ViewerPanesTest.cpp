// The viewer's panes in a test frame with a fake viewer: the page view over a five-page TIFF made
// with tiffcp and tiffset and read back with tiffinfo, and the strips of the histogram, magnifier
// and navigator panes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "BrowserTesting/UriListDrop.h"
#include "FoundationUI/HtmlHelp.h"
#include "HelpTesting.h"
#include "Options/ViewerOptions.h"
#include "ViewerPanesUI/EditPanes.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "DataUI/DropTarget.h"
#include "Win/UriList.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "Win/TextCodec.h"
#include "PanesTesting.h"
#include "WindowTesting.h"

namespace ViewerPanesTest_cpp {
namespace {

namespace fs = std::filesystem;

using testing_browser::UriListDrop;

namespace {

// A TIFF of `pages` pages put together by tiffcp; pages 1 and 3 (from 0) named by tiffset.
fs::path MakeTiff(const std::string& name, int pages) {
    const fs::path out = kEnv->dir / name;
    std::string command = TIFFCP;
    for (int i = 0; i < pages; ++i) {
        const fs::path page = kEnv->dir / (name + "-" + std::to_string(i) + ".tif");
        // Width and shade both grow with the index: page 3 is 220 wide with shade 120. A thumbnail
        // can so be traced back to its page.
        WritePage(page, 160 + 20 * i, 120, uint8_t(40 * i));
        command += " " + page.string();
    }
    RunTool(command + " " + out.string());
    // Directory 3 is the fourth page, so shorter files are left without names.
    if (pages >= 4)
        for (auto [dir, text] : {std::pair{1, "Cover"}, {3, "Back page"}})
            RunTool(std::string(TIFFSET) + " -d " + std::to_string(dir) + " -s 285 '" + text + "' " + out.string());
    return out;
}

// Stands in for the viewer and records what the panes ask of it. The vectors keep order and
// repeats, so a test notices a request sent twice as well as one that is missing.
struct FakeViewer : IViewerHost {
    wxWindow* window = nullptr;
    std::vector<int> commands;
    std::vector<int> shownPages;
    int next = 0, previous = 0;
    std::vector<double> zooms;

    wxWindow* GetViewerWindow() override { return window; }
    void ZoomTo(double factor, double) override { zooms.push_back(factor); }
    void OnPageCommand(int command) override { commands.push_back(command); }
    void OnNext() override { ++next; }
    void OnPrevious() override { ++previous; }
    void ShowPage(int page) override { shownPages.push_back(page); }
    // Only counts: fullScreen stays as the test set it, so a toggle does not change what
    // IsFullScreen answers.
    void ToggleFullScreen() override { ++fullScreenToggles; }
    bool IsFullScreen() override { return fullScreen; }
    // Replaces the former list, so it holds the last drop alone.
    void DropFiles(const std::vector<std::wstring>& paths) override { dropped = paths; }

    bool fullScreen = false;
    int fullScreenToggles = 0;
    std::vector<std::wstring> dropped;
};

class ViewerPanes : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "viewer", wxPoint(0, 0), wxSize(700, 500));
        // A real window, because panes hand it the focus and send it events that the tests bind
        // to.
        viewer.window = new wxWindow(frame, wxID_ANY, wxPoint(300, 0), wxSize(300, 300));
        frame->Show();
        Settle();
    }
    // The frame takes the panes and the viewer's window with it. Settle completes this while the
    // viewer member still exists, as the panes were given its address.
    void TearDown() override {
        frame->Destroy();
        Settle(2);
    }
    template <class Pane>
    Pane* Dock(Pane* pane, const wxRect& rect) {
        // The host is set before the pane is sized and shown, so whatever the pane does on being
        // shown already finds its viewer. Options are not set here: a test that needs them sets
        // them before or after this call.
        pane->SetViewerHost(&viewer);
        pane->SetSize(rect);
        pane->Show();
        Settle(3);
        return pane;
    }
    void WaitForWorker(CPageView* view) {
        // Each round lets events run, and the loop stops when the view reports no more work. The
        // check after it fails if 500 rounds were not enough.
        for (int i = 0; i < 500 && view->UpdateFirstVisiblePage(); ++i) Settle(1);
        ASSERT_FALSE(view->GetWorker().IsRunning());
    }

    wxFrame* frame = nullptr;
    FakeViewer viewer;
};

TEST_F(ViewerPanes, PageViewShowsEveryPageWithTheNamesTiffinfoReports) {
    const fs::path file = MakeTiff("five.tif", 5);
    // tiffinfo reads the names independently of the view, so a failure here means the file was
    // made wrongly and not that the view misread it.
    const std::string info = RunTool("tiffinfo " + file.string());
    ASSERT_NE(info.find("PageName: Cover"), std::string::npos) << info;
    ASSERT_NE(info.find("PageName: Back page"), std::string::npos);

    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    ASSERT_TRUE(view->LoadFilePages(win::Utf8ToWide(file.string())));
    ASSERT_EQ(view->GetPageCount(), 5);
    // Pages without a name are numbered from 1, so index 2 becomes "Page 3", while indexes 1 and 3
    // show the names stored in the file.
    const std::wstring names[] = {L"Page 1", L"Cover", L"Page 3", L"Back page", L"Page 5"};
    for (int page = 0; page < 5; ++page) EXPECT_EQ(view->GetPageName(page), names[page]) << page;
    EXPECT_EQ(view->GetCombo()->GetCount(), 5u);
    WaitForWorker(view);
    for (int page = 0; page < 5; ++page) {
        const CImagePtr thumb(view->GetThumbnail(page, 0));
        ASSERT_FALSE(thumb.IsNull()) << page;
        // The last page is 240 x 120, so it has to be shrunk to keep its longer side within 120.
        EXPECT_LE(std::max(thumb->GetWidth(), thumb->GetHeight()), 120);
        // The first channel of every page carries its shade: the thumbnail is that page's.
        uint8_t bgr[3];
        thumb->GetPixelRGB(0, 0, bgr);
        // The bytes are in the order blue, green, red, so index 2 is the first channel of the
        // file. Shades lie 40 apart, so a tolerance of 3 cannot take one page for its neighbour.
        EXPECT_NEAR(bgr[2], 40 * page, 3) << page;
    }
}

TEST_F(ViewerPanes, OnePageShowsNothingAndStartsNoWorker) {
    const fs::path file = MakeTiff("one.tif", 1);
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    // False does not mean here that the file is unreadable: a file with a single page is turned
    // down as well, and the count stays 0.
    EXPECT_FALSE(view->LoadFilePages(win::Utf8ToWide(file.string())));
    EXPECT_EQ(view->GetPageCount(), 0);
    EXPECT_EQ(view->GetList()->GetItemCount(), 0);
    EXPECT_FALSE(view->GetWorker().IsRunning());
}

TEST_F(ViewerPanes, PageKeysButtonsAndCombo) {
    const fs::path file = MakeTiff("keys.tif", 5);
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    ASSERT_TRUE(view->LoadFilePages(win::Utf8ToWide(file.string())));
    // Simulated keys go to the window with the focus, so the list must have it before they are
    // sent.
    view->FocusList();
    Settle(3);
    wxUIActionSimulator keys;
    keys.Char(WXK_PAGEDOWN, wxMOD_SHIFT);
    keys.Char(WXK_PAGEDOWN);
    keys.Char(WXK_PAGEUP, wxMOD_SHIFT);
    keys.Char(WXK_PAGEUP);
    Settle(5);
    // Shift makes the keys page commands; without it they reach OnNext and OnPrevious. Two
    // commands and one call of each show that no key did both.
    EXPECT_EQ(viewer.commands, (std::vector<int>{kNextPageCommand, kPreviousPageCommand}));
    EXPECT_EQ(viewer.next, 1);
    EXPECT_EQ(viewer.previous, 1);

    // At either end the button that would leave the range is disabled: index 0 has no previous
    // page, and index 4 of five has no next one.
    view->SelectPage(0);
    EXPECT_FALSE(view->GetPreviousButton()->IsEnabled());
    EXPECT_TRUE(view->GetNextButton()->IsEnabled());
    view->SelectPage(4);
    EXPECT_TRUE(view->GetPreviousButton()->IsEnabled());
    EXPECT_FALSE(view->GetNextButton()->IsEnabled());

    viewer.shownPages.clear();
    // The typed number counts from 1, so "3" asks the viewer for index 2. "9" is beyond the five
    // pages: the combo loses its selection and the viewer is not asked.
    view->GetCombo()->SetValue("3");
    view->OnComboEnter();
    EXPECT_EQ(viewer.shownPages, std::vector<int>{2});
    EXPECT_EQ(view->GetCombo()->GetSelection(), 2);
    view->GetCombo()->SetValue("9");
    view->OnComboEnter();
    EXPECT_EQ(view->GetCombo()->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(viewer.shownPages, std::vector<int>{2});  // the viewer keeps its page
}

TEST_F(ViewerPanes, ClickingAPageShowsIt) {
    const fs::path file = MakeTiff("click.tif", 5);
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    ASSERT_TRUE(view->LoadFilePages(win::Utf8ToWide(file.string())));
    Settle(3);
    // The list needs its layout before it can give an item's rectangle, hence the Settle above and
    // the check for an empty one.
    const wxRect second = view->GetList()->GetItemRect(1);
    ASSERT_FALSE(second.IsEmpty());
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(second.GetPosition() + wxPoint(20, 20));
    view->GetList()->GetEventHandler()->ProcessEvent(down);
    // The press and the release go straight to the list's handler at the same point, so together
    // they make a click and not a drag.
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(down.GetPosition());
    view->GetList()->GetEventHandler()->ProcessEvent(up);
    Settle(3);
    EXPECT_EQ(viewer.shownPages, std::vector<int>{1});
    // Selecting a page from the viewer does not ask the viewer again.
    view->SelectPage(3);
    Settle(3);
    EXPECT_EQ(viewer.shownPages, std::vector<int>{1});
    EXPECT_EQ(view->GetList()->GetFocusItem(), 3);
}

TEST_F(ViewerPanes, ClosingThePageViewClearsItsOption) {
    CViewerOptions options(L"Software\\Vyk Systems\\Test");
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    view->SetViewerOptions(&options);
    // The option starts at 1, so the 0 after closing is shown to come from OnPaneClosed.
    ASSERT_EQ(options.GetPaneVisible(2), 1);
    view->OnPaneClosed();
    EXPECT_EQ(options.GetPaneVisible(2), 0);
}

TEST_F(ViewerPanes, HidingTheViewerStopsTheWorkerAndKeepsTheThumbnails) {
    const fs::path file = MakeTiff("hide.tif", 5);
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 200, 480));
    ASSERT_TRUE(view->LoadFilePages(win::Utf8ToWide(file.string())));
    // Waits for the first thumbnail only, so the other pages may still be in work when the worker
    // is told to stop.
    for (int i = 0; i < 500 && view->GetThumbnail(0, 0).IsNull(); ++i) Settle(1);
    view->StopWorker();
    // Read with no Settle in between: the worker has to be finished when StopWorker returns.
    EXPECT_FALSE(view->GetWorker().IsRunning());
    EXPECT_FALSE(view->GetThumbnail(0, 0).IsNull());
    EXPECT_EQ(view->GetPageCount(), 5);
}

TEST_F(ViewerPanes, ThePageViewTakesOneColumnWhenShown) {
    CPageView* view = Dock(new CPageView(frame), wxRect(0, 0, 300, 480));
    // The size is taken on becoming visible, so the pane is hidden first; showing a visible window
    // would change nothing.
    view->Hide();
    view->SetPosition(wxPoint(7, 9));
    view->Show();
    Settle(3);
    // The width is one cell, a vertical scroll bar and 10 pixels, and the height is 400. The 300 x
    // 480 given before is dropped, while the position must stay.
    const wxSize expected(view->GetList()->GetCellSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, view) + 10, 400);
    EXPECT_EQ(view->GetSize(), expected);
    EXPECT_EQ(view->GetPosition(), wxPoint(7, 9));
    // Docked in the frame's manager, the pane's best size follows too.
    wxAuiManager manager(frame);
    auto* docked = new CPageView(frame);
    // The pane is added hidden, so that the later Show and Update are what makes it visible and
    // sets its best size.
    manager.AddPane(docked, docked->MakePaneInfo("Pages").Left().Hide());
    manager.Update();
    manager.GetPane(docked).Show();
    manager.Update();
    Settle(3);
    EXPECT_EQ(manager.GetPane(docked).best_size, docked->GetShownSize());
    EXPECT_EQ(docked->GetShownSize().y, 400);
    manager.UnInit();
}

TEST_F(ViewerPanes, F1ReleasedOnAPaneOpensItsHelpTopic) {
    WriteHelpBook(kEnv->dir / "Viewer.htb", {11510, 11520, 11530});
    // The panes get the .chm name although the book on disk is Viewer.htb, so the test also relies
    // on the help code finding the one by the other.
    const std::wstring helpFile = (kEnv->dir / "Viewer.chm").wstring();
    CViewerOptions options(L"Software\\Vyk Systems\\Test");
    auto* histogram = new CHistogramBar(frame);
    histogram->SetViewerOptions(&options);
    auto* magnifier = new CMagnifyBar(frame);
    magnifier->SetViewerOptions(&options);
    Dock(histogram, wxRect(0, 0, 200, 150));
    Dock(magnifier, wxRect(0, 150, 200, 150));
    auto* navigator = Dock(new CSurveyBar(frame), wxRect(0, 300, 200, 150));
    const struct {
        CViewerPane* pane;
        wxWindow* strip;  // a control of the pane's strip, which has the focus
        const char* topic;
    } cases[] = {
        {histogram, histogram->GetSettings()->Box(CHistogramSettingsWnd::kRed), "topic11510.htm"},
        {magnifier, magnifier->GetSettings()->Slider(), "topic11520.htm"},
        {navigator, navigator->GetControls()->Slider(), "topic11530.htm"},
    };
    wxUIActionSimulator keys;
    // The page open before the first key is the yardstick; after each round it becomes that
    // round's topic, so a key that opens nothing is noticed.
    wxString shown = OpenedHelpPage();
    for (const auto& c : cases) {
        c.pane->SetHelpFile(helpFile);
        c.strip->SetFocus();
        Settle(3);
        // The key goes to a control inside the strip and has to find its way up to the pane, so
        // the round makes no sense without this focus.
        ASSERT_EQ(wxWindow::FindFocus(), c.strip) << c.topic;
        keys.KeyDown(WXK_F1);
        Settle(3);
        EXPECT_EQ(OpenedHelpPage(), shown) << "nothing before the key is released";
        c.strip->SetFocus();  // a help window that opened took it
        keys.KeyUp(WXK_F1);
        Settle(5);
        shown = OpenedHelpPage();
        EXPECT_EQ(shown, c.topic);
        // The help window may now lie on top; the frame is brought back so that the next control
        // can take the focus.
        frame->Raise();
    }
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
    Settle(3);
}

TEST_F(ViewerPanes, HistogramStrip) {
    CViewerOptions options(L"Software\\Vyk Systems\\Test");
    auto* pane = new CHistogramBar(frame);
    pane->SetViewerOptions(&options);
    Dock(pane, wxRect(0, 0, 300, 200));
    ASSERT_NE(pane->GetSettings(), nullptr);
    CHistogramSettingsWnd* strip = pane->GetSettings();
    EXPECT_EQ(strip->Box(CHistogramSettingsWnd::kRed)->GetPosition().x, 16) << "the indent of a strip with room";
    // Ticking only blue stores the choice and gives the display mode 1.
    for (int id : {CHistogramSettingsWnd::kRed, CHistogramSettingsWnd::kGreen}) {
        // SetValue sends no event, so the click is sent by hand under the box's id. The box is
        // changed first because the strip's state must already be right when the handler runs.
        strip->Box(id)->SetValue(false);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetInt(0);
        strip->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(options.m_histRed, 0);
    EXPECT_EQ(options.m_histGreen, 0);
    EXPECT_EQ(HistogramChannelMode(strip->Channels()), 1);
    // A click in the strip gives the focus back to the viewer's window.
    EXPECT_EQ(wxWindow::FindFocus(), viewer.window);
}

TEST_F(ViewerPanes, HistogramTellsTheViewerWhenShownOrHidden) {
    std::vector<std::pair<int, int>> told;
    viewer.window->Bind(EVT_VIEWER_PANE_SHOWN, [&](wxCommandEvent& e) { told.emplace_back(e.GetId(), e.GetInt()); });
    auto* pane = new CHistogramBar(frame, true);
    pane->SetViewerHost(&viewer);
    pane->Hide();
    pane->Show();
    Settle(3);
    // Creating the pane may send news of its own, so only the last two are compared: 0 for hidden,
    // then 1 for shown.
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[told.size() - 2], std::make_pair(kPaneShownId, 0));
    EXPECT_EQ(told.back(), std::make_pair(kPaneShownId, 1));
    // With no options known, showing draws all four channels.
    const CHistogramPlot& plot = pane->GetDisplay()->Plot();
    EXPECT_EQ(plot.barMode, 3);
    EXPECT_TRUE(plot.showRed && plot.showGreen && plot.showBlue && plot.showLuminance);
}

TEST_F(ViewerPanes, MagnifierStrip) {
    CViewerOptions options(L"Software\\Vyk Systems\\Test");
    options.m_magnifyingGlassPower = 4;
    auto* pane = new CMagnifyBar(frame);
    pane->SetViewerOptions(&options);
    Dock(pane, wxRect(0, 0, 240, 200));
    CMagnifySettingsWnd* strip = pane->GetSettings();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Slider()->GetValue(), 10);
    // The slider counts in tenths, so 10 reads as "1.0". 10 and 200 are its ends, and zooming past
    // either leaves it where it is.
    EXPECT_EQ(strip->PowerText()->GetLabel(), "1.0");
    pane->ZoomOut();
    EXPECT_EQ(strip->Slider()->GetValue(), 10);
    strip->Slider()->SetValue(200);
    pane->ZoomIn();
    EXPECT_EQ(strip->Slider()->GetValue(), 200);
    // The fixed box sends the smoothing state again, read from its box.
    strip->Smoothing()->SetValue(false);
    strip->Fixed()->SetValue(false);
    strip->OnFixedClicked();
    EXPECT_EQ(pane->GetGlassSettings().smoothing, 0);
    // Opposite to the box: with fixed off, the view's zoom is applied.
    EXPECT_TRUE(pane->GetGlassSettings().applyViewZoom);
    EXPECT_EQ(options.m_magnifyingGlassFixed, 0);
    EXPECT_EQ(options.m_magnifyingGlassSmoothing, 0);
}

TEST_F(ViewerPanes, NavigatorStrip) {
    auto* pane = Dock(new CSurveyBar(frame), wxRect(0, 0, 200, 200));
    CSurveyWindowControls* strip = pane->GetControls();
    ASSERT_NE(strip, nullptr);
    pane->SetZoom(100);
    EXPECT_EQ(strip->Slider()->GetValue(), 10);
    EXPECT_EQ(strip->Text()->GetLabel(), "100%");
    // One slider step is 10 percent, as 100% gives 10. 5000% would be step 500 and is held at the
    // slider's end, 200.
    pane->SetZoom(5000);
    EXPECT_EQ(strip->Slider()->GetValue(), 200);
    strip->Slider()->SetValue(1);
    strip->OnSliderMoved();
    // Exactly one zoom: setting the pane's zoom twice did not call the viewer back, only the
    // slider did. Step 1 is 10 percent, thus the factor 0.1.
    ASSERT_EQ(viewer.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(viewer.zooms[0], 0.1);
    pane->UpdateSurvey();  // no image view: nothing happens
    EXPECT_EQ(pane->GetSurvey(), nullptr);
}

TEST_F(ViewerPanes, PanesSendTheWheelToTheViewer) {
    int wheels = 0;
    viewer.window->Bind(wxEVT_MOUSEWHEEL, [&](wxMouseEvent&) { ++wheels; });
    auto* pane = Dock(new CSurveyBar(frame), wxRect(0, 0, 200, 200));
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = 120;
    pane->GetControls()->Slider()->GetEventHandler()->ProcessEvent(wheel);
    pane->GetEventHandler()->ProcessEvent(wheel);
    // One from the slider and one from the pane itself. A higher count would mean that a turn over
    // the slider is passed on twice.
    EXPECT_EQ(wheels, 2);
}

TEST_F(ViewerPanes, ImageWindowBackgroundGesturesAndDrops) {
    CViewerOptions options(L"Software\\Vyk Systems\\Test");
    // The three channels differ, so a swap of red and blue would show in the drawn colour.
    options.m_backgroundColour = int(RGB(10, 120, 230));
    auto* window = new CImageViewWnd(frame, &viewer, &options);
    window->SetSize(0, 0, 200, 150);
    Settle(3);
    const auto colourDrawn = [&] {
        wxBitmap bitmap(20, 20, 24);
        wxMemoryDC dc(bitmap);
        window->DrawBackground(dc);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        return wxColour(image.GetRed(5, 5), image.GetGreen(5, 5), image.GetBlue(5, 5));
    };
    // In full screen, style 0 draws black whatever colour is stored, and style 1 draws the stored
    // one.
    viewer.fullScreen = true;
    options.m_backgroundStyle = 0;
    EXPECT_EQ(colourDrawn(), *wxBLACK);
    options.m_backgroundStyle = 1;
    EXPECT_EQ(colourDrawn(), wxColour(10, 120, 230));

    wxMouseEvent rightWithLeft(wxEVT_RIGHT_UP);
    // Releasing the right button while the left is held toggles full screen; the plain release
    // further down opens the context menu and must leave the toggle count at 1.
    rightWithLeft.m_leftDown = true;
    rightWithLeft.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(rightWithLeft);
    EXPECT_EQ(viewer.fullScreenToggles, 1);
    int menus = 0;
    viewer.window->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent&) { ++menus; });
    wxMouseEvent right(wxEVT_RIGHT_UP);
    right.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(right);
    EXPECT_EQ(viewer.fullScreenToggles, 1);
    EXPECT_EQ(menus, 1);

    ASSERT_NE(window->GetDropHandler(), nullptr);
    UriListDrop files({L"/photos/a.jpg", L"/photos/b.tif"});
    // The handler is called directly, without a real drag. The viewer must get both paths in their
    // order.
    EXPECT_TRUE(window->GetDropHandler()->OnDrop(window, &files, kDropEffectCopy, wxPoint(10, 10)));
    EXPECT_EQ(viewer.dropped, (std::vector<std::wstring>{L"/photos/a.jpg", L"/photos/b.tif"}));
}

TEST_F(ViewerPanes, EditPanes) {
    auto* panel = new CEditPanel(frame);
    EXPECT_FALSE(panel->MakePaneInfo("Edit").HasCloseButton());
    // 350 x 160 is the client area, so the window's borders are added before comparing.
    EXPECT_EQ(panel->GetBestSize(), panel->ClientToWindowSize(wxSize(350, 160)));
    panel->SetSize(0, 0, 300, 200);
    Settle(2);
    EXPECT_EQ(panel->GetDialog().GetSize(), panel->GetClientSize());

    auto* preview = new CPreviewWnd(frame);
    preview->SetSize(0, 200, 220, 90);
    preview->Show();
    Settle(2);
    EXPECT_EQ(preview->GetBar().GetSize(), wxSize(220, 90));
    EXPECT_TRUE(preview->GetBar().IsPaneShown());
    // Hiding the window has to reach the bar inside it, whose own shown state is read below.
    preview->Hide();
    Settle(2);
    EXPECT_FALSE(preview->GetBar().IsPaneShown());
}

}  // namespace
}  // namespace
}  // namespace ViewerPanesTest_cpp
