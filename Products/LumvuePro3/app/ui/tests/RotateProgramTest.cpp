// The batch rotate in the started program: three JPEGs with a red marker top left selected,
// Tools › Rotate… opens the wizard on them with 90° clockwise for all, in place; Start turns them
// (the sides swapped, the marker top right) and the frame lists them again. Both
// schemes, with the pages kept for the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace RotateProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// The wizard's Start button, which is Close on the progress page once the run ended.
const wxPoint kStartButton(378, 438);

class RotateProgramTest : public LumvueProgramTest {
protected:
    RotateProgramTest() : LumvueProgramTest("rotate") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakeMarkedPictures();
        // 90° clockwise for all, in place.
        for (const auto& [name, value] :
             {std::pair{L"BatchRotatePreviousOperation", 3}, {L"BatchRotateUsePreviousOperation", 1},
              {L"BatchRotateApplyToAll", 1}, {L"BatchRotateFileOutput", 0}})
            StoreUserDword(kAppKey, name, DWORD(value));
    }
    void MakeMarkedPictures() {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            Output("convert -size 640x480 xc:blue -fill red -draw 'rectangle 0,0 159,159' -quality 95 '" +
                   (root_ / "pictures" / name).string() + "'");
    }
    // The size and whether the marker is top right.
    std::string Turned(const char* name) {
        const std::string file = (root_ / "pictures" / name).string();
        return Output("convert '" + file + "' -format '%wx%h %[fx:p{w-20,20}.r>0.6]%[fx:p{20,20}.r>0.6]' info:");
    }
    // Start, then Close once the run ended: the wizard's end event.
    std::string StartAndClose(const std::string& wizard, int count) {
        return StartAndCloseWizard(wizard, kStartButton, count, "rotate item", "batch rotate",
                                   {"\"rotated\":" + std::to_string(count), "\"log\":0"});
    }
    // The three pictures stored turned (EXIF orientation 6) and the program started over them in
    // the light scheme: its frame once the first screen of thumbnails is painted.
    std::string StartOverTurnedPictures(pid_t& pid) {
        StoreColorScheme(kAppKey, 0);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            Output("exiftool -q -overwrite_original -Orientation#=6 '" + (root_ / "pictures" / name).string() + "'");
        Events().Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty() || WaitForEvent("first screen painted", {"\"cells\":3"}).empty()) {
            ADD_FAILURE() << Events().Since() << ReadFile(log_);
            return {};
        }
        return frame;
    }
    // The point (x, y) of cell `cell`'s thumbnail box, in the frame.
    static std::string CellPoint(int cell, int x, int y) {
        return std::to_string(kFirstCell.x + kCellPitch * cell + x) + " " + std::to_string(kFirstCell.y + y);
    }
    fs::path log_;
};

TEST_F(RotateProgramTest, ToolsRotateTurnsTheSelectedFilesInPlace) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        MakeMarkedPictures();
        // Each scheme starts from the three pictures alone: the first run's originals copies go.
        std::string listed;
        for (const auto& entry : fs::directory_iterator(root_ / "pictures")) {
            listed += entry.path().filename().string() + " ";
            if (entry.path().extension() != ".jpg") fs::remove_all(entry.path());
        }
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        ASSERT_FALSE(frame.empty()) << listed;
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // The item has no letter (all of its name's are taken): it stands four above Batch
        // Processing, whose letter, shared with Plug-in Help, selects it without running it.
        Output("xdotool key h Up Up Up Up Return");
        ASSERT_FALSE(WaitForEvent("rotate wizard shown", {"\"files\":3", "\"operation\":3"}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string wizard = FindWindow(pid, "^Rotate$");
        ASSERT_FALSE(wizard.empty());
        KeepForReader(SettledShot(wizard), "rotate-page" + suffix + ".png");
        Events().Mark();
        ASSERT_FALSE(StartAndClose(wizard, 3).empty()) << Events().Since() << ReadFile(log_);
        // The frame lists the folder again, with the turned pictures' new thumbnails.
        EXPECT_FALSE(WaitForEvent("listing complete", {"a.jpg", "b.jpg", "c.jpg"}).empty()) << Events().Since();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) EXPECT_EQ(Turned(name), "480x640 10") << name;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// Pictures whose EXIF orientation asks for a turn show the orientation mark at the bottom left of
// their thumbnails; a click on the mark of the one selected picture asks, then turns its file
// upright.
TEST_F(RotateProgramTest, TheOrientationMarkTurnsTheSelectedPictureUpright) {
    pid_t pid = 0;
    const std::string frame = StartOverTurnedPictures(pid);
    ASSERT_FALSE(frame.empty());
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " + CellPoint(1, 50, 37) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1", "b.jpg"}).empty()) << Events().Since();
    KeepForReader(SettledShot(frame), "rotate-orientation-marks.png");
    // The mark lies 4 pixels in from the left edge of the thumbnail's 100 × 75 box and 20 up from
    // its bottom edge (the upright picture stands in the middle of the box).
    const std::vector<std::string> before = Windows(pid);
    Output("xdotool mousemove --window " + frame + " " + CellPoint(1, 4 + 8, 75 - 20 + 8) + " click 1");
    const std::string question = NewWindow(pid, before);
    ASSERT_FALSE(question.empty()) << Events().Since() << ReadFile(log_);
    KeepForReader(SettledShot(question), "rotate-orientation-question.png");
    Events().Mark();
    EXPECT_TRUE(testing_program::AnswerQuestion(question));
    const std::string file = (root_ / "pictures" / "b.jpg").string();
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return Output("exiftool -s3 -n -Orientation '" + file + "'") == "1\n"; }, 30s, 50ms))
        << Output("exiftool -s3 -n -Orientation '" + file + "'") << ReadFile(log_);
    EXPECT_EQ(Output("identify -format '%wx%h' '" + file + "'"), "480x640");
    EXPECT_EQ(Output("exiftool -s3 -n -Orientation '" + (root_ / "pictures" / "a.jpg").string() + "'"), "6\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// With two pictures selected, a click on the orientation mark of one of them opens the rotate
// wizard over the two.
TEST_F(RotateProgramTest, TheOrientationMarkOfTwoSelectedPicturesOpensTheWizard) {
    pid_t pid = 0;
    const std::string frame = StartOverTurnedPictures(pid);
    ASSERT_FALSE(frame.empty());
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " + CellPoint(0, 50, 37) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + CellPoint(1, 50, 37) + " keydown ctrl click 1 keyup ctrl");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":2"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + CellPoint(1, 4 + 8, 75 - 20 + 8) + " click 1");
    ASSERT_FALSE(WaitForEvent("rotate wizard shown", {"\"files\":2"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Rotate$");
    ASSERT_FALSE(wizard.empty());
    PressKeys(wizard, "Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Rotate$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The viewer's Tools › Batch › Rotate or Flip… opens the same wizard on the picture shown.
TEST_F(RotateProgramTest, TheViewersToolsBatchRotateOpensTheWizardOnThePicture) {
    StoreColorScheme(kAppKey, 0);
    pid_t pid = 0;
    ASSERT_FALSE(OpenViewersBatchMenu("a.jpg", root_ / "pictures", log_, pid).empty());
    Events().Mark();
    Output("xdotool key r");
    ASSERT_FALSE(WaitForEvent("rotate wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Rotate$");
    ASSERT_FALSE(wizard.empty());
    KeepForReader(SettledShot(wizard), "rotate-viewer.png");
    PressKeys(wizard, "Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Rotate$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace RotateProgramTest_cpp
