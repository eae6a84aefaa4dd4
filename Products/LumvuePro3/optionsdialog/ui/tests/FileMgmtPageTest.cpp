// The file management, quick search and property pane pages reached through the browser frame's
// Tools > Options...: the separator refused while typed and at OK, which then keeps the dialog on
// the page; the quick search's bits; the property pane's enabling.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewFileMgmtDlg.h"
#include "OptionsDialogUI/OptionsPropertyPaneDlg.h"
#include "OptionsTestHelpers.h"
#include "PageTesting.h"
#include "Options/BrowserOptions.h"
#include "Options/GenericOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace FileMgmtPageTest_cpp {
namespace {
namespace {

using namespace options_testing;

std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

class FileMgmtPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
    }
};

}  // namespace

// "/" typed warns at once with the page's message, selects the text and leaves it; OK then warns
// again and keeps the dialog open on the page, with nothing stored. "-" then passes.
TEST_F(FileMgmtPageTest, RefusedSeparatorKeepsTheDialogOnThePage) {
    using Page = COptionsNewFileMgmtDlg;
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\FileMgmtSeparatorTest", [&](COptions& options) { kept = &options; },
        [&](COptionsDlg& dialog, Page& page) {
            auto* edit = Control<wxTextCtrl>(page, Page::kSeparator);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->GetValue(), "_");
            ShootPage(dialog, "options-file-management");
            PageMessages messages;
            edit->SetValue("/");
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0], Text(Page::kBadSeparatorMessage));
            EXPECT_EQ(messages.captions[0], Text(Page::kBadSeparatorCaption));
            EXPECT_EQ(messages.types[0] & 0xF0u, MB_ICONWARNING);
            EXPECT_EQ(edit->GetValue(), "/") << "the text stays as typed";
            Settle(2);
            long from = 0, to = 0;
            edit->GetSelection(&from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, 1) << "selected, so the next key replaces it";
            ToggleBox(page, Page::kConfirmDelete);
            Click(&dialog, wxID_OK);
            EXPECT_TRUE(dialog.IsModal()) << "OK after the warning keeps the dialog open";
            EXPECT_EQ(dialog.GetSelectedPage(), &page);
            EXPECT_EQ(messages.shown.size(), 2u);
            EXPECT_EQ(kept->GetFileOperationOptions().Lock()->m_renameSeparator, L'_') << "nothing stored";
            EXPECT_EQ(kept->GetFileOperationOptions().Lock()->m_confirmDelete, 1);
            edit->SetValue("-");
            EXPECT_EQ(messages.shown.size(), 2u);
            Click(&dialog, wxID_OK);
            EXPECT_FALSE(dialog.IsModal());
            flags = dialog.GetChangeFlags();
            EXPECT_EQ(kept->GetFileOperationOptions().Lock()->m_renameSeparator, L'-');
            EXPECT_EQ(kept->GetFileOperationOptions().Lock()->m_confirmDelete, 0);
        });
    EXPECT_EQ(flags & int(kChangeFileManagement), int(kChangeFileManagement));
}

// A stored separator the rule refuses warns as soon as the page shows it.
TEST_F(FileMgmtPageTest, StoredRefusedSeparatorWarnsAtOnce) {
    using Page = COptionsNewFileMgmtDlg;
    PageMessages messages;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\FileMgmtStoredSeparatorTest",
        [&](COptions& options) { options.GetFileOperationOptions().Lock()->m_renameSeparator = 0; },
        [&](COptionsDlg&, Page& page) {
            EXPECT_EQ(Control<wxTextCtrl>(page, Page::kSeparator)->GetValue(), "");
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0], Text(Page::kBadSeparatorMessage));
        });
}

// 15 with the first box unticked becomes 12; the page reports the browser's bit.
TEST_F(FileMgmtPageTest, QuickSearchWritesTheCheckedBits) {
    using Page = COptionsQuickSearchDlg;
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\QuickSearchPageTest",
        [&](COptions& options) {
            kept = &options;
            options.GetBrowserOptions().Lock()->m_simpleSearch = 15;
        },
        [&](COptionsDlg& dialog, Page& page) {
            for (int id : CQuickSearchPageValues::kControls) EXPECT_TRUE(Control<wxCheckBox>(page, id)->GetValue()) << id;
            ShootPage(dialog, "options-quick-search");
            page.RestoreDefaults();
            EXPECT_TRUE(Control<wxCheckBox>(page, 10556)->GetValue()) << "restore leaves the boxes";
            ToggleBox(page, 10556);
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            EXPECT_EQ(kept->GetBrowserOptions().Lock()->m_simpleSearch, 12);
        });
    EXPECT_EQ(flags & int(kChangeBrowser), int(kChangeBrowser));
}

// Unticking the switch disables the title and the picker; a changed title is saved all the same.
TEST_F(FileMgmtPageTest, PropertyPaneTitleSavedWhileDisabled) {
    using Page = COptionsPropertyPaneDlg;
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\PropertyPanePageTest",
        [&](COptions& options) {
            kept = &options;
            options.GetGenericOptions().Lock()->m_paneTitle = L"Mine";
        },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_TRUE(page.IsKindOf(wxCLASSINFO(COptionsPropertyPaneDlg)));
            auto* title = Control<wxTextCtrl>(page, Page::kTitle);
            EXPECT_EQ(title->GetValue(), "Mine");
            EXPECT_TRUE(title->IsEnabled());
            // The test's frame has no catalog, so the picker button is disabled.
            EXPECT_FALSE(page.FindWindow(Page::kProperties)->IsEnabled());
            ShootPage(dialog, "options-property-pane", false);
            title->SetValue("Ours");
            ToggleBox(page, Page::kShowPane);
            EXPECT_FALSE(title->IsEnabled());
            EXPECT_FALSE(page.FindWindow(Page::kProperties)->IsEnabled());
            page.RestoreDefaults();
            EXPECT_TRUE(Control<wxCheckBox>(page, Page::kShowPane)->GetValue());
            EXPECT_FALSE(title->IsEnabled()) << "restore leaves the enabling";
            ToggleBox(page, Page::kShowPane);
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            EXPECT_EQ(kept->GetGenericOptions().Lock()->m_paneTitle, L"Ours");
            EXPECT_EQ(kept->GetGenericOptions().Lock()->m_showCustomPropertyPane, 0);
        });
    EXPECT_EQ(flags & int(kChangePropertyPane), int(kChangePropertyPane));
}

}  // namespace
}  // namespace FileMgmtPageTest_cpp
