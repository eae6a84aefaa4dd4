// The watermark tab in the started program, on one generated 3000 × 2000 picture: Tools › Batch
// Processing… opens the wizard, the Watermark row opens its tab over the preview with the built-in
// logo, its Browse button's image open dialog takes a generated PNG with alpha, and the run (the
// last used preset writes into the sub-folder "out") stamps it in the middle of the output, where
// ImageMagick finds the PNG's opaque half red and its transparent half showing the picture.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "BatchPresetTesting.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The Watermark row of the operation list (row 13), the image page's Browse button in the tab
// area below it.
const wxPoint kWatermarkRow(100, 448), kBrowseButton(358, 694);

class BatchWatermarkProgramTest : public LumvueProgramTest {
protected:
    BatchWatermarkProgramTest() : LumvueProgramTest("batch-watermark") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        Output("convert -size 3000x2000 gradient:'#3060c0'-'#f0d040' '" + (root_ / "pictures" / "wide.jpg").string() + "'");
        // 300 × 200: the left half opaque red, the right half fully transparent.
        logo_ = root_ / "logo.png";
        Output("convert -size 300x200 xc:none -fill '#ff0000' -draw 'rectangle 0,0 149,199' PNG32:'" + logo_.string() +
               "'");
        StorePreset();
    }
    // The preset "Out" as the last used one: the outputs in the sub-folder "out" of the picture's
    // folder, nothing else on.
    void StorePreset() {
        StoreLastUsedBatchPreset(root_, L"Out", [](CBatchProfile& set) {
            CBatchOutputOption& output = set.GetOutputOption();
            output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
            output.SetCreateSubFolder(1);
            output.SetSubFolder(L"out");
        });
    }
    void Click(const std::string& window, wxPoint at) {
        Output("xdotool windowfocus --sync " + window + " mousemove --window " + window + " " + std::to_string(at.x) +
               " " + std::to_string(at.y) + " click 1");
    }
    // The output's pixel at (x, y) as "r g b".
    std::string PixelOf(const fs::path& picture, int x, int y) {
        return Output("convert '" + picture.string() + "' -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                      " -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:");
    }

    fs::path log_, logo_;
};

TEST_F(BatchWatermarkProgramTest, TheWatermarkTabsPictureIsStampedInTheMiddleOfTheOutput) {
    StoreColorScheme(kAppKey, 0);
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":1"}).empty()) << Events().Since();
    Events().Mark();
    Click(frame, wxPoint(kFirstCell.x + 50, kFirstCell.y + 37));
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1"}).empty()) << Events().Since();
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    // The item's letter is also Plug-in Help's: the first press selects it, Return runs it.
    Output("xdotool key h Return");
    ASSERT_FALSE(WaitForEvent("batch wizard shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Batch Processing$");
    ASSERT_FALSE(wizard.empty());

    Events().Mark();
    Click(wizard, kWatermarkRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":12"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-watermark-tab-opened.png");

    // Browse: the chooser (titled with the page's name, 26986) sits inside our own dialog, where Ctrl+L is the dialog's: a "/" typed on
    // its list opens the location line, into which the path is pasted whole.
    Events().Mark();
    Click(wizard, kBrowseButton);
    const std::string chooser = FindWindow(pid, "^Watermark$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log_);
    Output("printf '%s' '" + logo_.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
    Output("xdotool windowfocus --sync " + chooser + " mousemove --window " + chooser + " 300 250 click 1");
    ActAndSettle(chooser, [&] { Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers slash"); });
    ActAndSettle(chooser, [&] { Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers ctrl+a ctrl+v"); });
    Output("xdotool windowfocus --sync " + chooser + " key --clearmodifiers Return");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsViewable(chooser); }, 10s, 50ms));
    ASSERT_FALSE(WaitForEvent("batch watermark loaded", {"logo.png"}).empty()) << Events().Since() << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("batch watermark stored", {"logo.png", "\"width\":300", "\"height\":200"}).empty())
        << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":12"}).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-watermark-tab-logo.png");

    // Next to the options page, Next to the run, which moves on to the finish page by itself.
    Events().Mark();
    Output("xdotool windowfocus --sync " + wizard + " key alt+n");
    Output("xdotool sleep 0.5 key alt+n");
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":1", "\"done\":1", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    const fs::path output = root_ / "pictures" / "out" / "wide.jpg";
    EXPECT_EQ(Output("identify -format '%w %h' '" + output.string() + "'"), "3000 2000");
    // Centred: (3000 − 300) / 2 = 1350 from the left, (2000 − 200) / 2 = 900 from the top. The
    // opaque half is red within the JPEG's error; the transparent half shows the source.
    const auto near = [](const std::string& a, const std::string& b) {
        int r1, g1, b1, r2, g2, b2;
        if (std::sscanf(a.c_str(), "%d %d %d", &r1, &g1, &b1) != 3 || std::sscanf(b.c_str(), "%d %d %d", &r2, &g2, &b2) != 3)
            return false;
        return std::abs(r1 - r2) <= 12 && std::abs(g1 - g2) <= 12 && std::abs(b1 - b2) <= 12;
    };
    const fs::path source = root_ / "pictures" / "wide.jpg";
    EXPECT_TRUE(near(PixelOf(output, 1420, 1000), "255 0 0")) << PixelOf(output, 1420, 1000);
    EXPECT_TRUE(near(PixelOf(output, 1580, 1000), PixelOf(source, 1580, 1000))) << PixelOf(output, 1580, 1000);
    EXPECT_TRUE(near(PixelOf(output, 1300, 1000), PixelOf(source, 1300, 1000))) << "left of the watermark";
    KeepForReader(SettledShot(wizard), "batch-watermark-run-finished.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
