// The online page reached through the browser frame's Tools > Options...: the folder picker
// answered and cancelled in its modal loop, a stored rating conversion of 2 written as 1 at OK,
// and restore resetting only the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "LooksRight.h"
#include "Online/OnlineOptions.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsLumvueOnlineDlg.h"
#include "OptionsTestHelpers.h"
#include "PageTesting.h"
#include "Options/AppHooks.h"
#include "Options/Options.h"
#include "PickerAnswer.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace OnlinePageTest_cpp {
namespace {
namespace {

using namespace options_testing;
using Page = COptionsLumvueOnlineDlg;

// Runs the online page inside the real options dialog with RunToolsOptions, whose first callback
// puts values into the stored options and whose second works the page that shows them. One test
// leaves through OK and checks what was written; the other leaves through Cancel and checks that
// the stored folder survived. The fixture registers the online options and gives each test a
// scratch folder. Edits live in the page's controls until OK, which is why the tests compare
// controls and stored options separately.
wxRadioButton* Radio(wxWindow& page, int id) { return dynamic_cast<wxRadioButton*>(page.FindWindow(id)); }

class OnlinePageTest : public testing::Test {
protected:
    void SetUp() override {
        // wxWidgets keeps one global handler list, so the PNG handler is added only if an earlier
        // test hasn't done it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        // Must come before the options are used: the tests lock the online group and require a
        // non-null object from it.
        RegisterOnlineOptions<COnlineOptions>();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/lumvue-online-ui-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        fs::create_directories(m_folder / "Chosen");
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

}  // namespace

TEST_F(OnlinePageTest, PickerAndTheRatingRule) {
    // Lives outside the callbacks because the dialog is at hand only inside the second one.
    // Starting at 0, it also fails the last check if that callback never runs.
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\OnlinePageTest",
        [&](COptions& options) {
            auto lock = options.GetOnlineOptions().Lock();
            ASSERT_NE(lock.Get(), nullptr);
            lock->SetTempFolder(m_folder.wstring());
            // Neither radio button stands for 2, so the page opens with both clear, and OK then
            // has to settle on a value.
            lock->SetRatingConversion(2);
        },
        [&](COptionsDlg& dialog, Page& page) {
            // The program's tree: the four small pages in their rows, the online page last.
            const auto& roots = dialog.Tree().GetChildren(COptionsPageTree::kNoItem);
            ASSERT_FALSE(roots.empty());
            EXPECT_EQ(dialog.Tree().GetPage(roots.back())->GetPageNumber(), Page::kPageNumber);
            std::vector<int> numbers;
            for (auto item : roots) numbers.push_back(dialog.Tree().GetPage(item)->GetPageNumber());
            EXPECT_EQ(numbers, (std::vector<int>{136, 126, 135, 134, 151, 130, 131, 10532, 10546, 125, 172, 127, 129,
                                                 21908}));
            EXPECT_FALSE(Radio(page, Page::kRatingFirst)->GetValue());
            EXPECT_FALSE(Radio(page, Page::kRatingSecond)->GetValue()) << "2 checks neither";
            auto* folder = dynamic_cast<wxTextCtrl*>(page.FindWindow(Page::kFolder));
            {
                // Set up before the click, since the click returns only when the picker has
                // closed. The block ends this answer before the next one is made.
                PickerAnswer cancel("");
                Click(&page, Page::kBrowse);
                EXPECT_TRUE(cancel.seen) << "the folder picker was shown";
                EXPECT_EQ(folder->GetValue(), m_folder.string()) << "cancelled, nothing changes";
            }
            PickerAnswer answer((m_folder / "Chosen").string());
            Click(&page, Page::kBrowse);
            EXPECT_TRUE(answer.seen);
            EXPECT_EQ(folder->GetValue(), (m_folder / "Chosen").string());
            Click(&dialog, wxID_OK);
            // Taken after OK, once the pages have reported what they changed.
            flags = dialog.GetChangeFlags();
            auto lock = dialog.GetOptions()->GetOnlineOptions().Lock();
            EXPECT_EQ(lock->GetTempFolder(), win::Utf8ToWide((m_folder / "Chosen").string()));
            EXPECT_EQ(lock->GetRatingConversion(), 1) << "neither checked writes 1";
        });
    // Masked, so bits other pages may have added don't matter.
    EXPECT_EQ(flags & int(kChangeOnline), int(kChangeOnline));
}

// Restore resets the folder and shows the stored boxes and choice again; Cancel keeps the folder.
TEST_F(OnlinePageTest, RestoreResetsOnlyTheFolder) {
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\OnlineRestoreTest",
        [&](COptions& options) {
            auto lock = options.GetOnlineOptions().Lock();
            ASSERT_NE(lock.Get(), nullptr);
            // Differs from the default folder, so both the reset and the later check that Cancel
            // kept it can tell the two apart.
            lock->SetTempFolder(L"/tmp/Transfers");  // a folder of its own for the picture
            lock->SetPauseTransfersOnShutdown(1);
            lock->SetRatingConversion(1);
        },
        [&](COptionsDlg& dialog, Page& page) {
            // Taken before the edits below, so the picture shows the stored values.
            ShootPage(dialog, "options-online");
            // Both controls are moved away from their stored values, pause from 1 to off and the
            // rating from the second button to the first. Restore has to bring them back from the
            // options for the checks below to hold.
            dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kPause))->SetValue(false);
            Radio(page, Page::kRatingFirst)->SetValue(true);
            page.RestoreDefaults();
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page.FindWindow(Page::kFolder))->GetValue().ToStdWstring(),
                      COnlineOptions::DefaultTempFolder());
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(page.FindWindow(Page::kPause))->GetValue()) << "as stored";
            EXPECT_TRUE(Radio(page, Page::kRatingSecond)->GetValue());
            Click(&dialog, wxID_CANCEL);
            // Restore had put the default folder into the text box only; with Cancel, the stored
            // folder is still the one set at the start.
            EXPECT_EQ(dialog.GetOptions()->GetOnlineOptions().Lock()->GetTempFolder(), L"/tmp/Transfers");
        });
}

}  // namespace
}  // namespace OnlinePageTest_cpp
