// The batch wizard's operation tabs in the started program, on one generated 3000 × 2000 picture:
// Tools › Batch Processing… opens the wizard, the Crop row's tab takes 4 × 3, the Resize row's
// tab 50 percent (a drag across its tool's frame changes nothing) and the Rotate row's tab the
// typed angle 12.5; the sharpness, noise removal and sepia rows open theirs, and the channel
// mixer row's red weight shows the red channel. Each
// change is stored into the operation and the preview renders it; the crop and resize tabs
// draw their tools over the preview.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "BatchWizardProgramTesting.h"

namespace BatchGeometryTabsProgramTest_cpp {
namespace {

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
// The light and contrast tab's brightening level: the left of its slider's track.
const wxPoint kBrighteningLevelTrack(80, 712);
// The sepia row's box.
const wxPoint kSepiaBox(40, 294);
// A place on the preview's result view, inside the picture's blue half.
const wxPoint kPreviewPicture(650, 360);
// The channel mixer row (5).
const wxPoint kMixerRow(100, 272);
// The colour row (4), its light-source list on the colour cast page and its saturation tab.
const wxPoint kColorRow(100, 250), kLightSourceList(84, 786), kSaturationTab(150, 652);
const wxPoint kProportionList(200, 683), kTypeList(150, 657), kWidthEdit(108, 697), kAngleEdit(75, 785);

// The mean difference of two shots' channels over `area`, in levels.
double MeanDifference(const wxImage& a, const wxImage& b, const wxRect& area) {
    const wxRect r = area.Intersect(wxRect(a.GetSize())).Intersect(wxRect(b.GetSize()));
    if (r.IsEmpty()) return 255;
    double sum = 0;
    for (int y = r.y; y < r.GetBottom(); ++y)
        for (int x = r.x; x < r.GetRight(); ++x)
            sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                   std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
    return sum / (3.0 * r.width * r.height);
}

class BatchGeometryTabsProgramTest : public BatchWizardProgramFixture {
protected:
    BatchGeometryTabsProgramTest() : BatchWizardProgramFixture("batch-geometry") {}

    void SetUp() override {
        BatchWizardProgramFixture::SetUp();
        // A picture with something to see turned and cut: a gradient with a bar across it.
        Output("convert -size 3000x2000 gradient:'#3060c0'-'#f0d040' -fill '#c02020' -draw 'rectangle 0,900 3000,1100' '" +
               (root_ / "pictures" / "wide.jpg").string() + "'");
    }
    // A click on the row at `at`, and the preview's render of operation `row`.
    void ShowRow(const std::string& wizard, wxPoint at, int row) {
        Events().Mark();
        Click(wizard, at);
        ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":" + std::to_string(row)}).empty())
            << Events().Since();
    }
};

