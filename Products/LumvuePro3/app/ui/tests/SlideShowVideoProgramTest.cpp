// A slide show with a video in the started program: the browser's Tools › Slide Shows › Start
// Slide Show over a folder of two JPEGs and a one-second video of GStreamer's colour bars (made by
// gst-launch-1.0) plays the video to its end in the show and moves on to the next picture at once.
// The program plays its sound into a synchronised fake sink, so nothing is heard.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace SlideShowVideoProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

class SlideShowVideoProgramTest : public LumvueProgramTest {
protected:
    SlideShowVideoProgramTest() : LumvueProgramTest("slideshow-video") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        ::setenv("LUMVUE_AUDIO_SINK", "fakesink sync=true", 1);
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a", "#c03030"}, {"c", "#3030c0"}}, {}, "160x120");
        const fs::path video = root_ / "pictures" / "b.avi";
        Output("gst-launch-1.0 -q videotestsrc num-buffers=30 ! video/x-raw,width=320,height=240,framerate=30/1 ! "
               "jpegenc ! avimux ! filesink location='" + video.string() + "'");
        ASSERT_TRUE(fs::exists(video));
    }
    fs::path log_;
};

TEST_F(SlideShowVideoProgramTest, TheVideoPlaysToItsEndAndTheShowMovesOn) {
    pid_t pid = 0;
    const std::string frame = StartAndSelectAll(log_, 3, pid);
    ASSERT_FALSE(frame.empty());
    ASSERT_NO_FATAL_FAILURE(StartSlideShowFromTools(frame, log_, 3));
    ASSERT_FALSE(WaitForEvent("slide video started", {"\"item\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string show = FindWindow(pid, "^Vyk Slideshow$");
    ASSERT_FALSE(show.empty());
    KeepForReader(SettledShot(show), "program-slide-show-after-video.png");
    // All thirty frames reached the show, and the picture after it comes at once.
    const std::string ended = WaitForEvent("slide video ended", {"\"item\":1"});
    ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_NE(ended.find("\"next\":2"), std::string::npos) << ended;
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Vyk Slideshow$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace SlideShowVideoProgramTest_cpp
