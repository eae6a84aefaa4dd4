// The plug-ins of the user's plug-in folder in the started program: the Create menu lists the
// test command extension's commands and choosing one runs it on the selection; View › Extension
// Panes lists the test pane extension's panes and shows the chosen one docked.
#include <gtest/gtest.h>

#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace fs = std::filesystem;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class PlugInProgramTest : public LumvueProgramTest {
protected:
    PlugInProgramTest() : LumvueProgramTest("plugin-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        log_ = root_ / "program.log";
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        const fs::path plugIns = root_ / "data" / "lumvue" / "PlugIns";
        fs::create_directories(plugIns);
        fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_command.apl", plugIns / "CX_Custom.apl");
        fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl", plugIns / "PX_Test.apl");
        // The test commands run on two or more items that are no files: two folders.
        for (const char* name : {"one", "two"}) fs::create_directories(root_ / "pictures" / name);
    }
    void Click(const std::string& frame, int cell, const std::string& modifiers = {}) {
        const std::string at = std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " + std::to_string(kFirstCell.y + 37);
        Output("xdotool mousemove --window " + frame + " " + at + (modifiers.empty() ? "" : " keydown " + modifiers) +
               " click 1" + (modifiers.empty() ? "" : " keyup " + modifiers));
    }

    fs::path log_;
    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_F(PlugInProgramTest, TheCreateMenuRunsTheCommandAndViewShowsThePaneDocked) {
    events_.Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(events_.WaitFor("listing complete", {"\"count\":2"}).empty()) << events_.Since();
    events_.Mark();
    Click(frame, 0);
    ASSERT_FALSE(events_.WaitFor("selection changed", {"\"count\":1"}).empty()) << events_.Since();
    events_.Mark();
    Click(frame, 1, "shift");
    ASSERT_FALSE(events_.WaitFor("selection changed", {"\"count\":2"}).empty()) << events_.Since();

    // Create › the first command ("Short", the extension's command 2) runs on both folders and
    // returns the plug-in's own answer, its index plus 100.
    ASSERT_TRUE(events_.ChooseFromMenu(frame, "alt+c", "Create", "Down Return")) << events_.Since();
    const std::string invoked = events_.WaitFor("plug-in command", {"\"items\":2", "\"answer\":102"});
    EXPECT_FALSE(invoked.empty()) << events_.Since();

    // View › Extension Panes, the last entry of View, › its first pane.
    ASSERT_TRUE(events_.ChooseFromMenu(frame, "alt+v", "View", "Up Right Return")) << events_.Since();
    const std::string shown = events_.WaitFor("pane extension shown", {"\"command\":2601"});
    ASSERT_FALSE(shown.empty()) << events_.Since();
    EXPECT_NE(shown.find("\"docked\":true"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"started\":true"), std::string::npos) << shown;
    const wxImage screen = SettledShot(frame);
    EXPECT_TRUE(screen.IsOk());
    Shot(frame, "plugin-pane-docked.png");
    std::error_code ignored;
    fs::copy_file(root_ / "plugin-pane-docked.png", fs::current_path(ignored) / "plugin-pane-docked.png",
                  fs::copy_options::overwrite_existing, ignored);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}
