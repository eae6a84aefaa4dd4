#include "DataUI/NewShortcutDlg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/textctrl.h>

namespace NewShortcutDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class NewShortcutDlgTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "lumvue-shortcut-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        std::ofstream(dir_ / "photo.jpg") << "pixels";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Fills the dialog and presses OK; true when the dialog closed.
    bool Press(CNewShortcutDlg& dialog, const fs::path& target, const std::wstring& name = {}) {
        dialog.Show();
        dialog.GetTargetEdit()->SetValue(target.wstring());
        if (!name.empty()) dialog.GetNameEdit()->ChangeValue(name);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&dialog);
        dialog.ProcessWindowEvent(ok);
        return !dialog.IsShown();
    }
    fs::path dir_;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(NewShortcutDlgTest, CreatesTheLinkUnderTheNameItSuggests) {
    CNewShortcutDlg dialog(nullptr, dir_.wstring());
    ASSERT_TRUE(Press(dialog, dir_ / "photo.jpg"));
    EXPECT_EQ(dialog.GetNameEdit()->GetValue().ToStdWstring(), L"photo.lnk");
    EXPECT_EQ(dialog.GetCreatedPath(), (dir_ / "photo.lnk").wstring());
    EXPECT_EQ(fs::read_symlink(dir_ / "photo.lnk"), dir_ / "photo.jpg");
}

TEST_F(NewShortcutDlgTest, ATakenNameIsRefusedAndTheFileThatHasItStays) {
    std::ofstream(dir_ / "notes.lnk") << "someone's file";
    CNewShortcutDlg dialog(nullptr, dir_.wstring());
    EXPECT_FALSE(Press(dialog, dir_ / "photo.jpg", L"notes.lnk"));
    EXPECT_FALSE(dialog.GetRefusal().empty());
    EXPECT_TRUE(dialog.GetCreatedPath().empty());
    EXPECT_FALSE(fs::is_symlink(dir_ / "notes.lnk"));
    EXPECT_EQ(Read(dir_ / "notes.lnk"), "someone's file");
    // A missing target is refused too, and nothing is made.
    EXPECT_FALSE(Press(dialog, dir_ / "missing.jpg", L"other.lnk"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "other.lnk")));
}

}  // namespace
}  // namespace NewShortcutDlgTest_cpp
