// The viewer's edits of the shown picture in the started program: the Image menu's greyscale and
// automatic levels change the picture opened from the command line, and File › Save As writes the
// result through the save dialog; djpeg reads the written file back. The edit canvas zooms and a
// drag pans it; the edit-mode page's links ask for their groups and its Done button leaves, its
// "Select" toggle draws selections on the canvas; the repair brush heals spots; the edit manager
// undoes and redoes from the Edit menu; the effects browser opens the wind page, whose OK streaks
// the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DngWriter.h"
#include "Edit/FilterGroupPlan.h"
#include "ViewerEditProgramTesting.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

// The catalog's asset records as Debian's dbfread reads them: name and rating per line.
std::string CatalogRatings(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "for r in DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace'):\n"
                               "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip())\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() + "' 2>&1");
}

bool Near(const wxImage& shot, int x, int y, const std::array<int, 3>& colour) {
    return std::abs(shot.GetRed(x, y) - colour[0]) <= 8 && std::abs(shot.GetGreen(x, y) - colour[1]) <= 8 &&
           std::abs(shot.GetBlue(x, y) - colour[2]) <= 8;
}

// The picture's extent through `centre` (inside the picture, whose middle is not `colour`): from
// there outwards past what is not `colour`, then to the last pixel that is, in each direction.
wxRect SpanAround(const wxImage& shot, wxPoint centre, const std::array<int, 3>& colour) {
    const auto reach = [&](int dx, int dy) {
        wxPoint at = centre;
        const auto inside = [&](wxPoint p) { return p.x >= 0 && p.y >= 0 && p.x < shot.GetWidth() && p.y < shot.GetHeight(); };
        while (inside(at) && !Near(shot, at.x, at.y, colour) && std::abs(at.x - centre.x) + std::abs(at.y - centre.y) < 200)
            at += wxPoint(dx, dy);
        while (inside(at + wxPoint(dx, dy)) && Near(shot, at.x + dx, at.y + dy, colour)) at += wxPoint(dx, dy);
        return at;
    };
    const wxPoint left = reach(-1, 0), right = reach(1, 0), top = reach(0, -1), bottom = reach(0, 1);
    return wxRect(wxPoint(left.x, top.y), wxPoint(right.x, bottom.y));
}

// The box of the shot's 1-pixel checkerboard: pixels black or white whose right and lower
// neighbours are the other one, as only a picture shown at exactly 1:1 leaves them.
wxRect CheckerBox(const wxImage& shot) {
    const auto level = [&](int x, int y) {
        const int sum = shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y);
        return sum < 30 ? 0 : sum > 735 ? 1 : -1;
    };
    int left = shot.GetWidth(), top = shot.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y + 1 < shot.GetHeight(); ++y)
        for (int x = 0; x + 1 < shot.GetWidth(); ++x) {
            const int here = level(x, y);
            if (here < 0 || level(x + 1, y) != 1 - here || level(x, y + 1) != 1 - here) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The banded picture of the panning test: 8 columns of 30 pixels whose red is 16 + 32 i, 6 rows of
// 27 pixels whose green is 20 + 40 j, blue 128 throughout.
constexpr int kBandWidth = 30, kBandHeight = 27;

// The band a channel value names (its step from `first`), or -1 for a colour of no band.
int BandOf(int value, int first, int step, int bands) {
    const int band = (value - first + step / 2) / step;
    return value >= first - step / 2 && band < bands && std::abs(value - (first + band * step)) <= 10 ? band : -1;
}

// Where the banded picture's top-left corner lies on the shot at a whole `zoom`: every change from
// one band to the next along the row and the column through `at` puts the band's first picture
// pixel at that window pixel. Nothing unless at least two edges show on each line and all agree.
std::optional<wxPoint> BandOrigin(const wxImage& shot, wxPoint at, int zoom) {
    const auto band = [&](int x, int y, bool across) {
        if (std::abs(shot.GetBlue(x, y) - 128) > 10) return -1;
        const int column = BandOf(shot.GetRed(x, y), 16, 32, 8), row = BandOf(shot.GetGreen(x, y), 20, 40, 6);
        return column < 0 || row < 0 ? -1 : across ? column : row;
    };
    const auto origin = [&](bool across) -> std::optional<int> {
        std::vector<int> seen;
        const int length = across ? shot.GetWidth() : shot.GetHeight(), size = across ? kBandWidth : kBandHeight;
        for (int i = 1; i < length; ++i) {
            const int before = across ? band(i - 1, at.y, true) : band(at.x, i - 1, false);
            const int after = across ? band(i, at.y, true) : band(at.x, i, false);
            if (before >= 0 && after == before + 1) seen.push_back(i - after * size * zoom);
        }
        if (seen.size() < 2 || std::count(seen.begin(), seen.end(), seen.front()) != std::ptrdiff_t(seen.size())) return {};
        return seen.front();
    };
    const std::optional<int> x = origin(true), y = origin(false);
    if (!x || !y) return {};
    return wxPoint(*x, *y);
}

// The dark spots of the spotted picture in `area` of the shot: how many pixels, and their box. The
// canvas around the picture is black too: only pixels between bluish ones on their row count.
struct Spots {
    int pixels = 0;
    wxRect box;
};
Spots DarkSpotsIn(const wxImage& shot, const wxRect& area) {
    const auto bluish = [&](int x, int y) { return shot.GetBlue(x, y) > 120 && shot.GetBlue(x, y) > shot.GetRed(x, y) + 30; };
    Spots spots;
    for (int y = std::max(area.y, 0); y < area.GetBottom() && y < shot.GetHeight(); ++y) {
        int first = -1, last = -1;
        for (int x = std::max(area.x, 0); x < area.GetRight() && x < shot.GetWidth(); ++x)
            if (bluish(x, y)) last = x, first = first < 0 ? x : first;
        for (int x = first + 1; first >= 0 && x < last; ++x)
            if (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 150) {
                ++spots.pixels;
                spots.box = spots.box.IsEmpty() ? wxRect(x, y, 1, 1) : spots.box.Union(wxRect(x, y, 1, 1));
            }
    }
    return spots;
}

}  // namespace

TEST_F(ViewerEditProgramTest, GreyscaleAutoLevelsAndSaveAsFromTheMenus) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A colour ramp from dark red to mid orange: greyscale drops its colour, the levels stretch it.
    Output("convert -size 240x160 gradient:'#401010'-'#c08040' -rotate 90 " + (folder / "ramp.jpg").string());
    const fs::path log = root_ / "viewer-edit.log";
    const pid_t pid = Start({"ramp.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"ramp.jpg\""}).empty()) << events_.Since();
    // Image › Greyscale, then Image › Auto Levels.
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "y")) << events_.Since();
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "v")) << events_.Since();
    const fs::path saved = folder / "levelled.jpg";
    SaveAs(pid, viewer, saved);
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(log);
    // djpeg decodes the written picture (once it is written to its end); it is grey, and its
    // levels reach from near black to near white.
    const std::string ppm = (root_ / "levelled.ppm").string();
    testing_program::WaitUntil(
        [&] { return Output("djpeg -pnm '" + saved.string() + "' > '" + ppm + "' 2>/dev/null && echo ok") == "ok\n"; }, 20s);
    ASSERT_EQ(Output("djpeg -pnm '" + saved.string() + "' > '" + ppm + "' && echo ok"), "ok\n");
    const std::string stats = Output("convert '" + ppm + "' -colorspace HSL -channel G -separate -format '%[fx:maxima] ' info: ; "
                                     "convert '" + ppm + "' -colorspace Gray -format '%[fx:minima] %[fx:maxima]' info:");
    double saturation = 1, darkest = 1, brightest = 0;
    ASSERT_EQ(std::sscanf(stats.c_str(), "%lf %lf %lf", &saturation, &darkest, &brightest), 3) << stats;
    EXPECT_LT(saturation, 0.08) << stats;
    EXPECT_LT(darkest, 0.05) << stats;
    EXPECT_GT(brightest, 0.95) << stats;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "160x240");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A picture saved under a new name from the viewer joins the catalog with the information of the
// one it came from: the rating given in the viewer is on both records that dbfread reads.
TEST_F(ViewerEditProgramTest, ASavedCopyCarriesTheCatalogInformationOfItsPicture) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 gradient:'#401010'-'#c08040' " + (folder / "ramp.jpg").string());
    const fs::path log = root_ / "viewer-save-catalog.log";
    const pid_t pid = Start({"ramp.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^ramp\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"ramp.jpg\""}).empty()) << events_.Since();
    // The key 4 rates the picture, Image › Greyscale edits it, File › Save As writes the copy.
    Output("xdotool windowfocus --sync " + viewer + " key 4");
    // The picture's record carries the rating.
    testing_program::WaitUntil(
        [&] {
            return CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default").find("ramp.jpg|4") != std::string::npos;
        },
        10s, 200ms);
    ASSERT_TRUE(events_.ChooseFromMenu(viewer, "alt+i", "Image", "y")) << events_.Since();
    const fs::path saved = folder / "grey.jpg";
    SaveAs(pid, viewer, saved);
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(log);
    // The copy's record carries the rating.
    testing_program::WaitUntil(
        [&] {
            return CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default").find("grey.jpg|4") != std::string::npos;
        },
        10s, 200ms);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string ratings = CatalogRatings(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(ratings.find("ramp.jpg|4"), std::string::npos) << ratings;
    EXPECT_NE(ratings.find("grey.jpg|4"), std::string::npos) << ratings;
}

// The mode bar's edit button in the viewer opened by a file argument: develop mode shows the
// editor's page beside the picture and its button ends it; Image › Edit Image runs edit mode,
// whose page greys the picture; leaving with the edit asks (Escape keeps edit mode), undo brings
// the red back and leaving then asks nothing; Escape in view mode hands the window to the browser.
TEST_F(ViewerEditProgramTest, TheModeBarsEditButtonAndTheEditPageRunInTheShownPicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#d02020' " + (folder / "red.jpg").string());
    const fs::path log = root_ / "viewer-modes.log";
    const pid_t pid = Start({"red.jpg"}, log, folder);
    const std::string viewer = FindWindow(pid, "^red\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"red.jpg\""}).empty()) << events_.Since();

    // The picture's middle between the view-mode panes, its middle right of the edit panel, and a
    // point of the image window's margin where the edit panel docks.
    const auto pixel = [&](int x, int y) {
        const wxImage shot = Shot(viewer);
        return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
    };
    const int viewX = 460, viewY = 178, editX = 664, editY = 350, panelX = 240, panelY = 300;
    const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
    const auto grey = [](const std::array<int, 3>& c) { return std::abs(c[0] - c[1]) < 10 && std::abs(c[1] - c[2]) < 10; };
    const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    };
    const auto click = [&](int x, int y) { Output("xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) + " click 1"); };
    const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 10s, 100ms); };
    ASSERT_TRUE(until([&] { return red(pixel(viewX, viewY)); })) << ReadFile(log);
    const std::array<int, 3> background = pixel(panelX, panelY);

    // The mode bar's edit button: develop mode for a picture with no kept original.
    click(kModeButtonX[2], kModeButtonY);
    ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    EXPECT_TRUE(until([&] { return red(pixel(editX, editY)); }));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Shot(viewer).SaveFile(std::string(dir) + "/viewer-develop-page.png", wxBITMAP_TYPE_PNG);
    click(kDoneButton.x, kDoneButton.y);  // the page's Done
    ASSERT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);

    // Image › Edit Image (the menu's title clicked: the keys' focus left with the page), then
    // edit mode's Image › Greyscale.
    events_.Mark();
    click(115, 15);
    ASSERT_FALSE(WaitForEvent("menu opened", {"\"title\":\"Image\""}).empty()) << events_.Since();
    Output("xdotool key e");
    ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeImageTitle, "Image", "y")) << events_.Since();
    ASSERT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Shot(viewer).SaveFile(std::string(dir) + "/viewer-edit-page.png", wxBITMAP_TYPE_PNG);

    // The page's Done asks about the edit; Escape is Cancel and keeps edit mode and the edit.
    click(kDoneButton.x, kDoneButton.y);
    const std::string query = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(query.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + query + " key Escape");
    ASSERT_TRUE(until([&] { return Output("xwininfo -id " + query + " 2>&1").find("IsViewable") == std::string::npos; }));
    EXPECT_TRUE(grey(pixel(editX, editY)));
    EXPECT_TRUE(differs(pixel(panelX, panelY), background));
    // The page's undo, then its Done leaves without a question: the red picture alone again.
    click(kUndoButton.x, kUndoButton.y);
    ASSERT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
    click(kDoneButton.x, kDoneButton.y);
    ASSERT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);
    EXPECT_TRUE(red(pixel(viewX, viewY)));

    // Escape in view mode (the picture clicked first: it takes the keys back from the page): the
    // browser frame shows and the viewer is no longer mapped.
    // The click reaches the viewer before the key.
    click(viewX, viewY);
    Output("xdotool windowfocus --sync " + viewer + " key Escape");
    ASSERT_TRUE(until([&] { return Output("xwininfo -id " + viewer + " 2>&1").find("IsViewable") == std::string::npos; }))
        << ReadFile(log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    EXPECT_NE(Output("xwininfo -id " + browser).find("IsViewable"), std::string::npos);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The edit-mode page in the program: Image › Edit Image shows its tool tabs beside the picture; a
// link opens its group in the edit panel, where the group has the keys, and Escape cancels it;
// with the group open the mode bar's View button asks about it and Discard returns to view mode;
// the page's Done button returns too; in the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheEditModePagesLinkOpensItsGroupAndDoneLeaves) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // Small enough for view mode to show it whole at 1:1: edit mode starts from that decode and
    // decodes nothing again while the test clicks the page.
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        const fs::path log = root_ / ("edit-mode-page" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOnRedPicture(folder, scheme, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        const auto pixel = [&](int x, int y) {
            const wxImage shot = Shot(viewer);
            return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
        };
        const int panelX = 240, panelY = 300;
        const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
        };
        const auto click = [&](wxPoint at) {
            Output("xdotool mousemove --window " + viewer + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
        };
        const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 10s, 100ms); };
        const std::array<int, 3> background = pixel(panelX, panelY);

        // Image › Edit Image: the page shows in the edit panel.
        events_.Mark();
        click({115, 15});
        ASSERT_FALSE(events_.WaitFor("menu opened", {"\"title\":\"Image\""}).empty()) << events_.Since();
        Output("xdotool key e");
        ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
        SettledShot(viewer);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            Shot(viewer).SaveFile(std::string(dir) + "/viewer-edit-mode-page" + suffix + ".png", wxBITMAP_TYPE_PNG);

        // The Geometry tab, then its "Perspective" link: the perspective correction's group takes
        // the edit panel with its page.
        const wxImage adjust = SettledShot(viewer);
        click(kGeometryTab);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, adjust, kPagePanel) > 300; }))
            << "the Geometry tab";
        const wxImage geometry = SettledShot(viewer);
        events_.Mark();
        click(kPerspectiveLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"DISTORTCORRECT\""}).empty()) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, geometry, kPagePanel) > 300; }))
            << "the group in the panel";
        const wxImage group = SettledShot(viewer);
        KeepForReader(group, "viewer-edit-mode-group" + suffix + ".png");

        // Escape in the group, which has the keys: cancelled, the page is back as it was, still
        // in edit mode, with nothing to undo.
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, geometry, kPagePanel) < 100; }))
            << ReadFile(log);
        EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(false)) << events_.Since();

        // The group again; the mode bar's View button asks about it (an open group is an edit not
        // applied yet): Cancel (Escape) keeps edit mode and the group, Discard leaves for view mode.
        events_.Mark();
        click(kPerspectiveLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"DISTORTCORRECT\""}).empty()) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, group, kPagePanel) < 100; }));
        const auto leave = [&](const std::string& keys) {
            click(kViewModeButton);
            const std::string query = FindWindow(pid, "^Unsaved changes$");
            if (query.empty()) return false;
            KeepForReader(SettledShot(query), "viewer-edit-mode-group-query" + suffix + ".png");
            Output("xdotool windowfocus --sync " + query + " key " + keys);
            return until([&] { return Output("xwininfo -id " + query + " 2>&1").find("IsViewable") == std::string::npos; });
        };
        ASSERT_TRUE(leave("Escape")) << ReadFile(log);
        EXPECT_LT(DifferingIn(SettledShot(viewer), group, kPagePanel), 100) << "the group as it was";
        // The keys are the group's again: Escape cancels it; its link opens it once more.
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, geometry, kPagePanel) < 100; }))
            << "Escape after the question cancels the group";
        events_.Mark();
        click(kPerspectiveLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"DISTORTCORRECT\""}).empty()) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, group, kPagePanel) < 100; }));
        ASSERT_TRUE(leave("Tab Tab space")) << ReadFile(log);  // Save, Save as, Discard
        EXPECT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);

        // Image › Edit Image again: the page, whose Done button returns to view mode without a
        // question (nothing was changed).
        events_.Mark();
        click({115, 15});
        ASSERT_FALSE(events_.WaitFor("menu opened", {"\"title\":\"Image\""}).empty()) << events_.Since();
        Output("xdotool key e");
        ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background); })) << ReadFile(log);
        click(kDoneButton);
        ASSERT_TRUE(until([&] { return !differs(pixel(panelX, panelY), background); })) << ReadFile(log);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// A group opened by its link (the lens distortion's) shows its band of buttons in the edit panel:
