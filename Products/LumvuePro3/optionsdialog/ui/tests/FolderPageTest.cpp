// The folder page reached through the browser frame's Tools > Options...: the tool-tip box follows
// the easy-select box without losing its mark, a change reports the page's bit, and restore
// followed by Cancel leaves every value as it was.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsFolderDlg.h"
#include "OptionsTestHelpers.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace FolderPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsFolderDlg;

wxCheckBox* Box(wxWindow& page, int id) { return dynamic_cast<wxCheckBox*>(page.FindWindow(id)); }

void Click(wxWindow& page, int id) {
    wxCheckBox* box = Box(page, id);
    ASSERT_NE(box, nullptr);
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, id);
    event.SetEventObject(box);
    event.SetInt(box->GetValue());
    box->GetEventHandler()->ProcessEvent(event);
}

class FolderPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
    }
};

}  // namespace

// Easy-select off disables the tool-tip box, which keeps its mark and is stored unchanged; the
// archives switch goes to the browser group, and the dialog hears of the page's change.
TEST_F(FolderPageTest, TooltipBoxFollowsEasySelect) {
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\FolderPageTooltipTest", [&](COptions& options) { kept = &options; },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_TRUE(Box(page, Page::kEasySelectTooltip)->IsEnabled());
            EXPECT_FALSE(Box(page, Page::kConfirmMove)->GetValue()) << "a missing value reads 0";
            Settle(5);
            const wxImage shot = Capture(&dialog, "options-folders");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-folders"));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
            EXPECT_TRUE(looks::LabelsAreReadable(&dialog, shot, dialog.GetScreenPosition()));
            Click(page, Page::kEasySelect);
            EXPECT_FALSE(Box(page, Page::kEasySelectTooltip)->IsEnabled());
            EXPECT_TRUE(Box(page, Page::kEasySelectTooltip)->GetValue()) << "disabled, the mark stays";
            Click(page, Page::kShowArchives);
            options_testing::Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->GetBrowserOptions().Lock()->m_showArchivesInTree, 1);
            auto tree = kept->GetFolderTreeOptions().Lock();
            EXPECT_EQ(tree->m_showEasySelect, 0);
            EXPECT_EQ(tree->m_easySelectTooltip, 1) << "stored unchanged";
        });
    EXPECT_EQ(flags & int(kChangeFolder), int(kChangeFolder));
}

// Restore checks and enables the tool-tip box and ticks confirm-move; Cancel then keeps the stored
// values.
TEST_F(FolderPageTest, RestoreThenCancelChangesNothing) {
    COptions* kept = nullptr;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\FolderPageRestoreTest",
        [&](COptions& options) {
            kept = &options;
            auto tree = options.GetFolderTreeOptions().Lock();
            tree->m_showEasySelect = 0;
            tree->m_easySelectTooltip = 0;
            tree->m_showExcludedOverlay = 0;
        },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_FALSE(Box(page, Page::kEasySelectTooltip)->IsEnabled());
            page.RestoreDefaults();
            EXPECT_TRUE(Box(page, Page::kEasySelectTooltip)->IsEnabled());
            EXPECT_TRUE(Box(page, Page::kEasySelectTooltip)->GetValue());
            EXPECT_TRUE(Box(page, Page::kEasySelect)->GetValue());
            EXPECT_TRUE(Box(page, Page::kConfirmMove)->GetValue());
            EXPECT_TRUE(Box(page, Page::kExcludedOverlay)->GetValue());
            options_testing::Click(&dialog, wxID_CANCEL);
            auto tree = kept->GetFolderTreeOptions().Lock();
            EXPECT_EQ(tree->m_showEasySelect, 0);
            EXPECT_EQ(tree->m_easySelectTooltip, 0);
            EXPECT_EQ(tree->m_confirmMove, 0);
            EXPECT_EQ(tree->m_showExcludedOverlay, 0);
        });
}

}  // namespace
}  // namespace FolderPageTest_cpp