TEST_F(BatchGeometryTabsProgramTest, TheCropResizeAndRotateRowsOpenTheirTabsAndTheirChangesReachThePreview) {
    pid_t pid = 0;
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard));

    // Crop: the fourth proportion, 4 x 3.
    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kCropRow, 1));
    KeepForReader(SettledShot(wizard), "batch-crop-tab-opened.png");
    Events().Mark();
    ChooseFromList(wizard, kProportionList, "Down Down Down Return");
    EXPECT_FALSE(WaitForEvent("batch crop stored", {"\"proportion\":4", "\"orientation\":14"}).empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":1"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-crop-tab-4x3.png");

    // Resize: percent, 50.
    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kResizeRow, 2));
    KeepForReader(SettledShot(wizard), "batch-resize-tab-opened.png");
    Events().Mark();
    ChooseFromList(wizard, kTypeList, "Down Return");
    EXPECT_FALSE(WaitForEvent("batch resize stored", {"\"type\":2"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kWidthEdit);
    Output("xdotool key End shift+Home");
    Output("xdotool type 50");
    Output("xdotool key Tab");
    EXPECT_FALSE(WaitForEvent("batch resize stored", {"\"type\":2", "\"percent\":50", "\"workable\":true"}).empty()) << Events().Since();
    const wxImage resized = SettledShot(wizard);
    KeepForReader(resized, "batch-resize-tab-50.png");
    // The resize tool's frame dragged across: the tool takes no mouse input, so the record stays,
    // the sizes stay, and the preview shows what it showed.
    Events().Mark();
    std::string drag = "xdotool windowfocus --sync " + wizard + " mousemove --window " + wizard + " " +
                       std::to_string(kPreviewPicture.x + 50) + " " + std::to_string(kPreviewPicture.y) +
                       " sleep 0.2 mousedown 1";
    for (int i = 1; i <= 10; ++i)
        drag += " mousemove --window " + wizard + " " + std::to_string(kPreviewPicture.x + 50 - 10 * i) + " " +
                std::to_string(kPreviewPicture.y + 4 * i) + " sleep 0.03";
    Output(drag + " mouseup 1");
    const wxImage dragged = SettledShot(wizard);
    KeepForReader(dragged, "batch-resize-tab-dragged.png");
    EXPECT_TRUE(Events().LinesOf("batch resize stored").empty()) << Events().Since();
    EXPECT_TRUE(Events().LinesOf("batch preview tool").empty()) << Events().Since();
    EXPECT_LT(MeanDifference(resized, dragged, wxRect(kPreviewPicture.x - 200, kPreviewPicture.y - 150, 400, 300)), 1.0);

    // Rotate: 12.5 typed.
    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kRotateRow, 0));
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
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard));

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kSharpnessRow, 8));
    Events().Mark();
    Click(wizard, kSharpnessAmountTrack);
    EXPECT_FALSE(WaitForEvent("batch sharpness stored").empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":8"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-sharpness-tab-moved.png");

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kNoiseRemovalRow, 9));
    Events().Mark();
    Click(wizard, kHybridButton);
    EXPECT_FALSE(WaitForEvent("batch noise removal stored", {"\"option\":2"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":9"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-noise-removal-tab-hybrid.png");

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kSepiaRow, 5));
    KeepForReader(SettledShot(wizard), "batch-sepia-tab.png");
    // Its box ticked: the preview's blue sky turns sepia brown, red above blue.
    Events().Mark();
    Click(wizard, kSepiaBox);
    EXPECT_FALSE(WaitForEvent("batch operation", {"\"type\":5", "\"activated\":1"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":5"}).empty()) << Events().Since();
    const wxImage sepia = SettledShot(wizard);
    KeepForReader(sepia, "batch-sepia-tab-ticked.png");
    EXPECT_GT(sepia.GetRed(kPreviewPicture.x, kPreviewPicture.y), sepia.GetBlue(kPreviewPicture.x, kPreviewPicture.y) + 20);

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kVignetteRow, 10));
    Events().Mark();
    Click(wizard, kSharpnessAmountTrack);
    EXPECT_FALSE(WaitForEvent("batch vignette stored", {"\"operation\":0"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":10"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-vignette-tab-moved.png");

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kLceRow, 7));
    Events().Mark();
    Click(wizard, kAutomaticBox);
    EXPECT_FALSE(WaitForEvent("batch lce stored", {"\"automatic\":1"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":7"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-lce-tab-automatic.png");
    // Automatic off again, which enables the sliders, and the brightening level taken down on its
    // track: stored as the user's own value, and the preview follows.
    Events().Mark();
    Click(wizard, kAutomaticBox);
    EXPECT_FALSE(WaitForEvent("batch lce stored", {"\"automatic\":0", "\"brightening\":100"}).empty()) << Events().Since();
    Events().Mark();
    Click(wizard, kBrighteningLevelTrack);
    const std::string lowered = WaitForEvent("batch lce stored", {"\"automatic\":0"});
    EXPECT_FALSE(lowered.empty()) << Events().Since();
    EXPECT_LT(EventNumber(lowered, "brightening"), 100) << lowered;
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":7"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-lce-tab-level.png");

    Click(wizard, kCancelButton);
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The crop and resize tabs' tools over the preview, in the light and the dark scheme: the crop
// tab's 4 × 3 shades the preview outside the rectangle and outlines it, the resize tab's 50 percent
// shows the picture it is handed (the crop's) and the resized one side by side with their sizes.
class BatchPreviewToolsProgramTest : public BatchGeometryTabsProgramTest, public ::testing::WithParamInterface<int> {
protected:
    std::string Shot(const char* what) const {
        return std::string("batch-") + what + (GetParam() == 2 ? "-dark" : "-light") + ".png";
    }
};

TEST_P(BatchPreviewToolsProgramTest, TheCropAndResizeRowsDrawTheirToolsOverThePreview) {
    pid_t pid = 0;
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard, DWORD(GetParam())));

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kCropRow, 1));
    Events().Mark();
    ChooseFromList(wizard, kProportionList, "Down Down Down Return");
    EXPECT_FALSE(WaitForEvent("batch crop stored", {"\"proportion\":4"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview tool", {"\"set\":1", "\"row\":1"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch crop tool", {"\"drawn\":1"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), Shot("crop-tool"));

    // Another row takes the crop tool off the preview.
    Events().Mark();
    Click(wizard, kResizeRow);
    EXPECT_FALSE(WaitForEvent("batch preview tool", {"\"set\":0"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":2"}).empty()) << Events().Since();
    Events().Mark();
    ChooseFromList(wizard, kTypeList, "Down Return");
    EXPECT_FALSE(WaitForEvent("batch resize stored", {"\"type\":2"}).empty()) << Events().Since();
    Click(wizard, kWidthEdit);
    Output("xdotool key End shift+Home");
    Output("xdotool type 50");
    Output("xdotool key Tab");
    EXPECT_FALSE(WaitForEvent("batch preview tool", {"\"set\":1", "\"row\":2"}).empty()) << Events().Since();
    // The resize takes the 4 × 3 crop's picture.
    EXPECT_FALSE(WaitForEvent("batch resize tool", {"\"source\":\"2667x2000\"", "\"new\":\"1334x1000\""}).empty())
        << Events().Since();
    KeepForReader(SettledShot(wizard), Shot("resize-tool"));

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
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard));

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kMixerRow, 4));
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