// its page is taller than the panel of the program's first start, so the filter host shows its
// scroll bar and the wheel over the page brings the band up. Cancel leaves the group without a
// step, so does Escape; OK applies a changed choice, and the edit history has its step; in the
// light and the dark scheme.
TEST_F(ViewerEditProgramTest, AGroupsButtonsShowInTheEditPanelAndCancelEscapeAndOKLeaveIt) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // Small enough for view mode to show it whole at 1:1: edit mode starts from that decode and
    // decodes nothing again while the test clicks the page.
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "-light.png" : "-dark.png";
        const fs::path log = root_ / ("edit-group-" + std::to_string(scheme) + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOnRedPicture(folder, scheme, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        const auto click = [&](wxPoint at) {
            Output("xdotool mousemove --window " + viewer + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
        };

        ASSERT_TRUE(OpenTheGeometryTab(viewer)) << events_.Since() << ReadFile(log);
        const wxImage page = SettledShot(viewer);

        // The link opens the group; the wheel over its page scrolls the host to its end, where the
        // band with OK and Cancel shows below the page.
        const auto open = [&] {
            events_.Mark();
            click(kLensLink);
            if (events_.WaitFor("filter group opened", {"\"group\":\"DISTORTCORRECT\""}).empty()) return wxImage();
            if (!WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
                return wxImage();
            return SettledShot(viewer);
        };
        const auto scrollToTheBand = [&](const wxImage& opened) {
            Output("xdotool mousemove --window " + viewer + " " + std::to_string(kGroupPage.x) + " " +
                   std::to_string(kGroupPage.y) + " click --repeat 10 5");
            return WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, opened, kGroupBand) > 500; });
        };
        const auto pageIsBack = [&] {
            return WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) < 100; });
        };

        wxImage opened = open();
        ASSERT_TRUE(opened.IsOk()) << events_.Since() << ReadFile(log);
        KeepForReader(opened, "edit-group-opened" + suffix);
        ASSERT_TRUE(scrollToTheBand(opened)) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "edit-group-band" + suffix);
        // Cancel: the page again, and nothing to undo.
        click(kGroupCancel);
        EXPECT_TRUE(pageIsBack()) << ReadFile(log);
        EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(false)) << events_.Since();

        // Escape, the group having the keys: the page again, nothing to undo.
        opened = open();
        ASSERT_TRUE(opened.IsOk()) << events_.Since() << ReadFile(log);
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        EXPECT_TRUE(pageIsBack()) << ReadFile(log);
        EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(false)) << events_.Since();

        // OK after the distortion was set to barrel: the group applied, the page again with a
        // step to undo.
        opened = open();
        ASSERT_TRUE(opened.IsOk()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(scrollToTheBand(opened)) << ReadFile(log);
        const wxImage band = SettledShot(viewer);
        click(kLensBarrel);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, band, kPagePanel) > 20; }));
        click(kGroupOK);
        EXPECT_TRUE(pageIsBack()) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "edit-group-applied" + suffix);
        EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(true)) << events_.Since();
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The mode bar's edit button shows the picture on the edit canvas in the image window's place:
// View › Zoom Out and Zoom In step the canvas's levels (1/1, 2/3, 1/2 and back) about the same
// centre, Actual Size shows the picture's 1-pixel checkerboard as it is, and Done Editing brings
// back view mode's picture as it was; in the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheEditCanvasShowsThePictureAtItsZoomLevels) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // 240 x 162 of blue with a 48 x 48 checkerboard of single black and white pixels at its middle.
    // It fits view mode's window at 1:1, so the decode that the editor starts from is all of it.
    Output("convert -size 240x162 xc:'#3050c0' \\( -size 48x48 pattern:gray50 -threshold 50% \\) -gravity center "
           "-composite -type TrueColor " + (folder / "checker.png").string());
    ASSERT_TRUE(fs::exists(folder / "checker.png"));
    const std::array<int, 3> blue{0x30, 0x50, 0xc0};
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("viewer-canvas-" + std::to_string(scheme) + ".log");
        const pid_t pid = Start({"checker.png"}, log, folder);
        const std::string viewer = FindWindow(pid, "^checker\\.png - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        // View mode: the picture in the image window, and in the navigator pane beside it.
        const wxPoint navigator(768, 380);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Near(shot, navigator.x, navigator.y, blue); }))
            << ReadFile(log);
        const wxImage viewMode = SettledShot(viewer);

        // The edit button (develop mode for a picture with no kept original): view mode's panes
        // make room for the edit panel and the canvas, whose black margin is where the
        // navigator's was.
        Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(2) + " click 1");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Near(shot, 1000, 500, {0, 0, 0}); }))
            << ReadFile(log);
        KeepForReader(SettledShot(viewer), "edit-canvas-entered-scheme" + std::to_string(scheme) + ".png");

        const wxPoint view(96, 15);  // the View menu's title right of Develop's and Edit's
        // View › Actual Size: every picture pixel one screen pixel, the checkerboard as it is, at
        // the canvas's middle.
        ASSERT_TRUE(ChooseByTitle(viewer, view, "View", "s")) << events_.Since();
        wxRect checker;
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (checker = CheckerBox(shot)).GetSize() == wxSize(47, 47); }))
            << checker.width << "x" << checker.height << "\n" << ReadFile(log);
        const wxPoint centre(checker.x + 24, checker.y + 24);
        const wxImage actual = SettledShot(viewer);
        EXPECT_EQ(SpanAround(actual, centre, blue).GetSize(), wxSize(240, 162));
        KeepForReader(actual, "edit-canvas-1to1-scheme" + std::to_string(scheme) + ".png");

        // View › Zoom Out twice: 2/3, then 1/2; Zoom In: 2/3 again; Fit Picture: 1/1, the largest
        // level not above it. The middle stays where it was.
        struct Step {
            const char* key;  // the View menu's entry
            wxSize size;      // the picture's size on the canvas after it
        };
        for (const Step& step : {Step{"o", {160, 108}}, Step{"o", {120, 81}}, Step{"i", {160, 108}}, Step{"p", {240, 162}}}) {
            SCOPED_TRACE(step.key);
            ASSERT_TRUE(ChooseByTitle(viewer, view, "View", step.key)) << events_.Since();
            wxRect box;
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
                box = SpanAround(shot, centre, blue);
                return std::abs(box.width - step.size.x) <= 1 && std::abs(box.height - step.size.y) <= 1;
            })) << box.width << "x" << box.height;
            EXPECT_LE(std::abs(box.x + box.width / 2 - centre.x), 1) << box.x << " " << box.width;
            EXPECT_LE(std::abs(box.y + box.height / 2 - centre.y), 1) << box.y << " " << box.height;
            // Below 1:1 no checkerboard pixel is left as it is.
            if (step.size.x == 120) {
                const wxImage half = SettledShot(viewer);
                EXPECT_TRUE(CheckerBox(half).IsEmpty());
                KeepForReader(half, "edit-canvas-1to2-scheme" + std::to_string(scheme) + ".png");
            }
        }
        EXPECT_EQ(CheckerBox(SettledShot(viewer)).GetSize(), wxSize(47, 47));

        // Develop › Edit the Developed Picture, then Edit › Done Editing: the image window is back
        // with view mode's picture, as it was.
        ASSERT_TRUE(ChooseByTitle(viewer, {38, 15}, "Develop", "e")) << events_.Since();
        ASSERT_TRUE(ChooseByTitle(viewer, {25, 15}, "Edit", "d")) << events_.Since();
        // The image window between view mode's panes, as view mode showed it (the panes beside
        // it follow the pointer).
        const wxRect imageWindow(210, 38, 498, 278);
        const auto same = [&](const wxImage& shot) {
            if (shot.GetSize() != viewMode.GetSize()) return false;
            const wxImage now = shot.GetSubImage(imageWindow), before = viewMode.GetSubImage(imageWindow);
            return std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3, before.GetData());
        };
        EXPECT_TRUE(WaitForShot(viewer, same)) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "edit-canvas-left-scheme" + std::to_string(scheme) + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The edit page's "Select" toggle in the picture opened by a file argument: a drag on the canvas
