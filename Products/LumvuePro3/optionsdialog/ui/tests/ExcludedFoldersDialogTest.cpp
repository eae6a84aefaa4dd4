// The excluded-folders dialog: reached from the catalog page's button, and driven over folder
// records in memory: the list as filled, remove, add through the folder picker, reset after its
// question, a drive box refused, and OK and Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>

#include "Browser/ExclusionController.h"
#include "ExclusionListFixture.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "OptionsDialogUI/OptionsExclusionListDlg.h"
#include "OptionsDialogUI/OptionsNewDatabaseDlg.h"
#include "PageTesting.h"
#include "PickerAnswer.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"

namespace ExcludedFoldersDialogTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using namespace options_testing;
using Dialog = COptionsExclusionListDlg;

// Runs `steps` on the excluded-folders dialog once it shows modally, then closes it with Cancel
// unless the steps ended it.
void WhenShown(wxWindow* any, std::function<void(wxDialog&, Dialog&)> steps) {
    // CallAfter only queues the steps; they run once an event loop turns, here the loop of the
    // modal dialog. So this function has to be called before the call that opens the dialog and
    // blocks. The steps are copied into the lambda because the parameter is gone by then.
    any->CallAfter([steps] {
        Settle(3);
        // Being modal is not enough to pick the window, since the options dialog below it can be
        // modal too; InDialog has to find the excluded-folders content in it.
        wxDialog* shown = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && Dialog::InDialog(dialog))
                shown = dialog;
        if (!shown) {
            ADD_FAILURE() << "no excluded-folders dialog";
            return;
        }
        steps(*shown, *Dialog::InDialog(shown));
        // A failed ASSERT inside the steps returns from the steps alone, so this line still closes
        // the dialog and lets the blocked caller go on. After a click on OK or Cancel the dialog
        // is no longer modal and must not be ended twice.
        if (shown->IsModal()) shown->EndModal(wxID_CANCEL);
    });
}

// Keeps the order of the list, so comparing the result checks the order of the folders as well as
// their names.
std::vector<std::wstring> Entries(const Dialog& dialog) {
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i) entries.push_back(dialog.GetList()->GetString(i).ToStdWstring());
    return entries;
}

class ExcludedFoldersDialogTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        // A fixed folder: its paths are in the dialog's picture.
        m_root = "/tmp/lumvue-excluded-folders";
        // Clears what an interrupted run may have left under the fixed name; a folder that does
        // not exist is no error.
        fs::remove_all(m_root);
        for (const char* folder : {"pictures/trip", "pictures/home", "pictures/new", "usb", "tmp"})
            fs::create_directories(m_root / folder);
        ::setenv("TMPDIR", (m_root / "tmp").c_str(), 1);
        catalog.AddRoot(kLocalRoot, L"Local", W(m_root));
        // An ordinary folder under the test root plays the removable drive.
        catalog.AddRoot(kUsbRoot, L"Removable", W(m_root / "usb"));
        // Records are relative to their root and end in a slash, while the list shows full paths
        // without it: "pictures/trip/" appears as /tmp/lumvue-excluded-folders/pictures/trip.
        catalog.stored[kLocalRoot] = {L"pictures/trip/", L"pictures/home/"};
        // The folder entries are marked as well as the records, so that Remove has a mark to
        // clear, which the test then looks up.
        for (const char* folder : {"pictures/trip", "pictures/home"}) manager.GetDirEntry(W(m_root / folder))->SetExcluded(true);
    }
    void TearDown() override {
        ::unsetenv("TMPDIR");
        fs::remove_all(m_root);
    }
    static std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

    fs::path m_root;
    // The order of these three matters: the manager takes the catalog's address and the frame the
    // manager's. Members are built in this order and destroyed in reverse, so neither pointer
    // outlives its object.
    ListCatalog catalog;
    ExclusionManager manager{&catalog};
    RecordingFrame frame{&manager};
};

}  // namespace

// The catalog page's button opens the dialog; a frame without a catalog lists nothing, Remove
// waits disabled, and Cancel leaves the page unmarked.
TEST(ExcludedFoldersFromThePage, TheCatalogPagesButtonOpensTheDialog) {
    UseTestResources();
    // The checks sit in queued steps, so this flag proves that they ran at all.
    bool shown = false;
    RunToolsOptions<COptionsNewDatabaseDlg>(
        L"Software\\Vyk Systems\\ExcludedFoldersPageTest", nullptr, [&](COptionsDlg& dialog, COptionsNewDatabaseDlg& page) {
            wxWindow* button = page.FindWindow(COptionsNewDatabaseDlg::kExcludedFolders);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->IsEnabled());
            // Queued before the click below, which does not return until the excluded-folders
            // dialog has closed. The captured locals therefore still exist when the steps use
            // them.
            WhenShown(&page, [&](wxDialog& window, Dialog& excluded) {
                shown = true;
                EXPECT_EQ(window.GetTitle(), "Folder Exclusion");
                EXPECT_EQ(excluded.GetList()->GetCount(), 0u);
                EXPECT_FALSE(excluded.FindWindow(Dialog::kRemove)->IsEnabled());
                EXPECT_TRUE(excluded.FindWindow(Dialog::kAdd)->IsEnabled());
                EXPECT_TRUE(Control<wxCheckBox>(excluded, Dialog::kRemovable)->GetValue());
                EXPECT_TRUE(looks::ControlsInsideTheirWindows(&window));
                Click(&window, wxID_CANCEL);
            });
            Click(&page, COptionsNewDatabaseDlg::kExcludedFolders);
            EXPECT_EQ(page.GetModified(), 0);
            Click(&dialog, wxID_CANCEL);
        });
    EXPECT_TRUE(shown);
}

