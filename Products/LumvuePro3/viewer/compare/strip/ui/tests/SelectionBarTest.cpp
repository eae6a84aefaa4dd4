// The thumbnail pane and its selection bar in a frame of the test's own: the bar's buttons where
// its layout puts them, Mark All without questions, Unmark All asking about the modified item
// only, OK reaching the owner after the button's handler, and Cancel closing the owner once the
// handler has returned, the strip's working copy going with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <wx/frame.h>
#include <wx/weakref.h>

#include "CompareStrip/ItemMarks.h"
#include "CompareStripUI/ThumbnailViewBCGP.h"
#include "ControlsUI/ButtonST.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FoundationUI/WindowHelpers.h"
#include "StripTesting.h"
#include "Win/WidePath.h"
#include "WindowTesting.h"

namespace SelectionBarTest_cpp {
namespace {

namespace fs = std::filesystem;

using strip_testing::SettleUntil;

// The fixture puts a thumbnail list of two pictures and its selection bar into one frame, and
// tests press the bar's buttons through Press. What follows is read from two counters, finish
// notifications and questions asked, and from whether frame_ still points to a window.
class SelectionBarTest : public testing::Test {
protected:
    static void SetUpTestSuite() { strip_testing::LoadPlugInsOnce("selection-bar-journal"); }
    void SetUp() override {
        root_ = strip_testing::ScratchFolder("selection-bar");
        ASSERT_FALSE(root_.empty());
        for (const char* name : {"a.png", "b.png"}) ASSERT_EQ(strip_testing::MakePicture(root_ / name, "#c03030"), "");
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(20, 20), wxSize(600, 320));
        pane_ = new CThumbnailViewBCGP(frame_);
        pane_->SetOwner(frame_);
        bar_ = new CImageSelectionMenu(frame_, pane_);
        frame_->SetStatusBar(bar_);
        frame_->Bind(EVT_STRIP_NOTIFY, [this](CStripEvent& event) {
            if (event.GetMessage() == kStripFinish) ++finishes_;
        });
        // Every path passes as an image, and the manager is in place before GetDirEntry and
        // SetEntries use it.
        manager_.SetImageTest([](const std::wstring&) { return true; });
        pane_->GetList()->SetDataManager(&manager_);
        CDirRefTable items;
        for (const char* name : {"a.png", "b.png"}) items.Add(manager_.GetDirEntry((root_ / name).wstring()));
        pane_->GetList()->SetEntries(items);
        frame_->Show();
        Settle(5);
        // Every question is counted and answered with Cancel, so no dialog waits for a person. The
        // former handler is kept for TearDown, because this one captures the fixture.
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
            ++questions_;
            return IDCANCEL;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        // After the Cancel button the frame is already gone and the reference is null. Otherwise
        // the Settle that follows lets the deletion finish while manager_ still exists.
        if (frame_) frame_->Destroy();
        Settle(5);
        std::error_code error;
        fs::remove_all(root_, error);
    }
    // The button's click as the bar hears it.
    void Press(int command) {
        CVykButtonST* button = bar_->GetButton(command);
        // A failed assertion here leaves only Press; the calling test goes on.
        ASSERT_NE(button, nullptr) << command;
        wxCommandEvent click(wxEVT_BUTTON, command);
        click.SetEventObject(button);
        // ProcessEvent runs the handler before it returns, so whatever the handler posts is still
        // waiting when Press ends.
        button->GetEventHandler()->ProcessEvent(click);
    }

    fs::path root_;
    CDataManager manager_;
    // Turns null by itself when the frame is deleted, which the tests use to see the owner go.
    wxWeakRef<wxFrame> frame_;
    CThumbnailViewBCGP* pane_ = nullptr;
    CImageSelectionMenu* bar_ = nullptr;
    MessageBoxHandler previous_;
    int questions_ = 0, finishes_ = 0;
};

TEST_F(SelectionBarTest, ButtonsSitWhereTheLayoutPutsThem) {
    const wxSize size = bar_->GetClientSize();
    EXPECT_EQ(bar_->GetSize().y, kSelectionBarHeight);
    // With a client 600 wide, OK spans 423 to 503 and Cancel 505 to 585: a gap of 2 between them
    // and 15 left at the right edge.
    EXPECT_EQ(bar_->GetButton(kSelectionFinishCommand)->GetRect(), wxRect(size.x - 177, (size.y - 22) / 2, 80, 22));
    EXPECT_EQ(bar_->GetButton(kSelectionCancelCommand)->GetRect(), wxRect(size.x - 95, (size.y - 22) / 2, 80, 22));
    const wxRect mark = bar_->GetButton(kSelectionTickAllCommand)->GetRect();
    const wxRect unmark = bar_->GetButton(kSelectionUntickAllCommand)->GetRect();
    EXPECT_EQ(mark.x, 0);
    EXPECT_EQ(unmark.x, mark.width + 2);
    EXPECT_GE(unmark.width, 16);
}

TEST_F(SelectionBarTest, MarkAllUnmarkAllOkAndCancel) {
    CAddFileView* strip = pane_->GetList();
    const fs::path copy = strip_testing::MakeWorkingCopy("selection-bar.jpg", "#3030c0");
    ASSERT_FALSE(copy.empty());
    // Row 0 now shows a working copy and counts as modified; row 1 stays on its own file.
    ASSERT_TRUE(strip->ReloadItem(0, win::WideOfPath(copy), true));

    Press(kSelectionTickAllCommand);
    EXPECT_TRUE(strip->IsItemTicked(0));
    EXPECT_TRUE(strip->IsItemTicked(1));
    EXPECT_EQ(questions_, 0);
    // Cancel on the modified item's question keeps only its mark.
    Press(kSelectionUntickAllCommand);
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(strip->IsItemTicked(0));
    EXPECT_FALSE(strip->IsItemTicked(1));

    Press(kSelectionFinishCommand);
    EXPECT_EQ(finishes_, 0) << "the finish is posted";
    EXPECT_TRUE(SettleUntil([&] { return finishes_ == 1; }));

    Press(kSelectionCancelCommand);
    // Deletion must wait for the event loop, since the button whose handler is running belongs to
    // this frame.
    ASSERT_TRUE(frame_) << "the owner went inside its button's handler";
    EXPECT_TRUE(SettleUntil([&] { return !frame_; }));
    // The copy lies outside root_, so TearDown would not remove it; it goes because the strip that
    // held it was destroyed.
    EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
}  // namespace SelectionBarTest_cpp