// selects a rectangle, whose marching ants move from one phase to the next; Shift and a drag add a
// second rectangle, and a click without movement clears the selection. The page keeps each mask
// the canvas hands over and tells its bounds in the event log; in the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheEditPagesSelectToggleDrawsRectanglesWithMarchingAnts) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x162 xc:'#3050c0' PNG24:" + (folder / "blue.png").string());
    ASSERT_TRUE(fs::exists(folder / "blue.png"));
    const std::array<int, 3> blue{0x30, 0x50, 0xc0};
    // The ants along the top edge of an image rectangle of the picture shown at `box`: whether
    // pixel i is black (1), white (2) or neither (0).
    const auto dashes = [](const wxImage& shot, const wxRect& box, int left, int top, int right) {
        std::vector<int> seen;
        for (int x = box.x + left + 1; x < box.x + right - 1; ++x) {
            const int sum = shot.GetRed(x, box.y + top) + shot.GetGreen(x, box.y + top) + shot.GetBlue(x, box.y + top);
            seen.push_back(sum < 90 ? 1 : sum > 690 ? 2 : 0);
        }
        return seen;
    };
    const auto marching = [](const std::vector<int>& seen) {
        return std::count(seen.begin(), seen.end(), 1) >= 20 && std::count(seen.begin(), seen.end(), 2) >= 20;
    };
    // A selection of `selected` pixels whose top-left corner is (left, top).
    const auto selection = [](long long selected, int left, int top) {
        return std::vector<std::string>{"\"empty\":false", "\"selected\":" + std::to_string(selected),
                                        "\"left\":" + std::to_string(left), "\"top\":" + std::to_string(top)};
    };
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = "-scheme" + std::to_string(scheme) + ".png";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("viewer-select-" + std::to_string(scheme) + ".log");
        const pid_t pid = Start({"blue.png"}, log, folder);
        const std::string viewer = FindWindow(pid, "^blue\\.png - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        // View mode: the picture in the image window between the panes.
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Near(shot, 460, 178, blue); })) << ReadFile(log);
        const auto drag = [&](const std::string& keys, wxPoint from, wxPoint to) {
            const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
            Output("xdotool" + keys + at(from) + " sleep 0.1 mousedown 1 sleep 0.1" + at(wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2)) + " sleep 0.1" + at(to) +
                   " sleep 0.1 mouseup 1");
        };

        // The mode bar's edit button (develop mode for a picture with no kept original), then
        // Develop › Edit the Developed Picture: edit mode's page, whose last button is "Select".
        Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(2) + " click 1");
        // The develop source on the canvas, at its middle right of the edit panel.
        const wxPoint middle(664, 350);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            return Near(shot, 1000, 500, {0, 0, 0}) && Near(shot, middle.x, middle.y, blue);
        })) << ReadFile(log);
        const wxImage developing = SettledShot(viewer);
        ASSERT_TRUE(ChooseByTitle(viewer, {38, 15}, "Develop", "e")) << events_.Since();
        const wxPoint selectButton = kSelectToggle;
        const wxRect selectRow(20, selectButton.y - 8, 260, 16);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            int changed = 0;
            for (int y = selectRow.y; y < selectRow.GetBottom(); ++y)
                for (int x = selectRow.x; x < selectRow.GetRight(); ++x)
                    changed += std::abs(shot.GetRed(x, y) - developing.GetRed(x, y)) > 40;
            return changed > 30;
        })) << ReadFile(log);
        events_.Mark();
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(selectButton.x) + " " + std::to_string(selectButton.y) +
               " click 1");
        ASSERT_FALSE(events_.WaitFor("edit tool", {"\"tool\":3"}).empty()) << events_.Since();
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"empty\":true"}).empty()) << events_.Since();

        // The picture on the canvas at 1:1, one window pixel an image pixel.
        wxRect box;
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            return Near(shot, middle.x, middle.y, blue) && (box = SpanAround(shot, middle, blue)).GetSize() == wxSize(240, 162);
        })) << box.width << "x" << box.height;

        // A drag selects the image rectangle (40, 30)-(140, 100); its ants march.
        events_.Mark();
        drag("", box.GetPosition() + wxPoint(40, 30), box.GetPosition() + wxPoint(140, 100));
        ASSERT_FALSE(events_.WaitFor("selection changed", selection(100 * 70, 40, 30)).empty()) << events_.Since();
        wxImage first;
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return marching(dashes(first = shot, box, 40, 30, 140)); }));
        KeepForReader(first, "select-ants-first" + suffix);
        const std::vector<int> firstDashes = dashes(first, box, 40, 30, 140);
        // The next phase: the same edge, its dashes moved on.
        wxImage second;
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            const std::vector<int> now = dashes(second = shot, box, 40, 30, 140);
            return marching(now) && now != firstDashes;
        }));
        KeepForReader(second, "select-ants-second" + suffix);

        // Shift and a drag add (150, 110)-(220, 150): the selection holds both.
        events_.Mark();
        drag(" keydown shift", box.GetPosition() + wxPoint(150, 110), box.GetPosition() + wxPoint(220, 150));
        Output("xdotool keyup shift");
        ASSERT_FALSE(events_.WaitFor("selection changed", selection(100 * 70 + 70 * 40, 40, 30)).empty()) << events_.Since();
        wxImage both;
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            return marching(dashes(both = shot, box, 150, 110, 220)) && marching(dashes(shot, box, 40, 30, 140));
        }));
        KeepForReader(both, "select-ants-added" + suffix);

        // A click without movement clears: no ants are left.
        events_.Mark();
        const wxPoint click = box.GetPosition() + wxPoint(100, 60);
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(click.x) + " " + std::to_string(click.y) + " click 1");
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"empty\":true"}).empty()) << events_.Since();
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            const std::vector<int> top = dashes(shot, box, 40, 30, 140), added = dashes(shot, box, 150, 110, 220);
            return std::count(top.begin(), top.end(), 0) == int(top.size()) && std::count(added.begin(), added.end(), 0) == int(added.size());
        }));
        KeepForReader(SettledShot(viewer), "select-cleared" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// A drag on the edit canvas pans a picture larger than it: at 4/1 the banded picture's corner moves
// with the pointer by the drag's own distance, the pointer moved afterwards without the button
// moves nothing, and a drag past the picture's corner stops with its first band at the canvas's
// corner, where a further drag moves nothing; in develop mode and then in edit mode.
TEST_F(ViewerEditProgramTest, ADragOnTheEditCanvasPansAPictureLargerThanIt) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // 240 x 162, small enough for view mode's window at 1:1, so the editor starts from all of it.
    Output("convert -size 240x162 xc:'rgb(0,0,128)' -channel R -fx '(16+32*floor(i/30))/255' -channel G "
           "-fx '(20+40*floor(j/27))/255' +channel -type TrueColor PNG24:" + (folder / "bands.png").string());
    ASSERT_TRUE(fs::exists(folder / "bands.png"));
    const fs::path log = root_ / "viewer-canvas-pan.log";
    const pid_t pid = Start({"bands.png"}, log, folder);
    const std::string viewer = FindWindow(pid, "^bands\\.png - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"bands.png\""}).empty()) << events_.Since();
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    // Button 1 pressed at `from`, the pointer taken by `by` in four steps, and released. Each press
    // lands 12 px right of the last one: two presses at one point within the double-click time
    // reach the canvas as a double-click, which starts no pan.
    int presses = 0;
    const auto drag = [&](wxPoint from, wxPoint by) {
        from.x += 12 * presses++;
        std::string moves;
        for (int step = 1; step <= 4; ++step) moves += at(from + wxPoint(by.x * step / 4, by.y * step / 4));
        Output("xdotool" + at(from) + " mousedown 1" + moves + " mouseup 1");
    };

    // The edit button (develop mode for a picture with no kept original): the canvas, its black
    // margin reaching from the picture to the canvas's left and top edges.
    Output("xdotool" + at({kModeButtonX[2], kModeButtonY}) + " click 1");
    const wxPoint margin(450, 500);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return Near(shot, margin.x, margin.y, {0, 0, 0}); }))
        << ReadFile(log);
    const wxPoint corner = SpanAround(SettledShot(viewer), margin, {0, 0, 0}).GetPosition();
    const wxPoint view(96, 15);  // the View menu's title right of Develop's and Edit's

    // View › Actual Size: the picture at the canvas's middle, whose bands tell the zoom.
    ASSERT_TRUE(ChooseByTitle(viewer, view, "View", "s")) << events_.Since();
    std::optional<wxPoint> origin;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (origin = BandOrigin(shot, margin + wxPoint(150, -200), 1)).has_value(); }))
        << ReadFile(log);
    const wxPoint middle = *origin + wxPoint(120, 81);
    KeepForReader(SettledShot(viewer), "edit-canvas-pan-1to1.png");
    // Zoom In four times: 3/2, 2/1, 3/1, 4/1, where the picture (960 x 648) is larger than the
    // canvas both ways.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ChooseByTitle(viewer, view, "View", "i")) << events_.Since();
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (origin = BandOrigin(shot, middle, 4)).has_value(); }))
        << ReadFile(log);
    const wxImage zoomed = SettledShot(viewer);
    origin = BandOrigin(zoomed, middle, 4);
    ASSERT_TRUE(origin.has_value());
    KeepForReader(zoomed, "edit-canvas-pan-4to1.png");
    // The canvas reaches as far right of its middle as left of it, and as far down as up.
    EXPECT_LT(origin->x, corner.x);
    EXPECT_LT(origin->y, corner.y);
    EXPECT_GT(origin->x + 240 * 4, 2 * middle.x - corner.x);
    EXPECT_GT(origin->y + 162 * 4, 2 * middle.y - corner.y);

    // A drag up and to the left: the picture follows the pointer by its distance.
    const auto pans = [&](const std::string& mode, wxPoint by, wxPoint expected) {
        SCOPED_TRACE(mode);
        drag(middle, by);
        std::optional<wxPoint> now;
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (now = BandOrigin(shot, middle, 4)) == expected; }))
            << (now ? std::to_string(now->x) + "," + std::to_string(now->y) : std::string("no bands")) << " for "
            << expected.x << "," << expected.y << ReadFile(log);
    };
    const wxPoint expected = *origin + wxPoint(-96, -40);
    pans("develop", {-96, -40}, expected);
    KeepForReader(SettledShot(viewer), "edit-canvas-panned.png");
    // The pointer moved on with no button held moves nothing.
    Output("xdotool" + at(middle + wxPoint(-150, 40)) + at(middle + wxPoint(-180, 60)));
    EXPECT_EQ(BandOrigin(SettledShot(viewer), middle, 4), expected);
    // A drag far down and to the right stops with the picture's first band at the canvas's corner;
    // a further drag that way moves nothing.
    drag(middle, {400, 300});
    const auto firstBand = [&](const wxImage& shot) {
        return Near(shot, corner.x, corner.y, {16, 20, 128}) && Near(shot, corner.x + 100, corner.y + 100, {16, 20, 128});
    };
    EXPECT_TRUE(WaitForShot(viewer, firstBand)) << ReadFile(log);
    const wxImage atCorner = SettledShot(viewer);
    KeepForReader(atCorner, "edit-canvas-panned-corner.png");
    origin = BandOrigin(atCorner, middle, 4);
    ASSERT_TRUE(origin.has_value());
    EXPECT_EQ(origin->y, corner.y);
    drag(middle, {100, 80});
    EXPECT_EQ(BandOrigin(SettledShot(viewer), middle, 4), origin);

    // Develop › Edit the Developed Picture: edit mode on the same canvas; a drag pans there too.
    ASSERT_TRUE(ChooseByTitle(viewer, {38, 15}, "Develop", "e")) << events_.Since();
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return (origin = BandOrigin(shot, middle, 4)).has_value(); }))
        << ReadFile(log);
    origin = BandOrigin(SettledShot(viewer), middle, 4);
    ASSERT_TRUE(origin.has_value());
    pans("edit", {-120, -84}, *origin + wxPoint(-120, -84));
    KeepForReader(SettledShot(viewer), "edit-canvas-panned-edit-mode.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The mode bar's edit button over the program's edit manager, in the light and the dark scheme:
// develop mode, then Develop › Edit the Developed Picture and edit mode's Image › Greyscale greys the
// picture; Edit › Undo brings the red back and Edit › Redo the grey; Done Editing asks about the
// edit. On a RAW picture the edit button enters develop mode and Done Developing returns.
TEST_F(ViewerEditProgramTest, TheEditManagersUndoAndRedoComeFromTheEditMenu) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#d02020' " + (folder / "red.jpg").string());
    SyntheticDngDescription raw;
    raw.width = 320;
    raw.height = 240;
    ASSERT_TRUE(WriteBayerDng((folder / "scene.dng").string(), raw));
    const int editX = 664, editY = 350, panelX = 240, panelY = 300;
    const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
    const auto grey = [](const std::array<int, 3>& c) { return std::abs(c[0] - c[1]) < 10 && std::abs(c[1] - c[2]) < 10; };
    const auto differs = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40;
    };
    const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 10s, 100ms); };
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = "-scheme" + std::to_string(scheme) + ".png";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("viewer-manager-" + std::to_string(scheme) + ".log");
        const pid_t pid = Start({"red.jpg"}, log, folder);
        const std::string viewer = FindWindow(pid, "^red\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        const auto pixel = [&](int x, int y) {
            const wxImage shot = Shot(viewer);
            return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
        };
        const auto click = [&](int x, int y) {
            Output("xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        };
        ASSERT_TRUE(until([&] { return red(pixel(460, 178)); })) << ReadFile(log);
        const std::array<int, 3> background = pixel(panelX, panelY);

        // The edit button: develop mode (no kept original), the red source on the canvas; then
        // edit mode, whose Image › Greyscale greys the working picture.
        click(kModeButtonX[2], kModeButtonY);
        ASSERT_TRUE(until([&] { return differs(pixel(panelX, panelY), background) && red(pixel(editX, editY)); })) << ReadFile(log);
        const wxImage developing = SettledShot(viewer);
        KeepForReader(developing, "manager-develop" + suffix);
        ASSERT_TRUE(ChooseByTitle(viewer, {38, 15}, "Develop", "e")) << events_.Since();
        ASSERT_TRUE(WaitForEditPage(viewer, developing)) << ReadFile(log);
        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeImageTitle, "Image", "y")) << events_.Since();
        ASSERT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "manager-greyscale" + suffix);

        // Edit › Undo: the red again; Edit › Redo: the grey again.
        ASSERT_TRUE(ChooseByTitle(viewer, {20, 15}, "Edit", "u")) << events_.Since();
        ASSERT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "manager-undone" + suffix);
        ASSERT_TRUE(ChooseByTitle(viewer, {20, 15}, "Edit", "r")) << events_.Since();
        ASSERT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "manager-redone" + suffix);

        // Done Editing asks about the edit; Escape is Cancel and keeps edit mode and the grey.
        click(kDoneButton.x, kDoneButton.y);
        const std::string query = FindWindow(pid, "^Unsaved changes$");
        ASSERT_FALSE(query.empty()) << ReadFile(log);
        KeepForReader(Shot(query), "manager-save-query" + suffix);
        Output("xdotool windowfocus --sync " + query + " key Escape");
        ASSERT_TRUE(until([&] { return Output("xwininfo -id " + query + " 2>&1").find("IsViewable") == std::string::npos; }));
        EXPECT_TRUE(grey(pixel(editX, editY)));
        EXPECT_TRUE(differs(pixel(panelX, panelY), background));
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);

        // A RAW picture: the edit button's develop mode shows its source, Done Developing returns.
        const fs::path rawLog = root_ / ("viewer-manager-raw-" + std::to_string(scheme) + ".log");
        const pid_t rawPid = Start({"scene.dng"}, rawLog, folder);
        const std::string rawViewer = FindWindow(rawPid, "^scene\\.dng - Lumvue Pro$");
        ASSERT_FALSE(rawViewer.empty()) << ReadFile(rawLog);
        EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"scene.dng\""}).empty()) << events_.Since();
        const wxImage rawView = SettledShot(rawViewer);
        const std::array<int, 3> rawBackground{rawView.GetRed(panelX, panelY), rawView.GetGreen(panelX, panelY),
                                               rawView.GetBlue(panelX, panelY)};
        const auto rawPixel = [&](int x, int y) {
            const wxImage shot = Shot(rawViewer);
            return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
        };
        Output("xdotool mousemove --window " + rawViewer + " " + ModeButtonAt(2) + " click 1");
        ASSERT_TRUE(until([&] { return differs(rawPixel(panelX, panelY), rawBackground); })) << ReadFile(rawLog);
        // The scene's left half is red: the source on the canvas left of its middle.
        ASSERT_TRUE(until([&] { return rawPixel(editX - 40, editY)[0] > rawPixel(editX - 40, editY)[2] + 40; })) << ReadFile(rawLog);
        KeepForReader(SettledShot(rawViewer), "manager-raw-develop" + suffix);
        Output("xdotool mousemove --window " + rawViewer + " " + std::to_string(kDoneButton.x) + " " + std::to_string(kDoneButton.y) + " click 1");  // the page's Done
        ASSERT_TRUE(until([&] { return !differs(rawPixel(panelX, panelY), rawBackground); })) << ReadFile(rawLog);
        KeepForReader(SettledShot(rawViewer), "manager-raw-returned" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(rawPid);
    }
}

// The mode bar's edit button puts the view tabs in the image window's place: View › Zoom In
// changes their zoom; in edit mode, after Image › Greyscale, holding the compare button shows
// the original red picture and letting go the grey edit again; Edit › Undo and Done Editing give
// view mode's layout back as it was; in the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheViewTabsCompareTheOriginalAndFollowTheZoom) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#d02020' " + (folder / "red.jpg").string());
    const int editX = 664, editY = 350;
    const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
    const auto grey = [](const std::array<int, 3>& c) { return std::abs(c[0] - c[1]) < 10 && std::abs(c[1] - c[2]) < 10; };
    const auto until = [](const std::function<bool()>& done) { return testing_program::WaitUntil(done, 10s, 100ms); };
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = "-scheme" + std::to_string(scheme) + ".png";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("viewer-tabs-" + std::to_string(scheme) + ".log");
        events_.Mark();
        const pid_t pid = Start({"red.jpg"}, log, folder);
        const std::string viewer = FindWindow(pid, "^red\\.jpg - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        const auto pixel = [&](int x, int y) {
            const wxImage shot = Shot(viewer);
            return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
        };
        const auto click = [&](int x, int y) {
            Output("xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        };
        ASSERT_TRUE(until([&] { return red(pixel(460, 178)); })) << ReadFile(log);
        const wxImage viewMode = SettledShot(viewer);

        // The edit button (develop mode): the tabs show the picture on their edited tab.
        events_.Mark();
        click(kModeButtonX[2], kModeButtonY);
        const std::string shown = events_.WaitFor("view tab", {"\"tab\":1"});
        ASSERT_FALSE(shown.empty()) << events_.Since();
        ASSERT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "view-tabs-develop" + suffix);
        // View › Zoom In: the tabs' zoom moves up from where it was.
        events_.Mark();
        ASSERT_TRUE(ChooseByTitle(viewer, {96, 15}, "View", "i")) << events_.Since();
        const std::string zoomed = events_.WaitFor("view zoom");
        ASSERT_FALSE(zoomed.empty()) << events_.Since();
        EXPECT_GT(EventNumber(zoomed, "percent"), EventNumber(shown, "percent")) << shown << "\n" << zoomed;

        // Edit mode, Image › Greyscale once the page shows: the edit is grey.
        const wxImage developing = SettledShot(viewer);
        ASSERT_TRUE(ChooseByTitle(viewer, {38, 15}, "Develop", "e")) << events_.Since();
        ASSERT_TRUE(until([&] { return events_.LinesOf("view tabs laid out").size() > 0; })) << events_.Since();
        ASSERT_TRUE(WaitForEditPage(viewer, developing)) << ReadFile(log);
        // The tabs' last layout before the menu's choice starts a new part of the log.
        const std::string placed = events_.LinesOf("view tabs laid out").back();
        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeImageTitle, "Image", "y")) << events_.Since();
        ASSERT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
        const int compareX = EventNumber(placed, "compareX"), compareY = EventNumber(placed, "compareY");
        ASSERT_GT(compareX, 0) << placed;

        // Held, the compare button shows the original; let go, the edit.
        events_.Mark();
        Output("xdotool mousemove " + std::to_string(compareX) + " " + std::to_string(compareY) + " mousedown 1");
        EXPECT_FALSE(events_.WaitFor("view tab", {"\"tab\":0"}).empty()) << events_.Since();
        EXPECT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "view-tabs-compare-held" + suffix);
        events_.Mark();
        Output("xdotool mouseup 1");
        EXPECT_FALSE(events_.WaitFor("view tab", {"\"tab\":1"}).empty()) << events_.Since();
        EXPECT_TRUE(until([&] { return grey(pixel(editX, editY)); })) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "view-tabs-compare-released" + suffix);

        // Edit › Undo leaves nothing to ask about; Done Editing gives view mode's layout back.
        ASSERT_TRUE(ChooseByTitle(viewer, {20, 15}, "Edit", "u")) << events_.Since();
        ASSERT_TRUE(until([&] { return red(pixel(editX, editY)); })) << ReadFile(log);
        click(kDoneButton.x, kDoneButton.y);
        const wxRect imageWindow(210, 38, 498, 278);
        const auto same = [&](const wxImage& shot) {
            if (shot.GetSize() != viewMode.GetSize()) return false;
            const wxImage now = shot.GetSubImage(imageWindow), before = viewMode.GetSubImage(imageWindow);
            return std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3, before.GetData());
        };
        EXPECT_TRUE(WaitForShot(viewer, same)) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "view-tabs-left" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Image › Adjust offers the edit groups whose pages are built and greys the others; Sharpen…,
