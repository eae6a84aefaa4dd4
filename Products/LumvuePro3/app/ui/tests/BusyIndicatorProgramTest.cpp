// The started program's busy indicator: while a large Pictures folder is listed and its
// thumbnails made, a spinning picture shows at the status bar's right end; a click on it stops
// the work and the indicator goes for good.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace BusyIndicatorProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr int kPictures = 2500;

// The colour scheme under test: 0 light, 2 dark.
class BusyIndicatorProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    BusyIndicatorProgramTest() : LumvueProgramTest("busy-indicator") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        // Many names of one picture: a folder that takes seconds to scan and no room on the disk.
        const fs::path first = root_ / "pictures" / "p0000.jpg";
        Output("convert -size 1600x1200 gradient:'#406080-#c0a060' -quality 90 " + first.string());
        ASSERT_TRUE(fs::exists(first));
        for (int i = 1; i < kPictures; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "p%04d.jpg", i);
            fs::create_hard_link(first, root_ / "pictures" / name);
        }
    }

    // Where the spinner's bright dot shows in the status bar's right end, if it does.
    static std::optional<wxPoint> FindSpinner(const wxImage& shot) {
        for (int y = shot.GetHeight() - 24; y < shot.GetHeight(); ++y)
            for (int x = shot.GetWidth() - 140; x < shot.GetWidth(); ++x) {
                const wxColour c = looks::PixelAt(shot, x, y);
                if (c.Blue() > 180 && c.Red() < 110 && c.Green() > 90 && c.Green() < 170) return wxPoint(x, y);
            }
        return std::nullopt;
    }
};

}  // namespace

TEST_P(BusyIndicatorProgramTest, ALargeFolderShowsTheSpinnerUntilAClickStopsTheWork) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::optional<wxPoint> spinner;
    ASSERT_TRUE(testing_program::WaitUntil([&] { return (spinner = FindSpinner(Shot(frame))).has_value(); },
                                           std::chrono::milliseconds(30000), std::chrono::milliseconds(40)))
        << ReadFile(log);
    Shot(frame, "busy.png");
    Output("xdotool mousemove --window " + frame + " " + std::to_string(spinner->x) + " " + std::to_string(spinner->y) +
           " click 1");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return !FindSpinner(Shot(frame)); }, std::chrono::milliseconds(5000),
                                           std::chrono::milliseconds(40)))
        << "the click stops the work";
    // Nothing starts the scan again by itself: a start that must not come leaves no state to wait
    // for, so it is given time.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(FindSpinner(Shot(frame, "stopped.png")));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Schemes, BusyIndicatorProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace BusyIndicatorProgramTest_cpp
