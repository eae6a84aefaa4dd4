// The strip's marks and working copies over files made by ImageMagick: the question of clearing a
// modified item's mark and what each answer does, which files the strip deletes (only the
// working copies the program made, never a user's file an item was reloaded onto), saving a
// working copy over its base file in the base file's format (read back by Python's PIL), and a
// save refused by a read-only folder, which changes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/frame.h>

#include "CompareStrip/ItemMarks.h"
#include "CompareStripUI/ThumbnailViewBCGP.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageSaving/SaveAs.h"
#include "StripTesting.h"
#include "Unprivileged.h"
#include "Win/WidePath.h"
#include "WindowTesting.h"

namespace StripMarksTest_cpp {
namespace {

namespace fs = std::filesystem;

using strip_testing::MakePicture;
using strip_testing::Shell;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StripMarksTest : public testing::Test {
protected:
    static void SetUpTestSuite() { strip_testing::LoadPlugInsOnce("strip-marks-journal"); }
    void SetUp() override {
        root_ = strip_testing::ScratchFolder("strip-marks");
        ASSERT_FALSE(root_.empty());
        ASSERT_EQ(MakePicture(root_ / "base.png", "#ff0000"), "");
        ASSERT_EQ(MakePicture(root_ / "other.png", "#00ff00"), "");
        ASSERT_EQ(MakePicture(root_ / "user.jpg", "#0000ff"), "");
        frame_ = new wxFrame(nullptr, wxID_ANY, "marks", wxPoint(20, 20), wxSize(500, 300));
        // The strip alone, without the pane's decoder: nothing runs beside the test.
        strip_ = new CAddFileView(frame_);
        strip_->SetDataManager(&manager_);
        manager_.SetImageTest([](const std::wstring&) { return true; });
        CDirRefTable items;
        for (const char* name : {"base.png", "other.png"}) items.Add(manager_.GetDirEntry((root_ / name).wstring()));
        strip_->SetEntries(items);
        frame_->Show();
        Settle(5);
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring&, const std::wstring& caption, UINT) {
            ++questions_;
            lastCaption_ = caption;
            return answer_;
        });
        // The save dialog comes prefilled with the base file; the user takes it as it is.
        SaveAsUi ui;
        ui.chooseFile = [](CSaveAsRequest&) { return true; };
        SetSaveAsUi(ui);
    }
    void TearDown() override {
        SetSaveAsUi({});
        SetMessageBoxHandler(previous_);
        if (frame_) frame_->Destroy();
        Settle(5);
        std::error_code error;
        fs::remove_all(root_, error);
    }
    // A working copy the program made: a JPEG of blue in the working-copy folder.
    static fs::path MakeWorkingCopy(const std::string& name) {
        const fs::path copy = strip_testing::MakeWorkingCopy(name, "#0000ff");
        EXPECT_FALSE(copy.empty()) << name;
        return copy;
    }
    // Row 0 marked and showing the copy.
    fs::path ModifyRow0(const std::string& name) {
        const fs::path copy = MakeWorkingCopy(name);
        EXPECT_TRUE(strip_->ReloadItem(0, win::WideOfPath(copy), true));
        EXPECT_TRUE(strip_->SetItemTicked(0, true, true));
        return copy;
    }

    fs::path root_;
    CDataManager manager_;
    wxFrame* frame_ = nullptr;
    CAddFileView* strip_ = nullptr;
    MessageBoxHandler previous_;
    int answer_ = IDCANCEL, questions_ = 0;
    std::wstring lastCaption_;
};

TEST_F(StripMarksTest, ClearingAMarkAsksOnlyAboutAModifiedItemAndFollowsTheAnswer) {
    const struct {
        bool modified;
        int answer;
        bool result, marked, copyKept, stillModified;
        int questions;
    } cases[] = {
        {false, IDCANCEL, true, false, false, false, 0},
        {true, IDNO, true, false, false, false, 1},
        {true, IDCANCEL, false, true, true, true, 1},
        {true, IDYES, true, false, true, true, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "modified " << c.modified << " answer " << c.answer);
        const std::wstring base = strip_->GetEntry(0)->basePath;
        fs::path copy;
        if (c.modified)
            copy = ModifyRow0("clear-" + std::to_string(n++) + ".jpg");
        else
            ASSERT_TRUE(strip_->SetItemTicked(0, true, true));
        EXPECT_EQ(strip_->GetEntry(0)->basePath, base);
        answer_ = c.answer;
        questions_ = 0;
        EXPECT_EQ(strip_->SetItemTicked(0, false, true), c.result);
        EXPECT_EQ(questions_, c.questions);
        EXPECT_EQ(strip_->IsItemTicked(0), c.marked);
        EXPECT_EQ(strip_->IsItemModified(0), c.stillModified);
        EXPECT_EQ(strip_->GetEntry(0)->basePath, base);
        if (c.modified) {
            EXPECT_EQ(fs::exists(copy), c.copyKept);
        }
        // Back to the base file for the next case.
        strip_->DiscardChanges(0);
        strip_->SetItemTicked(0, false, false);
        EXPECT_FALSE(strip_->IsItemModified(0));
        EXPECT_FALSE(fs::exists(copy));
        EXPECT_TRUE(fs::exists(win::PathOfWide(base)));
    }
}

