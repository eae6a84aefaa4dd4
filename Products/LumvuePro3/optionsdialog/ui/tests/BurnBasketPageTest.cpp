// The burn basket page reached through the browser frame's Tools > Options...: the folder picker
// answered and cancelled in its modal loop, the mode chosen, and restore followed by Cancel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsBurnBasketDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsTestHelpers.h"
#include "PageTesting.h"
#include "Options/BurnBasketOptions.h"
#include "Options/Options.h"
#include "PickerAnswer.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace BurnBasketPageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsBurnBasketDlg;

// Gives each test a fresh folder with one subfolder, "Chosen", so that the picker can start in the
// parent and answer with a folder that really exists.
class BurnBasketPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        char pattern[] = "/tmp/lumvue-burn-ui-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        fs::create_directories(m_folder / "Chosen");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

}  // namespace

TEST_F(BurnBasketPageTest, PickerAndModeStored) {
    // Set in the dialog callback after OK and checked when the run is over.
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\BurnBasketPageTest",
        // The picker starts at the page's folder, the parent of the one chosen.
        [&](COptions& options) { options.GetBurnBasketOptions().Lock()->m_tempFolder = m_folder.wstring(); },
        [&](COptionsDlg& dialog, Page& page) {
            auto* folder = dynamic_cast<wxTextCtrl*>(page.FindWindow(Page::kFolder));
            EXPECT_EQ(folder->GetValue(), m_folder.string());
            {
                // An empty answer stands for cancelling the picker. The block ends this answer's
                // life before the second one is made, so that the two never wait for a picker at
                // the same time.
                PickerAnswer cancel("");
                Click(&page, Page::kBrowse);
                EXPECT_TRUE(cancel.seen) << "the folder picker was shown";
                EXPECT_EQ(folder->GetValue(), m_folder.string()) << "cancelled, nothing changes";
            }
            // Changed in the control alone, as SetSelection sends no event, and before the pick. A
            // pick that refreshed the page from its members without first reading the controls
            // would put the old mode back, which the check for 2 further down would catch.
            dynamic_cast<wxRadioBox*>(page.FindWindow(Page::kMode))->SetSelection(2);
            PickerAnswer answer((m_folder / "Chosen").string());
            Click(&page, Page::kBrowse);
            EXPECT_TRUE(answer.seen);
            EXPECT_EQ(folder->GetValue(), (m_folder / "Chosen").string());
            EXPECT_EQ(dynamic_cast<wxRadioBox*>(page.FindWindow(Page::kMode))->GetSelection(), 2)
                << "the pick keeps the other choices";
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            // Taken after the OK click, so these are the values the page has written to the
            // options and not those of its controls.
            auto lock = dialog.GetOptions()->GetBurnBasketOptions().Lock();
            EXPECT_EQ(lock->m_norrithIdMode, 2);
            EXPECT_EQ(lock->m_tempFolder, win::Utf8ToWide((m_folder / "Chosen").string()));
        });
    // Masked, so that other change bits may be set as well without failing the test.
    EXPECT_EQ(flags & int(kChangeBurnBasket), int(kChangeBurnBasket));
}

// Restore then Cancel: the stored values stay, the viewer warning is back.
TEST_F(BurnBasketPageTest, RestoreThenCancelKeepsAllButTheViewerWarning) {
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\BurnBasketRestoreTest",
        [&](COptions& options) {
            // The lock ends with this callback, before the dialog opens and needs the group
            // itself.
            auto lock = options.GetBurnBasketOptions().Lock();
            // The mode and the welcome page are stored as the opposite of what restore gives: mode
            // 0 against 1, welcome page 0 against 1. A restore that did nothing would therefore
            // show.
            lock->m_norrithIdMode = 0;
            lock->m_showWelcomePage = 0;
            lock->m_viewerWarning = 0;
            lock->m_tempFolder = L"/tmp/Burns";  // a folder of its own for the picture
        },
        [&](COptionsDlg& dialog, Page& page) {
            // Taken before the restore, so the picture shows the stored values.
            ShootPage(dialog, "options-burn-basket");
            page.RestoreDefaults();
            EXPECT_EQ(dynamic_cast<wxRadioBox*>(page.FindWindow(Page::kMode))->GetSelection(), 1);
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kShowWelcomePage))->GetValue());
            Click(&dialog, wxID_CANCEL);
            auto lock = dialog.GetOptions()->GetBurnBasketOptions().Lock();
            // Restore had put 1 in both controls, yet the options still hold 0: these two reach
            // the options only through OK.
            EXPECT_EQ(lock->m_norrithIdMode, 0);
            EXPECT_EQ(lock->m_showWelcomePage, 0);
            // Stored as 0 above and 1 now although the dialog was cancelled: restore resets this
            // value in the options at once, without waiting for OK.
            EXPECT_EQ(lock->m_viewerWarning, 1);
        });
}

}  // namespace
}  // namespace BurnBasketPageTest_cpp
