// Slide shows in the started program over a folder of three JPEGs: the browser's Tools › Slide
// Shows › Start Slide Show plays the selection full screen at once, and so does the viewer's
// Tools › Slide Show over the viewer's list, and the CPU engine when a setting forces it; Escape
// ends the show and the frame stays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace SlideShowProgramTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

constexpr const char* kShowTitle = "^Vyk Slideshow$";

class SlideShowProgramTest : public LumvueProgramTest {
protected:
    SlideShowProgramTest() : LumvueProgramTest("slideshow") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a", "#c03030"}, {"b", "#30a030"}, {"c", "#3030c0"}}, {}, "160x120");
    }
    // The show of three items is on the screen, kept for the reader; Escape ends it.
    void SeeShowAndEnd(pid_t pid, const std::string& shot) {
        ASSERT_FALSE(WaitForEvent("slide show started", {"\"items\":3"}).empty()) << Events().Since() << ReadFile(log_);
        const std::string show = FindWindow(pid, kShowTitle);
        ASSERT_FALSE(show.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(show), shot);
        Output("xdotool windowfocus --sync " + show + " key Escape");
        EXPECT_TRUE(WaitForWindowGone(pid, kShowTitle));
    }
    // The browser with every picture selected, its Tools › Slide Shows › Start Slide Show pressed.
    pid_t StartBrowserSlideShow() {
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        EXPECT_FALSE(frame.empty());
        if (frame.empty()) return pid;
        PressMenuKey(frame, "alt+t");
        PressSubmenuKey("i");
        EXPECT_FALSE(WaitForEvent("submenu opened", {"\"id\":2042,\"enabled\":true"}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool key s");
        return pid;
    }
    fs::path log_;
};

}  // namespace

TEST_F(SlideShowProgramTest, TheBrowsersStartSlideShowPlaysTheSelection) {
    const pid_t pid = StartBrowserSlideShow();
    ASSERT_FALSE(HasFailure());
    SeeShowAndEnd(pid, "program-browser-slide-show.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The setting forces the CPU engine (its notice switched off): the same command plays on it.
TEST_F(SlideShowProgramTest, TheCpuEngineForcedBySettingPlaysTheSelection) {
    StoreUserDword(kAppKey, L"SlideShowForceCpuEngine", 1);
    StoreUserDword(kAppKey, L"SlideShowShowSlideshowWarning", 0);
    const pid_t pid = StartBrowserSlideShow();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(WaitForEvent("slide show started", {"\"cache\":50"}).empty()) << Events().Since() << ReadFile(log_);
    SeeShowAndEnd(pid, "program-cpu-slide-show.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

TEST_F(SlideShowProgramTest, TheViewersSlideShowPlaysItsList) {
    Events().Mark();
    const pid_t pid = Start({"a.jpg"}, log_, root_ / "pictures");
    const std::string viewer = FindWindow(pid, "a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    Output("xdotool key s");
    SeeShowAndEnd(pid, "program-viewer-slide-show.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace SlideShowProgramTest_cpp
