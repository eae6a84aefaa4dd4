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

#include "BrowserUI/ConfigPhotoEditors.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace ConfigPhotoEditorsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class ConfigPhotoEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lumvue-editors-dialog-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
        for (const char* name : {"paint", "batch"}) std::ofstream(dir_ / name) << "#!/bin/sh\n";
        list_.Open(key_);
        ASSERT_TRUE(list_.Add({L"Paint", (dir_ / "paint").wstring()}));
        list_.Save();
        parent_ = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(100, 80), wxSize(600, 400));
        parent_->Show();
        Settle(3);
    }
    void TearDown() override {
        parent_->Destroy();
        Settle(2);
        registry::CloseHives();
        fs::remove_all(dir_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }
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
        wxTheApp->CallAfter([&dialog, inside] {
            for (int i = 0; i < 100 && !(dialog.IsShown() && dialog.IsModal()); ++i) Settle(1);
            inside();
        });
        return dialog.ShowModal();
    }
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
        EXPECT_EQ(dialog.GetList()->GetItemText(0).ToStdWstring(), L"Paint Shop (default)");
        Choose(dialog, 1);
        Press(dialog, CConfigPhotoEditors::kSetDefault);
        EXPECT_EQ(dialog.GetList()->GetItemText(1).ToStdWstring(), L"Batch (default)");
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
        EXPECT_EQ(dialog.GetList()->GetItemCount(), 0);
        Press(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(list_.GetCount(), 1);
    EXPECT_EQ(Stored().GetCount(), 1);
}

}  // namespace
}  // namespace ConfigPhotoEditorsTest_cpp
