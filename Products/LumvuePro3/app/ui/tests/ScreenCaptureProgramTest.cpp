// The screen capture in the started program: Tools › System › Screen Capture… of the browser
// opens the set-up, which captures the whole desktop a second after OK and saves it into the
// folder the frame shows, through the save dialog, in the light and the dark scheme; the viewer's
// Tools › Screen Capture… does the same beside the picture it shows; a rectangle drawn with the
// mouse is saved at its size; and the tray menu's Screen Capture… opens the same set-up in a
// program started into the tray.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/FakeTrayPanel.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace ScreenCaptureProgramTest_cpp {
namespace {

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
    // In the set-up the menu key opened: `choices` typed once Tab has left the hot-key control
    // (which has the focus and takes every combination as the key), the set-up shot as `shot`,
    // then Return presses OK and the capture starts with `started` in its event.
    void ChooseAndStart(pid_t pid, const fs::path& log, const std::string& choices, const std::string& shot,
                        const std::vector<std::string>& started) {
        ASSERT_FALSE(events_.WaitFor("screen capture dialog shown").empty()) << events_.Since() << ReadFile(log);
        const std::string dialog = FindWindow(pid, "^Screen Capture$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        // The shot once the radios have shown the choices.
        const wxImage chosen = ActAndSettle(dialog, [&] { Output("xdotool windowfocus --sync " + dialog + " key Tab " + choices); });
        KeepForReader(chosen.IsOk() ? chosen : Shot(dialog), shot);
        events_.Mark();
        Output("xdotool key Return");
        ASSERT_FALSE(events_.WaitFor("screen capture started", started).empty()) << events_.Since();
    }
    // The save dialog comes once the picture is taken and proposes `folder`; Return saves there a
    // JPEG that identify reads as `size`, which `look` sees before it goes. `suffix` names the shot.
    void SaveTheCapture(pid_t pid, const fs::path& log, const fs::path& folder, const std::string& suffix,
                        const std::string& size, const std::function<void(const fs::path&)>& look = {}) {
        const std::string save = FindWindow(pid, "^Save Screen Capture$");
        ASSERT_FALSE(save.empty()) << events_.Since() << ReadFile(log);
        ShotForReader(save, "screen-capture-save" + suffix + ".png");
        events_.Mark();
        Output("xdotool windowfocus --sync " + save + " key Return");
        const std::string saved = events_.WaitFor("screen capture saved", {"\"result\":1"}, 20s);
        ASSERT_FALSE(saved.empty()) << events_.Since() << ReadFile(log);
        const fs::path file = folder / "Screen Capture.jpg";
        ASSERT_TRUE(fs::is_regular_file(file)) << saved;
        EXPECT_EQ(Output("identify -format '%m %w %h' '" + file.string() + "'"), "JPEG " + size);
        if (look) look(file);
        fs::remove(file);
    }
    // The whole desktop, the timer at 1 s and a file, saved into `folder`.
    void CaptureTheDesktopIntoAFile(pid_t pid, const fs::path& log, const fs::path& folder, const std::string& suffix) {
        ChooseAndStart(pid, log, "alt+w alt+d ctrl+a 1 alt+f", "screen-capture-dialog" + suffix + ".png",
                       {"\"source\":0", "\"trigger\":1", "\"result\":0"});
        SaveTheCapture(pid, log, folder, suffix, "1280 1024");
    }
    // The program started (its log in `log`) on a folder of one picture, and Tools › System ›
    // Screen Capture… chosen in its browser.
    void OpenTheSetUpFromTheBrowser(const fs::path& log, pid_t& pid) {
        const fs::path pictures = root_ / "pictures";
        Output("convert -size 320x240 xc:'#3060c0' '" + (pictures / "a.jpg").string() + "'");
        const std::string frame = StartInScheme(0, log, events_, pictures, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(events_.OpenMenu(frame, "alt+t", "Tools")) << events_.Since();
        events_.Mark();
        Output("xdotool key y c");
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

// The rectangle drawn with the mouse, at once, into a file: once the program holds the pointer
// (the cross-hair), a drag from (340, 300) up to (100, 120) takes a 240 x 180 picture.
TEST_F(ScreenCaptureProgramTest, ARectangleDrawnWithTheMouseIsSavedAtItsSize) {
    const fs::path pictures = root_ / "pictures", log = root_ / "drawn.log";
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenTheSetUpFromTheBrowser(log, pid));
    ChooseAndStart(pid, log, "alt+r alt+n alt+f", "screen-capture-dialog-drawn.png",
                   {"\"source\":4", "\"trigger\":2", "\"result\":0"});
    ASSERT_FALSE(events_.WaitFor("screen capture pick ready").empty()) << events_.Since() << ReadFile(log);
    Output("xdotool mousemove 340 300 mousedown 1 mousemove 200 200 mousemove 100 120 mouseup 1");
    SaveTheCapture(pid, log, pictures, "-drawn", "240 180");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The whole desktop at once: the set-up has left the screen before the picture is taken, so the
// capture shows what the set-up covered, not the set-up. Its marked pixels (its text, edges and
// fields, away from its plain background) come back in the capture's same place only by chance.
TEST_F(ScreenCaptureProgramTest, AtOnceTheDesktopIsCapturedWithoutTheSetUp) {
    const fs::path pictures = root_ / "pictures", log = root_ / "at-once.log";
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(OpenTheSetUpFromTheBrowser(log, pid));
    ASSERT_FALSE(events_.WaitFor("screen capture dialog shown").empty()) << events_.Since() << ReadFile(log);
    const std::string dialog = FindWindow(pid, "^Screen Capture$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    const wxImage chosen = ActAndSettle(dialog, [&] { Output("xdotool windowfocus --sync " + dialog + " key Tab alt+w alt+n alt+f"); });
    ASSERT_TRUE(chosen.IsOk());
    const wxRect place = ScreenRect(dialog);
    ASSERT_EQ(place.GetSize(), chosen.GetSize());
    events_.Mark();
    Output("xdotool key Return");
    ASSERT_FALSE(events_.WaitFor("screen capture started", {"\"source\":0", "\"trigger\":2", "\"result\":0"}).empty())
        << events_.Since();
    SaveTheCapture(pid, log, pictures, "-at-once", "1280 1024", [&](const fs::path& file) {
        const fs::path part = root_ / "at-once-part.png";
        Output("convert '" + file.string() + "' -crop " + std::to_string(place.width) + "x" + std::to_string(place.height) +
               "+" + std::to_string(place.x) + "+" + std::to_string(place.y) + " +repage '" + part.string() + "'");
        const wxImage captured = LoadShot(part);
        ASSERT_TRUE(captured.IsOk() && captured.GetSize() == chosen.GetSize()) << part;
        const auto near = [](const wxImage& a, const wxImage& b, int x, int y, int within) {
            return std::abs(a.GetRed(x, y) - b.GetRed(x, y)) <= within && std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) <= within &&
                   std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) <= within;
        };
        // The set-up's background is the colour of its top left corner, inside the frame's edge.
        const wxImage plain = chosen.GetSubImage(wxRect(4, 4, 1, 1)).Scale(chosen.GetWidth(), chosen.GetHeight());
        long marked = 0, again = 0;
        for (int y = 0; y < chosen.GetHeight(); ++y)
            for (int x = 0; x < chosen.GetWidth(); ++x)
                if (!near(chosen, plain, x, y, 60)) {
                    ++marked;
                    again += near(chosen, captured, x, y, 40);
                }
        ASSERT_GT(marked, 500) << "the set-up's text and fields";
        KeepForReader(captured, "screen-capture-at-once-under-the-set-up.png");
        EXPECT_LT(double(again) / double(marked), 0.5) << again << " of " << marked << " marked pixels of the set-up captured";
    });
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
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

}  // namespace
}  // namespace ScreenCaptureProgramTest_cpp
