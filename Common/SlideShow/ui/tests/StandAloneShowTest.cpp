// lumvue-slideshow started as a person starts it, over a folder of three JPEGs made here: its
// README line plays ~/Pictures full screen, each engine plays the folder in a window and ends on
// Escape with status 0, the saver's mode ends on the first movement after the first, the saver's
// prefix reads the saver's own settings and writes no music folder, and a wrong command line is
// refused before any window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "MediaTesting/MediaFixtures.h"
#include "PlugIns/PlugInManager.h"
#include "ProgramTesting/ProgramHarness.h"
#include "SlideShow/SlideShowOptions.h"
#include "Win/TextCodec.h"

namespace StandAloneShowTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

constexpr const char* kShowTitle = "^Vyk Slideshow$";

class StandAloneShowTest : public testing_program::ProgramHarness {
protected:
    StandAloneShowTest() : ProgramHarness(LUMVUE_SLIDESHOW_PROGRAM, "standalone-show") {}
    void SetUp() override {
        testing_program::ProgramHarness::SetUp();
        SetEnvironment("LUMVUE_AUDIO_SINK", mediatest::kSilentSink);
        log_ = root_ / "show.log";
        pictures_ = root_ / "home" / "Pictures";
        fs::create_directories(pictures_);
        MakePictures({{"a", "#c03030"}, {"b", "#30a030"}, {"c", "#3030c0"}}, pictures_, "320x240");
    }
    // The show is up on `engine` with its first slide; Escape in it ends the program with 0.
    void SeeShowAndEscape(pid_t pid, const std::string& engine) {
        ASSERT_FALSE(WaitForEvent("slideshow started", {"\"engine\":\"" + engine + "\"", "\"items\":3"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("slide shown", {"\"position\":0", "\"name\":\"a.jpg\""}).empty()) << Events().Since();
        const std::string show = FindWindow(pid, kShowTitle);
        ASSERT_FALSE(show.empty()) << ReadFile(log_);
        Output("xdotool windowfocus --sync " + show + " key Escape");
        EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"escape\""}).empty()) << Events().Since();
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    fs::path log_, pictures_;
};

