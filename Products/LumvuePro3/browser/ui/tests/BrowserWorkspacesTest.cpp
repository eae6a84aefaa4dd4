// The browser frame's named workspaces: kept by name in the registry, the dialog that saves and
// loads them, the View menu's pop-up that lists them after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "BrowserLayoutTesting.h"
#include "BrowserUI/BrowserWorkspaces.h"
#include "BrowserUI/SelectProfileDlg.h"
#include "Browser/FrameLayout.h"
#include "Browser/WorkspaceProfiles.h"
#include "Foundation/RegistryKey.h"
#include "LooksRight.h"

namespace BrowserWorkspacesTest_cpp {
namespace {
namespace {

// The layout tests' frame, under a suite of its own.
class BrowserWorkspaces : public BrowserLayout {};

TEST_F(BrowserWorkspaces, WorkspacesAreKeptByNameInTheRegistry) {
    CBrowser* browser = Open("workspaces");
    browser->InitialShow();  // first use: the default workspace is made
    const std::wstring product = CBrowserWorkspaces::ProductName();
    const std::wstring defaultName = CBrowserWorkspaces::WorkspaceName(kDefaultWorkspaceString);
    RegistryKey probe;
    EXPECT_EQ(probe.OpenReadKey(HKEY_CURRENT_USER, WorkspaceKeyPath(kKey, product, defaultName).c_str()), ERROR_SUCCESS);

    Run(browser, 2001);  // the folder tree hidden in "Alpha"
    ASSERT_TRUE(browser->Commands<CBrowserWorkspaces>().SaveWorkspace(L"Alpha", false));
    Run(browser, 2001);
    Run(browser, 2002);  // the category tree hidden in "Beta"
    ASSERT_TRUE(browser->Commands<CBrowserWorkspaces>().SaveWorkspace(L"Beta", false));
    Run(browser, 2002);

    // The pop-up lists both; a workspace saved after it was built shifts nothing.
    wxMenu menu;
    menu.Append(kWorkspacesCommand, "Workspaces...");
    browser->Commands<CBrowserWorkspaces>().FillWorkspaceMenu(menu);
    ASSERT_EQ(browser->GetFacts().workspaceCommands.Size(), 2u);
    const int betaCommand = *browser->GetFacts().workspaceCommands.NameOf(34000) == L"Beta" ? 34000 : 34001;
    ASSERT_TRUE(browser->Commands<CBrowserWorkspaces>().SaveWorkspace(L"Aaron", false));  // sorts before the others
    Run(browser, WorkspaceMenuId(betaCommand));  // as the pop-up's item sends it
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("FolderTree")));
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("CategoryTree"))) << "Beta was loaded, nothing else";
    Run(browser, 34500);  // no such entry: nothing happens
    EXPECT_FALSE(browser->PaneLayout().IsPaneVisible(Spec("CategoryTree")));
    std::wstring last;
    RegistryKey app;
    ASSERT_EQ(app.OpenReadKey(HKEY_CURRENT_USER, kKey.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(app.QueryStringValue(kLastWorkspaceValue, last), ERROR_SUCCESS);
    EXPECT_EQ(last, L"Beta");

    // Reset: the default workspace's layout.
    Run(browser, kViewResetCommand);
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("CategoryTree")));
    EXPECT_EQ(app.QueryStringValue(kLastWorkspaceValue, last), ERROR_SUCCESS);
    EXPECT_EQ(last, defaultName);

    // The second built-in workspace: made from the default one on first use, only loaded later.
    const std::wstring secondPath = WorkspaceKeyPath(kKey, product, CBrowserWorkspaces::WorkspaceName(kSecondWorkspaceString));
    RegistryKey second;
    EXPECT_NE(second.OpenReadKey(HKEY_CURRENT_USER, secondPath.c_str()), ERROR_SUCCESS);
    Run(browser, 2001);
    Run(browser, kSecondWorkspaceCommand);
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("FolderTree"))) << "made from the default workspace";
    ASSERT_EQ(second.OpenReadKey(HKEY_CURRENT_USER, secondPath.c_str()), ERROR_SUCCESS);
    std::wstring made;
    second.QueryStringValue(L"BrowserLayout", made);
    Run(browser, 2001);
    Run(browser, kSecondWorkspaceCommand);
    std::wstring again;
    second.QueryStringValue(L"BrowserLayout", again);
    EXPECT_EQ(again, made) << "loaded, not saved again";
    EXPECT_TRUE(browser->PaneLayout().IsPaneVisible(Spec("FolderTree")));
    Close(browser);
}

