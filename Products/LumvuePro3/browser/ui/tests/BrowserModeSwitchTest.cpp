// The browser frame's mode messages with a stand-in application that holds the record's
// mode-return state and, where a test asks, an online frame: manage mode does nothing, view mode
// opens the viewer on the focused selection with the look captured, and the online mode hides
// the browser until it is activated again, or leaves it working when no online frame is had.
// The calendar and the search pane come back as they were, the calendar's tab still in front;
// the first showing with nothing stored is maximised.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/combobox.h>

#include "BrowserSearchUI/SearchBar.h"
#include "BrowserSearchUI/SearchGroupDlgs.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserModeSwitch.h"
#include "Browser/CalendarDays.h"
#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "BrowserUI/CalendarBar.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/ModeBar.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FoundationUI/WindowPlacement.h"
#include "FrameListing.h"
#include "Foundation/ThreadLib.h"
#include "AppInterface/ILumvueApp.h"
#include "RecordingViewer.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserModeSwitchTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BrowserModeSwitchTest";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser* frame) override {
        if (auto* browser = dynamic_cast<CBrowser*>(frame)) browser->Destroy();
    }
    ModeReturnState* GetModeReturnState(wxWindow*) override { return &state; }
    bool OffersOnlineMode() const override { return online != nullptr; }
    wxWindow* GetOnlineFrameFor(IBrowser*, bool* created) override {
        if (created) *created = false;
        return online;
    }
    IViewerWindow* GetViewerWindow(IBrowser*, bool, bool* created) override {
        if (created) *created = false;
        return &viewer;
    }
    ModeReturnState state;
    RecordingViewer viewer;
    wxFrame* online = nullptr;
};

class BrowserModeSwitch : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("browser-mode-switch-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        SetLumvueApp(&app_);
        browser_ = new CBrowser("mode switch", kKey);
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        browser_->SetSize(0, 0, 1024, 700);
        browser_->Show();
        Settle(5);
    }
    void TearDown() override {
        browser_->Destroy();
        if (app_.online) app_.online->Destroy();
        Settle(3);
        SetLumvueApp(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // Pictures on the disk, as the catalog's data manager lists them.
    CDirRefTable Pictures(int count) {
        CDirRefTable items;
        for (int i = 0; i < count; ++i) {
            const fs::path path = folder_ / ("p" + std::to_string(i) + ".jpg");
            std::ofstream(path) << "x";
            items.Add(manager_.GetDirEntry(path.wstring()));
        }
        return items;
    }
    FakeApp app_;
    CDataManager manager_;
    CBrowser* browser_ = nullptr;
    fs::path folder_;
};

TEST_F(BrowserModeSwitch, ManageModeDoesNothingAndViewModeOpensTheFocusedItemWithTheLookCaptured) {
    const CDirRefTable items = Pictures(3);
    ShowListing(*browser_, items);
    browser_->GetFileListController()->SelectIdentifiersFocus({}, items.GetAt(1)->GetUniqueID());
    Settle(3);

    EXPECT_EQ(browser_->Commands<CModeSwitchCommands>().OnModeMessage(kModeBrowseCommand), 0);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_EQ(app_.state.GetFlags(), 0);
    EXPECT_EQ(app_.viewer.opened, 0);

    EXPECT_EQ(browser_->Commands<CModeSwitchCommands>().OnModeMessage(kModeViewCommand), 1);
    // The focused item alone, which the viewer walks the whole list from, as "ViewerViewAll"
    // asks by default.
    EXPECT_EQ(app_.viewer.opened, 1);
    EXPECT_EQ(app_.viewer.names, (std::vector<std::wstring>{L"p0.jpg", L"p1.jpg", L"p2.jpg"}));
    EXPECT_EQ(app_.viewer.position, 1);
    EXPECT_EQ(app_.viewer.shown, 1);
    EXPECT_FALSE(browser_->IsShown()) << "the viewer took the items: the browser goes";
    // The record holds the return: browse again, the panes captured, the file list's part too.
    EXPECT_EQ(app_.state.GetFlags(), ModeReturnState::kReturnTargetSet | ModeReturnState::kViewStateCaptured);
    EXPECT_TRUE(app_.state.GetBrowseAgain());
    EXPECT_NE(app_.state.GetViewState().GetParts() & BrowserViewState::kFileListPart, 0);
    EXPECT_EQ(app_.state.GetSourceBrowser(), static_cast<IModeReturnHost*>(&browser_->Commands<CModeSwitchCommands>()));
    Settle(3);

    // Back from the viewer: the state is applied and gone, the frame shown with timer 9.
    browser_->Hide();
    Settle(3);
    browser_->ActivateFromViewer(false);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->GetFacts().taskPaneTimerRunning);
    EXPECT_EQ(app_.state.GetFlags(), 0);
}

TEST_F(BrowserModeSwitch, WithoutAnOnlineFrameTheBrowserStaysWorking) {
    ShowListing(*browser_, Pictures(2));
    Settle(3);
    EXPECT_TRUE(browser_->GetFacts().taskPaneTimerRunning);
    EXPECT_EQ(browser_->Commands<CModeSwitchCommands>().OnModeMessage(kModeOnlineCommand), 0);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->GetFacts().taskPaneTimerRunning) << "timer 9 stopped by the failed switch";
    EXPECT_EQ(app_.state.GetFlags(), 0) << "nothing captured for a switch that did not happen";
    // The mode bar's online button is disabled where no online frame can be had.
    wxUpdateUIEvent ask(kModeOnlineCommand);
    browser_->GetEventHandler()->ProcessEvent(ask);
    EXPECT_TRUE(ask.GetSetEnabled());
    EXPECT_FALSE(ask.GetEnabled());
}

