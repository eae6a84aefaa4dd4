// The plug-ins of the user's plug-in folder in the started program: the Create menu lists the
// test command extension's commands and choosing one runs it on the selection; View › Extension
// Panes lists the test pane extension's panes and shows the chosen one docked; File › Acquire
// lists the extension's acquire command after the program's own, and the tool bar's Acquire
// button opens the program's acquire commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace PlugInProgramTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

// The tool bar's Acquire button, after Back, Forward, Up, Home and a separator.
const wxPoint kAcquireTool(130, 48);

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
        // The test command extension with a command of the Acquire menu besides its others.
        fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_command_acquire.apl", plugIns / "CX_Custom.apl");
        fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_pane.apl", plugIns / "PX_Test.apl");
        // The test commands run on two or more items that are no files: two folders.
        for (const char* name : {"one", "two"}) fs::create_directories(root_ / "pictures" / name);
    }
    // Starts the program in the colour scheme `scheme` and selects the two folders it lists.
    std::string StartWithBothFoldersSelected(int scheme, pid_t& pid) {
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(scheme));
        registry::CloseHives();
        events_.Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return ADD_FAILURE() << ReadFile(log_), std::string();
        if (events_.WaitFor("listing complete", {"\"count\":2"}).empty()) return ADD_FAILURE() << events_.Since(), std::string();
        events_.Mark();
        Click(frame, 0);
        if (events_.WaitFor("selection changed", {"\"count\":1"}).empty()) return ADD_FAILURE() << events_.Since(), std::string();
        events_.Mark();
        Click(frame, 1, "shift");
        if (events_.WaitFor("selection changed", {"\"count\":2"}).empty()) return ADD_FAILURE() << events_.Since(), std::string();
        return frame;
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

// The tool bar's Acquire button (after Home and a separator) opens the bundle's acquire commands,
// every command enabled; File › Acquire lists the same commands and,
// after a separator, the test extension's acquire command, which runs on the selected folders
// (its index 4 plus 100). Both schemes; the two menus kept for the reader.
TEST_F(PlugInProgramTest, TheAcquireButtonOpensTheAcquireCommandsAndFileAcquireRunsThePlugInsCommand) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        pid_t pid = 0;
        const std::string frame = StartWithBothFoldersSelected(scheme, pid);
        ASSERT_FALSE(frame.empty());

        events_.Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kAcquireTool.x) + " " +
               std::to_string(kAcquireTool.y) + " click 1");
        const std::string button = events_.WaitFor("menu opened", {"\"title\":\"Acquire\""});
        ASSERT_FALSE(button.empty()) << events_.Since();
        // Every import command runs its source chooser; the scanner and phone wizards open.
        for (const int command : {2028, 21654, 21655, 21656, 2532, 2538})
            EXPECT_NE(button.find("\"id\":" + std::to_string(command) + ",\"enabled\":true"), std::string::npos)
                << command << " " << button;
        EXPECT_EQ(button.find("Test Device"), std::string::npos) << "the plug-ins' commands are File › Acquire's";
        KeepForReader(Shot("root"), "acquire-button-menu-" + name + ".png");
        events_.Mark();
        Output("xdotool key Escape");
        ASSERT_FALSE(events_.WaitFor("menu closed", {"\"title\":\"Acquire\""}).empty()) << events_.Since();

        ASSERT_TRUE(events_.OpenMenu(frame, "alt+f", "File")) << events_.Since();
        events_.Mark();
        Output("xdotool key q");
        const std::string submenu = events_.WaitFor("submenu opened", {"\"menu\":\"File\"", "Test Device"});
        ASSERT_FALSE(submenu.empty()) << events_.Since();
        const size_t own = submenu.find("\"id\":2538"), plugIn = submenu.find("\"text\":\"From Test Device\"");
        ASSERT_NE(plugIn, std::string::npos) << submenu;
        EXPECT_LT(own, plugIn) << "after the program's own";
        EXPECT_NE(submenu.find("\"enabled\":true", plugIn), std::string::npos) << submenu;
        KeepForReader(Shot("root"), "file-acquire-menu-" + name + ".png");
        events_.Mark();
        Output("xdotool key t");
        const std::string invoked = events_.WaitFor("plug-in command", {"\"items\":2", "\"answer\":104"});
        EXPECT_FALSE(invoked.empty()) << events_.Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace PlugInProgramTest_cpp