TEST_F(BrowserWorkspaces, TheWorkspaceDialogSavesAndTheListShowsItAfterARestart) {
    CBrowser* browser = Open("dialog");
    // New in the workspace dialog, a name typed, OK: the frame saves the layout under it.
    bool opened = false;
    wxTimer namer;
    namer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* add = dynamic_cast<CAddProfileDlg*>(window); add && add->IsModal()) {
                add->NameField()->SetValue("Evening");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                add->ProcessWindowEvent(ok);
                return;
            }
        }
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CSelectProfileDlg*>(window); dialog && dialog->IsModal() && !opened) {
                opened = true;
                dialog->CallAfter([dialog] {
                    wxCommandEvent add(wxEVT_BUTTON, CSelectProfileDlg::kNewId);
                    dialog->ProcessWindowEvent(add);
                });
            }
    });
    namer.Start(50);
    // The information box after the save is answered too.
    bool told = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericMessageDialog*>(window); box && box->IsModal()) {
                told = true;
                box->EndModal(wxID_OK);
            }
    });
    closer.Start(50);
    Run(browser, kWorkspacesCommand);
    closer.Stop();
    namer.Stop();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(told);
    Close(browser);
    registry::CloseHives();

    // Read by sqlite3 from the hive file: the workspace's key below the product below the
    // application key, and the name chosen last as REG_SZ (1) in UTF-16LE with its zero.
    const std::string hive = (folder_ / "user.db").string();
    EXPECT_EQ(Output("sqlite3 '" + hive + "' \"SELECT g.name || '|' || p.name FROM keys k JOIN keys p ON k.parent = p.id "
                     "JOIN keys g ON p.parent = g.id WHERE k.name = 'Evening'\""),
              "BrowserLayoutTest|" + wxString(CBrowserWorkspaces::ProductName()).ToStdString() + "\n");
    EXPECT_EQ(Output("sqlite3 '" + hive + "' \"SELECT v.type || '|' || hex(v.data) FROM vals v JOIN keys k ON v.key = k.id "
                     "WHERE k.name = 'BrowserLayoutTest' AND v.name = 'LastWorkspaceName'\""),
              "1|4500760065006E0069006E0067000000\n");

    browser = Open("after a restart");
    wxMenu menu;
    menu.Append(kWorkspacesCommand, "Workspaces...");
    browser->Commands<CBrowserWorkspaces>().FillWorkspaceMenu(menu);
    EXPECT_EQ(browser->GetFacts().workspaceCommands.NameOf(34000), L"Evening");
    EXPECT_TRUE(menu.FindChildItem(WorkspaceMenuId(34000)));
    Close(browser);
}

// The workspace dialog as the X server shows it, checked as a person would look at it: in its
// window, every label readable (the run sets GTK_THEME, light or dark).
TEST_F(BrowserWorkspaces, WorkspaceDialogLooksRight) {
    CBrowser* browser = Open("looks");
    for (const wchar_t* name : {L"Alpha", L"Evening", L"Default"}) {
        RegistryKey key;
        key.OpenWriteKey(HKEY_CURRENT_USER,
                         WorkspaceKeyPath(kKey, CBrowserWorkspaces::ProductName(), name).c_str());
    }
    // A profile of the user's selected: every button is enabled (a disabled one is faint by design).
    ASSERT_TRUE(WriteLastProfile(kKey, L"Evening"));
    auto* dialog = new CSelectProfileDlg(browser, kKey,
                                         WorkspaceListKeyPath(kKey, CBrowserWorkspaces::ProductName()));
    dialog->Show();
    Settle(10);
    const wxPoint at = dialog->GetScreenPosition();
    const wxSize size = dialog->GetSize();
    const std::string path = (fs::temp_directory_path() / ("workspace-dialog-" + std::to_string(::getpid()) + ".png")).string();
    Output("import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
           std::to_string(at.x) + "+" + std::to_string(at.y) + " " + path);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxImage shot(path, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog, shot, at));
    dialog->Destroy();
    fs::remove(path);
    Close(browser);
}

}  // namespace
}  // namespace
}  // namespace BrowserWorkspacesTest_cpp
