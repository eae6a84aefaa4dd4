// The frame's hand-overs in the started program: with a sine clip beside the focused picture,
// Tools › Picture Sound › Play plays it and Stop ends it; Help › Contents opens the help book at
// the file list's topic. Both in the light and the dark scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace HandOversProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


class HandOversProgramTest : public LumvueProgramTest {
protected:
    HandOversProgramTest() : LumvueProgramTest("hand-overs") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_F(HandOversProgramTest, APicturesSoundPlaysAndStopsAndHelpOpensTheBook) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    const fs::path pictures = root_ / "pictures";
    Output("convert -size 480x360 xc:'#3060c0' '" + (pictures / "a.jpg").string() + "'");
    // A long clip: it never ends by itself while the test runs.
    Output("sox -n -r 8000 -c 1 -b 16 '" + (pictures / "a.wav").string() + "' synth 60 sine 440");
    // In the light scheme (0) and the dark one (2).
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = "-" + std::to_string(scheme);
        const fs::path log = root_ / ("program" + suffix + ".log");
        pid_t pid = 0;
        const std::string frame = StartInScheme(scheme, log, events_, pictures, pid);
        ASSERT_FALSE(frame.empty());

        // The first cell is the picture; a click focuses it.
        events_.Mark();
        Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"focused\":\"a.jpg\""}).empty()) << events_.Since();

        // Tools › Picture Sound › Play, then Stop.
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        Output("xdotool key n");
        Keep("root", "hand-overs-sound-menu" + suffix + ".png");
        events_.Mark();
        Output("xdotool key p");
        EXPECT_FALSE(events_.WaitFor("sound started", {"\"item\":\"a.jpg\""}).empty()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        Output("xdotool key n");
        events_.Mark();
        Output("xdotool key s");
        EXPECT_FALSE(events_.WaitFor("sound stopped").empty()) << events_.Since();

        // Help › Contents with the file list focused: the help book's window.
        ASSERT_TRUE(events_.ChooseFromMenu(frame, "alt+h", "Help", "c")) << events_.Since();
        const std::string help = FindWindow(pid, "^Help: ");
        ASSERT_FALSE(help.empty()) << ReadFile(log);
        const wxImage book = SettledShot(help);
        ASSERT_TRUE(book.IsOk());
        const std::string name = "hand-overs-help" + suffix + ".png";
        book.SaveFile((root_ / name).string(), wxBITMAP_TYPE_PNG);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / name, fs::copy_options::overwrite_existing, ignored);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
}  // namespace HandOversProgramTest_cpp