// Unsharp Mask…, Blur… and Noise… each open their group with their page beside the picture.
TEST_F(ViewerEditProgramTest, TheAdjustMenuOffersTheGroupsWhosePagesAreBuilt) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    const struct {
        const char* key;
        const char* group;
        const char* shot;
    } groups[] = {
        {"n", "NOISE", "viewer-noise-group.png"},
        {"s", "SHARPNESS", "viewer-sharpen-group.png"},
        {"u", "SHARPNESS", "viewer-unsharp-mask-group.png"},
        {"b", "SHARPNESS", "viewer-blur-group.png"},
    };
    for (const auto& opening : groups) {
        SCOPED_TRACE(opening.shot);
        const fs::path log = root_ / (std::string("adjust-menu-") + opening.key + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOnRedPicture(folder, 0, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);

        const std::string adjust = OpenAdjustMenu(viewer);
        ASSERT_FALSE(adjust.empty()) << events_.Since();
        const auto offered = [&](int id) -> std::optional<bool> {
            const size_t item = adjust.find("\"id\":" + std::to_string(id) + ",");
            if (item == std::string::npos) return {};
            const size_t enabled = adjust.find("\"enabled\":", item);
            if (enabled == std::string::npos) return {};
            return adjust.compare(enabled + 10, 4, "true") == 0;
        };
        const struct {
            int id;
            const char* command;
            bool offered;
        } rows[] = {
            {2370, "Noise...", true},         {2358, "Red-eye...", true}, {2882, "Repair Brush...", true},
            {2359, "Sharpen...", true},       {2360, "Unsharp Mask...", true}, {2361, "Blur...", true},
            {2369, "Add Noise...", true},     {2898, "Watermark...", true},   {2367, "HSL...", true},
            {2368, "RGB Balance...", true},   {2366, "Colour Cast...", true},  {2365, "Automatic Colour...", true},
            {21478, "Borders...", true},
            {10741, "Local Contrast...", true}, {2503, "User-Defined Filter...", true},
        };
        for (const auto& row : rows)
            EXPECT_EQ(offered(row.id), std::optional<bool>(row.offered)) << row.command << "\n" << adjust;

        events_.Mark();
        Output(std::string("xdotool key ") + opening.key);
        const std::string opened =
            events_.WaitFor("filter group opened", {"\"group\":\"" + std::string(opening.group) + "\""});
        ASSERT_FALSE(opened.empty()) << events_.Since() << ReadFile(log);
        // The command's one page of the group (the selector keeps the others out).
        EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
        KeepForReader(SettledShot(viewer), opening.shot);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The perspective group's page puts its tool on the edit canvas: a quick drag of the quad's
// top-left corner inwards (the toolkit merges its moves into the release) changes the preview;
// the band's Help opens the book on editing, and OK applies the change with a step to undo.
TEST_F(ViewerEditProgramTest, ThePerspectivePagesToolOnTheCanvasShapesWhatOKApplies) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    const fs::path log = root_ / "edit-perspective.log";
    pid_t pid = 0;
    const std::string viewer = StartOnRedPicture(folder, 0, log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(OpenTheGeometryTab(viewer)) << events_.Since() << ReadFile(log);
    events_.Mark();
    ClickAt(viewer, kPerspectiveLink);
    ASSERT_FALSE(events_.WaitFor("edit view tool", {"\"made\":true"}).empty()) << events_.Since();
    // The quad's handles stand on the picture's corners, in the middle of the canvas.
    const wxImage opened = SettledShot(viewer);
    KeepForReader(opened, "edit-perspective-opened.png");
    const auto handleAt = [&](const wxPoint& at) {
        return opened.GetRed(at.x, at.y) > 200 && opened.GetGreen(at.x, at.y) > 120 && opened.GetBlue(at.x, at.y) < 100;
    };
    EXPECT_TRUE(handleAt(kQuadTopLeft)) << "the top-left handle";
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    std::string moves;
    for (int step = 1; step <= 4; ++step) moves += at(kQuadTopLeft + wxPoint(12 * step, 8 * step));
    Output("xdotool" + at(kQuadTopLeft) + " mousedown 1" + moves + " mouseup 1");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, opened, kCanvasArea) > 500; }))
        << "the preview follows the corner" << ReadFile(log);
    const wxImage dragged = SettledShot(viewer);
    KeepForReader(dragged, "edit-perspective-dragged.png");
    // The band with OK below the page, brought up by the wheel; OK applies, with a step to undo.
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kGroupPage.x) + " " +
           std::to_string(kGroupPage.y) + " click --repeat 10 5");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, dragged, kGroupBand) > 500; }));
    KeepForReader(SettledShot(viewer), "edit-perspective-band.png");
    // Help opens the program's book on editing.
    ClickAt(viewer, kGroupHelp);
    const std::string help = FindWindow(pid, "^Help: Editing pictures$");
    ASSERT_FALSE(help.empty()) << ReadFile(log);
    KeepForReader(SettledShot(help), "edit-perspective-help.png");
    Output("xdotool windowclose " + help);
    ClickAt(viewer, kGroupOK);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, opened, kPagePanel) > 300; }));
    EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(true)) << events_.Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The repair brush in the started program, on a blue gradient with two dark spots: Image › Adjust
// › Repair Brush... opens its group with its page beside the picture, where a right click picks
// clean gradient and a stroke across the upper spot heals it; OK ends that one edit. Image › Edit
// Image shows the edit-mode page, whose Retouch tab's "Repair Brush" link opens the page again, and
// its brush heals the lower spot; in the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheRepairBrushHealsSpotsFromTheMenuAndTheEditModePage) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // The canvas above its tool row, whose zoom icons are bluish too.
    const wxRect canvas(306, 40, 712, 490);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        Output("convert -size 160x240 gradient:'#5878a8-#98b8e0' -rotate 90 -fill '#181818' -draw 'circle 170,50 170,56' "
               "-draw 'circle 170,112 170,118' PNG24:" + (folder / "spots.png").string());
        ASSERT_TRUE(fs::exists(folder / "spots.png"));
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("repair-brush" + suffix + ".log");
        events_.Mark();
        const pid_t pid = Start({"spots.png"}, log, folder);
        const std::string viewer = FindWindow(pid, "^spots\\.png - Lumvue Pro$");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"spots.png\""}).empty()) << events_.Since();
        const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
        // The source picked 60 pixels left of the spot, then a stroke across the spot.
        const auto heal = [&](const wxRect& spot) {
            const wxPoint centre(spot.x + spot.width / 2, spot.y + spot.height / 2);
            Output("xdotool" + at(centre - wxPoint(60, 0)) + " sleep 0.1 click 3 sleep 0.2" + at(centre - wxPoint(8, 0)) +
                   " sleep 0.1 mousedown 1 sleep 0.1" + at(centre) + " sleep 0.1" + at(centre + wxPoint(8, 0)) +
                   " sleep 0.1 mouseup 1");
        };
        // The spots on the canvas, the upper and the lower one, either side of the line between
        // them on the first shot.
        int middle = 0;
        const auto spots = [&](const wxImage& shot, bool upper) {
            return upper ? DarkSpotsIn(shot, wxRect(canvas.x, canvas.y, canvas.width, middle - canvas.y))
                         : DarkSpotsIn(shot, wxRect(canvas.x, middle, canvas.width, canvas.GetBottom() - middle));
        };

        // Image › Adjust › Repair Brush...: the drawing-tool group with its page.
        const std::string opened = OpenFromAdjustMenu(viewer, "p", "HEALING_BRUSH");
        ASSERT_FALSE(opened.empty()) << events_.Since() << ReadFile(log);
        EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
        // The group's canvas shows the picture once its first paint came: both spots on it.
        const auto bothSpotsShown = [&](const wxImage& shot) {
            const Spots found = DarkSpotsIn(shot, canvas);
            middle = found.box.y + found.box.height / 2;
            return found.box.height > 40 && spots(shot, true).pixels > 60 && spots(shot, false).pixels > 60;
        };
        ASSERT_TRUE(WaitForShot(viewer, bothSpotsShown)) << "the picture on the group's canvas\n" << ReadFile(log);
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-repair-page" + suffix + ".png");
        const Spots both = DarkSpotsIn(page, canvas);
        middle = both.box.y + both.box.height / 2;
        const Spots upper = spots(page, true), lower = spots(page, false);
        ASSERT_GT(upper.pixels, 60) << "the upper spot on the canvas";
        ASSERT_GT(lower.pixels, 60) << "the lower spot on the canvas";

        heal(upper.box);
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return spots(shot, true).pixels < upper.pixels / 10; }))
            << "the upper spot healed\n" << ReadFile(log);
        const wxImage healed = SettledShot(viewer);
        KeepForReader(healed, "viewer-repair-healed" + suffix + ".png");
        EXPECT_GT(spots(healed, false).pixels, lower.pixels * 9 / 10) << "the lower spot untouched";
        // The group's Undo takes the stroke back (the manager keeps the area it changed) and Redo
        // heals it again, where the host last laid the two buttons out.
        const auto hostButton = [&](const std::string& name) {
            const std::vector<std::string> placed = TestEventLog(events_.File()).LinesOf("filter host buttons");
            return placed.empty() ? wxPoint(-1, -1) : wxPoint(EventNumber(placed.back(), name + "X"), EventNumber(placed.back(), name + "Y"));
        };
        ASSERT_GE(hostButton("undo").x, 0) << events_.Since();
        ClickAt(viewer, hostButton("undo"));
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return spots(shot, true).pixels > upper.pixels * 9 / 10; }))
            << "the upper spot back after Undo\n" << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-repair-undone" + suffix + ".png");
        ClickAt(viewer, hostButton("redo"));
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return spots(shot, true).pixels < upper.pixels / 10; }))
            << "the upper spot healed again after Redo\n" << ReadFile(log);

        // OK keeps the healed picture; the group was opened for one edit, so the viewer goes back
        // to view mode and asks about the change: Discard.
        Output("xdotool" + at(kShortPageOK) + " click 1");
        const std::string query = FindWindow(pid, "^Unsaved changes$");
        ASSERT_FALSE(query.empty()) << ReadFile(log);
        KeepForReader(SettledShot(query), "viewer-repair-query" + suffix + ".png");
        Output("xdotool mousemove --window " + query + " " + std::to_string(kQueryDiscard.x) + " " +
               std::to_string(kQueryDiscard.y) + " click 1");
        ASSERT_TRUE(testing_program::WaitUntil(
            [&] { return Output("xwininfo -id " + query + " 2>&1").find("IsViewable") == std::string::npos; }, 10s, 100ms));

        // Image › Edit Image: the edit-mode page, its Retouch tab and its "Repair Brush" link.
        const wxImage viewMode = SettledShot(viewer);
        events_.Mark();
        Output("xdotool" + at(wxPoint(115, 15)) + " click 1");
        ASSERT_FALSE(events_.WaitFor("menu opened", {"\"title\":\"Image\""}).empty()) << events_.Since();
        Output("xdotool key e");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, viewMode, kPagePanel) > 300; }))
            << "the edit-mode page\n" << ReadFile(log);
        const wxImage editPage = SettledShot(viewer);
        KeepForReader(editPage, "viewer-repair-edit-mode-page" + suffix + ".png");
        Output("xdotool" + at(kRetouchTab) + " click 1");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; }))
            << "the Retouch tab";
        KeepForReader(SettledShot(viewer), "viewer-edit-mode-retouch" + suffix + ".png");
        events_.Mark();
        Output("xdotool" + at(kRepairBrushLink) + " click 1");
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"HEALING_BRUSH\""}).empty()) << events_.Since();
        const wxImage again = SettledShot(viewer);
        const Spots remaining = spots(again, false);
        ASSERT_GT(remaining.pixels, 60) << "the lower spot on the canvas";
        heal(remaining.box);
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return spots(shot, false).pixels < remaining.pixels / 10; }))
            << "the lower spot healed\n" << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-repair-link-healed" + suffix + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Image › Adjust › Red-eye… on a portrait with red pupils: a click on an eye moves the box onto it
// and applies the correction, so the pupil darkens; a click on the cheek changes nothing and says
// so; Edit › Undo brings the red pupil back.
TEST_F(ViewerEditProgramTest, TheRedEyeToolDarkensTheClickedPupilAndSaysWhenNoEyeIsThere) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // Skin, two dark irises with red pupils of radius 6; the program opens it as red.jpg.
    Output("convert -size 240x160 xc:'#d8a888' -fill '#283c32' -draw 'circle 80,70 80,82' -draw 'circle 160,70 160,82'"
           " -fill '#dc1e28' -draw 'circle 80,70 80,76' -draw 'circle 160,70 160,76' -quality 100 " +
           (folder / "red.jpg").string());
    const fs::path log = root_ / "redeye-tool.log";
    pid_t pid = 0;
    const std::string viewer = StartOnRedPicture(folder, 0, log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(OpenRedEyeTool(viewer)) << events_.Since() << ReadFile(log);

    // The pupils as the window shows them: the red pixels left and right of the picture's middle.
    const auto isPupil = [](const wxImage& shot, int x, int y) {
        return shot.GetRed(x, y) > 170 && shot.GetGreen(x, y) < 90 && shot.GetBlue(x, y) < 90;
    };
    const auto pupils = [&](const wxImage& shot) {
        std::vector<wxPoint> found;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 300; x < shot.GetWidth(); ++x)
                if (isPupil(shot, x, y)) found.push_back({x, y});
        return found;
    };
    wxImage before;
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return before = shot, pupils(shot).size() > 20; }))
        << events_.Since();
    const std::vector<wxPoint> red = pupils(before);
    // The left pupil: the red pixels left of the gap between the two.
    int minX = red.front().x, maxX = red.front().x;
    for (const wxPoint p : red) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    const int split = (minX + maxX) / 2;
    wxPoint eye{0, 0};
    int count = 0;
    for (const wxPoint p : red)
        if (p.x < split) eye += p, ++count;
    ASSERT_GT(count, 0);
    eye = wxPoint(eye.x / count, eye.y / count);
    const auto redNear = [&](const wxImage& shot, wxPoint at) {
        int n = 0;
        for (int y = at.y - 8; y <= at.y + 8; ++y)
            for (int x = at.x - 8; x <= at.x + 8; ++x) n += isPupil(shot, x, y);
        return n;
    };
    ASSERT_GT(redNear(before, eye), 20);
    KeepForReader(before, "redeye-tool-before.png");

    const auto click = [&](wxPoint at) {
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    };
    click(eye);
    wxImage corrected;
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return corrected = shot, redNear(shot, eye) == 0; }))
        << "the pupil darkens\n" << events_.Since() << ReadFile(log);
    EXPECT_GT(redNear(corrected, {2 * split - eye.x, eye.y}), 20) << "the other eye is still red";
    KeepForReader(corrected, "redeye-tool-corrected.png");

    // The cheek, below the eyes: nothing found, nothing changed.
    events_.Mark();
    click({split, eye.y + 40});
    EXPECT_FALSE(events_.WaitFor("status message", {"No red eye"}).empty()) << events_.Since();
    const wxImage cheek = SettledShot(viewer);
    EXPECT_EQ(redNear(cheek, eye), 0);
    EXPECT_GT(redNear(cheek, {2 * split - eye.x, eye.y}), 20);
    KeepForReader(cheek, "redeye-tool-cheek.png");

    // Edit › Undo: the pupil is red again.
    EXPECT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "u")) << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return redNear(shot, eye) > 20; }))
        << "undone\n" << events_.Since();
    KeepForReader(SettledShot(viewer), "redeye-tool-undone.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › HSL… and RGB Balance… open the colour group on that one page beside the
// picture, in the light and the dark scheme; Saturation 100 typed on the HSL page makes the red
// picture pure red.
TEST_F(ViewerEditProgramTest, TheAdjustMenuOpensTheColourGroupOnOnePage) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    for (int scheme : {0, 2})
        for (auto [key, name] : {std::pair{"h", "hsl"}, std::pair{"l", "rgb"}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(scheme));
            const fs::path log = root_ / ("colour-" + std::string(name) + std::to_string(scheme) + ".log");
            pid_t pid = 0;
            const std::string viewer = StartOnRedPicture(folder, scheme, log, pid);
            ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
            const std::string opened = OpenFromAdjustMenu(viewer, key, "COLOR");
            ASSERT_FALSE(opened.empty()) << events_.Since() << ReadFile(log);
            EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
            if (std::string_view(name) == "hsl") {
                // Saturation typed to 100 into its edit: the picture's red (208, 32, 32) goes pure.
                const auto pixel = [&](int x, int y) {
                    const wxImage shot = Shot(viewer);
                    return std::array<int, 3>{shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)};
                };
                const auto red = [](const std::array<int, 3>& c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
                const auto pure = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] < 10 && c[2] < 10; };
                ASSERT_TRUE(testing_program::WaitUntil([&] { return red(pixel(664, 286)); }, 10s, 100ms)) << ReadFile(log);
                EXPECT_FALSE(pure(pixel(664, 286)));
                Output("xdotool mousemove --window " + viewer + " 230 214 click 1 key ctrl+a type 100");
                EXPECT_TRUE(testing_program::WaitUntil([&] { return pure(pixel(664, 286)); }, 10s, 100ms)) << ReadFile(log);
            }
            KeepForReader(SettledShot(viewer), "viewer-colour-" + std::string(name) + "-scheme" + std::to_string(scheme) + ".png");
            EXPECT_EQ(Run({"/kill"}), 0);
            Wait(pid);
        }
}