TEST_F(StripMarksTest, MarkStateShowsTheModifiedMarkUntilTheDiscard) {
    ThumbItemInfo info;
    const auto state = [&] {
        info = ThumbItemInfo();
        info.item = 0;
        info.flags = kThumbInfoMark;
        strip_->GetItemInfo(&info);
        return info.markState;
    };
    EXPECT_EQ(state(), 0);
    ModifyRow0("state.jpg");
    EXPECT_EQ(state(), 2);
    EXPECT_TRUE(strip_->HasModifiedItems());
    strip_->DiscardChanges(0);
    EXPECT_EQ(state(), 1);
    EXPECT_FALSE(strip_->HasModifiedItems());
}

TEST_F(StripMarksTest, UnmarkAllAsksOnceForEachModifiedItemAndACancelKeepsOnlyThatOne) {
    const fs::path copy = ModifyRow0("unmark-all.jpg");
    strip_->TickAll(true);
    EXPECT_EQ(questions_, 0);
    answer_ = IDCANCEL;
    strip_->TickAll(false);
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(strip_->IsItemTicked(0));
    EXPECT_FALSE(strip_->IsItemTicked(1));
    EXPECT_TRUE(fs::exists(copy));
}

// Every way the strip lets its items go deletes the working copy the program made, and never the
// user's file an item was reloaded onto, nor a base file.
TEST_F(StripMarksTest, OnlyTheProgramsWorkingCopiesAreDeleted) {
    const struct {
        const char* way;
        void (*let)(CAddFileView*, wxFrame*&);
    } ways[] = {
        {"discard", [](CAddFileView* s, wxFrame*&) { s->DiscardChanges(0); }},
        {"clear", [](CAddFileView* s, wxFrame*&) { EXPECT_TRUE(s->ClearList()); }},
        {"remove", [](CAddFileView* s, wxFrame*&) { s->RemoveRow(0); }},
        {"close",
         [](CAddFileView*, wxFrame*& frame) {
             frame->Destroy();
             frame = nullptr;
             Settle(5);
         }},
    };
    answer_ = IDNO;
    const fs::path user = root_ / "user.jpg";
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        if (!frame_) {
            frame_ = new wxFrame(nullptr, wxID_ANY, "marks");
            strip_ = new CAddFileView(frame_);
            CDirRefTable items;
            items.Add(manager_.GetDirEntry((root_ / "base.png").wstring()));
            items.Add(manager_.GetDirEntry((root_ / "other.png").wstring()));
            strip_->SetEntries(items);
        }
        const fs::path copy = MakeWorkingCopy(std::string("safety-") + way.way + ".jpg");
        ASSERT_TRUE(strip_->ReloadItem(0, win::WideOfPath(copy), true));
        // Row 1 shows a user's own file, its base kept.
        ASSERT_TRUE(strip_->ReloadItem(1, win::WideOfPath(user), true));
        ASSERT_TRUE(strip_->IsItemModified(1));
        way.let(strip_, frame_);
        EXPECT_FALSE(fs::exists(copy));
        if (frame_ && strip_->GetRowCount() > 1) strip_->DiscardChanges(1);
        if (frame_ && std::string(way.way) != "clear") strip_->DeleteAllItems();
        EXPECT_TRUE(fs::exists(user));
        EXPECT_TRUE(fs::exists(root_ / "base.png"));
        EXPECT_TRUE(fs::exists(root_ / "other.png"));
        if (frame_ && strip_->GetRowCount() == 0) {
            frame_->Destroy();
            frame_ = nullptr;
            Settle(5);
        }
    }
}

TEST_F(StripMarksTest, SavingAJpegWorkingCopyOverItsPngBaseKeepsPng) {
    ModifyRow0("save.jpg");
    ASSERT_TRUE(strip_->SaveItem(0));
    EXPECT_EQ(Shell("/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                    "r, g, b = im.convert('RGB').getpixel((20, 15)); "
                    "print(im.format, im.size, r < 16 and g < 16 and b > 235)\" '" +
                    (root_ / "base.png").string() + "'"),
              "PNG (40, 30) True\n");
    // The item still shows its working copy.
    EXPECT_TRUE(strip_->IsItemModified(0));
    EXPECT_FALSE(fs::exists(root_ / "base.jpg"));
}

TEST_F(StripMarksTest, ASaveRefusedByTheFolderLeavesTheBaseFileAndTheMark) {
    ModifyRow0("refused.jpg");
    const std::string before = Bytes(root_ / "base.png");
    // The copy must be readable by the unprivileged child, and the file itself writable: only
    // the folder refuses the new file that would replace it.
    ::chmod(win::WideToUtf8(strip_->GetEntry(0)->workingPath).c_str(), 0644);
    ::chmod((root_ / "base.png").c_str(), 0666);
    answer_ = IDYES;
    const int code = RunAsNobody(
        [&] {
            // Clearing the mark saves first; the save cannot replace the file.
            const bool cleared = strip_->SetItemTicked(0, false, false);
            if (cleared) return 1;
            if (!strip_->IsItemTicked(0)) return 2;
            if (Bytes(root_ / "base.png") != before) return 3;
            return 0;
        },
        [&] { return ::chmod(root_.c_str(), 0555); });
    ::chmod(root_.c_str(), 0777);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Bytes(root_ / "base.png"), before);
    EXPECT_TRUE(strip_->IsItemTicked(0));
}

}  // namespace
}  // namespace StripMarksTest_cpp
