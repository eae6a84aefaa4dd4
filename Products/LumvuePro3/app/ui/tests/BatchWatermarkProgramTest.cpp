// The watermark tab in the started program, on one generated 3000 × 2000 picture: Tools › Batch
// Processing… opens the wizard, the Watermark row opens its tab over the preview with the built-in
// logo, its Browse button's image open dialog takes a generated PNG with alpha, which the preview
// shows in the middle; a drag with the mouse moves it up and to the left, and the run (the last
// used preset writes into the sub-folder "out") stamps it where it was dropped, where ImageMagick
// finds the PNG's opaque half red and its transparent half showing the picture, and the middle
// showing the picture again. A second drag given up with Escape puts it back and leaves the
// wizard open.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "BatchPresetTesting.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace BatchWatermarkProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The Watermark row of the operation list (row 13), the image page's Browse button in the tab
// area below it.
const wxPoint kWatermarkRow(100, 448), kBrowseButton(358, 694), kNextButton(731, 870);

class BatchWatermarkProgramTest : public LumvueProgramTest, public ::testing::WithParamInterface<int> {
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

TEST_P(BatchWatermarkProgramTest, TheWatermarkDraggedOnThePreviewIsStampedWhereItWasDropped) {
    StoreColorScheme(kAppKey, DWORD(GetParam()));
    const std::string scheme = GetParam() == 2 ? "-dark" : "";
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
    KeepForReader(SettledShot(wizard), "batch-watermark-tab-opened" + scheme + ".png");

    // Browse: the chooser, titled with the program's text 26986, is answered with the PNG's path.
    Events().Mark();
    Click(wizard, kBrowseButton);
    const std::string chooser = FindWindow(pid, "^Watermark$");
    ASSERT_FALSE(chooser.empty()) << Events().Since() << ReadFile(log_);
    // A click on its list first: the dialog opens with the focus on its buttons, where the
    // chooser's keys do not reach.
    Output("xdotool windowfocus --sync " + chooser + " mousemove --window " + chooser + " 300 250 click 1");
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, logo_)) << Events().Since() << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("batch watermark loaded", {"logo.png"}).empty()) << Events().Since() << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("batch watermark stored", {"logo.png", "\"width\":300", "\"height\":200"}).empty())
        << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":12"}).empty()) << Events().Since();
    // The tool shows the PNG at its size on the preview's scale, in the middle; the last report
    // says where the laid out view shows it.
    std::string shown;
    const auto lastShown = [&] {
        shown.clear();
        for (const std::string& line : Events().LinesOf("watermark tool")) {
            const int width = EventNumber(line, "imageRight") - EventNumber(line, "imageLeft");
            if (EventNumber(line, "dragging") == 0 && std::abs(width - 300 * EventNumber(line, "pictureWidth") / 3000) <= 1)
                shown = line;
        }
        return !shown.empty();
    };
    ASSERT_TRUE(testing_program::WaitUntil(lastShown, 20s)) << Events().Since();
    KeepForReader(SettledShot(wizard), "batch-watermark-tab-logo" + scheme + ".png");
    ASSERT_TRUE(lastShown());

    // Taken by its middle (the frame's handles sit at the corners and the middles of the edges)
    // and dragged up and to the left.
    const wxPoint middle((EventNumber(shown, "left") + EventNumber(shown, "right")) / 2,
                         (EventNumber(shown, "top") + EventNumber(shown, "bottom")) / 2);
    std::vector<wxPoint> steps;
    for (int i = 1; i <= 5; ++i) steps.emplace_back(-24 * i, -14 * i);
    const std::string dragged = DragTool(wizard, "watermark tool", middle, steps);
    ASSERT_EQ(dragged, "") << shown;
    const std::string dropped = WaitForEvent("batch watermark dragged");
    ASSERT_FALSE(dropped.empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch watermark stored", {"logo.png", "\"width\":300", "\"height\":200"}).empty())
        << Events().Since();
    const int left = EventNumber(dropped, "left"), top = EventNumber(dropped, "top");
    ASSERT_LT(left, 1350 - 300) << dropped;
    ASSERT_LT(top, 900 - 200) << dropped;
    KeepForReader(SettledShot(wizard), "batch-watermark-tab-dragged" + scheme + ".png");

    // A second drag given up with Escape: the watermark goes back, the wizard stays, nothing is
    // placed.
    ASSERT_TRUE(lastShown());
    const std::string before = shown;
    const wxPoint moved((EventNumber(shown, "left") + EventNumber(shown, "right")) / 2,
                        (EventNumber(shown, "top") + EventNumber(shown, "bottom")) / 2);
    ASSERT_EQ(DragTool(wizard, "watermark tool", moved, {{30, 20}, {60, 40}, {90, 60}}, true), "") << before;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        return lastShown() && EventNumber(shown, "imageLeft") == EventNumber(before, "imageLeft") &&
               EventNumber(shown, "imageTop") == EventNumber(before, "imageTop");
    }, 10s)) << "back where it was\n" << Events().Since();
    EXPECT_TRUE(Events().LinesOf("batch watermark dragged").empty()) << Events().Since();
    ASSERT_FALSE(FindWindow(pid, "^Batch Processing$").empty()) << "Escape gave the drag up, not the wizard";

    // Next to the options page, Next to the run, which moves on to the finish page by itself.
    Events().Mark();
    Click(wizard, kNextButton);
    ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
    Click(wizard, kNextButton);
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":1", "\"done\":1", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    const fs::path output = root_ / "pictures" / "out" / "wide.jpg";
    EXPECT_EQ(Output("identify -format '%w %h' '" + output.string() + "'"), "3000 2000");
    // Where it was dropped, within the record's whole per cents (30 pixels across, 20 down): the
    // opaque half is red within the JPEG's error, the transparent half shows the source, and so
    // does the middle, where it stood before the drag.
    const auto near = [](const std::string& a, const std::string& b) {
        int r1, g1, b1, r2, g2, b2;
        if (std::sscanf(a.c_str(), "%d %d %d", &r1, &g1, &b1) != 3 || std::sscanf(b.c_str(), "%d %d %d", &r2, &g2, &b2) != 3)
            return false;
        return std::abs(r1 - r2) <= 12 && std::abs(g1 - g2) <= 12 && std::abs(b1 - b2) <= 12;
    };
    const fs::path source = root_ / "pictures" / "wide.jpg";
    EXPECT_TRUE(near(PixelOf(output, left + 75, top + 100), "255 0 0")) << PixelOf(output, left + 75, top + 100);
    EXPECT_TRUE(near(PixelOf(output, left + 225, top + 100), PixelOf(source, left + 225, top + 100)))
        << PixelOf(output, left + 225, top + 100);
    EXPECT_TRUE(near(PixelOf(output, left - 40, top + 100), PixelOf(source, left - 40, top + 100)))
        << "left of the watermark";
    EXPECT_TRUE(near(PixelOf(output, 1420, 1000), PixelOf(source, 1420, 1000))) << "where it stood before the drag";
    KeepForReader(SettledShot(wizard), "batch-watermark-run-finished" + scheme + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, BatchWatermarkProgramTest, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 2 ? "dark" : "light"; });

}  // namespace
}  // namespace
}  // namespace BatchWatermarkProgramTest_cpp