// The edit-mode page's "Advanced HSL" link opens the colour group on its advanced HSL page; a drag
// up over the red half of the picture raises the saturation of the red hues, which OK applies: the
// saved red half is purer, the blue half keeps its colour. Saved through the page's Menu › Save As
// in the light scheme, through Done and its question in the dark one.
TEST_F(ViewerEditProgramTest, ADragOnThePictureInTheAdvancedHslPageSaturatesTheDraggedHue) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "hues.bmp";
    Output("convert -size 120x160 xc:'#c04040' -size 120x160 xc:'#4050c0' +append -type TrueColor BMP3:" +
           (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("advanced-hsl" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
        const wxImage editPage = SettledShot(viewer);
        KeepForReader(editPage, "viewer-edit-mode-colour-links" + suffix + ".png");
        events_.Mark();
        ClickAt(viewer, kAdvancedHslLink);
        const std::string opened = events_.WaitFor("filter group opened", {"\"group\":\"COLOR\""});
        ASSERT_FALSE(opened.empty()) << events_.Since();
        EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
        EXPECT_FALSE(events_.WaitFor("filter preview", {"<name>Advanced HSL</name>"}).empty()) << "the advanced HSL page";
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; }));
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-advanced-hsl-page" + suffix + ".png");

        // Up from the middle of the red half, on the 1:1 picture.
        const wxPoint red = kSmallPictureOrigin + wxPoint(60, 120);
        DragIn(viewer, red, red - wxPoint(0, 90), 6);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 2000; }))
            << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-advanced-hsl-dragged" + suffix + ".png");
        // The page is taller than the panel: the wheel over the host's scroll bar (the page's
        // sliders would take it) brings the group's buttons up.
        ASSERT_TRUE(ClickTheGroupsOK(viewer, wxPoint(292, 300), 30)) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            << "the edit-mode page again";
        const fs::path saved = folder / ("saved-advanced-hsl" + suffix + ".bmp");
        if (scheme == 0) {
            // The page's Menu › Save As, which asks where; Save (the item can be written back)
            // is offered too, sending a reduced copy is not.
            events_.Mark();
            ClickAt(viewer, kPageMenuButton);
            const std::string menu = events_.WaitFor("edit page menu opened");
            ASSERT_FALSE(menu.empty()) << events_.Since();
            EXPECT_NE(menu.find("\"id\":27224,\"enabled\":true"), std::string::npos) << menu;
            EXPECT_NE(menu.find("\"id\":27398,\"enabled\":true"), std::string::npos) << menu;
            EXPECT_NE(menu.find("\"id\":27228,\"enabled\":false"), std::string::npos) << menu;
            Output("xdotool key a");
            const std::string chooser = FindWindow(pid, "^Save As$");
            ASSERT_FALSE(chooser.empty()) << events_.Since() << ReadFile(log);
            ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32)));
        } else {
            // Done asks about the unsaved change, whose Save asks where.
            ClickAt(viewer, kDoneButton);
            ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
        }
        testing_program::WaitUntil([&] { return DifferingPixels(original, saved) > 0; }, 10s, 200ms);
        // Red (192, 64, 64) loses green and blue as its saturation rises; blue is another hue.
        const std::array<int, 3> before = PixelOf(original, 60, 80), after = PixelOf(saved, 60, 80);
        EXPECT_GT(after[0] - after[1], before[0] - before[1] + 20) << after[0] << " " << after[1] << " " << after[2];
        EXPECT_EQ(DifferingPixelsIn(original, saved, "100x160+130+0", {}, 3), 0) << "the blue half";
        EXPECT_EQ(DifferingPixels(original, folder / file), 0) << "the picture itself is left as it was";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
        fs::remove(saved);
    }
}

// The edit-mode page's Colour group: "Colour Cast" opens the colour group on the cast page alone,
// and a click on the picture's bluish grey takes it as the neutral point; "Colour Temperature",
// offered while the "EasterEgg1" switch exists, opens it on the temperature page alone, where the
// same click gives the temperature and tint that warm the grey. OK applies the page, and the
// saved grey half has lost most of its cast; the picture itself is left as it was. Each page in the
// light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheColourCastAndTemperatureLinksTakeThePickedGreyAsNeutral) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A grey under cool light beside a warm colour: the temperature page's first render (3,000 K)
    // makes the grey bluer still, so its pick changes the picture on either page.
    const std::string file = "cool.bmp";
    Output("convert -size 120x160 xc:'#7896be' -size 120x160 xc:'#c08040' +append -type TrueColor BMP3:" +
           (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const std::array<int, 3> grey = PixelOf(original, 60, 80);
    for (const bool temperature : {false, true}) {
        // The switch is only looked for, as the group does when it is opened.
        if (temperature) StoreUserDword(kColorTemperatureSwitchKey, kColorTemperatureSwitchValue, 1);
        for (int scheme : {0, 2}) {
            const std::string name = std::string(temperature ? "temperature" : "cast") + (scheme == 0 ? "" : "-dark");
            SCOPED_TRACE(name);
            StoreColorScheme(kAppKey, DWORD(scheme));
            const fs::path log = root_ / ("colour-" + name + ".log");
            pid_t pid = 0;
            const std::string viewer = StartOn(folder, file, log, pid);
            ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
            ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
            wxImage editPage = SettledShot(viewer);
            if (temperature) {
                // The last link of the Colour group lies below the panel's end: the wheel over the
                // links scrolls them to their end.
                Output("xdotool mousemove --window " + viewer + " " + std::to_string(kGroupPage.x - 100) + " 300 click --repeat 10 5");
                ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; }))
                    << "the links scrolled";
                editPage = SettledShot(viewer);
            }
            KeepForReader(editPage, "viewer-edit-mode-colour-" + name + "-links.png");
            events_.Mark();
            ClickAt(viewer, temperature ? kColourTemperatureLink : kColourCastLink);
            const std::string opened = events_.WaitFor("filter group opened", {"\"group\":\"COLOR\""});
            ASSERT_FALSE(opened.empty()) << events_.Since();
            EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
            const std::string title = temperature ? "Colour Temperature" : "Colour Cast";
            EXPECT_FALSE(events_.WaitFor("filter page shown", {"\"title\":\"" + title + "\""}).empty()) << events_.Since();
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; }));
            const wxImage page = SettledShot(viewer);
            KeepForReader(page, "viewer-colour-" + name + "-page.png");

            // The grey half's middle, on the 1:1 picture: the page's colour-select tool takes it.
            ClickAt(viewer, kSmallPictureOrigin + wxPoint(60, 80));
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 2000; }))
                << ReadFile(log);
            KeepForReader(SettledShot(viewer), "viewer-colour-" + name + "-picked.png");
            // Beside the resting pointer the cast page's colour-select readout shows the picked
            // grey in its swatch, drawn over the canvas: on the screen, where a shot of the window
            // alone has a black box (the pop-up's place).
            if (!temperature) {
                const wxPoint swatch = kSmallPictureOrigin + wxPoint(60, 80) + wxPoint(32, -21);
                wxImage screen;
                EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage&) {
                    screen = ScreenShot(viewer);
                    return screen.IsOk() && std::abs(screen.GetRed(swatch.x, swatch.y) - grey[0]) <= 2 &&
                           std::abs(screen.GetGreen(swatch.x, swatch.y) - grey[1]) <= 2 &&
                           std::abs(screen.GetBlue(swatch.x, swatch.y) - grey[2]) <= 2;
                })) << "the readout's swatch at " << swatch.x << "," << swatch.y;
                KeepForReader(screen, "viewer-colour-" + name + "-picked-screen.png");
            }
            ASSERT_TRUE(ClickTheGroupsOK(viewer, wxPoint(292, 300), 30)) << events_.Since();
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
                << "the edit-mode page again";
            ClickAt(viewer, kDoneButton);
            const fs::path saved = folder / ("saved-colour-" + name + ".bmp");
            ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
            testing_program::WaitUntil([&] { return DifferingPixels(original, saved) > 0; }, 10s, 200ms);
            const std::array<int, 3> after = PixelOf(saved, 60, 80);
            const auto spread = [](const std::array<int, 3>& c) { return *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end()); };
            EXPECT_LT(spread(after), spread(grey) / 3) << after[0] << " " << after[1] << " " << after[2];
            EXPECT_EQ(DifferingPixels(original, folder / file), 0) << "the picture itself is left as it was";
            EXPECT_EQ(Run({"/kill"}), 0);
            Wait(pid);
            fs::remove(saved);
        }
    }
}

