// The browser frame's layout on screen: the default docked layout with its tab groups, the pane
// and bar toggles from the View menu's commands, full screen, the maximised file list
// (the named workspaces are BrowserWorkspacesTest's).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserUI/BrowserStatus.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "BrowserUI/SetCaptionDlg.h"
#include "BrowserNavigationUI/PathBox.h"
#include "BrowserNavigationUI/ViewFilterCtrl.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FrameListing.h"
#include "BrowserUI/SelectProfileDlg.h"
#include "ChromeUI/DockingPanes.h"
#include "ControlsUI/lists/TaskWnd.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

#include "BrowserLayoutTesting.h"

namespace BrowserLayoutTest_cpp {
namespace {
namespace {

TEST_F(BrowserLayout, DefaultLayoutGroupsThePanesAsTabs) {
    CBrowser* browser = Open("layout");
    // Nothing saved: the main panes show, the folder tree's group on the left with its tabs.
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("FolderTree")));
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("CategoryTree")));
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("Preview")));
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("Calendar")));
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("Search")));
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("ImageBasket")));
    wxAuiManager& manager = browser->Manager();
    EXPECT_EQ(manager.GetPane("FolderGroup").dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(manager.GetPane("CategoryGroup").dock_direction, wxAUI_DOCK_RIGHT);
    EXPECT_FALSE(manager.GetPane("BurnBasket").IsOk()) << "nothing fills the burn basket yet";
    auto* folders = dynamic_cast<CVykTabbedControlBar*>(manager.GetPane("FolderGroup").window);
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->GetTabWnd()->GetPage(0)->GetName(), "FolderTree");
    EXPECT_EQ(folders->GetTabWnd()->GetSelection(), 0) << "the folder tree is the tab in front";
    // Showing the search pane makes it a tab of the category tree's group.
    Run(browser, 1570);
    auto* categories = dynamic_cast<CVykTabbedControlBar*>(manager.GetPane("CategoryGroup").window);
    ASSERT_TRUE(categories);
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("Search")));
    EXPECT_EQ(categories->GetTabWnd()->GetPage(categories->GetTabWnd()->GetSelection())->GetName(), "Search");
    Close(browser);
}

TEST_F(BrowserLayout, TogglesShowAndHidePanesAndBars) {
    CBrowser* browser = Open("toggles");
    const DockingPaneSpec& tree = Spec("FolderTree");
    EXPECT_EQ(Checked(browser, 2001), true);
    Run(browser, 2001);
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(tree));
    EXPECT_EQ(Checked(browser, 2001), false);
    EXPECT_TRUE(browser->Manager().GetPane("FolderGroup").IsShown()) << "the group keeps its other tabs";
    // The last tab of a group hides the group.
    Run(browser, 2005);
    if (ArePrivateFoldersAllowed()) Run(browser, 1998);
    Run(browser, 1997);
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("Favorites")));
    EXPECT_FALSE(browser->Manager().GetPane("FolderGroup").IsShown());
    Run(browser, 2001);
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(tree));
    EXPECT_TRUE(browser->Manager().GetPane("FolderGroup").IsShown());

    const std::vector<bool> before = Visibilities(browser);
    Run(browser, 2004);
    EXPECT_EQ(Visibilities(browser), before) << "2004 does nothing";
    EXPECT_EQ(Checked(browser, 2004), std::nullopt);

    for (const auto& [command, window] : {std::pair<int, wxWindow*>{kViewToolBarCommand, browser->ToolBar()},
                                          std::pair<int, wxWindow*>{kViewMenuBarCommand, browser->MenuStrip()}}) {
        EXPECT_EQ(Checked(browser, command), true);
        Run(browser, command);
        EXPECT_FALSE(browser->Manager().GetPane(window).IsShown()) << command;
        EXPECT_EQ(Checked(browser, command), false);
        Run(browser, command);
        EXPECT_TRUE(browser->Manager().GetPane(window).IsShown()) << command;
    }
    Run(browser, kViewStatusBarCommand);
    EXPECT_FALSE(browser->StatusBar()->IsShown());
    EXPECT_EQ(Checked(browser, kViewStatusBarCommand), false);
    Run(browser, kViewStatusBarCommand);
    EXPECT_TRUE(browser->StatusBar()->IsShown());
    Close(browser);
}