TEST_F(BrowserModeSwitch, OnlineOutAndBackRestoresThePaneThatHadTheFocus) {
    app_.online = new wxFrame(nullptr, wxID_ANY, "online", wxPoint(0, 0), wxSize(400, 300));
    ShowListing(*browser_, Pictures(2));
    browser_->Raise();
    browser_->GetFileList()->SetFocus();
    Settle(5);
    wxWindow* focusedPane = browser_->GetFocusedPaneWnd();
    ASSERT_NE(focusedPane, nullptr) << "no focus under this display";

    EXPECT_EQ(browser_->Commands<CModeSwitchCommands>().OnModeMessage(kModeOnlineCommand), 1);
    Settle(5);
    EXPECT_TRUE(app_.online->IsShown());
    EXPECT_FALSE(browser_->IsShown());
    EXPECT_FALSE(browser_->GetFacts().taskPaneTimerRunning);
    EXPECT_EQ(app_.state.GetFlags(), ModeReturnState::kReturnTargetSet | ModeReturnState::kViewStateCaptured);
    EXPECT_EQ(browser_->GetFocusPane(), kPaneFileList);

    app_.online->Hide();
    browser_->ActivateFromOnline();
    Settle(5);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->GetFacts().taskPaneTimerRunning);
    EXPECT_EQ(app_.state.GetFlags(), 0);
    EXPECT_EQ(browser_->GetFocusedPaneWnd(), focusedPane);
}

// The viewer's return as the frame record runs it: the dock layout loaded again, then the
// activation that applies the mode-return state.
TEST_F(BrowserModeSwitch, TheCalendarInFrontAndTheSearchPaneComeBackAsTheyWere) {
    const CDirRefTable items = Pictures(2);
    ShowListing(*browser_, items);
    for (int command : {1570, 1571}) {  // show the search pane, then the calendar in front of the folders
        wxCommandEvent show(wxEVT_MENU, command);
        browser_->GetEventHandler()->ProcessEvent(show);
    }
    Settle(5);
    auto* calendar = dynamic_cast<CCalendarBar*>(browser_->PaneLayout().FindDockingPane("Calendar"));
    auto* search = dynamic_cast<CSearchBar*>(browser_->PaneLayout().FindDockingPane("Search"));
    ASSERT_TRUE(calendar && calendar->GetView());
    ASSERT_TRUE(search && search->GetMainWnd());
    auto* folderGroup = dynamic_cast<CVykTabbedControlBar*>(browser_->Manager().GetPane("FolderGroup").window);
    ASSERT_NE(folderGroup, nullptr);
    auto front = [&] {
        CVykTabWnd* tabs = folderGroup->GetTabWnd();
        return tabs->GetSelection() == wxNOT_FOUND ? std::string()
                                                   : tabs->GetPage(size_t(tabs->GetSelection()))->GetName().ToStdString();
    };
    ASSERT_EQ(front(), "Calendar");

    // A day of May 2024 selected in the month control, and a search text typed.
    CalendarViewState may;
    may.valid = true;
    may.parts = CalendarViewState::kSelectionPart;
    may.selection = {DayRange({2024, 5, 17})};
    CDBTimestamp may17;
    may.focusedDate = CDBDate(DayRange({2024, 5, 17}).GetStartDate(may17));
    calendar->RestoreState(may);
    ASSERT_EQ(calendar->GetSelectedRanges().size(), 1u);
    search->GetMainWnd()->GetQuickDlg()->GetTextField()->SetValue("harbour");

    browser_->GetFileListController()->SelectIdentifiersFocus({}, items.GetAt(0)->GetUniqueID());
    EXPECT_EQ(browser_->Commands<CModeSwitchCommands>().OnModeMessage(kModeViewCommand), 1);
    const int parts = app_.state.GetViewState().GetParts();
    EXPECT_NE(parts & BrowserViewState::kCalendarPart, 0);
    EXPECT_NE(parts & BrowserViewState::kSearchPart, 0);
    Settle(3);

    browser_->PaneLayout().LoadDockState();
    browser_->ActivateFromViewer(false);
    Settle(5);
    EXPECT_EQ(app_.state.GetFlags(), 0);
    EXPECT_EQ(front(), "Calendar") << "the folder tree's tab came to the front";
    ASSERT_NE(calendar->GetView()->GetControl(kCalendarMonthCtrl), nullptr);
    EXPECT_EQ(calendar->GetView()->GetControl(kCalendarMonthCtrl)->GetFocusDate(), CalDateTime(2024, 5, 17, 0, 0, 0));
    ASSERT_EQ(calendar->GetSelectedRanges().size(), 1u);
    CDBTimestamp start;
    EXPECT_EQ(calendar->GetSelectedRanges()[0].GetStartDate(start).FormatDate(), "20240517");
    EXPECT_EQ(search->GetMainWnd()->GetQuickDlg()->GetTextField()->GetValue(), "harbour");
}

TEST_F(BrowserModeSwitch, TheFirstShowingWithNothingStoredIsMaximised) {
    auto* fresh = new CBrowser("first showing", kKey);
    EXPECT_EQ(fresh->InitialShow(), SW_SHOWMAXIMIZED);
    Settle(5);
    EXPECT_TRUE(fresh->IsShown());
    EXPECT_TRUE(fresh->IsMaximized());
    fresh->Destroy();
    Settle(3);
}

}  // namespace
}  // namespace
}  // namespace BrowserModeSwitchTest_cpp