// The colour row opens its tab on the colour cast page; the tungsten light source is stored with
// its temperature and tint and the preview renders the warmer light's correction; a click on the
// preview picks its grey; the saturation page's tab opens it.
TEST_F(BatchGeometryTabsProgramTest, TheColorRowsTungstenLightReachesThePreview) {
    pid_t pid = 0;
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard));

    ASSERT_NO_FATAL_FAILURE(ShowRow(wizard, kColorRow, 3));
    KeepForReader(SettledShot(wizard), "batch-color-tab-opened.png");
    Events().Mark();
    ChooseFromList(wizard, kLightSourceList, "Down Down Down Down Return");
    EXPECT_FALSE(WaitForEvent("batch color stored", {"\"tab\":7", "\"temperature\":2850", "\"tint\":0", "\"whitePoint\":4"})
                     .empty())
        << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":3"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-color-tab-tungsten.png");
    // A click on the preview takes the blue there as what should be grey: a light colder than
    // the neutral one, custom.
    Events().Mark();
    Click(wizard, kPreviewPicture);
    const std::string picked = WaitForEvent("batch color grey picked");
    EXPECT_FALSE(picked.empty()) << Events().Since();
    EXPECT_GT(EventNumber(picked, "blue"), EventNumber(picked, "red")) << picked;
    EXPECT_GT(EventNumber(picked, "temperature"), 4920) << picked;
    EXPECT_FALSE(WaitForEvent("batch color stored", {"\"tab\":7", "\"whitePoint\":0"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":3"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-color-tab-grey-picked.png");

    Events().Mark();
    Click(wizard, kSaturationTab);
    EXPECT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":3"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-saturation-tab.png");

    Click(wizard, kCancelButton);
    EXPECT_FALSE(WaitForEvent("batch wizard", {"\"items\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, BatchPreviewToolsProgramTest, ::testing::Values(0, 2),
                         [](const auto& info) { return std::string(info.param == 2 ? "dark" : "light"); });

}  // namespace
}  // namespace
}  // namespace BatchGeometryTabsProgramTest_cpp
