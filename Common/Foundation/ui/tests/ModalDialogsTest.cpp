#include "FoundationUI/ModalDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include "FoundationUI/WindowHelpers.h"

namespace ModalDialogsTest_cpp {
namespace {
namespace {

// Runs `step` from the event loop of whatever modal dialog is shown by then.
void Later(std::function<void()> step) { wxTheApp->CallAfter(std::move(step)); }

// Cancels the innermost dialog once `expected` is (any dialog when null), from inside its loop.
void CancelWhenShown(wxDialog* expected) {
    Later([expected] {
        wxDialog* shown = InnermostModalDialog();
        if (!shown || (expected && shown != expected)) return CancelWhenShown(expected);
        EXPECT_TRUE(CancelInnermostModalDialog());
    });
}

class ModalDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TrackModalDialogs();
        frame_ = new wxFrame(nullptr, wxID_ANY, "Modal dialogs");
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxFrame* frame_ = nullptr;
};

TEST_F(ModalDialogsTest, NoneOpenCancelsNothing) {
    EXPECT_EQ(InnermostModalDialog(), nullptr);
    EXPECT_FALSE(CancelInnermostModalDialog());
}

// Two dialogs, one opened from the other: the inner ends first; asking again before its loop has
// returned does not end the outer one under it (that would quit the inner loop a second time).
TEST_F(ModalDialogsTest, NestedDialogsEndInnermostFirst) {
    wxDialog outer(frame_, wxID_ANY, "Outer");
    wxDialog inner(&outer, wxID_ANY, "Inner");
    std::vector<std::string> steps;
    int innerAnswer = 0;
    Later([&] {
        ASSERT_EQ(InnermostModalDialog(), &outer);
        Later([&] {
            ASSERT_EQ(InnermostModalDialog(), &inner);
            EXPECT_TRUE(CancelInnermostModalDialog());
            EXPECT_TRUE(CancelInnermostModalDialog()) << "the inner one's loop has not returned yet";
            steps.push_back("inner cancelled");
        });
        innerAnswer = inner.ShowModal();
        steps.push_back("inner returned");
        EXPECT_TRUE(outer.IsModal()) << "the outer dialog is still open";
        CancelWhenShown(&outer);
    });
    EXPECT_EQ(outer.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(innerAnswer, wxID_CANCEL);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner cancelled", "inner returned"}));
    EXPECT_EQ(InnermostModalDialog(), nullptr);
}

// Message boxes and the colour chooser run GTK's own dialog loop.
TEST_F(ModalDialogsTest, ToolkitDialogsWithLoopsOfTheirOwnEndToo) {
    CancelWhenShown(nullptr);  // the message box's dialog is made inside the call
    EXPECT_EQ(ShowMessageBox(frame_, L"Go on?", L"Question", MB_OKCANCEL | MB_ICONQUESTION), IDCANCEL);
    EXPECT_EQ(InnermostModalDialog(), nullptr);

    wxColourDialog colours(frame_);
    CancelWhenShown(&colours);
    EXPECT_EQ(colours.ShowModal(), wxID_CANCEL);
}

}  // namespace
}  // namespace
}  // namespace ModalDialogsTest_cpp
