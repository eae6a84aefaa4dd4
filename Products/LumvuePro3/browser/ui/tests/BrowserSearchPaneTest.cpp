// View › Search shows the search pane as a tab beside the category tree, with its three groups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/combobox.h>

#include "BrowserSearchUI/SearchBar.h"
#include "BrowserSearchUI/SearchGroupDlgs.h"
#include "BrowserUI/Browser.h"
#include "ChromeUI/DockingPanes.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserSearchPaneTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives each test a registry and data folder of its own through the environment, so saved window
// layouts of the user or of an earlier test play no part. The variables have to be set before a
// CBrowser is made.
class BrowserSearchPane : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("browser-search-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    }
    void TearDown() override {
        // The hives are closed before the folder is removed, so no hive file is still open when it
        // is deleted.
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

}  // namespace

TEST_F(BrowserSearchPane, ViewSearchShowsThePaneWithItsGroups) {
    auto* browser = new CBrowser("search", L"Software\\Vyk Systems\\BrowserSearchPaneTest");
    browser->SetSize(wxSize(900, 600));
    browser->Show();
    Settle(3);
    wxCommandEvent command(wxEVT_MENU, 2007);  // View › Search
    command.SetEventObject(browser);
    // The handlers run before this call returns; the Settle after it gives the layout and the
    // first painting time to finish.
    browser->ProcessWindowEvent(command);
    Settle(10);

    auto* pane = dynamic_cast<CSearchBar*>(browser->PaneLayout().FindDockingPane("Search"));
    ASSERT_NE(pane, nullptr) << "the pane is the search pane, not a stand-in";
    ASSERT_NE(pane->GetMainWnd(), nullptr) << "its content is made on the first showing";
    EXPECT_TRUE(pane->IsShownOnScreen());
    // The cast of a null window gives null too, so the check below also catches a missing group.
    auto* group = dynamic_cast<CVykTabbedControlBar*>(browser->Manager().GetPane("CategoryGroup").window);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTabWnd()->GetPage(group->GetTabWnd()->GetSelection())->GetName(), "Search");
    CSearchMainWnd* main = pane->GetMainWnd();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(main->GetTaskWnd()->IsExpanded(main->GetGroup(i))) << i;
    EXPECT_TRUE(main->GetQuickDlg()->GetTextField()->IsShownOnScreen());

    // A forced close cannot be vetoed. The frame is deleted later, from the event loop, so Settle
    // must run before TearDown takes the registry away.
    browser->Close(true);
    Settle(3);
}

// Find (2035, the task pane's Search task) shows the pane, and leaves it shown when it is.
TEST_F(BrowserSearchPane, FindShowsThePane) {
    auto* browser = new CBrowser("find", L"Software\\Vyk Systems\\BrowserSearchPaneTest");
    browser->SetSize(wxSize(900, 600));
    browser->Show();
    Settle(3);
    // Round 0 opens the pane and round 1 sends the same command with it open; a command that
    // toggled would hide it and fail in round 1.
    for (int round = 0; round < 2; ++round) {
        wxCommandEvent find(wxEVT_MENU, kFindCommand);
        find.SetEventObject(browser);
        browser->ProcessWindowEvent(find);
        Settle(10);
        auto* pane = dynamic_cast<CSearchBar*>(browser->PaneLayout().FindDockingPane("Search"));
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->IsShownOnScreen()) << round;
        EXPECT_NE(pane->GetMainWnd(), nullptr);
    }
    browser->Close(true);
    Settle(3);
}

}  // namespace
}  // namespace BrowserSearchPaneTest_cpp
