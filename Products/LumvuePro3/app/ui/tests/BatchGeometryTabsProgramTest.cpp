// The batch wizard's operation tabs in the started program, on one generated 3000 × 2000 picture:
// Tools › Batch Processing… opens the wizard, the Crop row's tab takes 4 × 3, the Resize row's
// tab 50 percent and the Rotate row's tab the typed angle 12.5; the sharpness, noise removal and
// sepia rows open theirs, and the channel mixer row's red weight shows the red channel. Each
// change is stored into the operation and the preview renders it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The texts of the rotate, crop and resize rows of the operation list (rows 1 to 3), and in the
// tab area below the list: the crop tab's proportion list, the resize tab's type list and width
// edit, the rotate tab's angle edit.
const wxPoint kRotateRow(100, 184), kCropRow(100, 206), kResizeRow(100, 228);
const wxPoint kCancelButton(826, 870);
// The sepia, noise removal, sharpness, vignette and light and contrast rows (6, 9, 10, 11 and 8),
// the track of the first slider of the sharpness and vignette tabs, the noise removal's hybrid
// button and the light and contrast tab's automatic box.
const wxPoint kSepiaRow(100, 294), kNoiseRemovalRow(100, 360), kSharpnessRow(100, 382), kVignetteRow(100, 404),
    kLceRow(100, 338);
const wxPoint kSharpnessAmountTrack(120, 652), kHybridButton(60, 762), kAutomaticBox(40, 652);
// The channel mixer row (5).
const wxPoint kMixerRow(100, 272);
const wxPoint kProportionList(200, 683), kTypeList(150, 657), kWidthEdit(108, 697), kAngleEdit(75, 785);

class BatchGeometryTabsProgramTest : public LumvueProgramTest {
protected:
    BatchGeometryTabsProgramTest() : LumvueProgramTest("batch-geometry") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        // A picture with something to see turned and cut: a gradient with a bar across it.
        Output("convert -size 3000x2000 gradient:'#3060c0'-'#f0d040' -fill '#c02020' -draw 'rectangle 0,900 3000,1100' '" +
               (root_ / "pictures" / "wide.jpg").string() + "'");
    }
    void Click(const std::string& window, wxPoint at) {
        Output("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " + std::to_string(at.x) +
               " " + std::to_string(at.y) + " click 1");
    }

    // Starts the program, selects the picture and opens the wizard on it from Tools › Batch
    // Processing…; the wizard's window, empty when a step failed.
    std::string OpenWizard(pid_t& pid) {
        StoreColorScheme(kAppKey, 0);
        Events().Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        EXPECT_FALSE(frame.empty()) << ReadFile(log_);
        if (frame.empty() || WaitForEvent("listing complete", {"\"count\":1"}).empty()) return {};
        Events().Mark();
        Click(frame, wxPoint(kFirstCell.x + 50, kFirstCell.y + 37));
        if (WaitForEvent("selection changed", {"\"count\":1"}).empty() || !Events().OpenMenu(frame, "alt+t", "Tools"))
            return {};
        Events().Mark();
        // The item's letter is also Plug-in Help's: the first press selects it, Return runs it.
        Output("xdotool key h Return");
        EXPECT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
        return FindWindow(pid, "^Batch Processing$");
    }

    fs::path log_;
};

TEST_F(BatchGeometryTabsProgramTest, TheCropResizeAndRotateRowsOpenTheirTabsAndTheirChangesReachThePreview) {
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << Events().Since();

    // Crop: the fourth proportion, 4 x 3.
    Events().Mark();
    Click(wizard, kCropRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":1"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-crop-tab-opened.png");
    Events().Mark();
    Click(wizard, kProportionList);
    Output("xdotool sleep 0.5 key Down Down Down Return");
    EXPECT_FALSE(WaitForEvent("batch crop stored", {"\"proportion\":4", "\"orientation\":14"}).empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":1"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-crop-tab-4x3.png");

    // Resize: percent, 50.
    Events().Mark();
    Click(wizard, kResizeRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":2"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-resize-tab-opened.png");
    Events().Mark();
    Click(wizard, kTypeList);
    Output("xdotool sleep 0.5 key Down Return");
    EXPECT_FALSE(WaitForEvent("batch resize stored", {"\"type\":2"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kWidthEdit);
    Output("xdotool key End shift+Home");
    Output("xdotool type 50");
    Output("xdotool key Tab");
    EXPECT_FALSE(WaitForEvent("batch resize stored", {"\"type\":2", "\"percent\":50", "\"workable\":true"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-resize-tab-50.png");

    // Rotate: 12.5 typed.
    Events().Mark();
    Click(wizard, kRotateRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":0"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rotate-tab-opened.png");
    Events().Mark();
    Click(wizard, kAngleEdit);
    Output("xdotool key ctrl+a");
    Output("xdotool type 12.5");
    EXPECT_FALSE(WaitForEvent("batch rotate stored", {"\"option\":5", "\"angle\":\"12.50\""}).empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":0"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-rotate-tab-12.5.png");

    // Cancel: the angle edit has the focus, and keeps Escape.
    Click(wizard, kCancelButton);
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The sharpness, noise removal, sepia, vignette and light and contrast rows open their tabs; a click on a slider's
// track or on the hybrid method stores the operation, and the preview renders it.
TEST_F(BatchGeometryTabsProgramTest, TheAdjustmentRowsOpenTheirTabs) {
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << Events().Since();

    Events().Mark();
    Click(wizard, kSharpnessRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":8"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kSharpnessAmountTrack);
    EXPECT_FALSE(WaitForEvent("batch sharpness stored").empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":8"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-sharpness-tab-moved.png");

    Events().Mark();
    Click(wizard, kNoiseRemovalRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":9"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kHybridButton);
    EXPECT_FALSE(WaitForEvent("batch noise removal stored", {"\"option\":2"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-noise-removal-tab-hybrid.png");

    Events().Mark();
    Click(wizard, kSepiaRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":5"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-sepia-tab.png");

    Events().Mark();
    Click(wizard, kVignetteRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":10"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kSharpnessAmountTrack);
    EXPECT_FALSE(WaitForEvent("batch vignette stored", {"\"operation\":0"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":10"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-vignette-tab-moved.png");

    Events().Mark();
    Click(wizard, kLceRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":7"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kAutomaticBox);
    EXPECT_FALSE(WaitForEvent("batch lce stored", {"\"automatic\":1"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":7"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-lce-tab-automatic.png");

    Click(wizard, kCancelButton);
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The channel mixer row opens its tab; a click on the red weight's track, the tab's first slider,
// shows the preview picture's red channel beside the sliders, stores the operation, and the
// preview renders it.
TEST_F(BatchGeometryTabsProgramTest, TheChannelMixerRowOpensItsTabAndTheRedSliderShowsTheRedChannel) {
    pid_t pid = 0;
    const std::string wizard = OpenWizard(pid);
    ASSERT_FALSE(wizard.empty()) << Events().Since();

    Events().Mark();
    Click(wizard, kMixerRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":4"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-mixer-tab-opened.png");
    Events().Mark();
    Click(wizard, kSharpnessAmountTrack);
    EXPECT_FALSE(WaitForEvent("batch mixer channel", {"\"channel\":1"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch mixer stored").empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":4"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-mixer-tab-red.png");

    Click(wizard, kCancelButton);
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