TEST_F(BrowserLayout, FullScreenAndTheMaximisedFileListComeBackToWhereTheyStarted) {
    CBrowser* browser = Open("modes");
    Run(browser, 2008);  // the image basket too
    const std::vector<bool> start = Visibilities(browser);
    ASSERT_EQ(start.size(), DockingPanes().size() + 1);

    EXPECT_FALSE(Enabled(browser, kEscapeCommand));
    Run(browser, kViewFullScreenCommand);
    EXPECT_TRUE(browser->PaneLayout().IsFullScreenMode());
    EXPECT_EQ(Checked(browser, kViewFullScreenCommand), true);
    EXPECT_TRUE(Enabled(browser, kEscapeCommand));
    EXPECT_FALSE(Enabled(browser, kViewMaximizeFileListCommand));
    EXPECT_FALSE(browser->StatusBar()->IsShown());
    EXPECT_FALSE(browser->Manager().GetPane(browser->ToolBar()).IsShown());
    EXPECT_FALSE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());
    for (const DockingPaneSpec& spec : DockingPanes()) EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(spec)) << spec.name;
    Run(browser, kEscapeCommand);
    EXPECT_FALSE(browser->PaneLayout().IsFullScreenMode());
    EXPECT_EQ(Visibilities(browser), start);
    EXPECT_TRUE(browser->StatusBar()->IsShown());
    EXPECT_TRUE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());

    Run(browser, kViewMaximizeFileListCommand);
    EXPECT_TRUE(browser->PaneLayout().IsFileListMaximized());
    EXPECT_EQ(Checked(browser, kViewMaximizeFileListCommand), true);
    for (const DockingPaneSpec& spec : DockingPanes()) EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(spec)) << spec.name;
    EXPECT_TRUE(browser->Manager().GetPane(browser->MenuStrip()).IsShown());
    Run(browser, kViewMaximizeFileListCommand);
    EXPECT_FALSE(browser->PaneLayout().IsFileListMaximized());
    EXPECT_EQ(Visibilities(browser), start) << "the 12 visibilities come back";

    // Saving in that mode restores the remembered panes first, so the workspace has them.
    Run(browser, kViewMaximizeFileListCommand);
    ASSERT_TRUE(browser->Commands<CBrowserWorkspaces>().SaveWorkspace(L"Saved while maximised", false));
    EXPECT_FALSE(browser->PaneLayout().IsFileListMaximized());
    EXPECT_EQ(Visibilities(browser), start);
    // Loading or resetting in that mode ends it with the workspace's panes; a name with nothing
    // saved changes nothing.
    Run(browser, kViewMaximizeFileListCommand);
    EXPECT_FALSE(browser->Commands<CBrowserWorkspaces>().LoadWorkspace(L"Never saved"));
    EXPECT_TRUE(browser->PaneLayout().IsFileListMaximized());
    ASSERT_TRUE(browser->Commands<CBrowserWorkspaces>().LoadWorkspace(L"Saved while maximised"));
    EXPECT_FALSE(browser->PaneLayout().IsFileListMaximized());
    EXPECT_EQ(Visibilities(browser), start);
    browser->Commands<CBrowserWorkspaces>().EnsureDefaultWorkspace();
    Run(browser, kViewMaximizeFileListCommand);
    Run(browser, kViewResetCommand);
    EXPECT_FALSE(browser->PaneLayout().IsFileListMaximized());
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("FolderTree")));
    Run(browser, kViewMaximizeFileListCommand);
    EXPECT_TRUE(browser->PaneLayout().IsFileListMaximized()) << "the mode starts again after a reset";
    Close(browser);
}



