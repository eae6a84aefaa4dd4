// The private folder's commands of the File menu in the started program: Change Private Folder
// Password makes a private folder of its own under the password typed twice and opens it; Add to
// Private Folder moves the selected picture into it; Restore from Private Folder refuses a folder
// that is not there and otherwise proposes the folder the picture came from and moves it back.
// The password and restore dialogs are looked at in the light and the dark theme.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "PrivateFolderSteps.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PrivateFolderCommandsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

// The restore dialog's path box shows the run's own folder.
const wxRect kRestorePathText(10, 30, 330, 40);

class PrivateFolderCommandsProgramTest : public LumvueProgramTest {
protected:
    PrivateFolderCommandsProgramTest() : LumvueProgramTest("private-commands") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        AllowPrivateFolders(kAppKey);
    }
    // File › the item of that key; the window titled `title` it opens (three tries).
    std::string FromFileMenu(pid_t pid, const std::string& frame, const char* key, const std::string& title) {
        std::string opened;
        for (int attempt = 0; attempt < 3 && opened.empty(); ++attempt) {
            PressMenuKey(frame, "alt+f");
            Output(std::string("xdotool key ") + key);
            opened = FindWindow(pid, title);
        }
        return opened;
    }
    // Clicks the first cell until the frame reports it selected: the cells are laid out after
    // the listing completes, and a click before that meets no cell.
    void ClickFirstCell(const std::string& frame) {
        std::string selected;
        for (int attempt = 0; attempt < 5 && selected.empty(); ++attempt) {
            Events().Mark();
            Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
                   std::to_string(kFirstCell.y + 37) + " click 1");
            selected = WaitForEvent("selection changed", {"\"count\":1"}, 4s);
        }
        ASSERT_FALSE(selected.empty()) << Events().Since();
    }
    // Presses `keys` in the frame and waits until the folder it goes to is listed whole.
    void GoAndWaitForListing(const std::string& frame, const std::string& keys) {
        Events().Mark();
        PressKeys(frame, keys);
        ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    }
};

}  // namespace

TEST_F(PrivateFolderCommandsProgramTest, ANewPasswordOpensAFolderThatTakesAPictureAndGivesItBack) {
    const fs::path picture = root_ / "pictures" / "a-red.jpg";
    const fs::path folder = root_ / "data/lumvue/data/1";
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        const std::string look = theme == "Adwaita" ? "Adwaita" : "Adwaita-dark";
        SetEnvironment("GTK_THEME", theme);
        fs::remove_all(root_ / "data/lumvue/data");
        Output("convert -size 480x360 xc:'#d02020' " + picture.string());
        const std::string sum = Output("md5sum < " + picture.string());
        const fs::path log = root_ / "program.log";
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << ReadFile(log);

        // File › Change Private Folder Password: the password twice makes the first private folder.
        const std::string create = FromFileMenu(pid, frame, "w", "^Create Private Folder$");
        ASSERT_FALSE(create.empty()) << ReadFile(log);
        const double tolerated = 300;
        double differing = WaitForLook(create, LUMVUE_TEST_DATA + "/private-folder-create-" + look + ".png",
                                       tolerated);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        TypePrivateFolderPasswordTwice(create);
        Events().Mark();
        Output("xdotool key Return");
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder / "Restore.zip"); }, 10s)) << ReadFile(log);

        // The frame lists the new folder; back in Pictures the picture goes in.
        ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":0"}).empty()) << Events().Since();
        GoAndWaitForListing(frame, "alt+Left");
        ClickFirstCell(frame);
        const std::string warning = FromFileMenu(pid, frame, "v", "^Private Folder$");
        ASSERT_FALSE(warning.empty()) << ReadFile(log);
        Output("xdotool windowfocus --sync " + warning + " key Return");
        ASSERT_TRUE(WaitUntil([&] { return !fs::exists(picture) && fs::exists(folder / "0.zip"); }, 10s))
            << ReadFile(log);

        // In the private folder, Restore to a folder that is not there says so and moves nothing.
        GoAndWaitForListing(frame, "alt+Right");
        ClickFirstCell(frame);
        const std::string refused = FromFileMenu(pid, frame, "t", "^Restore Files$");
        ASSERT_FALSE(refused.empty()) << ReadFile(log);
        // The path line is clicked once the dialog is laid out and painted.
        SettledShot(refused);
        Output("xdotool mousemove --window " + refused + " 170 57 click --repeat 3 1");
        Output("xdotool type --delay 30 '/nowhere/at all'");
        Output("xdotool key Return");
        // The message bears the program's name: the window of that title besides the frame.
        std::string message;
        const auto findMessage = [&] {
            std::istringstream found(
                Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Lumvue Pro$'"));
            message.clear();
            for (std::string window; std::getline(found, window);)
                if (window != frame) message = window;
            return !message.empty();
        };
        ASSERT_TRUE(WaitUntil(findMessage, 10s)) << "no message over the frame";
        // Return answers it (asked again while the toolkit still replaces the window it shows).
        ASSERT_TRUE(WaitUntil([&] {
            if (!findMessage()) return true;
            Output("xdotool windowfocus --sync " + message + " key Return 2>/dev/null");
            return false;
        }, 10s, 500ms));
        EXPECT_FALSE(fs::exists(picture));
        EXPECT_TRUE(fs::exists(folder / "0.zip"));

        // Restore proposes where the picture came from; OK moves it back.
        const std::string restore = FromFileMenu(pid, frame, "t", "^Restore Files$");
        ASSERT_FALSE(restore.empty()) << ReadFile(log);
        differing = WaitForLookOutside(restore, LUMVUE_TEST_DATA + "/private-folder-restore-" + look + ".png",
                                       tolerated, kRestorePathText);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        Output("xdotool windowfocus --sync " + restore + " key Return");
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(picture); }, 10s)) << ReadFile(log);
        // The file that came back is the one that went in, byte for byte.
        EXPECT_EQ(Output("md5sum < " + picture.string()), sum);

        ExpectClosesAndEnds(frame, pid, log);
    }
}

}  // namespace
}  // namespace PrivateFolderCommandsProgramTest_cpp