// In the advanced HSL page of the running program, a click on the ">" button beside the vibrance
// slider opens the avoidance pop-up with the page's four values, beside the button.
TEST_F(ViewerEditProgramTest, TheAdvancedHslPagesButtonOpensTheAvoidancePopup) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#d09070' " + (folder / "skin.jpg").string());
    StoreColorScheme(kAppKey, 0);
    const fs::path log = root_ / "avoidance.log";
    pid_t pid = 0;
    const std::string viewer = StartOn(folder, "skin.jpg", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(EnterEditMode(viewer)) << ReadFile(log);
    SettledShot(viewer);
    events_.Mark();
    ClickAt(viewer, kAdvancedHslLink);
    ASSERT_FALSE(events_.WaitFor("filter preview", {"<name>Advanced HSL</name>"}).empty()) << events_.Since();
    ASSERT_FALSE(events_.WaitFor("avoidance button shown").empty()) << events_.Since();
    std::string popup;
    // The click goes where the button was last seen, and once more should it have moved meanwhile.
    for (int click = 0; click < 3 && popup.empty(); ++click) {
        const std::vector<std::string> shown = events_.LinesOf("avoidance button shown");
        ASSERT_FALSE(shown.empty());
        const std::string& button = shown.back();
        const wxPoint centre(EventNumber(button, "x") + EventNumber(button, "width") / 2,
                             EventNumber(button, "y") + EventNumber(button, "height") / 2);
        Output("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " click 1");
        popup = events_.WaitFor("avoidance popup shown", {}, 3s);
    }
    ASSERT_FALSE(popup.empty()) << events_.Since() << ReadFile(log);
    for (const char* value : {"\"skinStrength\":85", "\"lipStrength\":85", "\"skinRange\":50", "\"lipRange\":50"})
        EXPECT_NE(popup.find(value), std::string::npos) << popup;
    const wxRect at(EventNumber(popup, "x"), EventNumber(popup, "y"), EventNumber(popup, "width"),
                    EventNumber(popup, "height"));
    EXPECT_GT(at.width, 100);
    EXPECT_GT(at.height, 100) << "four sliders";
    Output("import -window root '" + (root_ / "avoidance.png").string() + "'");
    KeepForReader(LoadShot(root_ / "avoidance.png"), "viewer-advanced-hsl-avoidance-popup.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Borders… (the menu's last entry) opens the border page on the picture, whose
// preview shows the frame; the texture's browse button opens the thumbnail pop-up over the group,
// where the arrow key previews the next texture and Enter keeps it; OK lays the frame on the
// edited picture, and the saved picture has the size the page showed. The shots are left for a
// person: the page, the pop-up, the group's band, and the framed picture.
TEST_F(ViewerEditProgramTest, BordersFromTheAdjustMenuFrameThePicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 xc:'#d02020' " + (folder / "red.jpg").string());
    const fs::path log = root_ / "borders.log";
    pid_t pid = 0;
    const std::string viewer = StartOnRedPicture(folder, 0, log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    // Borders… is the one before Add Text…, the last entry.
    const std::string opened = OpenFromAdjustMenu(viewer, "End Up Return", "BORDERS");
    ASSERT_FALSE(opened.empty()) << events_.Since() << ReadFile(log);
    EXPECT_EQ(opened.find("\"pages\":0"), std::string::npos) << opened;
    KeepForReader(SettledShot(viewer), "viewer-border-page.png");
    // The first texture of the shipped ones as the background, and a bevel: the preview changes
    // with each.
    const auto clickAndWait = [&](wxPoint at) {
        const wxImage before = SettledShot(viewer);
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
               " click 1");
        return WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, before, kBorderCanvas) > 300; });
    };
    ASSERT_TRUE(clickAndWait(kBorderTexture)) << ReadFile(log);
    events_.Mark();
    ClickAt(viewer, kBorderTextureBrowse);
    const std::string popup = events_.WaitFor("border thumbnails", {"\"edges\":0"});
    ASSERT_FALSE(popup.empty()) << events_.Since() << ReadFile(log);
    EXPECT_GE(EventNumber(popup, "count"), 3) << "the shipped textures";
    const wxImage thumbnails = SettledShot(viewer);
    const wxRect over = wxRect(EventNumber(popup, "x"), EventNumber(popup, "y"), EventNumber(popup, "width"),
                               EventNumber(popup, "height")).Intersect(wxRect(thumbnails.GetSize()));
    // The pop-up is a window of its own over the edit panel: the screen shows it drawn, the panel's
    // light page colour around its tiles.
    wxImage screen;
    ASSERT_TRUE(WaitForShot("root", [&](const wxImage& shot) {
        screen = shot;
        int light = 0;
        for (int y = over.y; y < over.GetBottom(); y += 4)
            for (int x = over.x; x < over.GetRight(); x += 4)
                light += shot.GetRed(x, y) > 200 && shot.GetGreen(x, y) > 200;
        return light > over.width * over.height / 32;
    })) << events_.Since();
    KeepForReader(screen.GetSubImage(over), "viewer-border-thumbnails.png");
    // The first texture is current; the next one previews at once and Enter keeps it and closes.
    Output("xdotool key Right");
    ASSERT_FALSE(events_.WaitFor("border picture", {"\"edges\":0,\"index\":1"}).empty()) << events_.Since();
    Output("xdotool key Return");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, thumbnails, over) > 300; }))
        << "the pop-up closes" << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-border-texture-kept.png");
    ASSERT_TRUE(clickAndWait(kBorderBevel)) << ReadFile(log);
    const wxImage page = SettledShot(viewer);
    KeepForReader(page, "viewer-border-texture-bevel.png");

    // The group's band with OK at the end of the filter host, scrolled there with the wheel.
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kBorderBlank.x) + " " +
           std::to_string(kBorderBlank.y) + " click --repeat 12 5");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kGroupBand) > 500; }))
        << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-border-band.png");
    const wxImage band = SettledShot(viewer);
    // The page's last size before OK is what the engine makes of the 240 x 160 picture (after OK
    // the page, still open, offers to frame the framed one).
    const std::string beforeOk = events_.Since();
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kGroupOK.x) + " " +
           std::to_string(kGroupOK.y) + " click 1");
    // The framed picture is the edited one: the page, still open, offers to frame it again.
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, band, kBorderCanvas) > 300; }))
        << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-border-applied.png");
    const size_t last = beforeOk.rfind("\"event\":\"border size\"");
    ASSERT_NE(last, std::string::npos) << beforeOk;
    const int width = EventNumber(beforeOk.substr(last), "width"), height = EventNumber(beforeOk.substr(last), "height");
    EXPECT_GT(width, 240);
    EXPECT_GT(height, 160);
    const fs::path saved = folder / "framed.bmp";
    ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-border-question.png")) << events_.Since() << ReadFile(log);
    EXPECT_EQ(Output("identify -format '%w %h' '" + saved.string() + "'"),
              std::to_string(width) + " " + std::to_string(height));

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Watermark… opens the watermark page with the built-in logo placed in the middle
// of the picture as the view's layer (128 x 128 at 56, 16 on a 240 x 160 picture, shown at 1:1);
// a drag moves it up and to the left, its corner handle makes it larger, Apply stamps it with a
// step that Edit › Undo takes back, OK stamps it and the edit is saved. The saved file, as ImageMagick reads it, has the logo's blue rings where the
// logo was left and the grey untouched around it, also in the logo's transparent corners; in the
// light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheWatermarkFromTheAdjustMenuStampsTheLogoWhereThePagePlacedIt) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string name = scheme ? "dark" : "light";
        const fs::path folder = root_ / ("pictures-" + name);
        fs::create_directories(folder);
        Output("convert -size 240x160 xc:'#808080' -type TrueColor BMP3:" + (folder / "grey.bmp").string());
        const fs::path log = root_ / ("watermark-" + name + ".log");
        StoreColorScheme(kAppKey, DWORD(scheme));
        pid_t pid = 0;
        std::string opened;
        const std::string viewer = StartWithGroupOpen(folder, "grey.bmp", "w", "WATERMARK", log, pid, &opened);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
        ASSERT_FALSE(events_.WaitFor("edit view tool", {"\"made\":true"}).empty()) << events_.Since();
        // The page has handed the logo to the tool, at the middle of the picture.
        ASSERT_FALSE(events_.WaitFor("watermark placed", {"\"left\":56,\"top\":16"}).empty()) << events_.Since();
        const wxImage placed = SettledShot(viewer);
        KeepForReader(placed, "viewer-watermark-page-" + name + ".png");
        // The logo's middle is the picture's, drawn from its top-left corner at 1:1.
        const wxPoint middle = kSmallPictureOrigin + wxPoint(120, 80);
        const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
        std::string moves;
        for (int step = 1; step <= 4; ++step) moves += at(middle - wxPoint(10 * step, 5 * step / 2));
        events_.Mark();
        Output("xdotool" + at(middle) + " mousedown 1" + moves + " mouseup 1");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, placed, kCanvasArea) > 300; }))
            << "the logo follows the drag" << ReadFile(events_.File()) << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-watermark-dragged-" + name + ".png");
        // Where the drag left it (the toolkit may merge the moves): up and to the left.
        const std::string moved = events_.WaitFor("watermark placed", {"\"right\":"});
        ASSERT_FALSE(moved.empty()) << events_.Since();
        const int left = EventNumber(moved, "left"), top = EventNumber(moved, "top");
        EXPECT_LT(left, 56);
        EXPECT_LE(top, 16);
        EXPECT_EQ(EventNumber(moved, "right") - left, 128);
        // The bottom-right handle dragged out 30 across and 20 down: the logo grows to 158 x 148.
        const wxImage beforeResize = SettledShot(viewer);
        const wxPoint corner = kSmallPictureOrigin + wxPoint(left + 128, top + 128);
        events_.Mark();
        Output("xdotool" + at(corner) + " mousedown 1" + at(corner + wxPoint(15, 10)) + at(corner + wxPoint(30, 20)) +
               " mouseup 1");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, beforeResize, kCanvasArea) > 300; }))
            << "the logo follows its handle" << events_.Since();
        std::string resized;
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            const std::string since = events_.Since();
            const size_t last = since.rfind("\"event\":\"watermark placed\"");
            if (last != std::string::npos) resized = since.substr(last);
            return !resized.empty() && EventNumber(resized, "right") == left + 158;
        }, 10s, 100ms)) << events_.Since();
        EXPECT_EQ(EventNumber(resized, "bottom"), top + 148);
        KeepForReader(SettledShot(viewer), "viewer-watermark-resized-" + name + ".png");
        // Wheeled over the page's blank foot, not its lists, the band with OK comes up as far as
        // the host scrolls; OK is pressed on its upper half, which shows above the filmstrip.
        events_.Mark();
        Output("xdotool mousemove --window " + viewer + " 150 530 click --repeat 20 5");
        SettledShot(viewer);
        const std::string bands = events_.Since();
        const size_t last = bands.rfind("\"event\":\"filter host buttons\"");
        ASSERT_NE(last, std::string::npos) << bands;
        const wxPoint ok(EventNumber(bands.substr(last), "okX"), EventNumber(bands.substr(last), "okY") - 6);
        ASSERT_LT(ok.y, 556) << bands.substr(last);
        KeepForReader(SettledShot(viewer), "viewer-watermark-band-" + name + ".png");
        // Apply, left of OK, stamps the logo with a step to undo; Edit › Undo takes it away again,
        // so that OK stamps it once.
        EXPECT_EQ(UndoOffered(viewer), std::optional<bool>(false));
        events_.Mark();
        ClickAt(viewer, ok - wxPoint(46, 0));
        ASSERT_TRUE(testing_program::WaitUntil([&] { return UndoOffered(viewer) == std::optional<bool>(true); }, 10s, 300ms))
            << "Apply gives a step to undo\n" << events_.Since();
        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeEditTitle, "Edit", "u")) << events_.Since();
        EXPECT_TRUE(testing_program::WaitUntil([&] { return UndoOffered(viewer) == std::optional<bool>(false); }, 10s, 300ms))
            << "Edit › Undo took the stamp away\n" << events_.Since();
        ClickAt(viewer, ok);
        const fs::path saved = folder / ("watermarked-" + name + ".bmp");
        ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-watermark-question-" + name + ".png")) << events_.Since() << ReadFile(log);
        testing_program::WaitUntil([&] { return DifferingPixels(folder / "grey.bmp", saved) > 0; }, 10s, 200ms);
        KeepForReader(SettledShot(viewer), "viewer-watermark-saved-" + name + ".png");
        // Inside the logo's rings blue; its transparent corners and the picture around it grey.
        const auto centre = PixelOf(saved, left + 79, top + 74);
        EXPECT_GT(centre[2], centre[0] + 40) << centre[0] << " " << centre[1] << " " << centre[2];
        for (const wxPoint& grey : {wxPoint(left + 2, top + 2), wxPoint(left + 155, top + 145), wxPoint(left + 170, top + 64),
                                    wxPoint(235, 155)})
            EXPECT_EQ(PixelOf(saved, grey.x, grey.y), (std::array<int, 3>{128, 128, 128})) << grey.x << ", " << grey.y;
        const std::string logo = "158x148+" + std::to_string(left) + "+" + std::to_string(top);
        EXPECT_GT(DifferingPixelsIn(folder / "grey.bmp", saved, logo), 158 * 148 / 3);
        const std::string right = std::to_string(240 - left - 158) + "x160+" + std::to_string(left + 158) + "+0";
        EXPECT_EQ(DifferingPixelsIn(folder / "grey.bmp", saved, right), 0) << "nothing right of the logo";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Image › Adjust › Unsharp Mask…, Blur… and Add Noise… each change the picture they are applied
// to: OK applies the page as it opens (amount, Gaussian blur, intensity at their first values),
// the question that follows saves the edit (to a new file: a save always asks where), and the
// saved file, as ImageMagick reads it, differs from the generated picture in more than a
// twentieth of its pixels while the picture itself stays as it was.
TEST_F(ViewerEditProgramTest, UnsharpMaskBlurAndAddNoiseChangeTheSavedPixels) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const struct {
        const char* key;
        const char* group;
        const char* name;
    } commands[] = {{"u", "SHARPNESS", "unsharp"}, {"b", "SHARPNESS", "blur"}, {"a", "NOISE", "noise"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const std::string file = std::string(command.name) + ".bmp";
        // Soft squares on grey: something for each of the three to change.
        Output("convert -size 240x160 pattern:checkerboard -blur 0x2 -fill '#808080' -colorize 30 -type TrueColor BMP3:" +
               (folder / file).string());
        const fs::path original = root_ / ("original-" + file);
        fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
        const fs::path log = root_ / (std::string("saved-") + command.name + ".log");
        pid_t pid = 0;
        const std::string viewer = StartWithGroupOpen(folder, file, command.key, command.group, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        KeepForReader(SettledShot(viewer), std::string("viewer-") + command.name + "-page.png");
        ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
        // The edit is applied; the copy is saved beside the picture.
        const fs::path saved = folder / ("saved-" + file);
        ASSERT_TRUE(SaveTheEditAs(pid, saved, std::string("viewer-") + command.name + "-question.png"))
            << events_.Since() << ReadFile(log);
        // Written whole, then compared as ImageMagick reads both files.
        const auto differing = [&](const fs::path& file) { return DifferingPixels(original, file); };
        testing_program::WaitUntil([&] { return differing(saved) > 0; }, 10s, 200ms);
        EXPECT_GT(differing(saved), 240 * 160 / 20) << events_.Since();
        EXPECT_EQ(differing(folder / file), 0) << "the picture itself is left as it was";
        KeepForReader(SettledShot(viewer), std::string("viewer-") + command.name + "-saved.png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

void ViewerEditProgramTest::ExpectLocalContrastChangesTheSavedPixels(
    const std::string& file, const std::function<void(const std::string& viewer, const fs::path& log)>& adjust,
    wxPoint wheelAt, int notches) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 pattern:checkerboard -blur 0x6 -level 0%,100%,1.0 +level 30%,70% -type TrueColor BMP3:" +
           (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / ("saved-" + file + ".log");
    // Local Contrast… is two above the last entry (Borders…, Add Text…).
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, file, "End Up Up Return", "LCE", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    adjust(viewer, log);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(ClickTheGroupsOK(viewer, wheelAt, notches)) << events_.Since();
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    const auto differing = [&](const fs::path& file) { return DifferingPixels(original, file); };
    testing_program::WaitUntil([&] { return differing(saved) > 0; }, 10s, 200ms);
    EXPECT_GT(differing(saved), 240 * 160 / 20) << events_.Since();
    EXPECT_EQ(differing(folder / file), 0) << "the picture itself is left as it was";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Local Contrast… opens the local-contrast group on its simple page; the
// automatic button, enabled once the first preview has analysed the picture, proposes shadows,
// midtones and highlights, and OK applies them.
TEST_F(ViewerEditProgramTest, LocalContrastFromTheAdjustMenuChangesTheSavedPixels) {
    ExpectLocalContrastChangesTheSavedPixels("contrast.bmp", [&](const std::string& viewer, const fs::path& log) {
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-local-contrast-page.png");
        // The automatic values change the preview.
        ClickAt(viewer, kLceAutomatic);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 500; }))
            << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-local-contrast-automatic.png");
    });
}

// The group's third tab in the running program: a drag up the picture raises the brightening
// curve at the tones under it, and OK keeps that in the saved picture. The wheel scrolls the host
// over its scroll bar: the page's sliders and display would take it.
TEST_F(ViewerEditProgramTest, LightCurvesTabDragOnThePictureChangesTheSavedPixels) {
    ExpectLocalContrastChangesTheSavedPixels(
        "curves.bmp",
        [&](const std::string& viewer, const fs::path& log) {
            const wxImage simple = SettledShot(viewer);
            ClickAt(viewer, kLceLightCurvesTab);
            ASSERT_TRUE(
                WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, simple, kPagePanel) > 500; }))
                << ReadFile(log);
            const wxImage page = SettledShot(viewer);
            KeepForReader(page, "viewer-light-curves-page.png");
            const wxPoint middle = kSmallPictureOrigin + wxPoint(120, 80);
            DragIn(viewer, middle, middle - wxPoint(0, 60), 6);
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 500; }))
                << ReadFile(log);
            KeepForReader(SettledShot(viewer), "viewer-light-curves-dragged.png");
        },
        kLceLightCurvesScrollBar, 30);
}

TEST_F(ViewerEditProgramTest, DiscardingAnAdjustmentShowsThePictureAsItWas) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 pattern:checkerboard -type TrueColor BMP3:" + (folder / "squares.bmp").string());
    const fs::path log = root_ / "discard.log";
    events_.Mark();
    const pid_t pid = Start({"squares.bmp"}, log, folder);
    const std::string viewer = FindWindow(pid, "^squares\\.bmp - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"squares.bmp\""}).empty()) << events_.Since();
    const wxImage before = SettledShot(viewer);
    const wxRect picture = wxRect(wxPoint(0, 0), before.GetSize()).Deflate(before.GetWidth() / 4, before.GetHeight() / 4);
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "b", "SHARPNESS").empty()) << events_.Since();
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const std::string query = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(query.empty()) << events_.Since() << ReadFile(log);
    // The blurred squares show behind the question.
    const wxImage blurred = SettledShot(viewer);
    // Discard: the third button from the default.
    Output("xdotool windowfocus --sync " + query + " key Tab Tab space");
    KeepForReader(before, "discard-before.png");
    KeepForReader(blurred, "discard-blurred.png");
    const bool restored = WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, before, picture) == 0; });
    KeepForReader(SettledShot(viewer), "discard-after.png");
    ASSERT_TRUE(restored)
        << "still differing: " << DifferingIn(SettledShot(viewer), before, picture) << " pixels; blurred differed in "
        << DifferingIn(blurred, before, picture);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Crop... shows the crop page with the crop tool's rectangle on the picture;