TEST_F(BrowserLayout, ALayoutSavedWhileMinimisedSurvivesTheClose) {
    CBrowser* browser = Open("minimised");
    Run(browser, 2002);  // the category tree hidden, then minimised
    wxIconizeEvent iconize(browser->GetId(), true);
    iconize.SetEventObject(browser);
    browser->ProcessWindowEvent(iconize);
    EXPECT_TRUE(browser->GetFacts().layoutSavedMinimized);
    Run(browser, 2002);  // shown again while "minimised": not what the close saves
    Close(browser);
    registry::CloseHives();
    browser = Open("reopened");
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("CategoryTree")));
    Close(browser);
}

TEST_F(BrowserLayout, TabWalksTheVisiblePanes) {
    CBrowser* browser = Open("tab");
    browser->PaneLayout().FindDockingPane("FolderTree")->SetFocus();
    Settle(2);
    Run(browser, kShiftTabCommand);
    Settle(2);
    // Backwards from the folder tree, wrapping: the task pane, search, properties and the baskets
    // are hidden, so the file list is next.
    EXPECT_EQ(browser->GetFocusedPaneWnd(), browser->GetFileList()) << "wraps back";
    Run(browser, kTabCommand);
    Settle(2);
    EXPECT_EQ(browser->GetFocusedPaneWnd(), browser->PaneLayout().FindDockingPane("FolderTree"));
    Run(browser, 1999);  // the task pane
    browser->PaneLayout().FindDockingPane("FolderTree")->SetFocus();
    Settle(2);
    Run(browser, kShiftTabCommand);
    Settle(2);
    EXPECT_EQ(browser->GetFocusedPaneWnd(), browser->PaneLayout().FindDockingPane("TaskPane"));
    Close(browser);
}

}  // namespace

namespace {

TEST_F(BrowserLayout, PrivateFolderTasksAreHiddenWithoutPrivateFolders) {
    wxFrame frame(nullptr, wxID_ANY, "tasks");
    CTaskWnd tasks;
    tasks.Create(&frame);
    const int group = tasks.AddGroup("Folders");
    const int other = tasks.AddButton(group, 1568, "Folders");
    const int shown[] = {tasks.AddButton(group, 1576, "Private"), tasks.AddButton(group, 21261, "Lock"),
                         tasks.AddButton(group, 21260, "Unlock")};
    HidePrivateFolderTasks(tasks);
    for (int task : shown) EXPECT_FALSE(tasks.IsVisible(task));
    EXPECT_TRUE(tasks.IsVisible(other));
}

}  // namespace

namespace {

// The default layout with the bundle's texts, as the X server shows it, in the colour schemes 0
// and 2, beside its references (rewritten only with LUMVUE_UPDATE_REFERENCES=1).
// The bundle's resources and texts as the program's own while it lives: the file list's area is
// made only with the bundle's tool bars.
struct BundleInUse {
    BundleInUse() {
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        SetDefaultResourceModule(&bundle);
    }
    ~BundleInUse() { SetDefaultResourceModule(previous); }
    ResourceModule bundle;
    const ResourceModule* previous = GetDefaultResourceModule();
};

// The frame as the X server shows it, through a PNG at `path`.
wxImage Shoot(CBrowser* browser, const fs::path& path) {
    const wxPoint at = browser->GetScreenPosition();
    const wxSize size = browser->GetSize();
    Output("import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
           std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path.string());
    return wxImage(path.string(), wxBITMAP_TYPE_PNG);
}

TEST_F(BrowserLayout, DefaultLayoutLooksAsItsReference) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    BundleInUse bundle;
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        FillUiColorSchemeTable();
        CBrowser* browser = Open("reference");
        browser->SetSize(wxSize(900, 600));
        CDirRefTable none;
        browser->Commands<CBrowserStatus>().UpdateStatusBar(none);
        Settle(10);
        const wxImage shot = Shoot(browser, folder_ / "layout.png");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "browser-layout-scheme" + std::to_string(scheme))) << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(browser)) << scheme;
        Close(browser);
    }
    SetUiColorScheme(GetDefaultUiColorScheme());
}