// The filled list, its picture, remove, add through the picker, the reset question answered No
// and then Yes, and OK reporting the change.
TEST_F(ExcludedFoldersDialogTest, ListOperationsInTheWindow) {
    COptions options(L"Software\\Vyk Systems\\ExcludedFoldersDialogTest");
    // The handler captures this by reference, so assigning to it changes the reply to the next
    // question.
    int answer = IDYES;
    std::vector<std::wstring> asked;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        asked.push_back(text);
        return answer;
    });
    bool modified = false;
    // The frame is not shown; it only serves as the dialog's parent and as the window that queues
    // the steps.
    wxFrame owner(nullptr, wxID_ANY, "owner");
    WhenShown(&owner, [&](wxDialog& window, Dialog& dialog) {
        EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{W(m_root / "pictures/trip"), W(m_root / "pictures/home")}));
        EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
        EXPECT_TRUE(dialog.FindWindow(Dialog::kRemove)->IsEnabled());
        Settle(5);
        const wxImage shot = Capture(&window, "options-excluded-folders");
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "options-excluded-folders"));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&window));
        EXPECT_TRUE(looks::LabelsAreReadable(&window, shot, window.GetScreenPosition()));

        // Removes the selected entry 0, the trip folder. The home folder moves up to index 0 and
        // becomes the selection, so Remove could be pressed again at once.
        Click(&dialog, Dialog::kRemove);
        EXPECT_EQ(Entries(dialog), std::vector<std::wstring>{W(m_root / "pictures/home")});
        EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
        EXPECT_FALSE(manager.GetDirEntry(W(m_root / "pictures/trip"))->IsExcluded());

        {
            // The inner block limits the prepared answer to this one click.
            PickerAnswer picked((m_root / "pictures/new").string());
            Click(&dialog, Dialog::kAdd);
            EXPECT_TRUE(picked.seen) << "the folder picker was shown";
        }
        EXPECT_EQ(Entries(dialog), (std::vector<std::wstring>{W(m_root / "pictures/home"), W(m_root / "pictures/new")}));
        // The mark is already set while the dialog is still open, so adding does not wait for OK.
        EXPECT_TRUE(manager.GetDirEntry(W(m_root / "pictures/new"))->IsExcluded());

        // The drive box ticked off asks nothing; ticked on, a No keeps it off.
        answer = IDNO;
        // This first toggle unticks the box, which starts out ticked; the second one asks the
        // question and gets the No.
        ToggleBox(dialog, Dialog::kRemovable);
        EXPECT_TRUE(asked.empty());
        ToggleBox(dialog, Dialog::kRemovable);
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_FALSE(Control<wxCheckBox>(dialog, Dialog::kRemovable)->GetValue());

        Click(&dialog, Dialog::kReset);
        // The list of questions is not cleared in between, so the count includes the one from the
        // drive box.
        EXPECT_EQ(asked.size(), 2u) << "the reset question";
        EXPECT_EQ(Entries(dialog).size(), 2u) << "No keeps the list";
        answer = IDYES;
        // Emptied so that the two calls counted below come from the confirmed reset alone.
        frame.calls.clear();
        Click(&dialog, Dialog::kReset);
        // The expected number is taken from the controller's own defaults for the same manager, so
        // the test holds no fixed count.
        CDirRefTable defaults;
        CExclusionController::GetDefaultExclusions(&manager, defaults);
        ASSERT_EQ(frame.calls.size(), 2u);
        EXPECT_EQ(int(Entries(dialog).size()), defaults.GetCount());
        EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
        Click(&window, wxID_OK);
    });
    // Blocks until the queued steps have clicked OK, so the change flag and the stored option can
    // be checked right after it.
    EXPECT_EQ(COptionsExclusionListDlg::Run(&owner, &options, &frame, &modified), wxID_OK);
    EXPECT_TRUE(modified);
    // The box that the No kept off was not ticked again by the reset, and OK stores it as 0.
    EXPECT_EQ(options.GetFileListOptions().Lock()->m_alwaysExcludeRemovableDrives, 0) << "stored by OK";
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    SetMessageBoxHandler(nullptr);
}

}  // namespace
}  // namespace ExcludedFoldersDialogTest_cpp
