// The viewer's filter groups in the started program, opened from Image › Adjust as a person opens
// them: the preview follows the sharpen slider while it is still held, and a group asked for on a
// picture the viewer shows reduced opens once the picture is whole. The test event log's
// "filter preview" lines say what each preview ran on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ViewerEditProgramTesting.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

// The simple sharpen page's slider: its thumb at 0, and a place further right on its track.
const wxPoint kSharpenThumb(111, 157), kSharpenTrackRight(200, 157);

// The number after `"name":` in an event line (or in a settings text quoted inside it), -1 when
// there is none.
int NumberAfter(const std::string& line, const std::string& name) {
    const size_t at = line.find(name);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size());
}

// The sharpen strength a "filter preview" line's settings text holds.
int StrengthOf(const std::string& preview) { return NumberAfter(preview, "<int id=\\\"Strength\\\">"); }

class ViewerGroupsProgramTest : public ViewerEditProgramTest {
protected:
    // The "filter preview" lines since the last mark.
    std::vector<std::string> PreviewsSinceMark() const {
        std::vector<std::string> previews;
        const std::string since = events_.Since();
        for (size_t start = 0, end; start < since.size(); start = end + 1) {
            end = since.find('\n', start);
            if (end == std::string::npos) end = since.size();
            const std::string line = since.substr(start, end - start);
            if (line.find("\"event\":\"filter preview\"") != std::string::npos) previews.push_back(line);
        }
        return previews;
    }
};

}  // namespace

// Image › Adjust › Sharpen… on a picture of soft squares: with the slider's thumb held and moved,
// the picture beside the page changes before the button comes up, and each preview the manager
// ran meanwhile carries the strength the slider had then; the last one the strength it was let go
// at. In the light and the dark scheme.
TEST_F(ViewerGroupsProgramTest, TheSharpenPreviewFollowsTheSliderBeforeItIsReleased) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 600x400 pattern:checkerboard -level 25%,75% -type TrueColor BMP3:" +
           (folder / "squares.bmp").string());
    for (const int scheme : {0, 2}) {
        const std::string suffix = scheme ? "-dark" : "-light";
        SCOPED_TRACE(suffix);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("sharpen-slider" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartWithGroupOpen(folder, "squares.bmp", "s", "SHARPNESS", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        // The page's first preview, at strength 0, shows the picture as it is.
        ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">0<"}).empty()) << events_.Since();
        const wxImage before = SettledShot(viewer);
        KeepForReader(before, "viewer-sharpen-slider" + suffix + ".png");

        events_.Mark();
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        Output("xdotool" + at(kSharpenThumb) + " mousedown 1 sleep 0.1" +
               at(kSharpenThumb + (kSharpenTrackRight - kSharpenThumb) / 2) + " sleep 0.1" + at(kSharpenTrackRight));
        const bool followed =
            WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, before, kCanvasArea) > 300; });
        const wxImage held = SettledShot(viewer);
        const std::vector<std::string> whileHeld = PreviewsSinceMark();
        Output("xdotool mouseup 1");
        KeepForReader(held, "viewer-sharpen-held" + suffix + ".png");
        EXPECT_TRUE(followed) << "the picture changes while the slider is held\n" << events_.Since();
        ASSERT_FALSE(whileHeld.empty()) << events_.Since();
        int last = 0;
        for (const std::string& preview : whileHeld) {
            EXPECT_GT(StrengthOf(preview), last) << preview;
            last = StrengthOf(preview);
            // The main view, on the picture itself: it fits the canvas, so nothing is reduced.
            EXPECT_NE(preview.find("\"view\":\"main\""), std::string::npos) << preview;
            EXPECT_NE(preview.find("\"reduced\":false"), std::string::npos) << preview;
            EXPECT_EQ(NumberAfter(preview, "\"sourceWidth\":"), 600) << preview;
        }
        // Let go, the last preview holds the strength the page shows: no later one is needed.
        const wxImage released = SettledShot(viewer);
        EXPECT_EQ(StrengthOf(PreviewsSinceMark().back()), last) << events_.Since();
        EXPECT_LT(DifferingIn(released, held, kCanvasArea), 50) << "the released picture is the one shown while held";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// A picture larger than the canvas is shown decoded for the screen, and edit mode decodes it again
// at its full size. Image › Adjust › Sharpen… given meanwhile opens its group once that decode has
// arrived, and the group's first preview runs on the whole picture, not on the screen's copy.
TEST_F(ViewerGroupsProgramTest, AGroupAskedForOnAPictureShownReducedOpensOnceItIsWhole) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 600x400 pattern:checkerboard -scale 400% -type TrueColor BMP3:" + (folder / "large.bmp").string());
    const fs::path log = root_ / "large-sharpen.log";
    pid_t pid = 0;
    const std::string viewer = StartOn(folder, "large.bmp", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    // The viewer painted a copy reduced for its window.
    const std::string painted = events_.WaitFor("image painted", {"\"item\":\"large.bmp\""});
    EXPECT_LT(NumberAfter(painted, "\"width\":"), 2400) << painted;
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "s", "SHARPNESS").empty()) << events_.Since() << ReadFile(log);
    const std::string preview = events_.WaitFor("filter preview");
    ASSERT_FALSE(preview.empty()) << events_.Since();
    EXPECT_EQ(NumberAfter(preview, "\"sourceWidth\":"), 2400) << preview;
    EXPECT_EQ(NumberAfter(preview, "\"sourceHeight\":"), 1600) << preview;
    KeepForReader(SettledShot(viewer), "viewer-sharpen-large.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
