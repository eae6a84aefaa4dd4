// The photo editors in the started program: Tools › Open in Photo Editor › Configure Editors… of
// the browser opens the dialog, empty on a machine without registered editors; Add chooses a
// program in the file chooser, the entry dialog takes its name, and OK lists it, bold as the
// default; the Tools menu then offers it, and its item starts it on the selected picture without
// a shell. The dialog is looked at in the light and the dark scheme.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace PhotoEditorsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class PhotoEditorsProgramTest : public LumvueProgramTest {
protected:
    PhotoEditorsProgramTest() : LumvueProgramTest("photo-editors") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        // An editor of the test's own: it writes its arguments, one a line, into `record_`.
        editor_ = root_ / "editors" / "recorder";
        record_ = root_ / "record.txt";
        fs::create_directories(editor_.parent_path());
        std::ofstream(editor_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record_.string() << ".part'\nmv '"
                               << record_.string() << ".part' '" << record_.string() << "'\n";
        ::chmod(editor_.c_str(), 0755);
        Output("convert -size 320x240 xc:'#3060c0' '" + (root_ / "pictures" / "a.jpg").string() + "'");
    }
    // Tools › Open in Photo Editor › Configure Editors… of `frame`; the dialog's window, once its
    // rows are told as `rows`.
    std::string OpenTheDialog(pid_t pid, const std::string& frame, const std::string& rows) {
        EXPECT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        PressSubmenuKey("r");
        Events().Mark();
        Output("xdotool key c");
        EXPECT_FALSE(WaitForEvent("photo editors dialog shown", {"\"rows\":" + rows}).empty()) << Events().Since();
        return FindWindow(pid, "^Photo Editors$");
    }
    fs::path editor_;
    fs::path record_;
};

}  // namespace

TEST_F(PhotoEditorsProgramTest, AnEditorAddedInTheDialogOpensTheSelectedPicture) {
    const fs::path picture = root_ / "pictures" / "a.jpg";
    StoreUserDword(kAppKey, L"ColorScheme", 0);
    pid_t pid = 0;
    const fs::path log = root_ / "program.log";
    const std::string frame = StartAndSelectAll(log, 1, pid);
    ASSERT_FALSE(frame.empty());

    // No editor registered on this machine and none added: no rows, only Add to press.
    const std::string dialog = OpenTheDialog(pid, frame, "[],\"edit\":false,\"remove\":false,\"setDefault\":false");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    ShotForReader(dialog, "photo-editors-empty-0.png");

    // Add: the file chooser at once, then the entry dialog named after the program.
    Events().Mark();
    PressKeys(dialog, "alt+a");
    const std::string chooser = FindWindow(pid, "^Choose the Photo Editor$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, editor_));
    ASSERT_FALSE(WaitForEvent("photo editor entry shown", {"\"name\":\"recorder\"", "\"path\":\"" + editor_.string() + "\""})
                     .empty())
        << Events().Since();
    const std::string entry = FindWindow(pid, "^Photo Editor$");
    ASSERT_FALSE(entry.empty());
    ShotForReader(entry, "photo-editor-entry-0.png");
    Events().Mark();
    PressKeys(entry, "Return");
    // The only entry is the default: its row is bold.
    ASSERT_FALSE(WaitForEvent("photo editors changed", {"{\"name\":\"recorder\",\"bold\":true"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(dialog, "alt+d");
    ASSERT_FALSE(WaitForEvent("photo editors changed", {"{\"name\":\"recorder\",\"bold\":true"}).empty()) << Events().Since();
    ShotForReader(dialog, "photo-editors-0.png");
    PressKeys(dialog, "alt+o");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(dialog); }, 10s));

    // The Tools menu offers it as the first editor (menu id 31000 for command 33000), and its item
    // hands it the selected picture.
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    PressSubmenuKey("r");
    const std::string submenu = Events().WaitFor("submenu opened", {"\"text\":\"1 recorder\",\"id\":31000"});
    EXPECT_FALSE(submenu.empty()) << Events().Since();
    // The menu as it shows (the default editor bold, with its program's icon), for a look.
    if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"); shots && *shots)
        Output("import -window root '" + (fs::path(shots) / "photo-editors-menu-0.png").string() + "'");
    Output("xdotool key 1");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(record_); }, 20s)) << ReadFile(log);
    EXPECT_EQ(ReadFile(record_), picture.string() + "\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    // The same dialog, now with its entry, in the dark scheme.
    pid = 0;
    const std::string dark = StartInScheme(2, root_ / "program-2.log", Events(), root_ / "pictures", pid);
    ASSERT_FALSE(dark.empty());
    const std::string again = OpenTheDialog(pid, dark, "[{\"name\":\"recorder\",\"bold\":true,\"multiple\":false,\"detected\":false}],"
                                                  "\"edit\":true,\"remove\":true,\"setDefault\":true");
    ASSERT_FALSE(again.empty());
    ShotForReader(again, "photo-editors-2.png");
    // Edit on the user's entry: the entry dialog with its name and program.
    Events().Mark();
    PressKeys(again, "alt+e");
    ASSERT_FALSE(WaitForEvent("photo editor entry shown", {"\"name\":\"recorder\""}).empty()) << Events().Since();
    const std::string edited = FindWindow(pid, "^Photo Editor$");
    ASSERT_FALSE(edited.empty());
    ShotForReader(edited, "photo-editor-entry-2.png");
    PressKeys(edited, "Escape");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(edited); }, 10s));
    PressKeys(again, "Escape");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(again); }, 10s));
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace PhotoEditorsProgramTest_cpp
