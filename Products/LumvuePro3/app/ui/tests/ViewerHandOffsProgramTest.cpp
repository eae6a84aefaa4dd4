// The viewer's hand-offs in the started program: in the viewer opened by a file argument, a right
// click opens the picture's menu and its "Open with Default Program" starts the desktop's
// application for the type with the file as its one argument; Help › Contents opens the help book.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ViewerHandOffsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;

class ViewerHandOffsProgramTest : public LumvueProgramTest {
protected:
    ViewerHandOffsProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
};

}  // namespace

TEST_F(ViewerHandOffsProgramTest, ContextMenuOpensWithTheDesktopsProgramAndHelpOpensTheBook) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A name with a space and a leading dash: it must reach the application as one argument.
    const fs::path picture = folder / "-my photo.jpg";
    Output("convert -size 320x240 xc:'#3060c0' '" + picture.string() + "'");
    const fs::path record = root_ / "arguments.txt";
    InstallRecordingApplication("image/jpeg", record, "%f");
    const fs::path log = root_ / "viewer-hand-offs.log";
    Events().Mark();
    const pid_t pid = Start({"./-my photo.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "my photo\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();

    // A right click on the picture, then the menu's "Open with Default Program" once the menu
    // is on the screen (sooner, the key reaches the viewer).
    ASSERT_TRUE(ActAndWaitForPopup([&] {
        Output("xdotool windowfocus --sync " + viewer + " mousemove --window " + viewer + " 500 300 click 3");
    })) << "no menu at the right click";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Output("import -window root '" + std::string(dir) + "/program-viewer-context-menu.png'");
    Output("xdotool key o");
    const std::string oneArgument = "1\n" + picture.string() + "\n";
    EXPECT_TRUE(testing_program::WaitUntil([&] { return ReadFile(record) == oneArgument; }, 10s))
        << ReadFile(record) << ReadFile(log);

    // Help › Contents: the help book beside the program.
    PressMenuKey(viewer, "alt+h");
    Output("xdotool key c");
    const std::string help = FindWindow(pid, "^Help: ");
    ASSERT_FALSE(help.empty()) << ReadFile(log);
    KeepForReader(SettledShot(help), "program-viewer-help.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Tools › File Associations in the viewer asks once for every picture type; a yes makes our
// desktop entries their defaults, as the desktop's own xdg-mime then reports.
TEST_F(ViewerHandOffsProgramTest, FileAssociationsMakeOurEntriesTheDefaults) {
    const fs::path programFolder = fs::path(LUMVUE_PROGRAM).parent_path();
    if (!fs::exists(programFolder / "Glimvex")) GTEST_SKIP() << "the fast viewer is not built beside the program";
    // Our desktop entries where the desktop looks, and their programs on the path.
    const fs::path applications = root_ / "data" / "applications";
    fs::create_directories(applications);
    for (const char* name : {"lumvue-pro3.desktop", "glimvex.desktop"})
        fs::copy_file(fs::path(LUMVUE_DESKTOP_DIR) / name, applications / name, fs::copy_options::overwrite_existing);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (programFolder.string() + ":" + path).c_str(), 1);
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 160x120 xc:'#20a040' '" + (folder / "green.jpg").string() + "'");
    const fs::path log = root_ / "viewer-associations.log";
    const pid_t pid = Start({"green.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^green\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
    PressMenuKey(viewer, "alt+t");
    Output("xdotool key a");
    const std::string question = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(question.empty()) << ReadFile(log);
    KeepForReader(SettledShot(question), "program-viewer-associations.png");
    Output("xdotool windowfocus --sync " + question + " key Return");
    const std::string environment = "XDG_DATA_HOME='" + (root_ / "data").string() + "' XDG_CONFIG_HOME='" +
                                    (root_ / "config").string() + "' ";
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return Output(environment + "xdg-mime query default image/jpeg") == "glimvex.desktop\n"; }, 10s))
        << Output(environment + "xdg-mime query default image/jpeg") << ReadFile(log);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace ViewerHandOffsProgramTest_cpp
