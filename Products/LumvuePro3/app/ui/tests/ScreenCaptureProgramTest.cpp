// The screen capture in the started program: Tools › System › Screen Capture… of the browser
// opens the set-up, which captures the whole desktop a second after OK and saves it into the
// folder the frame shows, through the save dialog, in the light and the dark scheme; the viewer's
// Tools › Screen Capture… does the same beside the picture it shows; and the tray menu's Screen
// Capture… opens the same set-up in a program started into the tray.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/FakeTrayPanel.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class ScreenCaptureProgramTest : public LumvueProgramTest {
protected:
    ScreenCaptureProgramTest() : LumvueProgramTest("screen-capture") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        SetEnvironment("LUMVUE_SCREEN_CAPTURE", "x11");
    }
    // In the set-up the menu key opened: the whole desktop, the timer at 1 s and a file; then the
    // save dialog, which proposes `folder`, takes the picture there. `suffix` names the shots.
    void CaptureTheDesktopIntoAFile(pid_t pid, const fs::path& log, const fs::path& folder, const std::string& suffix) {
        ASSERT_FALSE(events_.WaitFor("screen capture dialog shown").empty()) << events_.Since() << ReadFile(log);
        const std::string dialog = FindWindow(pid, "^Screen Capture$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        // The hot-key control has the focus and takes every combination as the key: Tab leaves it.
        // Then the whole desktop, the timer at 1 s, a file; Return presses OK.
        Output("xdotool windowfocus --sync " + dialog + " key Tab alt+w alt+d ctrl+a 1 alt+f");
        ShotForReader(dialog, "screen-capture-dialog" + suffix + ".png");
        events_.Mark();
        Output("xdotool key Return");
        ASSERT_FALSE(events_.WaitFor("screen capture started", {"\"source\":0", "\"trigger\":1", "\"result\":0"}).empty())
            << events_.Since();

        // The save dialog comes once the picture is taken.
        const std::string save = FindWindow(pid, "^Save Screen Capture$");
        ASSERT_FALSE(save.empty()) << events_.Since() << ReadFile(log);
        ShotForReader(save, "screen-capture-save" + suffix + ".png");
        events_.Mark();
        Output("xdotool windowfocus --sync " + save + " key Return");
        const std::string saved = events_.WaitFor("screen capture saved", {"\"result\":1"}, 20s);
        ASSERT_FALSE(saved.empty()) << events_.Since() << ReadFile(log);
        const fs::path file = folder / "Screen Capture.jpg";
        ASSERT_TRUE(fs::is_regular_file(file)) << saved;
        EXPECT_EQ(Output("identify -format '%m %w %h' '" + file.string() + "'"), "JPEG 1280 1024");
        fs::remove(file);
    }
    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_F(ScreenCaptureProgramTest, TheBrowsersMenuCapturesTheDesktopAfterOneSecondIntoTheShownFolder) {
    const fs::path pictures = root_ / "pictures";
    Output("convert -size 320x240 xc:'#3060c0' '" + (pictures / "a.jpg").string() + "'");
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = "-" + std::to_string(scheme);
        const fs::path log = root_ / ("program" + suffix + ".log");
        pid_t pid = 0;
        const std::string frame = StartInScheme(scheme, log, events_, pictures, pid);
        ASSERT_FALSE(frame.empty());

        // Tools › System › Screen Capture…: the menu closes only once the modal set-up has ended,
        // so the dialog's own event tells that it came.
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        events_.Mark();
        Output("xdotool key y c");
        CaptureTheDesktopIntoAFile(pid, log, pictures, suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

TEST_F(ScreenCaptureProgramTest, TheViewersMenuCapturesTheDesktopBesideTheShownPicture) {
    const fs::path pictures = root_ / "pictures";
    fs::create_directories(pictures);
    Output("convert -size 320x240 xc:'#3060c0' '" + (pictures / "a.jpg").string() + "'");
    const fs::path log = root_ / "viewer.log";
    events_.Mark();
    const pid_t pid = Start({"./a.jpg"}, log, pictures);
    const std::string viewer = FindWindow(pid, "a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted").empty()) << events_.Since() << ReadFile(log);
    // Tools › Screen Capture…
    ASSERT_TRUE(events_.OpenMenu(viewer, "alt+t", "Tools")) << events_.Since();
    events_.Mark();
    Output("xdotool key c");
    CaptureTheDesktopIntoAFile(pid, log, pictures, "-viewer");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(ScreenCaptureProgramTest, TheTrayMenuOpensTheSetUp) {
    testing_program::FakeTrayPanel panel;
    ASSERT_TRUE(panel.Ready()) << "no bus for the tray";
    SetEnvironment("DBUS_SESSION_BUS_ADDRESS", panel.Address());
    const fs::path log = root_ / "tray.log";
    const pid_t pid = Start({"/tray"}, log);
    const std::string item = panel.WaitForItem();
    ASSERT_FALSE(item.empty()) << ReadFile(log);
    events_.Mark();
    const std::string clicked = testing_program::ClickTrayMenuItem(panel.Address(), item, "Screen Capture...");
    ASSERT_TRUE(clicked.empty()) << clicked;
    ASSERT_FALSE(events_.WaitFor("screen capture dialog shown").empty()) << events_.Since() << ReadFile(log);
    const std::string dialog = FindWindow(pid, "^Screen Capture$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    ShotForReader(dialog, "screen-capture-dialog-tray.png");
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
