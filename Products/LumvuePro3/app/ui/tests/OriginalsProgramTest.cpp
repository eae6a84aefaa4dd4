// Kept originals and rewritten files in the started program: the viewer's Image › Develop ›
// Restore Original asks, puts the kept original back behind its progress window, which closes by
// itself; the manage mode's Tools › Auto Exposure asks and rewrites the selected picture with its
// levels stretched, as ImageMagick reads it afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace OriginalsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


// Reads the file in binary so that two JPEGs can be compared byte for byte. A file that cannot be
// opened gives an empty string, so a poll that meets the picture while it is being replaced sees a
// mismatch and tries again.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OriginalsProgramTest : public LumvueProgramTest {
protected:
    OriginalsProgramTest() : LumvueProgramTest("originals") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // `tenths` counts tenths of a second: the default 100 gives 100 * 100 ms, so up to 10 s, with
    // `done` tried every 100 ms.
    bool WaitFor(const std::function<bool()>& done, int tenths = 100) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(tenths * 100), std::chrono::milliseconds(100));
    }
    // xdotool prints one window id per match and nothing when there is none, so empty output means
    // not visible. `--all` demands that process and title both match, where xdotool would
    // otherwise accept either. `title` is a regular expression set between single quotes, so it
    // must not contain one.
    bool Visible(pid_t pid, const std::string& title) {
        return !Output("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '" + title +
                       "' 2>/dev/null")
                    .empty();
    }
};

}  // namespace

TEST_F(OriginalsProgramTest, ViewerRestoresTheKeptOriginal) {
    const fs::path shots = root_ / "shots";
    fs::create_directories(shots / "[Originals]");
    Output("convert -size 480x320 xc:'#c82828' " + (shots / "a.jpg").string());
    // Green against the red of the shown picture, so the two files differ in their bytes and the
    // restore can be told. The quotes keep the shell from reading the brackets as a pattern.
    Output("convert -size 480x320 xc:'#28c828' '" + (shots / "[Originals]" / "a.jpg").string() + "'");
    // Read before the program starts, because the restore takes the kept file out of its folder.
    const std::string original = Bytes(shots / "[Originals]" / "a.jpg");
    const fs::path log = root_ / "restore.log";
    const pid_t pid = Start({"a.jpg"}, log, shots);
    const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();

    // Image › Develop › Restore Original, then OK in the question.
    PressMenuKey(viewer, "alt+i");
    PressSubmenuKey("d");
    Output("xdotool key r");
    const std::string question = FindWindow(pid, "^Restore Original$");
    ASSERT_FALSE(question.empty()) << ReadFile(log);
    // `--sync` waits until the question has the focus; otherwise Return could reach another
    // window.
    Output("xdotool windowfocus --sync " + question + " key Return");
    EXPECT_TRUE(WaitFor([&] { return Bytes(shots / "a.jpg") == original; })) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return !Visible(pid, "^Restoring Originals$"); })) << "the progress closed by itself";
    EXPECT_FALSE(fs::exists(shots / "[Originals]" / "a.jpg"));
    EXPECT_FALSE(FindWindow(pid, "^a\\.jpg - Lumvue Pro$").empty()) << "the viewer shows the picture again";

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

TEST_F(OriginalsProgramTest, ManageModeRewritesThePictureWithAutoLevels) {
    const fs::path picture = root_ / "pictures" / "grey.jpg";
    Output("convert -size 480x360 gradient:'rgb(70,70,70)'-'rgb(180,180,180)' " + picture.string());
    // The picture's darkest and brightest grey as "min max". ImageMagick gives both as fractions
    // of 1, so they are scaled to 255 and rounded: 70/255 becomes int(70.5), which is 70.
    const auto levels = [&] {
        return Output("convert " + picture.string() +
                      " -colorspace gray -format '%[fx:int(minima*255+0.5)] %[fx:int(maxima*255+0.5)]' info:");
    };
    // The grey ramp must not span the full range yet, or the wait for "0 255" below would pass
    // without any rewrite.
    ASSERT_NE(levels(), "0 255");
    const fs::path log = root_ / "auto-levels.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    // The command works on the selection, so the menu is opened only once the list reports this
    // picture as focused.
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"grey.jpg\""}).empty()) << Events().Since();

    // Tools › Auto Exposure asks first; Yes rewrites the file.
    PressMenuKey(frame, "alt+t");
    Output("xdotool key u");
    ASSERT_FALSE(FindWindow(pid, "^Lumvue Pro$").empty()) << ReadFile(log);
    Output("xdotool key Return");
    EXPECT_TRUE(WaitFor([&] { return levels() == "0 255"; })) << ReadFile(log);

    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

}  // namespace
}  // namespace OriginalsProgramTest_cpp
