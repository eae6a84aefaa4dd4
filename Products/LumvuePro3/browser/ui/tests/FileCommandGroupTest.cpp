// The file commands as a group over a frame of its own: a batch tool's run holds the frame still
// and lists its source again afterwards, and the commands that need something the frame lacks stay
// off.
#include <gtest/gtest.h>

#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/BrowserFileCommands.h"
#include "Data/FileOperation.h"
#include "FakeCommandHost.h"

namespace FileCommandGroupTest_cpp {
namespace {
namespace {

class FileCommandGroup : public testing::Test {
protected:
    void SetUp() override { host_.browser.viewFilter = &filter_; }
    CViewFilter filter_;
    FakeCommandHost host_;
    CFileCommands group_{host_};
};

}  // namespace

// The run finds the listing stopped and the frame modal; then the frame lists its source again
// and no listing waits to come back, and it is modal no longer.
TEST_F(FileCommandGroup, ABatchRunHoldsTheFrameStillAndListsTheSourceAgain) {
    bool modalDuringRun = false;
    std::vector<std::string> stepsBeforeRun;
    group_.RunBatchOperation([&](FileOperationResults&, bool&) {
        modalDuringRun = host_.modal;
        stepsBeforeRun = host_.steps;
    });
    EXPECT_TRUE(modalDuringRun);
    EXPECT_EQ(stepsBeforeRun, std::vector<std::string>{"stop browsing"});
    EXPECT_EQ(host_.steps, (std::vector<std::string>{"stop browsing", "relisted", "scan interruption cleared"}));
    EXPECT_FALSE(host_.modal);
    host_.steps.clear();
    group_.RunBatchOperation({});
    EXPECT_EQ(host_.steps, std::vector<std::string>{}) << "no tool: nothing stops";
}

// Without a catalog there is no private folder to set a password for, and with nothing selected
// nothing can be cut, copied, renamed or deleted.
TEST_F(FileCommandGroup, CommandsWithoutTheirObjectStayOff) {
    for (int command : {kCmdChangePrivatePassword, kCmdCut, kCmdCopy, kCmdRename, kCmdDelete, kCmdCopyImage})
        EXPECT_FALSE(group_.IsFileCommandEnabled(command)) << command;
}

}  // namespace
}  // namespace FileCommandGroupTest_cpp
