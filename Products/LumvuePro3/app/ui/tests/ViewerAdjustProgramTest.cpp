// The viewer's adjustment pages in the started program, reached as a person reaches them: the
// edit-mode page's exposure links open the pages they name; a node dragged on the curves page, the
// black marker dragged on the levels page and the brightness page's automatic button change the
// picture that OK applies and the save writes; Image › Adjust › Rotate…, Red-eye… and the Borders
// group's vignette tab turn, mend and shade the saved picture. ImageMagick reads each saved file
// beside the generated one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenText.h"
#include "ViewerEditProgramTesting.h"

namespace ViewerAdjustProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

// The title a page of the exposure group shows at its top.
const wxRect kPageTitle(12, 62, 260, 22);
// The curves page's control: the diagonal's middle; the levels page's black marker.
const wxPoint kCurveMiddle(159, 243), kLevelsBlackMarker(39, 285);
// The brightness page's automatic button, and the rows of its three sliders with their edits.
const wxPoint kAutomaticExposure(37, 271);
const wxRect kBrightnessRow(14, 146, 266, 24), kContrastRow(14, 184, 266, 24), kFillLightRow(14, 222, 266, 24);
// The rotate page's fine angle edit and the group band's Apply; the border group's second tab.
const wxPoint kFineAngle(230, 210), kGroupApply(170, 524), kVignetteTab(178, 101);

class ViewerAdjustProgramTest : public ViewerEditProgramTest {
protected:
    // What tesseract reads in `area` of `shot`.
    std::string TextOf(const wxImage& shot, const wxRect& area) {
        const fs::path file = root_ / "text-shot.png";
        shot.SaveFile(file.string(), wxBITMAP_TYPE_PNG);
        return TextIn(file, area, root_ / "text-crop.png");
    }
    // Button 1 pressed at `from`, the pointer taken to `to` in four steps, and released, at a
    // hand's pace: a press and moves sent at once reach the control merged into one release,
    // before it has taken the pointer.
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
// light page, the levels, the curves, and the automatic exposure; in the light and the dark scheme.
TEST_F(ViewerAdjustProgramTest, TheExposureLinksOpenThePagesTheyName) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 gradient:'#202020'-'#e0e0e0' -type TrueColor BMP3:" + (folder / "ramp.bmp").string());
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
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "-light.png" : "-dark.png";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("exposure-links-" + std::to_string(scheme) + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, "ramp.bmp", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
        const wxImage links = SettledShot(viewer);
        KeepForReader(links, "viewer-exposure-links" + suffix);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.linkText);
            const wxRect linkArea(18, row.link.y - 10, 200, 20);
            EXPECT_NE(TextOf(links, linkArea).find(row.linkText), std::string::npos) << TextOf(links, linkArea);
            const wxImage page = OpenExposureLink(viewer, row.link);
            ASSERT_TRUE(page.IsOk()) << events_.Since() << ReadFile(log);
            const std::string title = TextOf(page, kPageTitle);
            EXPECT_NE(title.find(row.pageTitle), std::string::npos) << title;
            KeepForReader(page, std::string("viewer-exposure-page-") + row.pageTitle + suffix);
            // Escape cancels the group: the links again.
            Output("xdotool windowfocus --sync " + viewer + " key Escape");
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, links, kPagePanel) < 100; }))
                << ReadFile(log);
        }
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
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

// The brightness page's automatic button, enabled once the first preview has estimated the
// exposure, brightens a dark picture: its press moves the brightness slider up (the edit beside it
// above 0) and the preview follows; OK applies it and the saved picture is brighter than the
// generated one and darker nowhere.
TEST_F(ViewerAdjustProgramTest, TheBrightnessPagesAutomaticButtonBrightensWhatTheSaveWrites) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "dark.bmp";
    Output("convert -size 240x160 gradient:'#080808'-'#505050' -type TrueColor BMP3:" + (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / "automatic-exposure.log";
    pid_t pid = 0;
    const std::string viewer = StartOn(folder, file, log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
    const wxImage page = OpenExposureLink(viewer, kBrightnessLink);
    ASSERT_TRUE(page.IsOk()) << events_.Since() << ReadFile(log);
    KeepForReader(page, "viewer-brightness-page.png");

    ClickAt(viewer, kAutomaticExposure);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 2000; }))
        << "the preview brightens\n" << ReadFile(log);
    const wxImage automatic = SettledShot(viewer);
    KeepForReader(automatic, "viewer-brightness-automatic.png");
    // The brightness slider moved (the estimate's contrast is 0); fill light stayed.
    EXPECT_GT(DifferingIn(automatic, page, kBrightnessRow), 20);
    EXPECT_EQ(DifferingIn(automatic, page, kContrastRow), 0);
    EXPECT_EQ(DifferingIn(automatic, page, kFillLightRow), 0);

    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, automatic, kPagePanel) > 300; }))
        << "the links again after OK\n" << ReadFile(log);
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(LeaveAndSave(pid, viewer, saved, "viewer-brightness-question.png")) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return DifferingPixels(original, saved) > 0; }, 10s, 200ms);
    EXPECT_GT(DifferingPixels(original, saved), 240 * 160 / 2);
    const std::string both = "'" + original.string() + "' '" + saved.string() + "'";
    EXPECT_GT(Measured(both, "v.mean - u.mean"), 0.05);
    EXPECT_LE(Measured(both + " -compose Minus_Src -composite", "maxima"), 2.0 / 255) << "no pixel went darker";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

