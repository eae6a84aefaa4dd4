// The editors dialog over a list in a hive of the test's own: entries added, edited, removed and
// made the default reach the registry only with OK; Cancel leaves list and registry as they were.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "BrowserUI/ConfigPhotoEditors.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ConfigPhotoEditorsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Each test gets its own registry directory with one saved entry, Paint, in list_, and a parent
// frame for the dialogs. The tests act through the dialog's controls and then compare up to three
// states: what the dialog shows, the caller's list_, and what Stored reads back from the registry.
class ConfigPhotoEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-editors-dialog-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array, and it
        // names the real directory after this call.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // The hives are closed once the variable points at the new directory, so that the next
        // registry access opens them there instead of using ones still open.
        registry::CloseHives();
        // Both files exist before an entry names them. Paint goes into the list here; batch is
        // left for the tests that add an entry.
        for (const char* name : {"paint", "batch"}) std::ofstream(dir_ / name) << "#!/bin/sh\n";
        list_.Open(key_);
        ASSERT_TRUE(list_.Add({L"Paint", (dir_ / "paint").wstring()}));
        // Saving gives the registry its starting count of 1, which the tests compare with after OK
        // and Cancel.
        list_.Save();
        parent_ = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(600, 400));
        parent_->Show();
        Settle(3);
    }
    void TearDown() override {
        // Destroy on a frame only schedules the deletion. Settling runs it while the registry
        // directory still exists.
        parent_->Destroy();
        Settle(2);
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The event goes straight to the button's handler and propagates up to the dialog, so no
    // pointer or focus is needed. A disabled button would react too, which is why the enabled
    // states have a test of their own. The id must belong to a child of the dialog, since the
    // result of FindWindow is used unchecked.
    static void Press(wxDialog& dialog, int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog.FindWindow(id));
        dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
    }
    static void Choose(CConfigPhotoEditors& dialog, int row) {
        dialog.GetList()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // Runs the dialog modally; `inside` acts while it is shown and ends it.
    static int RunModal(wxDialog& dialog, std::function<void()> inside) {
        // ShowModal blocks, so the actions are queued first and run from the dialog's own event
        // loop. They wait up to 100 rounds for the dialog to be modal, because ending it earlier
        // would have no loop to end. `inside` must close the dialog, or ShowModal does not return.
        wxTheApp->CallAfter([&dialog, inside] {
            for (int i = 0; i < 100 && !(dialog.IsShown() && dialog.IsModal()); ++i) Settle(1);
            inside();
        });
        return dialog.ShowModal();
    }
    // Reads through a new list on the same key, so the answer comes from the registry and not from
    // what list_ holds in memory.
    PhotoEditorList Stored() {
        PhotoEditorList stored;
        stored.Open(key_);
        return stored;
    }

    fs::path dir_;
    const std::wstring key_ = L"Software\\Lumvue\\Test\\Editors";
    PhotoEditorList list_;
    wxFrame* parent_ = nullptr;
};

}  // namespace

