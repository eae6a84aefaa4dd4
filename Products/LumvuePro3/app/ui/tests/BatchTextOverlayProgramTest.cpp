// The batch wizard's text overlay tab in the started program, on one generated 3000 × 2000 JPEG
// whose camera model and date taken exiftool wrote: Tools › Batch Processing… opens the wizard and
// the Text overlay row its tab; a caption with the model's and the date's fields and a per cent
// sign typed into the text
// switches the operation on, and the text tool draws it over the preview with the model filled in;
// a drag of the box on the preview moves it and sets the sides. Next, Next runs the batch into
// "out": ImageMagick finds the written picture changed where the text went and as it was far from
// it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "BatchWizardProgramTesting.h"
#include "ProgramTesting/TestEventLog.h"

namespace BatchTextOverlayProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The Text overlay row of the operation list (row 12), the text edit at the top of the tab area and
// the wizard's Next button.
const wxPoint kTextOverlayRow(100, 426), kTextEdit(200, 705), kNextButton(731, 870);
constexpr int kWidth = 3000, kHeight = 2000;

class BatchTextOverlayProgramTest : public BatchWizardProgramFixture, public ::testing::WithParamInterface<int> {
protected:
    BatchTextOverlayProgramTest() : BatchWizardProgramFixture("batch-text") {}

    void SetUp() override {
        BatchWizardProgramFixture::SetUp();
        source_ = root_ / "pictures" / "dunes.jpg";
        Output("convert -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
               " gradient:'#3060c0'-'#f0d040' -quality 95 '" + source_.string() + "'");
        Output("exiftool -q -overwrite_original -Model='Dune Camera 7' -DateTimeOriginal='2024:05:17 06:30:00' '" +
               source_.string() + "'");
        // The run writes into the sub-folder "out" of the picture's folder.
        StoreLastUsedPreset(L"Out", [](CBatchProfile& set) {
            CBatchOutputOption& output = set.GetOutputOption();
            output.SetDestinationOption(CBatchOutputOption::kSourceFolder);
            output.SetCreateSubFolder(1);
            output.SetSubFolder(L"out");
        });
    }
    std::string Shot(const char* what) const {
        return std::string("batch-text-") + what + (GetParam() == 2 ? "-dark" : "-light") + ".png";
    }
    // The mean difference (0 to 1) of the output and the source within the rectangle.
    double DifferenceIn(const fs::path& output, int x, int y, int w, int h) {
        const std::string crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                 std::to_string(y);
        const std::string text = Output("convert '" + output.string() + "' '" + source_.string() +
                                        "' -compose difference -composite -crop " + crop +
                                        " +repage -colorspace gray -format '%[fx:mean]' info: 2>&1");
        return std::atof(text.c_str());
    }

    // The tool's latest report, once it shows a text that `shows` takes: the tool reports again
    // whenever the text moves on the screen (the view laid out, scrolled or zoomed anew while the
    // text was typed), so the latest report is where the text is. Empty after 20 s without.
    std::string SettledTextReport(const std::function<bool(const std::string&)>& shows) {
        std::string report;
        testing_program::WaitUntil([&] {
            const std::vector<std::string> lines = Events().LinesOf("batch text tool");
            report = !lines.empty() && shows(EventText(lines.back(), "text")) ? lines.back() : std::string();
            return !report.empty();
        }, 20s);
        return report;
    }

    fs::path source_;
};