namespace {

// The picture as the test process reads the file (a BMP the save wrote).
wxImage Read(const fs::path& file) {
    wxImage image;
    image.LoadFile(file.string(), wxBITMAP_TYPE_BMP);
    return image;
}

// The middle row of the dark pixels of column `x`, or -1 when the column has none.
double DarkRowsMiddle(const wxImage& image, int x) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 100) sum += y, ++count;
    return count ? sum / count : -1;
}

// Pixels of `box` whose red dominates as an unmended pupil's does.
int RedPixelsIn(const wxImage& image, const wxRect& box) {
    int count = 0;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            count += image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90;
    return count;
}

}  // namespace

// Image › Adjust › Rotate… shows the rotate page: a fine angle of 10° (100 typed into its edit,
// which counts tenths of a degree as its slider does) and Apply
// turn the picture, and the save writes it turned by 10° (the black bar across it climbs or falls
// by tan 10° of the distance between two columns), cropped to the turned picture.
TEST_F(ViewerAdjustProgramTest, RotateFromTheAdjustMenuTurnsThePictureByTheFineAngle) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:white -fill black -draw 'rectangle 0,75 239,85' -type TrueColor BMP3:" +
           (folder / "bar.bmp").string());
    const fs::path log = root_ / "rotate.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, "bar.bmp", "o Return", "ROTATE", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    const wxImage page = SettledShot(viewer);
    KeepForReader(page, "viewer-rotate-page.png");
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kFineAngle.x) + " " + std::to_string(kFineAngle.y) +
           " click 1 key ctrl+a type 100");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 1000; }))
        << "the preview turns\n" << ReadFile(log);
    const wxImage turned = SettledShot(viewer);
    KeepForReader(turned, "viewer-rotate-10.png");
    ClickAt(viewer, kGroupApply);
    // Applied, the page starts again from the turned picture: its angle edit back at 0.
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, turned, kPagePanel) > 20; }))
        << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-rotate-applied.png");
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const fs::path saved = folder / "turned.bmp";
    ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-rotate-question.png")) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return Read(saved).IsOk(); }, 10s, 200ms);
    const wxImage written = Read(saved);
    ASSERT_TRUE(written.IsOk());
    // Cropped inside the turned 240 x 160: smaller both ways.
    EXPECT_LT(written.GetWidth(), 240);
    EXPECT_LT(written.GetHeight(), 160);
    EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"),
              std::to_string(written.GetWidth()) + "x" + std::to_string(written.GetHeight()));
    const int left = written.GetWidth() / 4, right = written.GetWidth() * 3 / 4;
    const double rise = DarkRowsMiddle(written, left) - DarkRowsMiddle(written, right);
    ASSERT_GE(DarkRowsMiddle(written, left), 0);
    ASSERT_GE(DarkRowsMiddle(written, right), 0);
    EXPECT_NEAR(std::abs(rise), std::tan(10 * M_PI / 180) * (right - left), 2.0) << rise;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Red-eye… shows the red-eye page: a click on the left pupil, then Apply, mend