// inches at 240 dots per inch keep the print size (0.40 x 0.27 in, so 96 x 65 pixels), a drag
// inside moves the rectangle and a double click inside crops the picture to it, which the save
// writes (identify reads the size, exiftool the resolution). Image › Adjust › Resize... shows the
// resize page, whose Percent choice at 50 and OK halve the picture and keep its resolution.
TEST_F(ViewerEditProgramTest, CropAndResizeFromTheAdjustMenuChangeTheSavedSize) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 240x160 gradient:'#d02020-#2020d0' " + (folder / "red.jpg").string());
    const fs::path log = root_ / "crop-resize.log";
    pid_t pid = 0;
    const std::string viewer = StartOnRedPicture(folder, 0, log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    const std::string adjust = OpenAdjustMenu(viewer);
    ASSERT_FALSE(adjust.empty()) << events_.Since();
    for (int id : {2355, 2304}) {
        const size_t item = adjust.find("\"id\":" + std::to_string(id) + ",");
        ASSERT_NE(item, std::string::npos) << id;
        EXPECT_EQ(adjust.compare(adjust.find("\"enabled\":", item) + 10, 4, "true"), 0) << id << "\n" << adjust;
    }
    events_.Mark();
    Output("xdotool key c");
    const std::string opened = events_.WaitFor("filter group opened", {"\"group\":\"CROP\""});
    ASSERT_FALSE(opened.empty()) << events_.Since() << ReadFile(log);
    EXPECT_NE(opened.find("\"pages\":1"), std::string::npos) << opened;
    const wxImage pixels = SettledShot(viewer);
    KeepForReader(pixels, "viewer-crop-page.png");
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    // The unit list stands before the width edit: Down there chooses Inches, which lets the
    // resolution be typed.
    Output("xdotool" + at(kCropWidth) + " click 1 key shift+Tab Down");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, pixels, kCropResolutionRow) > 30; }))
        << "the resolution edit is enabled" << ReadFile(log);
    const wxImage inches = SettledShot(viewer);
    Output("xdotool" + at(kCropResolution) + " click --repeat 3 --delay 60 1 type 240");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, inches, kCanvasArea) > 200; }))
        << "the rectangle keeps its print size at the new resolution" << ReadFile(log);
    const wxImage page = SettledShot(viewer);
    KeepForReader(page, "viewer-crop-inches.png");
    // The rectangle stands in the middle of the picture, around the canvas's middle.
    const wxPoint middle(kCanvasArea.x + kCanvasArea.width / 2, kCanvasArea.y + kCanvasArea.height / 2);
    Output("xdotool" + at(middle) + " sleep 0.2 mousedown 1 sleep 0.1" + at(middle + wxPoint(6, 4)) + " sleep 0.1" +
           at(middle + wxPoint(12, 8)) + " sleep 0.1 mouseup 1");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kCanvasArea) > 200; }))
        << "the rectangle follows the drag" << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-crop-dragged.png");
    Output("xdotool" + at(middle + wxPoint(12, 8)) + " click --repeat 2 --delay 80 1");
    const std::string query = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(query.empty()) << events_.Since() << ReadFile(log);
    Output("xdotool windowfocus --sync " + query + " key Return");
    const std::string chooser = FindWindow(pid, "^Save As$");
    ASSERT_FALSE(chooser.empty()) << events_.Since() << ReadFile(log);
    const fs::path cropped = folder / "cropped.jpg";
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, cropped, [&] { return fs::exists(cropped); }, wxPoint(250, 32)))
        << ReadFile(log);
    testing_program::WaitUntil([&] { return Output("identify -format '%wx%h' '" + cropped.string() + "' 2>/dev/null") != ""; }, 10s);
    EXPECT_EQ(Output("identify -format '%wx%h' '" + cropped.string() + "'"), "96x65");
    const auto resolution = [&](const fs::path& file) {
        return Output("exiftool -s3 -EXIF:XResolution -EXIF:YResolution -EXIF:ResolutionUnit '" + file.string() + "' | tr '\\n' ' '");
    };
    EXPECT_EQ(resolution(cropped), "240 240 inches ");
    KeepForReader(SettledShot(viewer), "viewer-crop-saved.png");

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    // The saved crop opened again, and the resize page: Percent, 50 in its width (the height
    // follows), then OK where the host laid it.
    events_.Mark();
    pid = Start({"cropped.jpg"}, log, folder);
    const std::string cropViewer = FindWindow(pid, "^cropped\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(cropViewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"cropped.jpg\""}).empty()) << events_.Since();
    ResizeHalf(pid, cropViewer, folder / "resized.jpg", log);
    EXPECT_EQ(Output("identify -format '%wx%h' '" + (folder / "resized.jpg").string() + "'"), "48x33");
    EXPECT_EQ(resolution(folder / "resized.jpg"), "240 240 inches ");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Crop... then the page's "Free angle" box: a drag round the rectangle outside
// it turns it 20 degrees clockwise, and OK cuts it upright. The saved picture has the rectangle's
// size (identify) and is the picture ImageMagick turns 20 degrees back and cuts in the middle, not
// the upright middle half (compare). The picture is square, so that the turn measured over the
// picture's fractions is the turn on the screen.
TEST_F(ViewerEditProgramTest, TheCropPagesFreeAngleModeCutsATurnedRectangle) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const fs::path source = folder / "red.png";
    Output("convert -size 300x300 gradient:'#e02020-#2020e0' \\( -size 300x300 gradient:black-'#00c000' -rotate 90 \\) "
           "-compose plus -composite " + source.string());
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "-light.png" : "-dark.png";
        const fs::path log = root_ / ("free-angle-" + std::to_string(scheme) + ".log");
        pid_t pid = 0;
        StoreColorScheme(kAppKey, DWORD(scheme));
        const std::string viewer = StartOn(folder, "red.png", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        ASSERT_FALSE(OpenFromAdjustMenu(viewer, "c", "CROP").empty()) << events_.Since() << ReadFile(log);
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-free-angle-page" + suffix);
        ClickAt(viewer, kCropFreeAngleBox);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 100; }))
            << "the size controls grey";
        const wxImage free = SettledShot(viewer);
        KeepForReader(free, "viewer-free-angle-mode" + suffix);
        // Round the canvas's middle (the picture's) at 230 pixels, well outside the rectangle.
        const wxPoint middle(kCanvasArea.x + kCanvasArea.width / 2, kCanvasArea.y + kCanvasArea.height / 2);
        const auto at = [&](double degrees) {
            const double a = degrees * 3.14159265358979 / 180;
            return " mousemove --window " + viewer + " " +
                   std::to_string(middle.x + int(std::lround(230 * std::cos(a)))) + " " +
                   std::to_string(middle.y + int(std::lround(230 * std::sin(a))));
        };
        std::string drag = "xdotool" + at(0) + " sleep 0.2 mousedown 1";
        for (int step = 1; step <= 10; ++step) drag += " sleep 0.05" + at(2.0 * step);
        Output(drag + " sleep 0.2 mouseup 1");
        ASSERT_TRUE(
            WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, free, kCanvasArea) > 200; }))
            << "the rectangle turns" << ReadFile(log);
        KeepForReader(SettledShot(viewer), "viewer-free-angle-turned" + suffix);
        // OK where the host laid it when the group opened.
        ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
        const fs::path cropped = folder / ("turned-" + std::to_string(scheme) + ".png");
        ASSERT_TRUE(SaveTheEditAs(pid, cropped)) << events_.Since() << ReadFile(log);
        testing_program::WaitUntil(
            [&] { return Output("identify -format '%wx%h' '" + cropped.string() + "' 2>/dev/null") != ""; }, 10s);
        // The crop tool's rectangle, the middle half within a pixel of the view's mapping.
        const std::string size = Output("identify -format '%wx%h' '" + cropped.string() + "'");
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &w, &h), 2) << size;
        EXPECT_NEAR(w, 150, 1);
        EXPECT_EQ(w, h);
        const fs::path turned = root_ / "magick-turned.png", upright = root_ / "magick-upright.png";
        Output("convert " + source.string() + " -background black -rotate -20 +repage -gravity center -crop " + size +
               "+0+0 +repage " + turned.string());
        Output("convert " + source.string() + " -crop " + size + "+" + std::to_string((300 - w) / 2) + "+" +
               std::to_string((300 - h) / 2) + " +repage " + upright.string());
        const auto rmse = [&](const fs::path& other) {
            // "absolute (normalized)"; anything else, such as sizes that differ, reads as 1.
            const std::string text =
                Output("compare -metric RMSE '" + cropped.string() + "' '" + other.string() + "' null: 2>&1");
            double absolute = 0, normalized = 1;
            return std::sscanf(text.c_str(), "%lf (%lf)", &absolute, &normalized) == 2 ? normalized : 1.0;
        };
        const double againstTurned = rmse(turned), againstUpright = rmse(upright);
        EXPECT_LT(againstTurned, 0.01) << "beside ImageMagick's turned cut";
        RecordProperty("rmse" + std::to_string(scheme),
                       std::to_string(againstTurned) + " beside " + std::to_string(againstUpright));
        EXPECT_GT(againstUpright, 4 * againstTurned) << againstUpright << " beside the upright middle";
        KeepForReader(SettledShot(viewer), "viewer-free-angle-saved" + suffix);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

void ViewerEditProgramTest::ResizeHalf(pid_t pid, const std::string& viewer, const fs::path& resized, const fs::path& log) {
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "r", "RESIZE").empty()) << events_.Since() << ReadFile(log);
    const wxImage resize = SettledShot(viewer);
    KeepForReader(resize, "viewer-resize-page.png");
    ClickAt(viewer, kResizePercent);
    Output("xdotool" + at(kResizePercentWidth) + " click --repeat 3 --delay 60 1 type 50");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, resize, kPagePanel) > 100; }));
    KeepForReader(SettledShot(viewer), "viewer-resize-half.png");
    events_.Mark();
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const std::string again = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(again.empty()) << events_.Since() << ReadFile(log);
    Output("xdotool windowfocus --sync " + again + " key Return");
    const std::string second = FindWindow(pid, "^Save As$");
    ASSERT_FALSE(second.empty()) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(testing_program::AnswerFileChooser(second, resized, [&] { return fs::exists(resized); }, wxPoint(250, 32)))
        << ReadFile(log);
    testing_program::WaitUntil([&] { return Output("identify -format '%wx%h' '" + resized.string() + "' 2>/dev/null") != ""; }, 10s);
    KeepForReader(SettledShot(viewer), "viewer-resize-saved.png");
}

