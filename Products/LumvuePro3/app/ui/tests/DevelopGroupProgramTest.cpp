// Develop mode in the started program opens the edit manager's develop group: the mode bar's edit
// button on a picture opened by a file argument makes the "Develop" group dialog, whose window
// the filter host dialog holds (without a page while no develop page is registered), and the edit
// panel's develop page shows beside the picture until Develop › Done Developing; in the light and
// the dark scheme.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class DevelopGroupProgramTest : public LumvueProgramTest {
protected:
    DevelopGroupProgramTest() : LumvueProgramTest("develop-group") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
};

bool Contains(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

}  // namespace

TEST_F(DevelopGroupProgramTest, TheModeBarsEditButtonOpensTheDevelopGroup) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#d02020' " + (folder / "red.jpg").string());
    for (int scheme : {0, 2}) {
        const std::string suffix = scheme ? "dark" : "light";
        SCOPED_TRACE(suffix);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("develop-group-" + suffix + ".log");
        Events().Mark();
        const pid_t pid = Start({"red.jpg"}, log, folder);
        const std::string viewer = FindWindow(pid, "^red\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"red.jpg\""}).empty()) << Events().Since();

        // A point of the image window's margin where the edit panel docks.
        const wxPoint panel(240, 300);
        const auto pixel = [&](wxPoint at) {
            const wxImage shot = Shot(viewer);
            return std::array<int, 3>{shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)};
        };
        const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
        };
        const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 20s, 100ms); };
        const std::array<int, 3> background = pixel(panel);

        // The mode bar's edit button: develop mode for a picture with no kept original.
        Events().Mark();
        Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(2) + " click 1");
        const std::string opened = WaitForEvent("filter group opened", {"\"group\":\"DEVELOP\""});
        ASSERT_FALSE(opened.empty()) << Events().Since() << ReadFile(log);
        EXPECT_TRUE(Contains(opened, "\"sheet\":\"Develop\"")) << opened;
        EXPECT_TRUE(Contains(opened, "\"title\":\"Develop\"")) << opened;
        // Its window, in the filter host dialog; no page until the develop page is registered.
        const std::string window = WaitForEvent("filter group window", {"\"sheet\":\"Develop\""});
        ASSERT_FALSE(window.empty()) << Events().Since();
        EXPECT_TRUE(Contains(window, "\"created\":true")) << window;
        EXPECT_TRUE(Contains(window, "\"pages\":0")) << window;
        ASSERT_TRUE(until([&] { return differs(pixel(panel), background); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "develop-group-" + suffix + ".png");

        // Develop › Done Developing ends the group: view mode's window as it was. The menu's
        // title is clicked: the edit panel's page keeps the keys from the menu bar.
        Events().Mark();
        Output("xdotool mousemove --window " + viewer + " 38 15 click 1");
        ASSERT_FALSE(Events().WaitFor("menu opened", {"\"title\":\"Develop\""}).empty()) << Events().Since();
        Output("xdotool key d");
        ASSERT_TRUE(until([&] { return !differs(pixel(panel), background); })) << ReadFile(log);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}
