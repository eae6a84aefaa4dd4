// The frame's own commands: always on top follows the viewer options whoever changes them, the
// commands are always on, and the about box and exit go to the application that holds the frame,
// the automatic advance resting while the about box shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Options/ViewerOptions.h"
#include "Viewer/AutoAdvance.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerFrameCommands.h"

namespace ViewerFrameCommandsTest_cpp {
namespace {
namespace {

// What the application is asked, and whether the advance ran while its about box showed.
struct RecordingOwner : IViewerFrameOwner {
    Viewer* viewer = nullptr;
    std::vector<std::string> calls;
    bool advanceRanDuringAbout = true;
    bool IsBusyWithModalJob() const override { return false; }
    void CloseViewerRecord(wxFrame* frame) override { calls.push_back(frame == viewer ? "close record" : "close other"); }
    void ShowManageMode(wxFrame*) override { calls.push_back("manage mode"); }
    bool ShowAboutBox(wxWindow* owner) override {
        calls.push_back(owner == viewer ? "about" : "about elsewhere");
        advanceRanDuringAbout = viewer->Advance().IsRunning();
        return true;
    }
};

class ViewerFrameCommandsTest : public ViewerGroupTest {
protected:
    ViewerFrameCommandsTest() : ViewerGroupTest("viewer-frame-commands") {}
    // The group as the frame's table hands it out: it owns always on top.
    ViewerFrameCommands& Group() {
        auto* group = dynamic_cast<ViewerFrameCommands*>(viewer_->CommandTable().Owner(kViewerAlwaysOnTopCommand));
        EXPECT_NE(group, nullptr);
        return *group;
    }
    bool OptionOnTop() { return options_->GetViewerOptions().Lock()->GetViewerAlwaysOnTop(); }
    void SetOptionOnTop(bool on) { options_->GetViewerOptions().Lock()->SetViewerAlwaysOnTop(on); }
};

TEST_F(ViewerFrameCommandsTest, AlwaysOnTopFollowsTheOptionFromTheStartAndAfterAChangeElsewhere) {
    SetOptionOnTop(true);
    Viewer& viewer = MakeViewer();
    EXPECT_TRUE(viewer.HasFlag(wxSTAY_ON_TOP)) << "a frame made while the option is on starts on top";
    ViewerFrameCommands& group = Group();
    struct Row {
        bool option;
        const char* how;
    };
    for (const Row& row : {Row{false, "the options dialog turned it off"}, Row{true, "and on again"}}) {
        SetOptionOnTop(row.option);
        for (int command : {kViewerAlwaysOnTopCommand, kViewerCustomizeCommand, kViewerAboutCommand, int(wxID_EXIT)})
            EXPECT_TRUE(Ask(group, command).enabled) << command << ", " << row.how;
        EXPECT_EQ(Ask(group, kViewerAlwaysOnTopCommand).checked, row.option) << row.how;
        group.ApplyAlwaysOnTop();
        EXPECT_EQ(viewer.HasFlag(wxSTAY_ON_TOP), row.option) << row.how;
    }
    // The command turns the option over and the frame with it.
    Run(kViewerAlwaysOnTopCommand);
    EXPECT_FALSE(OptionOnTop());
    EXPECT_FALSE(viewer.HasFlag(wxSTAY_ON_TOP));
    EXPECT_FALSE(Ask(group, kViewerAlwaysOnTopCommand).checked);
}

TEST_F(ViewerFrameCommandsTest, AboutRestsTheAdvanceAndExitClosesTheRecord) {
    RecordingOwner owner;
    viewer_ = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, key_, &owner);
    owner.viewer = viewer_;
    ASSERT_TRUE(viewer_->LoadFrame(kViewerMenu, &bundle_));
    viewer_->SetSize(0, 0, 1024, 700);
    viewer_->Show();
    Settle(10);
    ShowPictures({"a.jpg", "b.jpg", "c.jpg"});

    Run(kViewerAboutCommand);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"about"});
    EXPECT_FALSE(viewer_->Advance().IsRunning()) << "an advance that did not run is not started";

    Run(kViewerAutoAdvanceCommand);
    ASSERT_TRUE(viewer_->Advance().IsRunning());
    Run(kViewerAboutCommand);
    EXPECT_FALSE(owner.advanceRanDuringAbout);
    EXPECT_TRUE(viewer_->Advance().IsRunning()) << "the advance goes on once the about box is closed";
    Run(kViewerAutoAdvanceCommand);

    Run(wxID_EXIT);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"about", "about", "close record"}));
}

}  // namespace
}  // namespace
}  // namespace ViewerFrameCommandsTest_cpp