// Image › Edit Image, then the Retouch tab's "Text Bubble" link on a grey picture: the text page
// opens with its layer on the canvas; "Hello" typed into the page's box reaches the layer (its E,
// which the host dialog takes for a look at the original elsewhere, is typed too), the balloon's
// check box gives it a speech balloon, and a drag from its middle moves it down. OK applies it:
// the saved copy, as ImageMagick reads it, differs from the picture inside the layer's band and
// nowhere far above or below it.
TEST_F(ViewerEditProgramTest, TheTextBubbleLinkTypesABalloonThatOKApplies) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "grey.bmp";
    Output("convert -size 400x400 xc:'#808080' -type TrueColor BMP3:" + (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / "text-page.log";
    events_.Mark();
    const pid_t pid = Start({file}, log, folder);
    const std::string viewer = FindWindow(pid, "^grey\\.bmp - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {"\"item\":\"" + file + "\""}).empty()) << events_.Since();

    // Image › Edit Image: the edit-mode page, its Retouch tab and its "Text Bubble" link.
    const wxImage viewMode = SettledShot(viewer);
    events_.Mark();
    ClickAt(viewer, kEditModeImageTitle);
    ASSERT_FALSE(events_.WaitFor("menu opened", {"\"title\":\"Image\""}).empty()) << events_.Since();
    Output("xdotool key e");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, viewMode, kPagePanel) > 300; }))
        << "the edit-mode page\n" << ReadFile(log);
    const wxImage editPage = SettledShot(viewer);
    ClickAt(viewer, kRetouchTab);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; }))
        << "the Retouch tab";
    events_.Mark();
    ClickAt(viewer, kTextBubbleLink);
    ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"BUBBLETEXT\""}).empty())
        << events_.Since() << ReadFile(log);
    const std::string page = events_.WaitFor("text page");
    ASSERT_FALSE(page.empty()) << events_.Since() << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-text-page.png");

    // Typing: the page's record reaches the layer.
    events_.Mark();
    ClickAt(viewer, wxPoint(EventNumber(page, "textX"), EventNumber(page, "textY")));
    Output("xdotool key ctrl+a type --delay 120 'Hello'");
    const std::string typed = events_.WaitFor("text layer", {"\"text\":\"Hello\""});
    ASSERT_FALSE(typed.empty()) << events_.Since() << ReadFile(log);
    EXPECT_EQ(EventNumber(typed, "imageTop"), 110) << "the default band of a 400 x 400 picture";
    KeepForReader(SettledShot(viewer), "viewer-text-typed.png");

    // The balloon: a speech balloon (the first style) behind the text.
    events_.Mark();
    ClickAt(viewer, wxPoint(EventNumber(page, "balloonX"), EventNumber(page, "balloonY")));
    const std::string balloon = events_.WaitFor("text layer", {"\"text\":\"Hello\"", "\"balloon\":1"});
    ASSERT_FALSE(balloon.empty()) << events_.Since() << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-text-balloon.png");

    // A drag from the layer's middle moves it down on the picture.
    events_.Mark();
    const wxPoint middle((EventNumber(balloon, "left") + EventNumber(balloon, "right")) / 2,
                         (EventNumber(balloon, "top") + EventNumber(balloon, "bottom")) / 2);
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    Output("xdotool" + at(middle) + " sleep 0.2 mousedown 1 sleep 0.1" + at(middle + wxPoint(0, 10)) + " sleep 0.1" +
           at(middle + wxPoint(0, 20)) + " sleep 0.1 mouseup 1");
    std::string moved;
    testing_program::WaitUntil([&] {
        for (const std::string& line : events_.LinesOf("text layer"))
            if (EventNumber(line, "imageTop") > 110) moved = line;
        return !moved.empty();
    }, 20s);
    ASSERT_FALSE(moved.empty()) << "the layer follows the drag" << events_.Since() << ReadFile(log);
    const int top = EventNumber(moved, "imageTop");

    // OK, brought up by the wheel over the page, applies; the edit is saved beside the picture.
    events_.Mark();
    // The wheel over the page's margin, beside its controls (over a slider it would move it).
    ASSERT_TRUE(ClickTheGroupsOK(viewer, wxPoint(14, kGroupPage.y), 30)) << events_.Since();
    // The edit-mode page is back with the step to undo; Done asks about the unsaved change.
    ASSERT_TRUE(testing_program::WaitUntil([&] { return UndoOffered(viewer) == std::optional<bool>(true); }, 20s, 100ms))
        << events_.Since() << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-text-applied.png");
    ClickAt(viewer, kDoneButton);
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    // Pixels that differ in a band of both files, as ImageMagick crops and compares them.
    const auto differing = [&](const std::string& crop) { return DifferingPixelsIn(original, saved, crop); };
    testing_program::WaitUntil([&] { return differing("400x400+0+0") > 0; }, 10s, 200ms);
    EXPECT_GT(differing("400x" + std::to_string(180) + "+0+" + std::to_string(top)), 500) << "the balloon in its layer";
    EXPECT_EQ(differing("400x60+0+0"), 0) << "far above the layer";
    EXPECT_EQ(differing("400x40+0+360"), 0) << "far below";
    KeepForReader(SettledShot(viewer), "viewer-text-saved.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image > Adjust > User-Defined Filter... opens the convolution page; a kernel typed into its grid
// (the centre 2 over a divisor of 3: two thirds of each pixel) is what OK applies and Save writes.
TEST_F(ViewerEditProgramTest, TheUserDefinedConvolutionChangesTheSavedPixels) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "kernel.bmp";
    Output("convert -size 240x160 pattern:checkerboard -blur 0x2 -fill '#c0c0c0' -colorize 30 -type TrueColor BMP3:" +
           (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / "saved-kernel.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, file, "d", "USER_DEFINED", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    const std::string placed = events_.WaitFor("convolution page placed", {});
    ASSERT_FALSE(placed.empty()) << events_.Since();
    const auto typeAt = [&](wxPoint at, const char* text) {
        ClickAt(viewer, at);
        Output(std::string("xdotool key ctrl+a type ") + text);
    };
    // No new mark: OK's place was noted when the group opened.
    typeAt(wxPoint(EventNumber(placed, "cellX"), EventNumber(placed, "cellY")), "2");
    ASSERT_FALSE(events_.WaitFor("convolution kernel", {"\"size\":1"}).empty()) << events_.Since();
    typeAt(wxPoint(EventNumber(placed, "divisorX"), EventNumber(placed, "divisorY")), "3");
    ASSERT_FALSE(events_.WaitFor("convolution kernel", {"\"divisor\":3"}).empty()) << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-convolution-page.png");
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    const auto differing = [&](const fs::path& other) { return DifferingPixels(original, other); };
    testing_program::WaitUntil([&] { return differing(saved) > 0; }, 10s, 200ms);
    EXPECT_GT(differing(saved), 240 * 160 / 2) << events_.Since();
    EXPECT_EQ(differing(folder / file), 0) << "the picture itself is left as it was";
    // Two thirds of the original, as ImageMagick reads the saved file: a light grey of 192 gives 128.
    const std::string mean = Output("convert '" + saved.string() + "' -format '%[fx:int(255*maxima)]' info:");
    EXPECT_LE(std::atoi(mean.c_str()), 255 * 2 / 3 + 2) << mean;
    KeepForReader(SettledShot(viewer), "viewer-convolution-saved.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Edit mode reaches the user-defined convolution page twice: by the Retouch tab's own
// "User-Defined Filter" link, and from the effects browser (the same tab's other link) by a double
// click on its "User Defined" entry. Each opens the page beside the picture; Escape cancels the
// group the link opened. In the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheConvolutionPageOpensFromItsEditModeLinkAndFromTheEffectsBrowser) {
    const std::string file = "kernel.png";
    const fs::path folder = MakeTestPicture(file, "-size 240x160 pattern:checkerboard PNG24:");
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("convolution-link" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_FALSE(OpenRetouchLink(viewer, kUserDefinedLink, "USER_DEFINED").empty()) << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("convolution page placed", {}).empty()) << events_.Since();
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-convolution-link" + suffix + ".png");

        // Escape cancels it: the Retouch tab is back, and its effects browser lists the page.
        Output("xdotool windowfocus --sync " + viewer + " key Escape");
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            << "the edit-mode page again\n" << events_.Since();
        SettledShot(viewer);
        events_.Mark();
        ClickAt(viewer, kEffectsBrowserLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"EFFECTS\""}).empty()) << events_.Since();
        ASSERT_FALSE(events_.WaitFor("effects browser placed", {}).empty()) << events_.Since();
        ASSERT_FALSE(OpenEffectFromTheBrowser(viewer, "User Defined", "USER_DEFINED",
                                              "viewer-effects-user-defined" + suffix + ".png")
                         .empty())
            << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("convolution page placed", {}).empty()) << events_.Since();
        KeepForReader(SettledShot(viewer), "viewer-convolution-from-browser" + suffix + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Image > Adjust > Effects... shows the effects browser; a double click on Negative, an effect
// without a page, applies it at once, and Save writes the inverted picture.
TEST_F(ViewerEditProgramTest, TheEffectsBrowserAppliesNegativeAtOnce) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "effects.bmp";
    Output("convert -size 240x160 pattern:checkerboard -blur 0x2 -fill '#c0c0c0' -colorize 30 -type TrueColor BMP3:" +
           (folder / file).string());
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const fs::path log = root_ / "saved-effects.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, file, "f", "EFFECTS", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    const std::string placed = events_.WaitFor("effects browser placed", {});
    ASSERT_FALSE(placed.empty()) << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-effects-browser.png");
    events_.Mark();
    // The fourth entry of the group list, the colour effects: three turns of the wheel over it.
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(EventNumber(placed, "groupsX")) + " " +
           std::to_string(EventNumber(placed, "groupsY")) + " click --repeat 3 --delay 150 5");
    const std::string negative = events_.WaitFor("effects browser item", {"\"title\":\"Negative\""});
    ASSERT_FALSE(negative.empty()) << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-effects-colour-group.png");
    ClickAt(viewer, wxPoint(EventNumber(negative, "x"), EventNumber(negative, "y")), 1, 2);
    ASSERT_FALSE(events_.WaitFor("effects browser chosen", {"\"title\":\"Negative\"", "\"direct\":true"}).empty())
        << events_.Since();
    const fs::path saved = folder / ("saved-" + file);
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    // The saved file, negated again as ImageMagick does it, is the original.
    testing_program::WaitUntil([&] { return fs::file_size(saved) > 0; }, 10s, 200ms);
    const std::string back = Output("convert '" + saved.string() + "' -negate '" + (root_ / "back.bmp").string() +
                                    "' && compare -metric AE '" + original.string() + "' '" +
                                    (root_ / "back.bmp").string() + "' null: 2>&1");
    EXPECT_EQ(std::atol(back.c_str()), 0) << back;
    KeepForReader(SettledShot(viewer), "viewer-effects-negative-saved.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image > Adjust > Effects... shows the effects browser; a double click on Wind opens the artistic
// group on its wind page, whose preview streaks the picture's edges, and OK applies the wind,
// which the saved file holds. In the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheEffectsBrowserOpensTheWindPageAndOKStreaksThePicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string file = "edges.png";
    // A light square on a dark ground: edges for the wind to blow from.
    Output("convert -size 240x160 xc:'#203060' -fill '#f0e0a0' -draw 'rectangle 70,40 170,120' PNG24:" +
           (folder / file).string());
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("wind" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartWithGroupOpen(folder, file, "f", "EFFECTS", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        const std::string placed = events_.WaitFor("effects browser placed", {});
        ASSERT_FALSE(placed.empty()) << events_.Since();
        const wxImage browser = SettledShot(viewer);
        KeepForReader(browser, "viewer-effects-browser" + suffix + ".png");
        // All groups' effects: Wind double-clicked where the view scrolls it by its name's letters.
        const std::string chosen = OpenEffectFromTheBrowser(viewer, "Wind", "ARTISTIC", "viewer-effects-wind" + suffix + ".png");
        ASSERT_FALSE(chosen.empty()) << ReadFile(log);
        // The wind page beside its preview: the canvas shows streaks the plain picture lacks.
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, browser, kPagePanel) > 300; }));
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-wind-page" + suffix + ".png");
        // The tab the registry names for the entry (counted over its visible siblings before it)
        // is the one the group shows last: the wind page's.
        const std::vector<std::string> shown = events_.LinesOf("filter page shown");
        ASSERT_FALSE(shown.empty()) << events_.Since();
        EXPECT_EQ(EventNumber(shown.back(), "tab"), EventNumber(chosen, "tab")) << chosen << "\n" << shown.back();
        EXPECT_NE(shown.back().find("\"title\":\"Wind\""), std::string::npos) << shown.back();
        // The group's band shows below the page: OK applies the wind, and the question on the
        // unsaved change saves it; ImageMagick finds the streaks in the saved file.
        ClickAt(viewer, kGroupOK);
        const fs::path saved = root_ / ("wind" + suffix + ".png");
        ASSERT_TRUE(SaveTheEditAs(pid, saved, "viewer-wind-save" + suffix + ".png")) << events_.Since() << ReadFile(log);
        testing_program::WaitUntil([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 10s, 200ms);
        EXPECT_GT(DifferingPixels(folder / file, saved), 100) << "the wind streaks the square's edges";
        KeepForReader(SettledShot(viewer), "viewer-wind-applied" + suffix + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Edit mode's Retouch tab opens the effects browser, whose Rain opens the nature group on the rain
// page, a described slider page; its first slider (the rain's strength) dragged to the end of its
// track renders the preview at the slider's top value, and OK applies the rain, which the saved
// file holds: light streaks over the dark ground, the picture itself untouched. In the light and
// the dark scheme.
TEST_F(ViewerEditProgramTest, TheRainPageFromEditModesEffectsBrowserFollowsItsSliderAndOKRains) {
    const std::string file = "ground.png";
    const fs::path folder = MakeTestPicture(file, "-size 240x160 xc:'#203040' PNG24:");
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("rain" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_FALSE(OpenRetouchLink(viewer, kEffectsBrowserLink, "EFFECTS").empty()) << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("effects browser placed", {}).empty()) << events_.Since();
        ASSERT_FALSE(OpenEffectFromTheBrowser(viewer, "Rain", "NATURE", "viewer-effects-rain" + suffix + ".png").empty()) << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">500<"}).empty())
            << "the page renders its start values first\n" << events_.Since();
        // The page has settled where the host placed it: the last note of its slider holds.
        SettledShot(viewer);
        const std::string since = events_.Since();
        const size_t last = since.rfind("\"event\":\"slider page placed\"");
        ASSERT_NE(last, std::string::npos) << since;
        const std::string placed = since.substr(last, since.find('\n', last) - last);
        ASSERT_EQ(EventNumber(placed, "effect"), 22) << placed;
        ASSERT_EQ(EventNumber(placed, "value"), 500) << placed;
        const wxImage page = SettledShot(viewer);
        KeepForReader(page, "viewer-rain-page" + suffix + ".png");
        // No new mark: OK's place was noted when the group opened.
        const wxPoint thumb(EventNumber(placed, "thumbX"), EventNumber(placed, "thumbY"));
        DragIn(viewer, thumb, wxPoint(EventNumber(placed, "endX") + 20, thumb.y));
        ASSERT_FALSE(events_.WaitFor("slider page placed", {"\"value\":1000"}).empty())
            << "the strength slider at its top\n" << events_.Since();
        ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">1000<"}).empty()) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 0; }));
        KeepForReader(SettledShot(viewer), "viewer-rain-strength" + suffix + ".png");
        const fs::path saved = root_ / ("rained" + suffix + ".png");
        ASSERT_TRUE(ApplyFromTheBrowserAndSave(pid, viewer, saved, "viewer-rain-applied" + suffix + ".png"))
            << events_.Since() << ReadFile(log);
        // The streaks are lighter than the ground, as ImageMagick reads the saved file.
        const std::string lighter =
            Output("convert '" + saved.string() + "' -fx '(r+g+b>0.75)?1:0' -format '%[fx:int(mean*w*h+0.5)]' info:");
        EXPECT_GT(std::atoi(lighter.c_str()), 240 * 160 / 100) << lighter;
        EXPECT_EQ(DifferingPixels(original, folder / file), 0) << "the picture itself is left as it was";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Edit mode's Select draws a rectangle around a red square that stands on the line where a blue
// and a yellow field meet; the Retouch tab's Effects Browser lists Inpainting, whose double click opens
// the painting group on the inpainting page; its preview fills the square, OK applies it, and the
// picture saved on the way back to view mode, as ImageMagick reads it, has no red left, the two fields meeting in the square's
// rows near where they meet above and below it, and every pixel away from the square as it was.
// In the light and the dark scheme.
TEST_F(ViewerEditProgramTest, TheInpaintingEffectFillsTheSelectionDrawnInEditMode) {
    const std::string file = "object.png";
    const fs::path folder = MakeTestPicture(file, "-size 240x160 xc:'#1e2878' -fill '#f0dc5a' -draw 'rectangle 120,0 239,159' "
                                                  "-fill '#e01818' -draw 'rectangle 106,66 135,95' PNG24:");
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    // The canvas pixel of picture pixel (x, y).
    const auto onCanvas = [](int x, int y) { return kSmallPictureOrigin + wxPoint(x, y); };
    const auto red = [](const wxImage& shot, wxPoint p) {
        return shot.GetRed(p.x, p.y) > 180 && shot.GetGreen(p.x, p.y) < 80 && shot.GetBlue(p.x, p.y) < 80;
    };
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("inpaint" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << events_.Since();
        // The page laid out to its end, the "Select" toggle under the tabs.
        KeepForReader(SettledShot(viewer), "viewer-inpaint-edit-mode" + suffix + ".png");
        events_.Mark();
        ClickAt(viewer, kSelectToggle);
        ASSERT_FALSE(events_.WaitFor("edit tool", {"\"tool\":3"}).empty()) << events_.Since();
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return red(shot, onCanvas(120, 80)); }))
            << "the picture at 1:1 on the canvas";
        events_.Mark();
        DragIn(viewer, onCanvas(101, 61), onCanvas(141, 101));
        ASSERT_FALSE(events_.WaitFor("selection changed", {"\"empty\":false", "\"selected\":1600"}).empty())
            << "the 40 x 40 rectangle around the square\n" << events_.Since();
        // From here the selection's ants march on the canvas: shots settle over the panel only.
        KeepForReader(PanelShot(viewer), "viewer-inpaint-selection" + suffix + ".png");

        // The Retouch tab's "Effects Browser" link.
        const wxImage adjustTab = PanelShot(viewer);
        ClickAt(viewer, kRetouchTab);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, adjustTab, kPagePanel) > 300; }))
            << "the Retouch tab";
        PanelShot(viewer);
        events_.Mark();
        ClickAt(viewer, kEffectsBrowserLink);
        ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"EFFECTS\""}).empty()) << events_.Since() << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("effects browser placed", {}).empty()) << events_.Since();
        ASSERT_FALSE(OpenEffectFromTheBrowser(viewer, "Inpainting", "PAINTING", "viewer-inpaint-effects" + suffix + ".png").empty())
            << ReadFile(log);
        // The preview over the canvas: the square's red is filled from around it.
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
            return !red(shot, onCanvas(110, 80)) && !red(shot, onCanvas(130, 80)) && !red(shot, onCanvas(120, 70));
        })) << events_.Since();
        KeepForReader(SettledShot(viewer), "viewer-inpaint-page" + suffix + ".png");

        const fs::path saved = root_ / ("inpainted" + suffix + ".png");
        ASSERT_TRUE(ApplyFromTheBrowserAndSave(pid, viewer, saved, "viewer-inpaint-applied" + suffix + ".png"))
            << events_.Since() << ReadFile(log);
        const std::string redLeft =
            Output("convert '" + saved.string() + "' -crop 30x30+106+66 +repage -fx '(r>0.6&&g<0.35&&b<0.35)?1:0' "
                   "-format '%[fx:int(mean*w*h+0.5)]' info:");
        EXPECT_EQ(std::atoi(redLeft.c_str()), 0) << redLeft;
        // In the middle row of the square, blue on its left and yellow on its right.
        const std::array<int, 3> left = PixelOf(saved, 108, 80), right = PixelOf(saved, 133, 80);
        EXPECT_LT(left[0], 90) << left[0] << " " << left[1] << " " << left[2];
        EXPECT_GT(left[2], 80);
        EXPECT_GT(right[0], 170) << right[0] << " " << right[1] << " " << right[2];
        EXPECT_GT(right[1], 160);
        // Away from the square (the texture's softened squares reach a little past its rim)
        // nothing changed.
        EXPECT_EQ(DifferingPixelsIn(original, saved, "240x50+0+0"), 0);
        EXPECT_EQ(DifferingPixelsIn(original, saved, "240x50+0+110"), 0);
        EXPECT_EQ(DifferingPixelsIn(original, saved, "90x160+0+0"), 0);
        EXPECT_EQ(DifferingPixelsIn(original, saved, "90x160+150+0"), 0);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}
