// The edit mode's tools in the started program, driven through its windows as a user does: the
// clone brush of the repair page copies a patch and Edit › Undo and Redo take it away and back;
// the text bubble's layer is resized by a corner handle, applied and undone; a box dragged with
// the red-eye tool corrects the eye inside it. Each saved result is compared by ImageMagick with
// the picture the test made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ViewerEditProgramTesting.h"

namespace ViewerToolsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

bool Yellowish(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 180 && c[2] < 90; }
bool Reddish(const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 90 && c[2] < 90; }

std::array<int, 3> ShotPixel(const wxImage& shot, wxPoint at) {
    return {shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)};
}

// How many pixels of `area` of the shot are not the grey of the text test's picture.
int NotGrey(const wxImage& shot, const wxRect& area) {
    int count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            count += std::abs(shot.GetRed(x, y) - 128) + std::abs(shot.GetGreen(x, y) - 128) + std::abs(shot.GetBlue(x, y) - 128) > 24;
    return count;
}

// The box of the pixels of `colour` in `area` of the shot.
wxRect SpanOf(const wxImage& shot, const std::array<int, 3>& colour, const wxRect& area) {
    wxRect box;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (ShotPixel(shot, {x, y}) == colour) box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
    return box;
}

// The columns of `area` (over a white part of the picture) that a vertical grid line greys from
// top to bottom: a horizontal line crossing the area greys only one row of the others.
std::vector<int> GreyColumns(const wxImage& shot, const wxRect& area) {
    std::vector<int> columns;
    for (int x = area.x; x < area.GetRight(); ++x) {
        int grey = 0;
        for (int y = area.y; y < area.GetBottom(); ++y) {
            const std::array<int, 3> c = ShotPixel(shot, {x, y});
            grey += std::all_of(c.begin(), c.end(), [](int v) { return v > 96 && v < 160; });
        }
        if (grey * 10 >= area.height * 9) columns.push_back(x);
    }
    return columns;
}

std::string Geometry(int width, int height, int x, int y) {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

}  // namespace

using ViewerToolsProgramTest = ViewerEditProgramTest;