TEST_F(ConfigPhotoEditorsTest, OkStoresWhatWasAddedEditedAndMadeTheDefault) {
    CConfigPhotoEditors dialog(parent_, list_);
    // Takes the place of the entry dialog. Add passes an entry with an empty name, which becomes
    // Batch; Edit passes Paint, which is renamed. Returning true accepts the change.
    dialog.editEntry = [&](PhotoEditor& editor) {
        if (editor.name.empty()) editor = {L"Batch", (dir_ / "batch").wstring()};
        else editor.name = L"Paint Shop";
        return true;
    };
    const int result = RunModal(dialog, [&] {
        Press(dialog, CConfigPhotoEditors::kAdd);
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 2);
        Choose(dialog, 0);
        Press(dialog, CConfigPhotoEditors::kEdit);
        EXPECT_EQ(dialog.GetList()->GetItemText(0).ToStdWstring(), L"Paint Shop");
        // Adding Batch and renaming Paint have not moved the default: row 0 is still bold with two
        // rows in the list.
        EXPECT_TRUE(dialog.IsRowBold(0)) << "the only entry is the default";
        Choose(dialog, 1);
        Press(dialog, CConfigPhotoEditors::kSetDefault);
        EXPECT_TRUE(dialog.IsRowBold(1));
        EXPECT_FALSE(dialog.IsRowBold(0));
        // Nothing reaches the registry before OK.
        EXPECT_EQ(Stored().GetCount(), 1);
        Press(dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    const PhotoEditorList stored = Stored();
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(stored.EntryAt(0)->name, L"Paint Shop");
    EXPECT_EQ(stored.DefaultEntry()->name, L"Batch");
    EXPECT_EQ(list_.GetCount(), 2) << "the frame's list takes the dialog's";
}

TEST_F(ConfigPhotoEditorsTest, CancelLeavesTheListAndTheRegistry) {
    CConfigPhotoEditors dialog(parent_, list_);
    const int result = RunModal(dialog, [&] {
        Choose(dialog, 0);
        Press(dialog, CConfigPhotoEditors::kRemove);
        // The row has gone from the dialog alone; after Cancel, list_ and the registry must still
        // count 1.
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(list_.GetCount(), 1);
    EXPECT_EQ(Stored().GetCount(), 1);
}

// What the buttons offer for each kind of row: nothing chosen, a user's entry, an entry found
// through App Paths (neither edited nor removed).
TEST_F(ConfigPhotoEditorsTest, TheButtonsFollowTheChosenRow) {
    // The machine hive is writable just while the App Paths entry is planted, and is locked again
    // before the list loads.
    registry::SetMachineHiveWritable(true);
    const fs::path detected = dir_ / "bw" / "Brushwell2.exe";
    fs::create_directories(detected.parent_path());
    std::ofstream(detected) << "#!/bin/sh\n";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(PhotoEditorList::kAppPathsKey) + L"Brushwell2.exe").c_str(),
                              0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(detected.wstring(), true);
    // App Paths keeps a program's path in the key's unnamed value. The size is given in bytes, not
    // characters.
    RegSetValueExW(key, L"", 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::SetMachineHiveWritable(false);
    PhotoEditorList empty;
    // Loading again brings in the planted program beside the saved Paint. The detected entry takes
    // row 0 and Paint row 1, which the cases below rely on.
    list_.Load();
    ASSERT_EQ(list_.GetCount(), 2);
    struct Case {
        const char* what;
        PhotoEditorList* list;
        int row;  // chosen, -1 none
        bool add, edit, remove, setDefault;
    } cases[] = {
        {"an empty list", &empty, -1, true, false, false, false},
        {"the detected entry", &list_, 0, true, false, false, true},
        {"the user's entry", &list_, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        CConfigPhotoEditors dialog(parent_, *c.list);
        EXPECT_EQ(dialog.GetList()->GetItemCount(), c.list->GetCount()) << c.what;
        if (c.row >= 0) Choose(dialog, c.row);
        // Update-UI handlers normally run in idle time. This dialog is never shown, so they are
        // run here for it and its children before the states are read.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        EXPECT_EQ(dialog.FindWindow(CConfigPhotoEditors::kAdd)->IsEnabled(), c.add) << c.what;
        EXPECT_EQ(dialog.FindWindow(CConfigPhotoEditors::kEdit)->IsEnabled(), c.edit) << c.what;
        EXPECT_EQ(dialog.FindWindow(CConfigPhotoEditors::kRemove)->IsEnabled(), c.remove) << c.what;
        EXPECT_EQ(dialog.FindWindow(CConfigPhotoEditors::kSetDefault)->IsEnabled(), c.setDefault) << c.what;
    }
}

// A click on the check image at column 1's left edge flips the entry's multiple support; a click
// further right, or in column 0, does not.
TEST_F(ConfigPhotoEditorsTest, AClickOnTheCheckImageFlipsMultipleSupport) {
    CConfigPhotoEditors dialog(parent_, list_);
    dialog.Show();
    Settle(3);
    wxRect row;
    ASSERT_TRUE(dialog.GetList()->GetItemRect(0, row));
    // Column 1 begins where column 0 ends. With a column 0 of 200 pixels, the click at 204 hits
    // the image, while 196 lies in column 0 and 230 (at 100% scaling) is past the image.
    const int left = dialog.GetList()->GetColumnWidth(0);
    // In the rows window, the first row starts at its top.
    const int firstRowY = row.height / 2;
    EXPECT_EQ(dialog.CheckImageOf(0), 0);
    EXPECT_FALSE(dialog.ClickAt(wxPoint(left + dialog.FromDIP(30), firstRowY)));
    EXPECT_FALSE(dialog.ClickAt(wxPoint(left - 4, firstRowY)));
    EXPECT_TRUE(dialog.ClickAt(wxPoint(left + 4, firstRowY)));
    EXPECT_EQ(dialog.CheckImageOf(0), 1);
    EXPECT_TRUE(dialog.GetEditedList().EntryAt(0)->multipleSupport);
    EXPECT_TRUE(dialog.ClickAt(wxPoint(left + 4, firstRowY)));
    EXPECT_EQ(dialog.CheckImageOf(0), 0);
    EXPECT_FALSE(list_.EntryAt(0)->multipleSupport) << "the frame's list waits for OK";
    dialog.Hide();
}

// A new entry starts with Browse: cancelled, nothing is added; a chosen program names its entry
// by its file title and fills the program.
TEST_F(ConfigPhotoEditorsTest, ANewEntryBrowsesAtOnceAndTakesTheProgramsName) {
    std::wstring chosen;
    int asked = 0;
    // The chooser reads `chosen` by reference at each call: empty now, which counts as cancelled,
    // and the path of batch once it is set below.
    SetPhotoEditorProgramChooser([&](wxWindow*, const std::wstring& start) {
        ++asked;
        EXPECT_TRUE(start.empty());
        return chosen;
    });
    PhotoEditor editor;
    EXPECT_FALSE(EditPhotoEditorEntry(parent_, editor)) << "Browse cancelled";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(editor.path.empty());

    chosen = (dir_ / "batch").wstring();
    // Queued before the call that opens the entry dialog, since that call blocks until the dialog
    // ends. The search repeats for up to 100 rounds because the dialog may not be up at the first
    // look.
    wxTheApp->CallAfter([&chosen] {
        for (int i = 0; i < 100; ++i) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* entry = dynamic_cast<wxDialog*>(top); entry && entry->IsModal() && entry->GetTitle() == "Photo Editor") {
                    auto* name = dynamic_cast<wxTextCtrl*>(entry->FindWindow(3805));
                    auto* path = dynamic_cast<wxTextCtrl*>(entry->FindWindow(3866));
                    // A missing control reads as an empty string, so the check fails instead of
                    // dereferencing null.
                    EXPECT_EQ(name ? name->GetValue() : wxString(), "batch");
                    EXPECT_EQ(path ? path->GetValue().ToStdWstring() : std::wstring(), chosen);
                    entry->UpdateWindowUI(wxUPDATE_UI_RECURSE);
                    EXPECT_TRUE(entry->FindWindow(wxID_OK)->IsEnabled());
                    entry->EndModal(wxID_OK);
                    return;
                }
            Settle(1);
        }
        ADD_FAILURE() << "no entry dialog";
    });
    EXPECT_TRUE(EditPhotoEditorEntry(parent_, editor));
    EXPECT_EQ(editor.name, L"batch");
    EXPECT_EQ(editor.path, chosen);
    EXPECT_EQ(asked, 2);
    // The chooser captures this test's locals by reference, so it has to be taken out before they
    // go out of scope.
    SetPhotoEditorProgramChooser(nullptr);
}

}  // namespace
}  // namespace ConfigPhotoEditorsTest_cpp