// With the properties and the search pane shown beside the category tree, each group is as wide
// as its tabs: every caption reads whole, in the light and the dark scheme.
TEST_F(BrowserLayout, EveryTabCaptionReadsWhole) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    BundleInUse bundle;
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        SetUiColorScheme(scheme);
        FillUiColorSchemeTable();
        CBrowser* browser = Open("tabs");
        browser->SetSize(wxSize(1000, 600));
        Run(browser, 1570);  // View › Search
        Run(browser, 1573);  // View › Properties, in front
        Settle(10);
        for (const char* name : {"FolderGroup", "CategoryGroup"}) {
            auto* group = dynamic_cast<CVykTabbedControlBar*>(browser->Manager().GetPane(name).window);
            ASSERT_TRUE(group);
            CVykTabWnd* tabs = group->GetTabWnd();
            EXPECT_GE(tabs->GetPageCount(), name == std::string("CategoryGroup") ? 3u : 2u) << name;
            EXPECT_LE(tabs->GetTabsWidth(), tabs->GetClientSize().x) << name << "'s tabs are cut";
        }
        const wxImage shot = Shoot(browser, folder_ / "tabs.png");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "browser-tabs-scheme" + std::to_string(scheme)));
        Close(browser);
    }
    SetUiColorScheme(GetDefaultUiColorScheme());
}

}  // namespace

// Edit > Captions opens the caption dialog over the list's selection, with the apply-to-all box
// only for more than one picture, and is disabled without a selection.
TEST_F(BrowserLayout, EditCaptionsOpensTheCaptionDialogOverTheSelection) {
    CBrowser* browser = Open("captions");
    CDirRefTable listed;
    listed.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/a.jpg", FindData{L"a.jpg"})));
    listed.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/b.jpg", FindData{L"b.jpg"})));
    ShowListing(*browser, listed);
    EXPECT_FALSE(Enabled(browser, 2412)) << "nothing selected";
    for (const std::vector<int>& pick : {std::vector<int>{0}, std::vector<int>{0, 1}}) {
        std::vector<int32_t> ids;
        for (int i : pick) ids.push_back(listed.GetAt(i)->GetUniqueID());
        browser->GetFileListController()->SelectIdentifiers(ids);
        ASSERT_TRUE(Enabled(browser, 2412));
        bool opened = false, boxShown = false;
        wxTheApp->CallAfter([&] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CSetCaptionDlg*>(window)) {
                    opened = true;
                    boxShown = dialog->GetApplyToAllBox()->IsShown();
                    dialog->EndModal(wxID_CANCEL);
                }
        });
        wxCommandEvent command(wxEVT_MENU, 2412);
        browser->ProcessWindowEvent(command);
        EXPECT_TRUE(opened);
        EXPECT_EQ(boxShown, pick.size() > 1);
    }
    ShowListing(*browser, CDirRefTable());
    Settle(3);
}

// The strip above the file list: the path box and the quick search box sit in the file list's
// area, above the list, and the frame's command opens the path box's list and closes it again.
TEST_F(BrowserLayout, TheStripSitsAboveTheListAndItsListOpensByCommand) {
    BundleInUse bundle;
    CBrowser* browser = Open("strip");
    CViewFilterCtrl* strip = browser->GetViewFilterCtrl();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip->GetPathBox(), nullptr);
    EXPECT_NE(strip->GetQuickSearch(), nullptr) << "\"ShowSimpleSearch\" is on by default";
    EXPECT_TRUE(strip->IsShownOnScreen());
    // The list's area is laid out once the frame has settled.
    for (int i = 0; i < 100 && strip->GetSize().y != strip->GetDesiredHeight(); ++i) Settle(1);
    wxWindow* list = browser->FindWindow("Advanced File List");
    ASSERT_NE(list, nullptr);
    const wxRect stripRect(strip->GetScreenPosition(), strip->GetSize());
    EXPECT_LE(stripRect.GetBottom(), list->GetScreenPosition().y);
    EXPECT_EQ(strip->GetSize().y, strip->GetDesiredHeight());
    Run(browser, kPathBoxListCommand);
    Settle(5);
    EXPECT_TRUE(strip->GetPathBox()->IsDroppedDown());
    Run(browser, kPathBoxListCommand);
    Settle(5);
    EXPECT_FALSE(strip->GetPathBox()->IsDroppedDown());
    Close(browser);
}

}  // namespace
}  // namespace BrowserLayoutTest_cpp
