// The viewer's adjustment pages in the started program, reached as a person reaches them: the
// edit-mode page's exposure links open the pages they name; a node dragged on the curves page, the
// black marker dragged on the levels page and the brightness page's automatic button change the
// picture that OK applies and the save writes (ImageMagick reads the saved file beside the
// generated one).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ScreenText.h"
#include "ViewerEditProgramTesting.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

// The edit-mode page's Adjust tab (the one it opens on): its Exposure group's four links, and the
// title a page of the exposure group shows at its top.
const wxPoint kBrightnessLink(60, 150), kLevelsLink(60, 176), kCurvesLink(60, 202), kAutomaticLink(60, 228);
const wxRect kPageTitle(12, 62, 260, 22);
// The curves page's control: the diagonal's middle; the levels page's black marker.
const wxPoint kCurveMiddle(159, 243), kLevelsBlackMarker(39, 285);
// The brightness page's automatic button.
const wxPoint kAutomaticExposure(37, 241);

class ViewerAdjustProgramTest : public ViewerEditProgramTest {
protected:
    // The program started on `file` of `folder` (made by the test): its viewer window once the
    // picture has painted; empty when it did not.
    std::string StartOn(const fs::path& folder, const std::string& file, const fs::path& log, pid_t& pid) {
        events_.Mark();
        pid = Start({file}, log, folder);
        std::string title = file;
        title.insert(title.find('.'), "\\");
        const std::string viewer = FindWindow(pid, "^" + title + " - Lumvue Pro$");
        if (viewer.empty() || events_.WaitFor("image painted", {"\"item\":\"" + file + "\""}).empty()) return {};
        return viewer;
    }
    // Image › Edit Image from the keyboard: true once the edit-mode page shows, on its Adjust tab.
    bool EnterEditMode(const std::string& viewer) {
        const wxImage viewMode = SettledShot(viewer);
        if (!events_.OpenMenu(viewer, "alt+i", "Image")) return false;
        Output("xdotool key e");
        return WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, viewMode, kPagePanel) > 300; });
    }
    // A click on one of the page's exposure links: the group's page once it shows.
    wxImage OpenExposureLink(const std::string& viewer, wxPoint link) {
        const wxImage page = SettledShot(viewer);
        events_.Mark();
        ClickAt(viewer, link);
        if (events_.WaitFor("filter group opened", {"\"group\":\"EXPOSURE\""}).empty()) return wxImage();
        if (!WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            return wxImage();
        return SettledShot(viewer);
    }
    // What tesseract reads in `area` of `shot`.
    std::string TextOf(const wxImage& shot, const wxRect& area) {
        const fs::path file = root_ / "text-shot.png";
        shot.SaveFile(file.string(), wxBITMAP_TYPE_PNG);
        return TextIn(file, area, root_ / "text-crop.png");
    }
    // Button 1 pressed at `from`, the pointer taken to `to` in four steps, and released.
    void Drag(const std::string& window, wxPoint from, wxPoint to) {
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        std::string moves;
        for (int step = 1; step <= 4; ++step)
            moves += at(from + wxPoint((to.x - from.x) * step / 4, (to.y - from.y) * step / 4)) + " sleep 0.05";
        Output("xdotool" + at(from) + " mousedown 1 sleep 0.05" + moves + " mouseup 1");
    }
    // The page's Done after an applied edit: the question about it, answered by saving to `saved`.
    bool LeaveAndSave(pid_t pid, const std::string& viewer, const fs::path& saved, const std::string& questionShot) {
        ClickAt(viewer, kDoneButton);
        return SaveTheEditAs(pid, saved, questionShot);
    }
    // A number ImageMagick computes from `expression` (its fx) over the files.
    static double Measured(const std::string& files, const std::string& expression) {
        double value = -1;
        std::sscanf(Output("convert " + files + " -format '%[fx:" + expression + "]' info: 2>&1").c_str(), "%lf", &value);
        return value;
    }
};