// it; the save writes the left pupil without red and the right one as it was, and nothing outside
// the left eye changed.
TEST_F(ViewerAdjustProgramTest, RedEyeFromTheAdjustMenuMendsTheClickedPupilInTheSavedPicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // Skin, two dark irises with red pupils of radius 6.
    Output("convert -size 240x160 xc:'#d8a888' -fill '#283c32' -draw 'circle 80,70 80,82' -draw 'circle 160,70 160,82'"
           " -fill '#dc1e28' -draw 'circle 80,70 80,76' -draw 'circle 160,70 160,76' -type TrueColor BMP3:" +
           (folder / "face.bmp").string());
    const fs::path original = root_ / "original-face.bmp";
    fs::copy_file(folder / "face.bmp", original, fs::copy_options::overwrite_existing);
    const wxRect leftPupil(73, 63, 15, 15), rightPupil(153, 63, 15, 15);
    const fs::path log = root_ / "redeye.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, "face.bmp", "e e Return", "REDEYE", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    // The picture on the canvas, zoomed to fit: its left pupil the middle of the shot's red
    // pixels left of the middle of them all.
    wxImage before;
    std::vector<wxPoint> red;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
        before = shot;
        red.clear();
        for (int y = kCanvasArea.y; y < kCanvasArea.GetBottom(); ++y)
            for (int x = kCanvasArea.x; x < kCanvasArea.GetRight(); ++x)
                if (RedPixelsIn(shot, wxRect(x, y, 1, 1))) red.push_back({x, y});
        return red.size() > 200;
    })) << red.size() << "\n" << ReadFile(log);
    KeepForReader(before, "viewer-redeye-page.png");
    int minX = red.front().x, maxX = red.front().x;
    for (const wxPoint p : red) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    wxPoint eye(0, 0);
    int left = 0;
    for (const wxPoint p : red)
        if (p.x < (minX + maxX) / 2) eye += p, ++left;
    ASSERT_GT(left, 0);
    eye = wxPoint(eye.x / left, eye.y / left);
    const wxRect eyeOnScreen(eye - wxPoint(20, 20), wxSize(41, 41));
    ASSERT_GT(RedPixelsIn(before, eyeOnScreen), 100);
    ClickAt(viewer, eye);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return RedPixelsIn(shot, eyeOnScreen) == 0; }))
        << "the pupil darkens\n" << ReadFile(log);
    const wxImage marked = SettledShot(viewer);
    KeepForReader(marked, "viewer-redeye-clicked.png");
    ClickAt(viewer, kGroupApply);
    KeepForReader(SettledShot(viewer), "viewer-redeye-applied.png");
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const fs::path saved = folder / "mended.bmp";
    ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-redeye-question.png")) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return Read(saved).IsOk(); }, 10s, 200ms);
    const wxImage written = Read(saved), generated = Read(original);
    ASSERT_TRUE(written.IsOk());
    ASSERT_EQ(written.GetSize(), generated.GetSize());
    EXPECT_GT(RedPixelsIn(generated, leftPupil), 100);
    EXPECT_EQ(RedPixelsIn(written, leftPupil), 0);
    EXPECT_EQ(RedPixelsIn(written, rightPupil), RedPixelsIn(generated, rightPupil));
    // Outside a box round the left eye (its iris and a margin) no pixel changed, as ImageMagick
    // compares the two files with that box painted over in both.
    const std::string cover = " -fill black -draw 'rectangle 60,50 100,90' ";
    EXPECT_EQ(Output("convert '" + original.string() + "'" + cover + "'" + (root_ / "a.png").string() + "' && convert '" +
                     saved.string() + "'" + cover + "'" + (root_ / "b.png").string() + "' && compare -metric AE '" +
                     (root_ / "a.png").string() + "' '" + (root_ / "b.png").string() + "' null: 2>&1"),
              "0");
    EXPECT_GT(DifferingPixels(original, saved), 50);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Borders… shows the border group, whose second tab is the vignette page; OK
// there applies the vignette: the saved grey picture is darker at its corners than the generated
// one and as it was at its middle.
TEST_F(ViewerAdjustProgramTest, TheBordersGroupsSecondTabIsTheVignetteThatOKApplies) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#b0b0b0' -type TrueColor BMP3:" + (folder / "grey.bmp").string());
    const fs::path original = root_ / "original-grey.bmp";
    fs::copy_file(folder / "grey.bmp", original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / "vignette.log";
    pid_t pid = 0;
    // Borders… is the one before Add Text…, the last entry.
    std::string opened;
    const std::string viewer = StartWithGroupOpen(folder, "grey.bmp", "End Up Return", "BORDERS", log, pid, &opened);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    EXPECT_NE(opened.find("\"pages\":2"), std::string::npos) << opened;
    const wxImage border = SettledShot(viewer);
    ClickAt(viewer, kVignetteTab);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, border, kPagePanel) > 300; }))
        << "the vignette page\n" << ReadFile(log);
    const wxImage page = SettledShot(viewer);
    KeepForReader(page, "viewer-vignette-page.png");
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const fs::path saved = folder / "vignetted.bmp";
    ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-vignette-question.png")) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return Read(saved).IsOk(); }, 10s, 200ms);
    const wxImage written = Read(saved);
    ASSERT_TRUE(written.IsOk());
    const auto at = [&](int x, int y) {
        char text[40];
        std::snprintf(text, sizeof text, "p{%d,%d}", x, y);
        return Measured("'" + saved.string() + "'", std::string(text) + ".g") * 255;
    };
    EXPECT_NEAR(at(written.GetWidth() / 2, written.GetHeight() / 2), 0xb0, 3);
    for (const wxPoint corner : {wxPoint(2, 2), wxPoint(written.GetWidth() - 3, written.GetHeight() - 3)})
        EXPECT_LT(at(corner.x, corner.y), 0xb0 - 20) << corner.x << "," << corner.y;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace ViewerAdjustProgramTest_cpp
