// The batch exposure in the started program: three JPEGs selected, Tools › Exposure… opens the
// filter wizard on them with the editor's exposure dialog and both previews; the brightness
// slider's thumb dragged brightens the after preview; image by image the second is skipped; Start
// writes the first and third beside their sources, brighter, and the second not at all. Both
// schemes, with the page and the options dialog kept for the reader.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ExposureProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// Places in the wizard: Next (Start on the last image, Close after the run), the thumb of the
// brightness slider at 0 in the exposure dialog, the all-images and skip boxes, and Options.
const wxPoint kNextButton(502, 564);
const wxPoint kBrightnessThumb(116, 147);
const wxPoint kSameForAllBox(22, 498);
const wxPoint kSkipBox(274, 498);
const wxPoint kOptionsButton(576, 498);

class ExposureProgramTest : public LumvueProgramTest {
protected:
    ExposureProgramTest() : LumvueProgramTest("exposure") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
    }
    void MakePictures() {
        for (const auto& entry : fs::directory_iterator(root_ / "pictures")) fs::remove_all(entry.path());
        int seed = 1;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            Output("convert -size 640x480 plasma:fractal -seed " + std::to_string(seed++) +
                   " -fill 'rgb(80,80,80)' -colorize 60% -quality 92 '" + (root_ / "pictures" / name).string() + "'");
    }
    double Mean(const char* name) {
        const std::string out = Output("identify -format '%[fx:mean*255]' '" + (root_ / "pictures" / name).string() + "'");
        return out.empty() ? -1 : std::stod(out);
    }
    // The highest mean of the after previews of image `index` since the mark.
    int BestPreviewMean(int index) {
        int best = -1;
        for (const std::string& line : Events().LinesOf("batch filter preview"))
            if (EventNumber(line, "index") == index) best = std::max(best, EventNumber(line, "mean"));
        return best;
    }
    fs::path log_;
};

TEST_F(ExposureProgramTest, ToolsExposureBrightensTheImagesNotSkipped) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        MakePictures();
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 3, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // The item has no letter: it stands five above Batch Processing, whose letter, shared with
        // Plug-in Help, selects it without running it.
        Output("xdotool key h Up Up Up Up Up Return");
        ASSERT_FALSE(WaitForEvent("batch filter shown", {"\"files\":3", "\"dialog\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("batch filter preview", {"\"index\":0"}).empty()) << Events().Since();
        const int before = BestPreviewMean(0);
        const std::string wizard = FindWindow(pid, "^Exposure$");
        ASSERT_FALSE(wizard.empty());

        // The brightness slider's thumb dragged a fifth of the way to the right (about +25): the
        // after preview follows.
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + wizard + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        Output("xdotool windowfocus --sync " + wizard + at(kBrightnessThumb) + " sleep 0.3 mousedown 1" +
               at(kBrightnessThumb + wxPoint(8, 0)) + " sleep 0.05" + at(kBrightnessThumb + wxPoint(20, 0)) +
               " sleep 0.05 mouseup 1");
        ASSERT_TRUE(testing_program::WaitUntil([&] { return BestPreviewMean(0) > before + 10; }, 30s))
            << before << "\n" << Events().Since();
        KeepForReader(SettledShot(wizard), "exposure-page" + suffix + ".png");

        ClickFromOutside(wizard, kOptionsButton);
        const std::string options = FindWindow(pid, "^Exposure Options$");
        ASSERT_FALSE(options.empty()) << Events().Since();
        KeepForReader(SettledShot(options), "exposure-options" + suffix + ".png");
        Output("xdotool key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Exposure Options$"));

        // Image by image: the second is skipped.
        Events().Mark();
        ClickFromOutside(wizard, kSameForAllBox);
        ASSERT_FALSE(WaitForEvent("batch filter same for all", {"\"on\":0"}).empty()) << Events().Since();
        ClickFromOutside(wizard, kNextButton);
        ASSERT_FALSE(WaitForEvent("batch filter item", {"\"index\":1", "\"sameForAll\":0"}).empty()) << Events().Since();
        ClickFromOutside(wizard, kSkipBox);
        ASSERT_FALSE(WaitForEvent("batch filter skip", {"\"index\":1", "\"on\":1"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(wizard, kNextButton);
        ASSERT_FALSE(WaitForEvent("batch filter item", {"\"index\":2"}).empty()) << Events().Since();
        Events().Mark();
        ASSERT_FALSE(StartAndCloseWizard(wizard, kNextButton, 3, "batch filter item done", "batch filter",
                                         {"\"filtered\":2", "\"log\":0"})
                         .empty())
            << Events().Since() << ReadFile(log_);
        EXPECT_GT(Mean("a_exposure.jpg"), Mean("a.jpg") + 10);
        EXPECT_GT(Mean("c_exposure.jpg"), Mean("c.jpg") + 10);
        EXPECT_FALSE(fs::exists(root_ / "pictures" / "b_exposure.jpg"));
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

}  // namespace
}  // namespace ExposureProgramTest_cpp