// Each of the four links shows the page whose title names it: the brightness, contrast and fill
// light page, the levels, the curves, and the automatic exposure.
TEST_F(ViewerAdjustProgramTest, TheExposureLinksOpenThePagesTheyName) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 gradient:'#202020'-'#e0e0e0' -type TrueColor BMP3:" + (folder / "ramp.bmp").string());
    const fs::path log = root_ / "exposure-links.log";
    pid_t pid = 0;
    const std::string viewer = StartOn(folder, "ramp.bmp", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
    const wxImage links = SettledShot(viewer);
    KeepForReader(links, "viewer-exposure-links.png");
    const struct {
        wxPoint link;
        const char* linkText;
        const char* pageTitle;
    } rows[] = {
        {kBrightnessLink, "Brightness and Contrast", "Brightness"},
        {kLevelsLink, "Levels", "Levels"},
        {kCurvesLink, "Curves", "Curves"},
        {kAutomaticLink, "Automatic Exposure", "Automatic"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.linkText);
        const wxRect linkArea(18, row.link.y - 10, 200, 20);
        EXPECT_NE(TextOf(links, linkArea).find(row.linkText), std::string::npos) << TextOf(links, linkArea);
        const wxImage page = OpenExposureLink(viewer, row.link);
        ASSERT_TRUE(page.IsOk()) << events_.Since() << ReadFile(log);
        const std::string title = TextOf(page, kPageTitle);
        EXPECT_NE(title.find(row.pageTitle), std::string::npos) << title;
        KeepForReader(page, std::string("viewer-exposure-page-") + row.pageTitle + ".png");
        // Escape cancels the group: the links again.
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, links, kPagePanel) < 100; }))
            << ReadFile(log);
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// On the curves page the diagonal's middle dragged up brightens the preview, and OK applies it:
// the saved ramp is brighter than the generated one and darker nowhere. On the levels page the
// black marker dragged right darkens it: the saved ramp is darker and brighter nowhere, its
// darkest shades black.
TEST_F(ViewerAdjustProgramTest, ADraggedCurveNodeAndLevelsMarkerChangeWhatTheSaveWrites) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const struct {
        const char* name;
        wxPoint link, from, to;
        bool brighter;
    } rows[] = {
        {"curves", kCurvesLink, kCurveMiddle, kCurveMiddle + wxPoint(0, -50), true},
        {"levels", kLevelsLink, kLevelsBlackMarker, kLevelsBlackMarker + wxPoint(60, 0), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = std::string(row.name) + ".bmp";
        Output("convert -size 240x160 gradient:'#202020'-'#e0e0e0' -type TrueColor BMP3:" + (folder / file).string());
        const fs::path original = root_ / ("original-" + file);
        fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
        const fs::path log = root_ / (std::string(row.name) + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
        const wxImage page = OpenExposureLink(viewer, row.link);
        ASSERT_TRUE(page.IsOk()) << events_.Since() << ReadFile(log);
        KeepForReader(page, std::string("viewer-") + row.name + "-page.png");

        Drag(viewer, row.from, row.to);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 2000; }))
            << "the preview follows the drag\n" << ReadFile(log);
        KeepForReader(SettledShot(viewer), std::string("viewer-") + row.name + "-dragged.png");
        // OK where the host laid the group's band when the page opened.
        ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            << "the links again after OK\n" << ReadFile(log);
        const fs::path saved = folder / ("saved-" + file);
        ASSERT_TRUE(LeaveAndSave(pid, viewer, saved, std::string("viewer-") + row.name + "-question.png"))
            << events_.Since() << ReadFile(log);
        testing_program::WaitUntil([&] { return DifferingPixels(original, saved) > 0; }, 10s, 200ms);
        EXPECT_GT(DifferingPixels(original, saved), 240 * 160 / 2);
        EXPECT_EQ(DifferingPixels(original, folder / file), 0) << "the picture itself is left as it was";
        const std::string both = "'" + original.string() + "' '" + saved.string() + "'";
        // The mean of the saved ramp against the generated one, and the most any pixel went the
        // other way (ImageMagick's Minus_Src: the first file less the second, clipped at 0).
        const double change = Measured(both, "v.mean - u.mean");
        const double against = Measured(both + (row.brighter ? "" : " -reverse") + " -compose Minus_Src -composite", "maxima");
        if (row.brighter) {
            EXPECT_GT(change, 0.03);
        } else {
            EXPECT_LT(change, -0.03);
            EXPECT_LT(Measured("'" + saved.string() + "'", "minima"), 0.01) << "the darkest shades go black";
        }
        EXPECT_LE(against, 2.0 / 255) << "no pixel went the other way";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