TEST_P(BatchTextOverlayProgramTest, ACaptionWithTheCameraModelIsDraggedOnThePreviewAndWrittenIntoThePicture) {
    std::string model = Output("exiftool -s3 -Model '" + source_.string() + "'");
    ASSERT_FALSE(model.empty());
    model.pop_back();  // the line's end
    pid_t pid = 0;
    std::string wizard;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard, DWORD(GetParam())));

    Events().Mark();
    Click(wizard, kTextOverlayRow);
    ASSERT_FALSE(WaitForEvent("batch preview rendered", {"\"completed\":1", "\"row\":11"}).empty())
        << Events().Since();
    KeepForReader(SettledShot(wizard), Shot("opened"));

    // The typed text switches the operation on: the preview then shows its input with the tool.
    // The caption holds the camera's model and the date it was taken.
    const std::string typed = "Shot on <Camera:Camera model> <Image:Date taken> 100%";
    Events().Mark();
    Click(wizard, kTextEdit);
    Output("xdotool key ctrl+a BackSpace");
    Output("xdotool type --delay 20 '" + typed + "'");
    ASSERT_FALSE(WaitForEvent("batch text stored", {"\"text\":\"" + typed + "\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("batch preview tool", {"\"set\":1", "\"row\":11"}).empty()) << Events().Since();
    // The camera's model from the file's EXIF, as exiftool reads it, then the day it was taken in
    // the program's date format; the per cent sign as typed.
    const auto shows = [&](const std::string& text) {
        const std::string start = "Shot on " + model + " ";
        return text.starts_with(start) && text.ends_with(" 100%") && text.find('<') == std::string::npos &&
               text.find("2024") != std::string::npos && text.find("17") != std::string::npos;
    };
    ASSERT_FALSE(SettledTextReport(shows).empty()) << Events().Since();
    KeepForReader(SettledShot(wizard), Shot("typed"));
    // Taken where the tool shows it once the screen settled: the view may be laid out, and the
    // text drawn elsewhere, after the text was first reported.
    const std::string drawn = SettledTextReport(shows);
    ASSERT_FALSE(drawn.empty()) << Events().Since();

    // The box taken a quarter along (away from the frame's handles, which sit at the corners and
    // the middles of the edges) and dragged up.
    const wxPoint centre((3 * EventNumber(drawn, "left") + EventNumber(drawn, "right")) / 4,
                         (EventNumber(drawn, "top") + EventNumber(drawn, "bottom")) / 2);
    std::vector<wxPoint> steps;
    for (int i = 1; i <= 5; ++i) steps.emplace_back(0, -30 * i);
    ASSERT_EQ(DragTool(wizard, "batch text tool", centre, steps), "") << drawn;
    ASSERT_FALSE(WaitForEvent("batch text dragged").empty()) << Events().Since();
    const std::string moved = WaitForEvent("batch text stored", {"\"text\":\"" + typed + "\""});
    ASSERT_FALSE(moved.empty()) << Events().Since();
    std::string placed;
    testing_program::WaitUntil([&] {
        for (const std::string& line : Events().LinesOf("batch text tool"))
            if (EventNumber(line, "imageTop") < EventNumber(drawn, "imageTop") - 20) placed = line;
        return !placed.empty();
    }, 20s);
    ASSERT_FALSE(placed.empty()) << "the text follows the drag\n" << Events().Since();
    KeepForReader(SettledShot(wizard), Shot("dragged"));

    // The run: Next to the options page, Next to the run.
    Events().Mark();
    Click(wizard, kNextButton);
    ASSERT_FALSE(WaitForEvent("batch options shown").empty()) << Events().Since() << ReadFile(log_);
    Click(wizard, kNextButton);
    ASSERT_FALSE(WaitForEvent("batch finish shown", {"\"files\":1", "\"done\":1", "\"failed\":0"}, 60s).empty())
        << Events().Since() << ReadFile(log_);
    const fs::path output = root_ / "pictures" / "out" / "dunes.jpg";
    ASSERT_TRUE(fs::exists(output)) << Events().Since();
    EXPECT_EQ(Output("identify -format '%w %h' '" + output.string() + "'"), "3000 2000");

    // Where the tool showed the text, in the picture's pixels, and a band far from it.
    const double scale = double(kWidth) / EventNumber(placed, "pictureWidth");
    const int x = int(EventNumber(placed, "imageLeft") * scale), y = int(EventNumber(placed, "imageTop") * scale);
    const int w = int((EventNumber(placed, "imageRight") - EventNumber(placed, "imageLeft")) * scale);
    const int h = int((EventNumber(placed, "imageBottom") - EventNumber(placed, "imageTop")) * scale);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    const double inside = DifferenceIn(output, x, y, w, h);
    const double away = y + h < kHeight / 2 ? DifferenceIn(output, 0, kHeight - 100, kWidth, 100)
                                            : DifferenceIn(output, 0, 0, kWidth, 100);
    EXPECT_GT(inside, 0.03) << "the text's area changed (" << x << "," << y << " " << w << "x" << h << ")";
    EXPECT_LT(away, 0.01) << "far from the text the picture is the source's";

    Output("xdotool windowfocus --sync " + wizard + " key Escape");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, BatchTextOverlayProgramTest, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param == 2 ? "dark" : "light"; });

}  // namespace
}  // namespace
}  // namespace BatchTextOverlayProgramTest_cpp
