// The file list pages reached as a person reaches them: the browser frame's Tools > Options..., the
// File list page, Filters..., "Folders" unticked, OK, OK. The frame's option group holds the
// change at once and its hive once the frame's options are saved. The page's own values, one of each
// option group it edits, stored by OK. Then the thumbnail appearance page below it: 3:4, OK, and
// the hive holds the aspect.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/treectrl.h>

#include "BrowserUI/Browser.h"
#include "Data/DataManager.h"
#include "Foundation/RegistryKey.h"
#include "OptionsDialogUI/FiltersDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewFilelistDlg.h"
#include "OptionsDialogUI/OptionsThumbnailAppearance.h"
#include "OptionsTestHelpers.h"
#include "ToolsOptions.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace FromTheBrowserTest_cpp {
namespace {
namespace {

using namespace options_testing;

// Works nested modal dialogs from inside their own event loops. In two tests the steps are queued
// with CallAfter before the menu command is sent, because sending it returns only after the
// options dialog has closed; RunToolsOptions does the same job for the third. Afterwards the
// in-memory option groups are compared, and then the registry key they are saved to. Each test has
// a key of its own and empties it first, so one run's saved values can't decide the next. Failed
// lookups in the queued steps end the dialog before returning, or the command would never come
// back.
constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\OptionsFromTheBrowserTest";

}  // namespace

TEST(OptionsFromTheBrowser, FiltersThroughToolsOptions) {
    UseTestResources();
    DeleteKeyTree(HKEY_CURRENT_USER, kKey);  // the groups' own defaults, whatever ran before
    auto* browser = new CBrowser("options", kKey);
    browser->Show();
    Settle(10);
    // Set in the innermost step and checked after the command returns, so a dialog that never
    // opened fails the test instead of passing with nothing done.
    bool reached = false;
    // Queued before the menu command is sent; nothing pumps events in between, so it first runs in
    // the options dialog's modal loop.
    browser->CallAfter([&] {
        Settle(3);
        COptionsDlg* dialog = FindTopLevel<COptionsDlg>();
        if (!dialog || !dialog->IsModal()) {
            ADD_FAILURE() << "Tools > Options... shows no options dialog";
            return;
        }
        dialog->SetFocus();
        // The file list page is in the program's tree.
        const auto item = dialog->Tree().FindPage(COptionsNewFilelistDlg::kPageNumber);
        if (item == COptionsPageTree::kNoItem) {
            ADD_FAILURE() << "no file list page";
            // Without this the modal loop would keep running and ProcessEvent below would never
            // return.
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // Selecting the tree item makes the dialog switch pages, so GetSelectedPage is asked only
        // after the events have settled.
        dialog->GetTree()->SelectItem(dialog->GetTreeItem(item));
        Settle(3);
        auto* page = dynamic_cast<COptionsNewFilelistDlg*>(dialog->GetSelectedPage());
        if (!page) {
            ADD_FAILURE() << "the file list page is not shown";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // The Filters button opens a second modal dialog, and the Click below doesn't return until
        // that one closes. The steps for it must therefore be queued first. If the filters dialog
        // isn't found, reached stays false and the check at the end reports it.
        page->CallAfter([&reached] {
            Settle(3);
            CFiltersDlg* filters = FindTopLevel<CFiltersDlg>();
            if (!filters) return;
            auto* some = dynamic_cast<wxRadioButton*>(filters->FindWindow(CFiltersDlg::kSomeFiles));
            some->SetValue(true);
            // SetValue changes the button without sending an event, so the event a real click
            // would send is made by hand. The dialog's handler for the choice would not run
            // otherwise.
            wxCommandEvent choose(wxEVT_RADIOBUTTON, CFiltersDlg::kSomeFiles);
            choose.SetEventObject(some);
            some->GetEventHandler()->ProcessEvent(choose);
            auto* folders = dynamic_cast<wxCheckBox*>(filters->FindWindow(3123));
            // No event is sent for this box: the test counts on OK reading the box's state from
            // the control.
            folders->SetValue(false);
            reached = true;
            Click(filters, wxID_OK);
        });
        Click(page, COptionsNewFilelistDlg::kFilters);
        // Click has returned, so the filters dialog is closed and its result has reached the
        // options dialog, which is still open.
        EXPECT_EQ(dialog->GetFiltersChanged(), 1);
        Click(dialog, wxID_OK);
    });
    wxCommandEvent command(wxEVT_MENU, kToolsOptions);
    // Blocks for the whole life of the options dialog; the queued steps above run within this
    // call.
    browser->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(reached);
    {
        // The block releases the lock before SaveAll goes to the groups.
        auto lock = browser->GetOptions()->GetFileListOptions().Lock();
        EXPECT_EQ(lock->m_showFolders, 0);
        EXPECT_EQ(lock->m_showAllFiles, 0);
    }
    browser->GetOptions()->SaveAll();
    // Destroy on a top-level window is deferred, so Settle runs the loop until the frame is really
    // gone. Anything read from the frame's options has to come before this.
    browser->Destroy();
    Settle(5);
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // The fallback 7 is neither 0 nor 1, so a value missing from the hive fails here rather than
    // passing as a stored 0.
    EXPECT_EQ(key.GetDWORD(L"ShowFolders", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ShowAllFiles", 7), 0u);
}

TEST(OptionsFromTheBrowser, FileListPageValuesThroughToolsOptions) {
    UseTestResources();
    constexpr const wchar_t* kPageKey = L"Software\\Vyk Systems\\OptionsFileListFromTheBrowserTest";
    // The boxes are flipped rather than set, so the results expected below hold only when the
    // groups start from their defaults. Leftover values would turn them round.
    DeleteKeyTree(HKEY_CURRENT_USER, kPageKey);
    // Flips a check box and sends its event. A missing box ends only this lambda: the failure is
    // recorded with the id, and the loop goes on to the next one.
    auto toggle = [](wxWindow& page, int id) {
        auto* box = dynamic_cast<wxCheckBox*>(page.FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(!box->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        // Handlers that ask the event IsChecked get this integer, so it must carry the new state.
        event.SetInt(box->GetValue());
        box->GetEventHandler()->ProcessEvent(event);
    };
    // The frame's data, as the program attaches it.
    CDataManager data;
    // Starts on, so that the switch being turned off on the page shows up as a change in the
    // frame's data.
    data.SetHighQualityThumbnails(true);
    RunToolsOptions<COptionsNewFilelistDlg>(
        kPageKey,
        [&](COptions&) {
            // The callback is given only the options, so the frame is looked up among the
            // top-level windows. Were it not found, the data would stay at true and the
            // high-quality check below would fail.
            if (auto* browser = FindTopLevel<CBrowser>()) browser->AttachData(&data, nullptr, 0, nullptr);
        },
        [&](COptionsDlg& dialog, COptionsNewFilelistDlg& page) {
            // A root page of the tree, with the three thumbnail and details pages below it.
            auto* tree = dialog.GetTree();
            const wxTreeItemId item = dialog.GetTreeItem(dialog.Tree().FindPage(COptionsNewFilelistDlg::kPageNumber));
            EXPECT_EQ(tree->GetItemParent(item), tree->GetRootItem());
            EXPECT_EQ(tree->GetChildrenCount(item, false), 3u);
            // The file list's own group, the thumbnails', the program's generic one, the browser's.
            for (int id : {3260, 3244, 3252, 3595, 3246}) toggle(page, id);
            dynamic_cast<wxRadioBox*>(page.FindWindow(3307))->SetSelection(0);
            Click(&dialog, wxID_OK);
            // OK ends the modal loop but the dialog object still exists in this callback, so its
            // options can be read straight after the click.
            COptions& options = *dialog.GetOptions();
            EXPECT_EQ(options.GetFileListOptions().Lock()->m_groupArchives, 1);
            EXPECT_EQ(options.GetFileListOptions().Lock()->m_highlightStyle, 0);
            EXPECT_EQ(options.GetFileListOptions().Lock()->m_generateHighQualityThumb, 0);
            EXPECT_EQ(options.GetThumbnailOptions().Lock()->m_showThumbOnFolder, 0);
            EXPECT_EQ(options.GetGenericOptions().Lock()->m_showShellContextAsDefault, 1);
            EXPECT_EQ(options.GetBrowserOptions().Lock()->m_hotTracking, 0);
            // The frame's running scans take the high-quality switch at once.
            EXPECT_FALSE(data.GetHighQualityThumbnails());
            // The frame holds a pointer to a local of this test; it is detached here, before data
            // goes out of scope.
            if (auto* browser = FindTopLevel<CBrowser>()) browser->AttachData(nullptr, nullptr, 0, nullptr);
        });
    // The opener saved after OK: the hive holds every value written.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kPageKey), ERROR_SUCCESS);
    // Again 7 stands for a missing value. UseEmbeddedThumbnails is looked at only here, not among
    // the in-memory checks above.
    for (const auto& [name, value] : std::initializer_list<std::pair<const wchar_t*, DWORD>>{
             {L"GroupArchives", 1},
             {L"HighlightStyle", 0},
             {L"GenerateHighQualityThumb", 0},
             {L"ShowThumbOnFolder", 0},
             {L"ShowShellContextAsDefault", 1},
             {L"HotTracking", 0},
             {L"UseEmbeddedThumbnails", 1}})
        EXPECT_EQ(key.GetDWORD(name, 7), value) << win::WideToUtf8(name);
}

TEST(OptionsFromTheBrowser, PortraitThroughToolsOptions) {
    UseTestResources();
    constexpr const wchar_t* kAppearanceKey = L"Software\\Vyk Systems\\OptionsAppearanceFromTheBrowserTest";
    DeleteKeyTree(HKEY_CURRENT_USER, kAppearanceKey);
    auto* browser = new CBrowser("options", kAppearanceKey);
    browser->Show();
    Settle(10);
    bool reached = false;
    // Same order as in the filters test: queue the steps, then send the command that opens the
    // dialog and waits for it.
    browser->CallAfter([&] {
        Settle(3);
        COptionsDlg* dialog = FindTopLevel<COptionsDlg>();
        if (!dialog || !dialog->IsModal()) {
            ADD_FAILURE() << "Tools > Options... shows no options dialog";
            return;
        }
        const auto item = dialog->Tree().FindPage(COptionsThumbnailAppearance::kPageNumber);
        if (item == COptionsPageTree::kNoItem) {
            ADD_FAILURE() << "no thumbnail appearance page";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        // It hangs below the file list page.
        EXPECT_EQ(dialog->GetTree()->GetItemParent(dialog->GetTreeItem(item)),
                  dialog->GetTreeItem(dialog->Tree().FindPage(COptionsNewFilelistDlg::kPageNumber)));
        dialog->GetTree()->SelectItem(dialog->GetTreeItem(item));
        Settle(3);
        auto* page = dynamic_cast<COptionsThumbnailAppearance*>(dialog->GetSelectedPage());
        if (!page) {
            ADD_FAILURE() << "the appearance page is not shown";
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        auto* portrait = dynamic_cast<wxRadioButton*>(page->FindWindow(COptionsThumbnailAppearance::kPortrait));
        portrait->SetValue(true);
        // The radio button needs its event sent by hand here too, since SetValue is silent.
        wxCommandEvent choose(wxEVT_RADIOBUTTON, COptionsThumbnailAppearance::kPortrait);
        choose.SetEventObject(portrait);
        portrait->GetEventHandler()->ProcessEvent(choose);
        // Set before OK is clicked: it tells that the page and its button were found, while the
        // checks after the command tell whether OK stored the choice.
        reached = true;
        Click(dialog, wxID_OK);
    });
    wxCommandEvent command(wxEVT_MENU, kToolsOptions);
    browser->GetEventHandler()->ProcessEvent(command);
    EXPECT_TRUE(reached);
    // Read while the frame still exists, as the options are reached through it.
    EXPECT_FLOAT_EQ(browser->GetOptions()->GetThumbnailOptions().Lock()->m_thumbAspect, 1.25f);
    browser->Destroy();
    Settle(5);
    // The opener saved after OK.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kAppearanceKey), ERROR_SUCCESS);
    // The hive holds the aspect as a whole number of thousandths: 1.25 is stored as 1250. The
    // fallback 0 makes a missing value fail.
    EXPECT_EQ(key.GetDWORD(L"ThumbAspect", 0), 1250u);
}

}  // namespace
}  // namespace FromTheBrowserTest_cpp
