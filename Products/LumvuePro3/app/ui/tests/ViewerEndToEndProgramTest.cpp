// The viewer as a user meets it in the started program: a double-click on a thumbnail opens the
// picture, the arrow keys step through the folder's pictures (the text file left out, no wrap at
// the end), Escape hands the window back to the browser, Enter opens the focused picture again,
// and F11 goes full screen, which Escape leaves before it returns to the browser.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

class ViewerEndToEndProgramTest : public testing_program::ProgramHarness {
protected:
    ViewerEndToEndProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "viewer-end-to-end") {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(10000), std::chrono::milliseconds(50));
    }
    static bool Viewable(const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
    }
};

}  // namespace

TEST_F(ViewerEndToEndProgramTest, DoubleClickArrowsEscapeEnterAndFullScreen) {
    const fs::path pictures = root_ / "pictures";
    fs::create_directories(pictures);
    // Five distinct photographs of 3000 x 2000 compressed by cjpeg, a PNG and a text file.
    const char* colours[] = {"#c02020", "#20a020", "#2040c0", "#c0a020", "#a020a0"};
    for (int i = 0; i < 5; ++i)
        Output(std::string("convert -size 3000x2000 gradient:'") + colours[i] + "'-black ppm:- | cjpeg -quality 90 > " +
               (pictures / (std::string(1, char('a' + i)) + ".jpg")).string());
    Output("convert -size 640x480 xc:'#20a0a0' " + (pictures / "f.png").string());
    std::ofstream(pictures / "notes.txt") << "not a picture\n";

    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string browser = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    // The third thumbnail (blue) is listed.
    const wxPoint third(kFirstCell.x + 2 * kCellPitch + 50, kFirstCell.y + 12);
    ASSERT_TRUE(WaitFor([&] {
        const wxColour c = looks::PixelAt(Shot(browser), third.x, third.y);
        return c.Blue() > 100 && c.Red() < 60;
    })) << ReadFile(log);

    // A double-click opens the viewer on it; the browser is no longer mapped.
    Output("xdotool mousemove --window " + browser + " " + std::to_string(third.x) + " " + std::to_string(third.y) +
           " click --repeat 2 --delay 80 1");
    std::string viewer;
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^c\\.jpg - Lumvue Pro$")).empty(); })) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return Viewable(viewer) && !Viewable(browser); }));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Shot(viewer).SaveFile(std::string(dir) + "/viewer-opened.png", wxBITMAP_TYPE_PNG);

    // Right, Right, Left; then to the last picture, where Right stays.
    const auto key = [&](const char* name) { Output("xdotool windowfocus --sync " + viewer + " key " + name); };
    const auto shows = [&](const char* title) {
        return WaitFor([&] { return FindWindow(pid, std::string("^") + title + " - Lumvue Pro$") == viewer; });
    };
    key("Right");
    EXPECT_TRUE(shows("d\\.jpg"));
    key("Right");
    EXPECT_TRUE(shows("e\\.jpg"));
    key("Left");
    EXPECT_TRUE(shows("d\\.jpg"));
    key("Right");
    key("Right");
    EXPECT_TRUE(shows("f\\.png"));
    key("Right");
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(shows("f\\.png"));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Shot(viewer).SaveFile(std::string(dir) + "/viewer-last.png", wxBITMAP_TYPE_PNG);
    key("Left");
    key("Left");
    EXPECT_TRUE(shows("d\\.jpg"));

    // Escape: the browser again, the viewer hidden.
    key("Escape");
    ASSERT_TRUE(WaitFor([&] { return Viewable(browser) && !Viewable(viewer); })) << ReadFile(log);
    // Enter opens the focused picture, the one the viewer showed last.
    std::this_thread::sleep_for(300ms);
    Output("xdotool windowfocus --sync " + browser + " key Return");
    ASSERT_TRUE(WaitFor([&] { return Viewable(viewer); })) << ReadFile(log);
    EXPECT_TRUE(shows("d\\.jpg"));

    // F11 covers the screen; Escape leaves full screen and stays; Escape again returns.
    const std::string screen = Output("xwininfo -root | grep -E 'Width|Height'");
    key("F11");
    EXPECT_TRUE(WaitFor([&] {
        const std::string info = Output("xwininfo -id " + viewer + " | grep -E 'Width|Height'");
        return info == screen;
    })) << Output("xwininfo -id " + viewer) << screen;
    key("Escape");
    EXPECT_TRUE(WaitFor([&] { return Output("xwininfo -id " + viewer + " | grep -E 'Width|Height'") != screen; }));
    EXPECT_TRUE(Viewable(viewer));
    key("Escape");
    EXPECT_TRUE(WaitFor([&] { return Viewable(browser) && !Viewable(viewer); })) << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}
