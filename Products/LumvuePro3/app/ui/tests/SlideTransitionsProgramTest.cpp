// The slide show's fade in the started program: a show without repeat started from the browser's
// Tools › Slide Shows › Start Slide Show ends with the fade from its last picture to the
// background. The test log holds the show at the first fade frame past a quarter of its weight,
// the screenshot shows the blend of that weight, and the show closes by itself once let go. With
// the mask the build puts beside the program, the stored choice of each of the transitions that
// draw in three dimensions, through the mask or in blocks is played by its object.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "SlideShow/SlideShowOptions.h"

namespace SlideTransitionsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

constexpr const char* kShowTitle = "^Vyk Slideshow$";

class SlideTransitionsProgramTest : public LumvueProgramTest {
protected:
    SlideTransitionsProgramTest() : LumvueProgramTest("slidetransitions") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // One second a picture, no repeat, the default black background.
        StoreUserDword(kAppKey, L"SlideShowDelay", 1);
        StoreUserDword(kAppKey, L"SlideShowRepeat", 0);
        MakePictures({{"a", "#c03030"}, {"b", "#30a030"}, {"c", "#3030c0"}}, {}, "160x120");
    }
    // Tools › Slide Shows › Start Slide Show once the submenu takes its key, and the show's start.
    void StartShowFromTools(const std::string& frame) { StartSlideShowFromTools(frame, log_, 3); }
    fs::path log_;
};

TEST_F(SlideTransitionsProgramTest, TheShowEndsWithAFadeToTheBackground) {
    pid_t pid = 0;
    const std::string frame = StartAndSelectAll(log_, 3, pid);
    ASSERT_FALSE(frame.empty());
    std::ofstream(HoldFile("slide end fade")).put('\n');
    ASSERT_NO_FATAL_FAILURE(StartShowFromTools(frame));
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);

    // The last picture (c) fades to the background: the end screen's fade, after the items'.
    const std::string drawn = WaitForEvent("slide fade drawn", {"\"end screen\":true"});
    ASSERT_FALSE(drawn.empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("held", {"\"at\":\"slide end fade\""}).empty()) << Events().Since();
    const int weight = EventNumber(drawn, "weight");
    ASSERT_GE(weight, 64);
    ASSERT_LT(weight, 255);
    const wxImage shot = SettledShot(show);
    ASSERT_TRUE(shot.IsOk());
    KeepForReader(shot, "program-slide-show-fade.png");
    // #3030c0 × (1 − k/255) over black, within the JPEG's own error.
    const int x = shot.GetWidth() / 2, y = shot.GetHeight() / 2;
    const double keep = 1.0 - weight / 255.0;
    EXPECT_NEAR(shot.GetRed(x, y), 0x30 * keep, 10) << "weight " << weight;
    EXPECT_NEAR(shot.GetGreen(x, y), 0x30 * keep, 10) << "weight " << weight;
    EXPECT_NEAR(shot.GetBlue(x, y), 0xc0 * keep, 10) << "weight " << weight;
    EXPECT_LT(shot.GetBlue(x, y), 0xc0 - 20) << "no longer the picture";
    EXPECT_GT(shot.GetBlue(x, y), 12) << "not yet the background";

    fs::remove(HoldFile("slide end fade"));
    EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle)) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Each stored transition name, which the engine's list offers (the venetian blinds only with the
// mask beside the program), is the one every change of slide of the show makes and draws.
TEST_F(SlideTransitionsProgramTest, TheStoredTransitionIsPlayedByItsObject) {
    struct Case {
        const wchar_t* name;
        const char* made;
    };
    for (const Case& c : {Case{L"Venetian Blinds", "venetian blinds"}, Case{L"Cube", "cube"},
                          Case{L"Pixelate", "pixelate"}, Case{L"Flip up-down", "flip up-down"},
                          Case{L"Flip side-to-side", "flip side-to-side"}}) {
        SCOPED_TRACE(c.made);
        {
            CSlideShowOptions options(kAppKey, kSlideShowValuePrefix);
            options.Load();
            options.SetTransitions({c.name});
            options.Save();
            registry::CloseHives();
        }
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_NO_FATAL_FAILURE(StartShowFromTools(frame));
        const std::string made = "\"class\":\"" + std::string(c.made) + "\"";
        ASSERT_FALSE(WaitForEvent("slide transition", {made, "\"made\":true"}, std::chrono::seconds(60)).empty())
            << Events().Since();
        EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle)) << Events().Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace SlideTransitionsProgramTest_cpp