// Image › Adjust › Repair Brush…, its "Clone brush": a right click on a yellow square picks the
// source, a short stroke to its right copies the square there. Edit › Undo shows the picture as it
// was, Redo the copy again; OK and the save write it. In the saved file the copy's middle is the
// square's middle of the original, and nothing changed away from the stroke.
TEST_F(ViewerToolsProgramTest, TheCloneBrushCopiesAPatchThatEditUndoAndRedoTakeAwayAndBack) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A 240 x 160 blue gradient with a yellow square of 24 pixels around (52, 80).
    const fs::path picture = folder / "patch.png";
    const wxPoint source(52, 80), target(172, 80);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? ".png" : "-dark.png";
        Output("convert -size 160x240 gradient:'#5878a8-#98b8e0' -rotate 90 -fill '#f0d020' -draw 'rectangle 40,68 63,91' "
               "PNG24:" + picture.string());
        const fs::path original = root_ / "original-patch.png";
        fs::copy_file(picture, original, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(Yellowish(PixelOf(original, source.x, source.y)));
        ASSERT_FALSE(Yellowish(PixelOf(original, target.x, target.y)));
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("clone-brush" + suffix + ".log");
        events_.Mark();
        const pid_t pid = Start({"patch.png"}, log, folder);
        const std::string viewer = FindWindow(pid, "^patch\\.png - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"patch.png\""}).empty()) << events_.Since();

        ASSERT_FALSE(OpenAdjustMenu(viewer).empty()) << events_.Since();
        events_.Mark();
        Output("xdotool key p");
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"HEALING_BRUSH\""}).empty())
            << events_.Since() << ReadFile(log);
        const wxPoint onSource = kSmallPictureOrigin + source, onTarget = kSmallPictureOrigin + target;
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Yellowish(ShotPixel(shot, onSource)); }))
            << "the picture at 1:1 on the canvas";
        const wxImage heal = SettledShot(viewer);
        ClickAt(viewer, kCloneBrushChoice);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, heal, kPagePanel) > 20; }))
            << "the clone brush chosen";
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-clone-page" + suffix);

        ClickAt(viewer, onSource, 3);
        DragIn(viewer, onTarget, onTarget + wxPoint(6, 0), 3);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Yellowish(ShotPixel(shot, onTarget)); }))
            << "the square copied\n" << events_.Since() << ReadFile(log);
        const wxImage cloned = SettledShot(viewer);
        KeepForReader(cloned, "viewer-clone-stroke" + suffix);

        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "u")) << events_.Since();
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) == 0; }))
            << "Edit › Undo shows the picture as it was";
        KeepForReader(SettledShot(viewer), "viewer-clone-undone" + suffix);
        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "r")) << events_.Since();
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, cloned, kCanvasArea) == 0; }))
            << "Edit › Redo shows the copy again";

        ClickAt(viewer, kShortPageOK);
        const fs::path saved = root_ / "cloned.png";
        fs::remove(saved);
        ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
        testing_program::WaitUntil([&] { return PixelOf(saved, 0, 0)[0] >= 0; }, 10s, 200ms);
        // The copy's middle, 8 x 8 around the target, is the square's middle of the original.
        EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(8, 8, source.x - 4, source.y - 4),
                                    Geometry(8, 8, target.x - 4, target.y - 4), 3),
                  0);
        EXPECT_TRUE(Yellowish(PixelOf(saved, target.x, target.y)));
        // The stroke covers 6 pixels with a brush of 20 and feathering of 20: nothing beyond 40
        // pixels of its ends changed.
        EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(target.x - 40, 160, 0, 0)), 0) << "left of the stroke";
        EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(240 - (target.x + 46), 160, target.x + 46, 0)), 0)
            << "right of the stroke";
        EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(240, target.y - 40, 0, 0)), 0) << "above the stroke";
        EXPECT_GT(DifferingPixels(original, saved), 100) << "the copy is saved";
        KeepForReader(SettledShot(viewer), "viewer-clone-saved" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The Retouch tab's "Text Bubble" link on a grey picture, in the dark scheme: "Hello" in a speech
// balloon, whose layer's bottom-right handle dragged down and right makes it larger; OK applies
// it, Edit › Undo shows the picture without it and Redo with it; the saved copy differs from the
// picture in the grown part of the layer and nowhere outside the layer.
TEST_F(ViewerToolsProgramTest, TheTextLayerResizedByItsHandleIsAppliedAndUndone) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "grey.bmp";
    Output("convert -size 400x400 xc:'#808080' -type TrueColor BMP3:" + (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    StoreColorScheme(kAppKey, DWORD(2));
    const fs::path log = root_ / "text-resize.log";
    events_.Mark();
    const pid_t pid = Start({file}, log, folder);
    const std::string viewer = FindWindow(pid, "^grey\\.bmp - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"" + file + "\""}).empty()) << events_.Since();
    ASSERT_FALSE(OpenRetouchLink(viewer, kTextBubbleLink, "BUBBLETEXT").empty()) << events_.Since() << ReadFile(log);
    const std::string page = events_.WaitFor("text page");
    ASSERT_FALSE(page.empty()) << events_.Since() << ReadFile(log);
    // The inside of the grey picture on the canvas, at the zoom that fits it (the page's first
    // text shows over its middle).
    const wxRect pictureInside = SpanOf(SettledShot(viewer), {128, 128, 128}, kCanvasArea).Deflate(4);
    ASSERT_GT(pictureInside.width, 200);

    events_.Mark();
    ClickAt(viewer, wxPoint(EventNumber(page, "textX"), EventNumber(page, "textY")));
    Output("xdotool key ctrl+a type --delay 120 'Hello'");
    ASSERT_FALSE(events_.WaitFor("text layer", {"\"text\":\"Hello\""}).empty()) << events_.Since() << ReadFile(log);
    events_.Mark();
    ClickAt(viewer, wxPoint(EventNumber(page, "balloonX"), EventNumber(page, "balloonY")));
    const std::string balloon = events_.WaitFor("text layer", {"\"text\":\"Hello\"", "\"balloon\":1"});
    ASSERT_FALSE(balloon.empty()) << events_.Since() << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-text-resize-balloon-dark.png");

    // The frame's bottom-right handle sits on the layer's corner; the layer spans the picture's
    // width, so the handle is taken left and down: narrower and taller.
    events_.Mark();
    const wxPoint corner(EventNumber(balloon, "right") - 1, EventNumber(balloon, "bottom") - 1);
    DragIn(viewer, corner, corner + wxPoint(-60, 40), 5);
    // The layer taller and narrower (a quick drag's last moves may come merged into the release),
    // and once the window holds still, where the drag left it.
    const auto followed = [&](const std::string& line) {
        return EventNumber(line, "imageBottom") >= EventNumber(balloon, "imageBottom") + 20 &&
               EventNumber(line, "imageRight") <= EventNumber(balloon, "imageRight") - 30;
    };
    std::string resized;
    testing_program::WaitUntil([&] {
        for (const std::string& line : events_.LinesOf("text layer"))
            if (followed(line)) resized = line;
        return !resized.empty();
    }, 20s);
    SettledShot(viewer);
    if (!resized.empty()) resized = events_.LinesOf("text layer").back();
    ASSERT_TRUE(!resized.empty() && followed(resized)) << "the layer follows the handle" << events_.Since() << ReadFile(log);
    EXPECT_EQ(EventNumber(resized, "imageLeft"), EventNumber(balloon, "imageLeft")) << "the left edge stays";
    EXPECT_EQ(EventNumber(resized, "imageTop"), EventNumber(balloon, "imageTop")) << "the top edge stays";
    KeepForReader(SettledShot(viewer), "viewer-text-resized-dark.png");

    events_.Mark();
    ASSERT_TRUE(ClickTheGroupsOK(viewer, wxPoint(14, kGroupPage.y), 30)) << events_.Since();
    ASSERT_TRUE(testing_program::WaitUntil([&] { return UndoOffered(viewer) == std::optional<bool>(true); }, 20s, 100ms))
        << events_.Since() << ReadFile(log);
    const wxImage applied = SettledShot(viewer);
    KeepForReader(applied, "viewer-text-resize-applied-dark.png");
    EXPECT_GT(NotGrey(applied, pictureInside), 500) << "the balloon on the picture";

    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "u")) << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return NotGrey(shot, pictureInside) == 0; }))
        << "Edit › Undo takes the balloon away: " << NotGrey(SettledShot(viewer), pictureInside) << " in "
        << pictureInside.x << "," << pictureInside.y << " " << pictureInside.width << "x" << pictureInside.height;
    KeepForReader(SettledShot(viewer), "viewer-text-resize-undone-dark.png");
    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "r")) << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, applied, kCanvasArea) == 0; }))
        << "Edit › Redo brings it back";

    ClickAt(viewer, kDoneButton);
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return DifferingPixels(original, saved) > 0; }, 10s, 200ms);
    const int left = EventNumber(resized, "imageLeft"), top = EventNumber(resized, "imageTop");
    const int right = EventNumber(resized, "imageRight"), bottom = EventNumber(resized, "imageBottom");
    const int oldBottom = EventNumber(balloon, "imageBottom");
    EXPECT_GT(DifferingPixelsIn(original, saved, Geometry(right - left, bottom - oldBottom, left, oldBottom)), 200)
        << "the balloon fills the grown part";
    // The rectangles of the picture around the layer: above, below, left and right of it.
    const std::string outside[] = {Geometry(400, top, 0, 0), Geometry(400, 400 - bottom, 0, bottom),
                                   Geometry(left, 400, 0, 0), Geometry(400 - right, 400, right, 0)};
    for (const std::string& crop : outside) {
        if (crop.front() == '0' || crop.find("x0+") != std::string::npos) continue;  // the layer reaches that edge
        EXPECT_EQ(DifferingPixelsIn(original, saved, crop), 0) << crop;
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Red-eye… on a portrait with two red pupils, in the dark scheme: a box dragged
// around the right eye corrects it on release; Edit › Undo makes it red again and Redo dark; OK
// and the save write it. In the saved file the right pupil is dark, the left one still red, and
// nothing changed outside the box.
TEST_F(ViewerToolsProgramTest, ARedEyeBoxDraggedAroundAnEyeCorrectsItAndUndoes) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const fs::path picture = folder / "eyes.png";
    Output("convert -size 240x160 xc:'#d8a888' -fill '#283c32' -draw 'circle 80,70 80,82' -draw 'circle 160,70 160,82'"
           " -fill '#dc1e28' -draw 'circle 80,70 80,76' -draw 'circle 160,70 160,76' PNG24:" + picture.string());
    const fs::path original = root_ / "original-eyes.png";
    fs::copy_file(picture, original, fs::copy_options::overwrite_existing);
    const wxPoint leftEye(80, 70), rightEye(160, 70);
    ASSERT_TRUE(Reddish(PixelOf(original, rightEye.x, rightEye.y)));
    StoreColorScheme(kAppKey, DWORD(2));
    const fs::path log = root_ / "redeye-box.log";
    events_.Mark();
    const pid_t pid = Start({"eyes.png"}, log, folder);
    const std::string viewer = FindWindow(pid, "^eyes\\.png - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"eyes.png\""}).empty()) << events_.Since();
    ASSERT_TRUE(OpenRedEyeTool(viewer)) << events_.Since() << ReadFile(log);
    const wxPoint onRight = kSmallPictureOrigin + rightEye, onLeft = kSmallPictureOrigin + leftEye;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Reddish(ShotPixel(shot, onRight)); }))
        << "the picture at 1:1 on the canvas";
    const wxImage before = SettledShot(viewer);
    KeepForReader(before, "redeye-box-before-dark.png");

    // The box from 16 pixels above and left of the pupil's middle to 16 below and right.
    const wxPoint boxFrom = onRight - wxPoint(16, 16), boxTo = onRight + wxPoint(16, 16);
    DragIn(viewer, boxFrom, boxTo, 6);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return !Reddish(ShotPixel(shot, onRight)); }))
        << "the pupil in the box darkens\n" << events_.Since() << ReadFile(log);
    const wxImage corrected = SettledShot(viewer);
    KeepForReader(corrected, "redeye-box-corrected-dark.png");
    EXPECT_TRUE(Reddish(ShotPixel(corrected, onLeft))) << "the other eye stays red";

    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "u")) << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Reddish(ShotPixel(shot, onRight)); }))
        << "Edit › Undo: red again\n" << events_.Since();
    KeepForReader(SettledShot(viewer), "redeye-box-undone-dark.png");
    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "r")) << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return !Reddish(ShotPixel(shot, onRight)); }))
        << "Edit › Redo: dark again\n" << events_.Since();

    ClickAt(viewer, kShortPageOK);
    const fs::path saved = root_ / "corrected.png";
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return PixelOf(saved, 0, 0)[0] >= 0; }, 10s, 200ms);
    const std::array<int, 3> pupil = PixelOf(saved, rightEye.x, rightEye.y);
    EXPECT_FALSE(Reddish(pupil)) << pupil[0] << " " << pupil[1] << " " << pupil[2];
    EXPECT_LT(pupil[0], 140) << "the right pupil is dark";
    EXPECT_TRUE(Reddish(PixelOf(saved, leftEye.x, leftEye.y))) << "the left pupil is still red";
    EXPECT_GT(DifferingPixelsIn(original, saved, Geometry(32, 32, rightEye.x - 16, rightEye.y - 16)), 40);
    EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(rightEye.x - 16, 160, 0, 0)), 0) << "left of the box";
    EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(240 - (rightEye.x + 16), 160, rightEye.x + 16, 0)), 0)
        << "right of the box";
    EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(240, rightEye.y - 16, 0, 0)), 0) << "above the box";
    EXPECT_EQ(DifferingPixelsIn(original, saved, Geometry(240, 160 - (rightEye.y + 16), 0, rightEye.y + 16)), 0)
        << "below the box";
    KeepForReader(SettledShot(viewer), "redeye-box-saved-dark.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Rotate… on a picture whose black bar climbs 40 pixels over 200, in the light
// scheme: the page shows its ticked alignment grid over the picture; its
// "Horizontal" straighten button, then a line drawn along the bar on the canvas, turn the preview
// so that the bar lies level; OK and the save write it. In the saved file, as ImageMagick finds
// the bar's dark rows, the bar's middle is at the same height at both quarters of the width.
TEST_F(ViewerToolsProgramTest, ALineDrawnAlongATiltedBarStraightensThePicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const fs::path picture = folder / "tilted.png";
    const wxPoint from(20, 100), to(220, 60);
    Output("convert -size 240x160 xc:white -stroke black -strokewidth 9 -draw 'line " + std::to_string(from.x) + "," +
           std::to_string(from.y) + " " + std::to_string(to.x) + "," + std::to_string(to.y) + "' PNG24:" + picture.string());
    StoreColorScheme(kAppKey, DWORD(0));
    const fs::path log = root_ / "straighten.log";
    events_.Mark();
    const pid_t pid = Start({"tilted.png"}, log, folder);
    const std::string viewer = FindWindow(pid, "^tilted\\.png - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"tilted.png\""}).empty()) << events_.Since();
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "o Return", "ROTATE").empty()) << events_.Since() << ReadFile(log);
    // The page opens with its alignment grid ticked: the lines lie over the picture before
    // anything is turned, every 50 pixels (painted after the page, which a busy machine shows
    // settled before them).
    const wxRect overPicture(kSmallPictureOrigin + wxPoint(0, 5), wxSize(240, 35));
    std::vector<int> lines;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (lines = GreyColumns(shot, overPicture)).size() >= 4; }))
        << "the grid over the unturned picture";
    const wxImage page = SettledShot(viewer);
    KeepForReader(page, "viewer-straighten-page.png");
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i] - lines[i - 1], 50) << "line " << i;
    ClickAt(viewer, kStraightenHorizontal);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 20; }))
        << "the button held down";
    const wxImage armed = SettledShot(viewer);
    KeepForReader(armed, "viewer-straighten-armed.png");
    DragIn(viewer, kSmallPictureOrigin + from + wxPoint(10, -2), kSmallPictureOrigin + to - wxPoint(10, -2), 8);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, armed, kCanvasArea) > 1000; }))
        << "the preview turns\n" << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-straightened.png");
    ClickAt(viewer, kShortPageOK);
    const fs::path saved = root_ / "straightened.png";
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return PixelOf(saved, 0, 0)[0] >= 0; }, 10s, 200ms);
    const std::string size = Output("identify -format '%w %h' '" + saved.string() + "'");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &width, &height), 2) << size;
    // The middle of the dark rows of one column, from ImageMagick's trim box of its dark pixels.
    const auto barMiddle = [&](int x) {
        const std::string box = Output("convert '" + saved.string() + "' -crop 1x" + std::to_string(height) + "+" +
                                       std::to_string(x) + "+0 +repage -colorspace Gray -threshold 50% -format '%@' info:");
        int w = 0, h = 0, left = 0, top = 0;
        return std::sscanf(box.c_str(), "%dx%d+%d+%d", &w, &h, &left, &top) == 4 ? top + h / 2.0 : -1.0;
    };
    const double leftMiddle = barMiddle(width / 4), rightMiddle = barMiddle(width * 3 / 4);
    ASSERT_GT(leftMiddle, 0);
    ASSERT_GT(rightMiddle, 0);
    EXPECT_NEAR(leftMiddle, rightMiddle, 1.5) << "the bar lies level";
    KeepForReader(SettledShot(viewer), "viewer-straighten-saved.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The edit-mode page's Levels link on a grey ramp that stops at 200, in the light scheme: the page's white-point
// eyedropper (clicked twice: pending, then taking picks), then a click on the ramp's light end,
// makes that shade the white point and shows it in the readout: the preview and the saved picture
// are white there, and the saved shades are the generated ones stretched by 255 over the picked
// one.
TEST_F(ViewerToolsProgramTest, TheLevelsEyedropperMakesTheClickedShadeWhite) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const fs::path picture = folder / "ramp.png";
    Output("convert -size 160x240 gradient:'#c8c8c8-#282828' -rotate 90 PNG24:" + picture.string());
    const fs::path original = root_ / "original-ramp.png";
    fs::copy_file(picture, original, fs::copy_options::overwrite_existing);
    const wxPoint light(232, 80), dark(8, 80);
    ASSERT_NEAR(PixelOf(original, light.x, light.y)[0], 197, 4);
    StoreColorScheme(kAppKey, DWORD(0));
    const fs::path log = root_ / "levels-picker.log";
    events_.Mark();
    const pid_t pid = Start({"ramp.png"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.png - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"ramp.png\""}).empty()) << events_.Since();
    ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
    const wxImage page = OpenExposureLink(viewer, kLevelsLink);
    ASSERT_TRUE(page.IsOk()) << events_.Since() << ReadFile(log);
    KeepForReader(page, "viewer-levels-picker-page.png");
    // The first click makes the eyedropper pending (its button held down), the second takes picks.
    ClickAt(viewer, kLevelsWhitePicker);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 10; }))
        << "the eyedropper held down";
    SettledShot(viewer);
    ClickAt(viewer, kLevelsWhitePicker);
    const wxImage armed = SettledShot(viewer);
    KeepForReader(armed, "viewer-levels-picker-armed.png");
    const wxPoint onLight = kSmallPictureOrigin + light;
    ClickAt(viewer, onLight);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return ShotPixel(shot, onLight - wxPoint(4, 0))[0] > 245; }))
        << "the light end turns white\n" << ReadFile(log);
    const wxImage picked = SettledShot(viewer);
    KeepForReader(picked, "viewer-levels-picked.png");
    EXPECT_GT(DifferingIn(picked, page, kLevelsReadout), 10) << "the readout shows the picked colour";
    ClickAt(viewer, kShortPageOK);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
        << "the links again after OK\n" << ReadFile(log);
    ClickAt(viewer, kDoneButton);
    const fs::path saved = root_ / "levelled.png";
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    testing_program::WaitUntil([&] { return PixelOf(saved, 0, 0)[0] >= 0; }, 10s, 200ms);
    EXPECT_GE(PixelOf(saved, light.x, light.y)[0], 250) << "the picked shade is white";
    // The picked shade becomes 255, black stays 0: every shade is stretched by 255 / picked.
    const double shade = PixelOf(original, light.x, light.y)[0];
    for (const int x : {dark.x, 60, 120, 180}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(PixelOf(saved, x, 80)[0], std::min(255.0, PixelOf(original, x, 80)[0] * 255 / shade), 3);
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Edit Image, then View › Zoom In four times (4/1) on a picture larger than the canvas at
// that zoom: turns of the wheel over the picture scroll the edit view down (the toolkit's own
// scrolling: the view has no wheel behaviour of its own) and as many back up again, the red square
// in the picture's middle moving up on the screen and back, keeping its zoomed size.
TEST_F(ViewerToolsProgramTest, TheWheelScrollsTheZoomedEditView) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#3050a0' -fill '#e02020' -draw 'rectangle 110,70 129,89' PNG24:" +
           (folder / "square.png").string());
    const fs::path log = root_ / "wheel.log";
    events_.Mark();
    const pid_t pid = Start({"square.png"}, log, folder);
    const std::string viewer = FindWindow(pid, "^square\\.png - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"square.png\""}).empty()) << events_.Since();
    ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
    // The red square on the canvas: the box of its reddish pixels.
    const auto square = [&](const wxImage& shot) {
        wxRect box;
        for (int y = kCanvasArea.y; y < kCanvasArea.GetBottom(); ++y)
            for (int x = kCanvasArea.x; x < kCanvasArea.GetRight(); ++x)
                if (Reddish(ShotPixel(shot, {x, y}))) box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        return box;
    };
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return square(shot).width == 20; })) << "1:1";
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ChooseByTitle(viewer, kEditModeViewTitle, "View", "i")) << events_.Since();
    wxRect zoomed;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return zoomed = square(shot), zoomed.width == 80; }))
        << "4/1: " << zoomed.width << "\n" << ReadFile(log);
    const wxImage before = SettledShot(viewer);
    zoomed = square(before);
    KeepForReader(before, "edit-view-wheel-zoomed.png");

    const std::string over = "xdotool mousemove --window " + viewer + " " + std::to_string(kCanvasArea.x + 100) + " " +
                             std::to_string(kCanvasArea.y + 100);
    Output(over + " click --repeat 3 --delay 80 5");
    wxRect down;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return down = square(shot), down.y <= zoomed.y - 3; }))
        << "the view scrolls down: the square moves up\n" << down.y << " from " << zoomed.y << ReadFile(log);
    down = square(SettledShot(viewer));
    KeepForReader(SettledShot(viewer), "edit-view-wheel-down.png");
    EXPECT_EQ(down.x, zoomed.x) << "no sideways scroll";
    EXPECT_EQ(down.GetSize(), zoomed.GetSize()) << "the zoom stays";
    Output(over + " click --repeat 3 --delay 80 4");
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return square(shot) == zoomed; }))
        << "as many turns up bring it back\n" << ReadFile(log);
    KeepForReader(SettledShot(viewer), "edit-view-wheel-up.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The Retouch tab's "Selections": the magic wand picks a red rectangle on a blue picture, the
// selection is saved as "sky" (ImageMagick reads an 8-bit grey mask with the rectangle's pixels
// white), held "Show Mask" shows it, Clear empties it; after the group was closed and opened
// again, "sky" chosen in the list is the selection again: saved once more, it is the same file.
// A lasso then replaces it, Swap brings it back and Invert turns it inside out.
TEST_F(ViewerToolsProgramTest, TheWandsSelectionIsSavedAndComesBackAfterTheGroupIsOpenedAgain) {
    const fs::path folder = MakeTestPicture("wand.png", "-size 240x160 xc:'#3060a0' -fill '#e02020' -draw 'rectangle 40,40 99,89' PNG24:");
    const fs::path saved = root_ / "data" / "Vyk Systems" / "Saved Selections";
    const wxPoint inside = kSmallPictureOrigin + wxPoint(70, 65), outside = kSmallPictureOrigin + wxPoint(150, 120);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? ".png" : "-dark.png";
        fs::remove_all(saved);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("wand" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, "wand.png", log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        // The page's controls: where the test event log says they are.
        const auto at = [](const std::string& controls, const std::string& name) {
            return wxPoint(EventNumber(controls, name + "X"), EventNumber(controls, name + "Y"));
        };
        // `name` typed into the name dialog of the page's save button: true once the file is there.
        const auto saveAs = [&](const std::string& controls, const std::string& name) {
            ClickAt(viewer, at(controls, "save"));
            const std::string dialog = FindWindow(pid, "^Save Selection$");
            if (dialog.empty()) return false;
            Output("xdotool windowfocus --sync " + dialog + " type --delay 50 " + name);
            Output("xdotool windowfocus --sync " + dialog + " key Return");
            return testing_program::WaitUntil([&] { return fs::exists(saved / (name + ".bmp")); }, 10s, 100ms);
        };
        const auto whitePixels = [&](const std::string& name) {
            return std::atol(Output("convert '" + (saved / (name + ".bmp")).string() + "' -format '%[fx:int(mean*w*h+0.5)]' info:").c_str());
        };

        std::string controls;
        if (!OpenRetouchLink(viewer, kSelectionsLink, "SELECTIONS").empty()) controls = events_.WaitFor("selection page controls");
        ASSERT_FALSE(controls.empty()) << events_.Since() << ReadFile(log);
        events_.Mark();
        ClickAt(viewer, at(controls, "wand"));
        ASSERT_FALSE(events_.WaitFor("edit tool", {"\"tool\":1"}).empty()) << "the wand chosen\n" << events_.Since();
        events_.Mark();
        ClickAt(viewer, inside);
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"selected\":3000"}).empty())
            << "the wand takes the red rectangle, 60 x 50\n" << events_.Since() << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-wand-selection" + suffix);

        ASSERT_TRUE(saveAs(controls, "sky")) << events_.Since() << ReadFile(log);
        const fs::path sky = saved / "sky.bmp";
        EXPECT_EQ(Output("identify -format '%w %h %r %z' '" + sky.string() + "'"), "240 160 PseudoClass Gray  8");
        EXPECT_EQ(whitePixels("sky"), 3000);
        EXPECT_EQ(PixelOf(sky, 70, 65)[0], 255);
        EXPECT_EQ(PixelOf(sky, 150, 120)[0], 0);

        // Held, the button shows the mask in the picture's place: white inside, black outside.
        const wxPoint show = at(controls, "showMask");
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(show.x) + " " + std::to_string(show.y) +
               " sleep 0.2 mousedown 1");
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            return ShotPixel(shot, inside) == std::array<int, 3>{255, 255, 255} && ShotPixel(shot, outside) == std::array<int, 3>{0, 0, 0};
        })) << "the mask shown";
        KeepForReader(SettledShot(viewer), "viewer-selection-mask-held" + suffix);
        Output("xdotool mouseup 1");
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Reddish(ShotPixel(shot, inside)); })) << "the picture again";

        ClickAt(viewer, at(controls, "clear"));
        ASSERT_TRUE(saveAs(controls, "cleared")) << events_.Since();
        EXPECT_EQ(whitePixels("cleared"), 0);

        // The group closed with OK and opened again: "sky" from the list is the selection again.
        const wxImage page = SettledShot(viewer);
        events_.Mark();
        ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            << "the edit-mode page again";
        const wxImage editPage = SettledShot(viewer);
        ClickAt(viewer, kRetouchTab);
        WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; });
        SettledShot(viewer);
        events_.Mark();
        ClickAt(viewer, kSelectionsLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"SELECTIONS\""}).empty()) << events_.Since();
        controls = events_.WaitFor("selection page controls");
        ASSERT_FALSE(controls.empty()) << events_.Since() << ReadFile(log);
        ClickAt(viewer, at(controls, "list"));
        SettledShot(viewer);
        KeepForReader(SettledShot(viewer), "viewer-selection-list" + suffix);
        // The list's second entry ("cleared" sorts before "sky"), in the list dropped under it.
        const wxPoint list = at(controls, "list");
        ClickAt(viewer, list + wxPoint(0, 12 + 17 + 8));
        ASSERT_TRUE(saveAs(controls, "again")) << events_.Since();
        EXPECT_EQ(DifferingPixels(sky, saved / "again.bmp"), 0) << "the selection loaded is the one saved";
        KeepForReader(SettledShot(viewer), "viewer-selection-loaded" + suffix);

        // A lasso around part of the blue replaces it; Swap brings "sky" back, Invert turns it
        // inside out.
        events_.Mark();
        ClickAt(viewer, at(controls, "lasso"));
        ASSERT_FALSE(events_.WaitFor("edit tool", {"\"tool\":4"}).empty()) << "the lasso chosen\n" << events_.Since();
        std::string lasso = "xdotool";
        const auto to = [&](wxPoint p) {
            p += kSmallPictureOrigin;
            return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " sleep 0.1";
        };
        lasso += to({150, 100}) + " mousedown 1";
        for (wxPoint p : {wxPoint(160, 100), wxPoint(190, 100), wxPoint(220, 100), wxPoint(220, 125), wxPoint(220, 150),
                          wxPoint(185, 150), wxPoint(150, 150), wxPoint(150, 125), wxPoint(150, 102)})
            lasso += to(p);
        lasso += " mouseup 1";
        events_.Mark();
        Output(lasso);
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"empty\":false"}).empty()) << "the lasso's selection\n" << events_.Since();
        KeepForReader(SettledShot(viewer), "viewer-lasso-selection" + suffix);
        ASSERT_TRUE(saveAs(controls, "lasso")) << events_.Since();
        EXPECT_GT(whitePixels("lasso"), 2000);
        EXPECT_EQ(PixelOf(saved / "lasso.bmp", 185, 125)[0], 255);
        EXPECT_EQ(PixelOf(saved / "lasso.bmp", 70, 65)[0], 0);
        ClickAt(viewer, at(controls, "swap"));
        ASSERT_TRUE(saveAs(controls, "swapped")) << events_.Since();
        EXPECT_EQ(DifferingPixels(sky, saved / "swapped.bmp"), 0) << "Swap brings back the selection the lasso replaced";
        ClickAt(viewer, at(controls, "invert"));
        ASSERT_TRUE(saveAs(controls, "inverted")) << events_.Since();
        EXPECT_EQ(whitePixels("inverted"), 240 * 160 - 3000);
        KeepForReader(SettledShot(viewer), "viewer-selection-inverted" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
}  // namespace ViewerToolsProgramTest_cpp