TEST_F(StandAloneShowTest, ItsReadmeLinePlaysThePicturesFolderFullScreen) {
    const std::string bin = fs::path(LUMVUE_SLIDESHOW_PROGRAM).parent_path().string();
    const pid_t pid =
        Start({"-c", "PATH='" + bin + "':\"$PATH\" exec lumvue-slideshow ~/Pictures"}, log_, {}, "/bin/sh");
    ASSERT_FALSE(WaitForEvent("slideshow started", {"\"items\":3"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    // It covers the display.
    const std::string geometry = Output("xdotool getwindowgeometry --shell " + show);
    const std::string screen = Output("xdotool getdisplaygeometry");
    EXPECT_NE(geometry.find("WIDTH=" + screen.substr(0, screen.find(' '))), std::string::npos) << geometry << screen;
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Both engines in a window, a second apart: the second slide follows the first in play order.
TEST_F(StandAloneShowTest, EachEnginePlaysTheFolderInAWindowAndEndsOnEscape) {
    for (const std::string engine : {"gl", "cpu"}) {
        SCOPED_TRACE(engine);
        Events().Mark();
        const pid_t pid = Start({"--engine", engine, "--delay", "1", "--window", "640x480", pictures_.string()}, log_);
        const std::string name = engine == "gl" ? "GL" : "CPU";
        ASSERT_FALSE(
            WaitForEvent("slide shown", {"\"engine\":\"" + name + "\"", "\"position\":1", "\"name\":\"b.jpg\""})
                .empty())
            << Events().Since() << ReadFile(log_);
        SeeShowAndEscape(pid, name);
    }
}

TEST_F(StandAloneShowTest, ExitOnInputEndsOnTheFirstMovementAfterTheFirst) {
    Output("xdotool mousemove --sync 10 10");
    const pid_t pid = Start({"--engine", "cpu", "--exit-on-input", "--window", "640x480", pictures_.string()}, log_);
    ASSERT_FALSE(WaitForEvent("slideshow started").empty()) << Events().Since() << ReadFile(log_);
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    // The first movements over the show only say where the pointer rests; later ones end it.
    int step = 0;
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] {
            ++step;
            Output("xdotool mousemove --window " + show + " --sync " + std::to_string(100 + 7 * (step % 9)) + " 200");
            return !Events().LinesOf("slideshow closed").empty();
        },
        testing_program::kHangBound))
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("slideshow closed", {"\"reason\":\"input\""}).empty()) << Events().Since();
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The saver's layout "two images" in its own values plays two pictures at a time (a layout of the
// GL engine's; the CPU engine shows one picture); after the
// show no music folder value was written under either prefix.
TEST_F(StandAloneShowTest, TheSaversPrefixReadsTheSaversValuesAndWritesNoMusicFolder) {
    ResourceModule texts;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", texts, error)) << win::WideToUtf8(error);
    std::wstring twoImages;
    ASSERT_TRUE(texts.LoadString(kTwoImagesLayoutText, twoImages));
    {
        CSlideShowOptions saver(CPlugInManager::kApplicationKey, kScreenSaverValuePrefix,
                                CSlideShowOptions::ScreenSaverCopy);
        saver.SetTheme(twoImages);
    }
    registry::CloseHives();
    const pid_t pid = Start({"--prefix", "Tindle", "--engine", "gl", "--window", "640x480", pictures_.string()}, log_);
    ASSERT_FALSE(WaitForEvent("slideshow started", {"\"display kind\":2"}).empty())
        << Events().Since() << ReadFile(log_);
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log_);
    registry::CloseHives();
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, CPlugInManager::kApplicationKey), ERROR_SUCCESS);
    std::wstring value;
    EXPECT_NE(key.QueryStringValue(L"TindleMusicFolder", value), ERROR_SUCCESS);
    EXPECT_NE(key.QueryStringValue(L"SlideShowMusicFolder", value), ERROR_SUCCESS);
}

// Every page of a three-page TIFF is a slide; a file named as a picture that holds text is passed
// over with its name on the error output, and the show plays the rest.
TEST_F(StandAloneShowTest, AManyPagePictureGivesASlideAPageAndAnUnreadableFileIsPassedOver) {
    const fs::path pages = root_ / "pages";
    fs::create_directories(pages);
    Output("convert -size 64x48 xc:red xc:green xc:blue '" + (pages / "three.tif").string() + "'");
    ASSERT_TRUE(fs::exists(pages / "three.tif"));
    std::ofstream(pages / "broken.jpg") << "not a picture";
    const pid_t pid =
        Start({"--engine", "cpu", "--window", "640x480", pages.string(), (pictures_ / "a.jpg").string()}, log_);
    ASSERT_FALSE(WaitForEvent("slideshow started", {"\"items\":4"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string show = FindWindow(pid, kShowTitle);
    ASSERT_FALSE(show.empty()) << ReadFile(log_);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    EXPECT_NE(ReadFile(log_).find("broken.jpg: not a picture this program reads"), std::string::npos) << ReadFile(log_);
}

TEST_F(StandAloneShowTest, AWrongCommandLineIsRefusedWithStatusTwo) {
    const std::vector<std::vector<std::string>> rows = {
        {"--engine", "vulkan", "x"}, {"--layout", "9", "x"}, {"--delay", "0", "x"}, {"--window", "640", "x"},
        {"--prefix", "Other", "x"},  {"--bogus", "x"},       {"--delay"},           {},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Run(row), 2) << (row.empty() ? "" : row[0]);
    }
    EXPECT_NE(ReadFile(root_ / "second.log").find("usage: lumvue-slideshow"), std::string::npos);
}

}  // namespace
}  // namespace StandAloneShowTest_cpp
