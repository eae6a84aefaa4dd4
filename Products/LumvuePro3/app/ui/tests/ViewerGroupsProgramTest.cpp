// The viewer's filter groups in the started program, opened from Image › Adjust as a person opens
// them: the preview follows the sharpen slider while it is still held; a group asked for on a
// picture the viewer shows reduced opens once the picture is whole; a preset saved with the
// page's strip comes back from its list and is in the hive; the rotate page's alignment grid
// shows over the picture and follows its box; the noise group's preview bar shows the picture
// and its preview, is kept shown or hidden with the group, and the group's OK leaves the changed
// picture; the edit page's Noise link shows both noise tabs and the group comes back on the last
// one used. The test event log's "filter preview" lines say what each preview ran on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ViewerEditProgramTesting.h"

namespace ViewerGroupsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

namespace {

// The simple sharpen page's slider: its thumb at 0, and its track's right end (strength 100); the
// preset strip's list and its save button above it.
const wxPoint kSharpenThumb(111, 157), kSharpenTrackRight(200, 157), kPresetList(90, 96), kPresetSave(197, 96);
const wxRect kPresetStrip(12, 86, 150, 20);
// Grey squares of 15 pixels with hard edges, which the sharpen page's preview visibly changes: the
// picture fits the canvas at 1:1.
const std::string kSquares = "-size 600x400 pattern:checkerboard -level 25%,75% -type TrueColor BMP3:";
// The rotate page's "Show the alignment grid" box.
const wxPoint kRotateGridBox(38, 298);
// A "filter preview" line of the edit view beside the page (the preview bar's lines say "bar").
const std::string kMainView = "\"view\":\"main\"";
// The third entry of the strip's list while it is open below the strip.
const wxPoint kPresetListLast(90, 153);

// The number after `"name":` in an event line (or in a settings text quoted inside it), -1 when
// there is none.
int NumberAfter(const std::string& line, const std::string& name) {
    const size_t at = line.find(name);
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + name.size());
}

// The sharpen strength a "filter preview" line's settings text holds.
int StrengthOf(const std::string& preview) { return NumberAfter(preview, "<int id=\\\"Strength\\\">"); }

// The stored text of the filter page preset `name`, from whichever set under the presets key
// holds it, as the registry's own reader finds it in the program's hive; nothing when none does.
std::optional<std::string> StoredPreset(const wchar_t* name) {
    registry::CloseHives();
    std::optional<std::string> found;
    HKEY presets = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Corvelle\\Presets", 0, KEY_READ, &presets) == ERROR_SUCCESS) {
        wchar_t set[1100];
        for (DWORD index = 0, size = 1100; !found && RegEnumKeyExW(presets, index, set, &size, nullptr, nullptr, nullptr,
                                                                    nullptr) == ERROR_SUCCESS;
             ++index, size = 1100) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(presets, set, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
            DWORD type = 0, bytes = 0;
            if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
                std::string data(bytes, '\0');
                RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes);
                found = data.substr(0, data.find('\0'));
            }
            RegCloseKey(key);
        }
        RegCloseKey(presets);
    }
    registry::CloseHives();
    return found;
}

// The DWORD `name` under HKCU `path`, as the registry's own reader finds it in the program's
// hive; nothing while none is stored.
std::optional<DWORD> StoredDword(const std::wstring& path, const wchar_t* name) {
    registry::CloseHives();
    std::optional<DWORD> found;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, value = 0, bytes = sizeof(value);
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
            type == REG_DWORD)
            found = value;
        RegCloseKey(key);
    }
    registry::CloseHives();
    return found;
}

const std::wstring kEditorKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\";

// The preview bar state the filter host stored for the group whose sheet is `sheet`.
std::optional<DWORD> StoredPreviewBarState(const wchar_t* sheet) { return StoredDword(kEditorKey + sheet, L"PreviewBarState"); }

// The mean brightness (0 to 255) of a shot, over its inner part away from the frame's edges.
int MeanBrightness(const wxImage& shot) {
    if (!shot.IsOk() || shot.GetWidth() < 20 || shot.GetHeight() < 40) return -1;
    long long sum = 0, count = 0;
    for (int y = 30; y < shot.GetHeight() - 10; ++y)
        for (int x = 10; x < shot.GetWidth() - 10; ++x, ++count)
            sum += (shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y)) / 3;
    return count ? int(sum / count) : -1;
}

class ViewerGroupsProgramTest : public ViewerEditProgramTest {
protected:
    // StartWithGroupOpen in colour scheme `scheme`, the program's output to `log`.
    std::string StartInScheme(int scheme, const fs::path& folder, const std::string& file, const std::string& keys,
                              const std::string& group, const fs::path& log, pid_t& pid) {
        StoreColorScheme(kAppKey, DWORD(scheme));
        return StartWithGroupOpen(folder, file, keys, group, log, pid);
    }
    // The filter host's button `name` ("toggle", "cancel", "ok") where the host last laid it out
    // in the whole log: false when it never showed.
    bool ClickHostButton(const std::string& viewer, const std::string& name) {
        const std::vector<std::string> lines = TestEventLog(events_.File()).LinesOf("filter host buttons");
        if (lines.empty()) return false;
        const wxPoint at(EventNumber(lines.back(), name + "X"), EventNumber(lines.back(), name + "Y"));
        if (at.x < 0 || at.y < 0) return false;
        ClickAt(viewer, at);
        return true;
    }
    // The visible "Preview" pane of `pid` within a few seconds; empty while it stays hidden.
    std::string ShownPreviewPane(pid_t pid) { return FindWindow(pid, "^Preview$"); }
    // The pane as the screen shows it, raised over the frame first: a window manager keeps it
    // above its frame, and the tests' display has none. The screen is read rather than the pane's
    // own window, whose reading alone fails at times on that display (xwd gets no image, import a
    // black one) while the screen shows the pane drawn.
    wxImage PaneOnScreen(const std::string& pane) {
        Output("xdotool windowraise " + pane);
        return ScreenShot(pane);
    }
    // Grey squares between a quarter and three quarters once it has painted: far from the black
    // of an empty pane.
    bool PaneShowsPicture(const std::string& pane) {
        return testing_program::WaitUntil([&] { return MeanBrightness(PaneOnScreen(pane)) > 60; }, 10s, 200ms);
    }
    static bool PreviewPaneHidden() {
        return testing_program::WaitUntil([] { return Output("xdotool search --onlyvisible --name '^Preview$'").empty(); }, 10s,
                                          100ms);
    }
    // Cancel of a group opened in edit mode: the edit-mode page comes back.
    bool CancelTheGroupInEditMode(const std::string& viewer) {
        const wxImage group = SettledShot(viewer);
        return ClickHostButton(viewer, "cancel") &&
               WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, group, kPagePanel) > 300; });
    }
    // The group ended: the viewer's panes are fed again in view mode.
    bool CancelTheGroup(const std::string& viewer) {
        events_.Mark();
        return ClickHostButton(viewer, "cancel") && !events_.WaitFor("properties shown").empty();
    }
    // The edit view's "filter preview" lines since the last mark.
    std::vector<std::string> PreviewsSinceMark() const {
        std::vector<std::string> previews;
        const std::string since = events_.Since();
        for (size_t start = 0, end; start < since.size(); start = end + 1) {
            end = since.find('\n', start);
            if (end == std::string::npos) end = since.size();
            const std::string line = since.substr(start, end - start);
            if (line.find("\"event\":\"filter preview\"") != std::string::npos && line.find(kMainView) != std::string::npos)
                previews.push_back(line);
        }
        return previews;
    }
    // The sharpen slider of `viewer` taken from 0 to its track's right end (strength 100): the
    // preview line that ran at it; empty when none did.
    std::string SharpenToTheFull(const std::string& viewer) {
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        events_.Mark();
        Output("xdotool" + at(kSharpenThumb) + " mousedown 1 sleep 0.1" + at(kSharpenTrackRight) + " sleep 0.1 mouseup 1");
        return events_.WaitFor("filter preview", {"Strength\\\">100<", kMainView});
    }
};

}  // namespace

// Image › Adjust › Sharpen… on a picture of soft squares: with the slider's thumb held and moved,
// the picture beside the page changes before the button comes up, and each preview the manager
// ran meanwhile carries the strength the slider had then; the last one the strength it was let go
// at. In the light and the dark scheme.
TEST_F(ViewerGroupsProgramTest, TheSharpenPreviewFollowsTheSliderBeforeItIsReleased) {
    const fs::path folder = MakeTestPicture("squares.bmp", kSquares);
    for (const int scheme : {0, 2}) {
        const std::string suffix = scheme ? "-dark" : "-light";
        SCOPED_TRACE(suffix);
        const fs::path log = root_ / ("sharpen-slider" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartInScheme(scheme, folder, "squares.bmp", "s", "SHARPNESS", log, pid);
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
// arrived, and the group's first preview runs on the copy reduced from the whole picture for the
// fitted view (its sides in the picture's proportion), not on the screen's copy.
TEST_F(ViewerGroupsProgramTest, AGroupAskedForOnAPictureShownReducedOpensOnceItIsWhole) {
    const fs::path folder = MakeTestPicture("large.bmp", "-size 600x400 pattern:checkerboard -scale 400% -type TrueColor BMP3:");
    const fs::path log = root_ / "large-sharpen.log";
    pid_t pid = 0;
    const std::string viewer = StartOn(folder, "large.bmp", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    // The viewer painted a copy reduced for its window.
    const std::string painted = events_.WaitFor("image painted", {"\"item\":\"large.bmp\""});
    EXPECT_LT(NumberAfter(painted, "\"width\":"), 2400) << painted;
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "s", "SHARPNESS").empty()) << events_.Since() << ReadFile(log);
    const std::string preview = events_.WaitFor("filter preview", {kMainView});
    ASSERT_FALSE(preview.empty()) << events_.Since();
    EXPECT_NE(preview.find("\"reduced\":true"), std::string::npos) << preview;
    EXPECT_NEAR(NumberAfter(preview, "\"sourceWidth\":") * 2, NumberAfter(preview, "\"sourceHeight\":") * 3, 3) << preview;
    KeepForReader(SettledShot(viewer), "viewer-sharpen-large.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The soft squares four times larger than the canvas, which shows them fitted.
const std::string kLargeSquares = "-size 600x400 pattern:checkerboard -level 25%,75% -scale 400% -type TrueColor BMP3:";

// The sharpen slider of `viewer` taken from 0 to its right end (strength 100), and the preview
// line that ran at it; empty when none did.

// Image › Adjust › Sharpen… on a picture larger than the canvas. Fitted, each preview runs on the
// reduced copy of the picture; View › Zoom In to 1/1 and the wheel's scroll, on the visible part
// of the picture itself only. OK sharpens the whole picture at its full size: the saved copy has
// the picture's size, and its corners, which no visible part held, are sharpened.
TEST_F(ViewerGroupsProgramTest, APreviewRunsOnTheReducedCopyOrTheVisiblePartAndOKOnTheWholePicture) {
    const fs::path folder = MakeTestPicture("large.bmp", kLargeSquares);
    const fs::path log = root_ / "large-preview.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, "large.bmp", "s", "SHARPNESS", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    const std::string fitted = events_.WaitFor("filter preview", {"Strength\\\">0<", kMainView});
    ASSERT_FALSE(fitted.empty()) << events_.Since();
    EXPECT_NE(fitted.find("\"reduced\":true"), std::string::npos) << fitted;
    EXPECT_LT(NumberAfter(fitted, "\"sourceWidth\":"), 2400) << fitted;
    KeepForReader(SettledShot(viewer), "viewer-sharpen-fitted.png");
    // The group's preview bar, shown as the group wants it by default, holds the picture and its
    // preview rather than standing as an unpainted black window over the canvas.
    const std::string pane = ShownPreviewPane(pid);
    ASSERT_FALSE(pane.empty());
    EXPECT_TRUE(PaneShowsPicture(pane));

    // View › Zoom In until the view is at 1/1: the picture itself, only the part that shows.
    std::string whole;
    for (int i = 0; i < 6 && whole.empty(); ++i) {
        events_.Mark();
        ASSERT_TRUE(ChooseByTitle(viewer, kEditModeViewTitle, "View", "i")) << events_.Since();
        const std::string preview = events_.WaitFor("filter preview", {kMainView});
        if (preview.find("\"reduced\":false") != std::string::npos) whole = preview;
    }
    ASSERT_FALSE(whole.empty()) << events_.Since();
    EXPECT_EQ(NumberAfter(whole, "\"sourceWidth\":"), 2400) << whole;
    EXPECT_NE(whole.find("\"visible\":true"), std::string::npos) << whole;
    EXPECT_LT(NumberAfter(whole, "\"right\":") - NumberAfter(whole, "\"left\":"), 2400) << whole;
    EXPECT_LT(NumberAfter(whole, "\"bottom\":") - NumberAfter(whole, "\"top\":"), 1600) << whole;
    KeepForReader(SettledShot(viewer), "viewer-sharpen-zoomed.png");

    // Scrolled down with the wheel, the next preview runs on the rows now shown.
    events_.Mark();
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kCanvasArea.x + 100) + " " +
           std::to_string(kCanvasArea.y + 100) + " click --repeat 3 --delay 80 5");
    const std::string scrolled = events_.WaitFor("filter preview", {kMainView});
    ASSERT_FALSE(scrolled.empty()) << events_.Since();
    EXPECT_GT(NumberAfter(scrolled, "\"top\":"), NumberAfter(whole, "\"top\":")) << whole << "\n" << scrolled;
    EXPECT_NE(scrolled.find("\"reduced\":false"), std::string::npos) << scrolled;

    const std::string strong = SharpenToTheFull(viewer);
    ASSERT_FALSE(strong.empty()) << events_.Since();
    EXPECT_NE(strong.find("\"visible\":true"), std::string::npos) << strong;
    KeepForReader(SettledShot(viewer), "viewer-sharpen-strong.png");
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    const fs::path saved = folder / "saved-large.bmp";
    ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
    EXPECT_EQ(Output("identify -format '%w %h' '" + saved.string() + "'"), "2400 1600");
    // Each corner holds an edge of a square 60 pixels long, which the sharpening outlines with a
    // brighter and a darker band.
    for (const char* corner : {"60x60+0+0", "60x60+2340+0", "60x60+0+1540", "60x60+2340+1540"})
        EXPECT_GE(DifferingPixelsIn(folder / "large.bmp", saved, corner), 60) << corner;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The preset strip of the sharpen page: the slider taken to 100 and saved as "Crisp" with the
// strip's save button, the group cancelled with Escape and opened again at strength 0, "Crisp"
// chosen from the strip's list brings the slider's 100 back (the preview runs at it); the hive
// holds the preset's text.
TEST_F(ViewerGroupsProgramTest, APresetSavedOnTheSharpenPageComesBackFromTheStripsList) {
    const fs::path folder = MakeTestPicture("squares.bmp", kSquares);
    const fs::path log = root_ / "sharpen-preset.log";
    pid_t pid = 0;
    const std::string viewer = StartWithGroupOpen(folder, "squares.bmp", "s", "SHARPNESS", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">0<"}).empty()) << events_.Since();
    const auto at = [&](wxPoint p) { return " mousemove --window " + viewer + " " + std::to_string(p.x) + " " + std::to_string(p.y); };
    events_.Mark();
    Output("xdotool" + at(kSharpenThumb) + " mousedown 1 sleep 0.1" + at(kSharpenTrackRight) + " sleep 0.1 mouseup 1");
    ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">100<"}).empty()) << events_.Since();

    ClickAt(viewer, kPresetSave);
    const std::string naming = FindWindow(pid, "^Save Preset$");
    ASSERT_FALSE(naming.empty()) << ReadFile(log);
    Output("xdotool windowfocus --sync " + naming + " type Crisp");
    KeepForReader(SettledShot(naming), "viewer-preset-name.png");
    const wxImage beforeSave = Shot(viewer);
    Output("xdotool windowfocus --sync " + naming + " key Return");
    // The strip shows the new name in its list.
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, beforeSave, kPresetStrip) > 20; }))
        << ReadFile(log);
    KeepForReader(SettledShot(viewer), "viewer-preset-saved.png");

    // Escape cancels the group, whose page stores its set as it goes; opened again, the page
    // starts at 0.
    // The one-shot edit ends with its group: the viewer's panes are fed again in view mode.
    events_.Mark();
    Output("xdotool windowfocus --sync " + viewer + " key Escape");
    ASSERT_FALSE(events_.WaitFor("properties shown").empty()) << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-preset-cancelled.png");
    // Back in view mode, the keys open the frame's menus again at once.
    ASSERT_TRUE(testing_program::WaitUntil([&] { return StoredPreset(L"Crisp").has_value(); }, 10s, 200ms)) << ReadFile(log);
    EXPECT_NE(StoredPreset(L"Crisp")->find("<int id=\"Strength\">100</int>"), std::string::npos) << *StoredPreset(L"Crisp");
    ASSERT_FALSE(OpenFromAdjustMenu(viewer, "s", "SHARPNESS").empty()) << events_.Since() << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">0<"}).empty()) << events_.Since();
    const wxImage reopened = SettledShot(viewer);
    events_.Mark();
    ClickAt(viewer, kPresetList);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, reopened, wxRect(0, 0, 300, 300)) > 200; }))
        << "the list opens";
    KeepForReader(SettledShot(viewer), "viewer-preset-list.png");
    // Past the two built-in presets, the saved one is the list's last entry.
    ClickAt(viewer, kPresetListLast);
    EXPECT_FALSE(events_.WaitFor("filter preview", {"Strength\\\">100<"}).empty()) << events_.Since();
    KeepForReader(SettledShot(viewer), "viewer-preset-chosen.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Image › Adjust › Noise… on a picture of speckled squares: the group opens with its preview bar
// shown, as the group wants by default, and the "Preview" pane holds the picture with the
// removal's preview, not an empty window. The host's toggle hides it and the hive keeps 0; Cancel,
// and the group opened again stays without it; the toggle shows it again (1 in the hive); Cancel,
// and opened again the bar is back. OK then leaves the picture the removal changed, as ImageMagick
// reads the saved copy. The dark scheme shows the pane again.
TEST_F(ViewerGroupsProgramTest, TheNoiseGroupsPreviewBarIsKeptAcrossOpeningsAndOKLeavesTheChangedPicture) {
    const std::string file = "speckled.bmp";
    const fs::path folder =
        MakeTestPicture(file, "-size 600x400 pattern:checkerboard -level 25%,75% -scale 200% +noise Impulse -type TrueColor BMP3:");
    const fs::path original = root_ / ("original-" + file);
    fs::copy_file(folder / file, original, fs::copy_options::overwrite_existing);
    const wchar_t* const kSheet = L"Noise";
    const auto barPreview = [&] { return events_.WaitFor("filter preview", {"\"view\":\"bar\""}); };
    const auto expectPictureInPane = [&](pid_t pid, const std::string& shotName) {
        const std::string pane = ShownPreviewPane(pid);
        ASSERT_FALSE(pane.empty()) << "the Preview pane shows";
        EXPECT_TRUE(PaneShowsPicture(pane)) << shotName;
        KeepForReader(PaneOnScreen(pane), shotName);
    };
    for (const int scheme : {0, 2}) {
        const bool first = scheme == 0;
        const std::string suffix = first ? "-light" : "-dark";
        SCOPED_TRACE(suffix);
        const fs::path log = root_ / ("noise-bar" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartInScheme(scheme, folder, file, "n", "NOISE", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        // Opened (first with no stored state) with the bar shown; its view is filtered too.
        const std::string bar = barPreview();
        ASSERT_FALSE(bar.empty()) << events_.Since();
        expectPictureInPane(pid, "viewer-noise-preview-pane" + suffix + ".png");
        KeepForReader(SettledShot(viewer), "viewer-noise-bar" + suffix + ".png");
        if (!first) {
            EXPECT_EQ(Run({"/kill"}), 0);
            Wait(pid);
            continue;
        }
        // The toggle hides the pane and stores 0.
        ASSERT_TRUE(ClickHostButton(viewer, "toggle")) << events_.Since();
        EXPECT_TRUE(PreviewPaneHidden());
        EXPECT_TRUE(testing_program::WaitUntil([&] { return StoredPreviewBarState(kSheet) == DWORD(0); }, 10s, 200ms));
        ASSERT_TRUE(CancelTheGroup(viewer)) << events_.Since();
        // Opened again: no pane, until the toggle brings it with the picture (1 in the hive).
        ASSERT_FALSE(OpenFromAdjustMenu(viewer, "n", "NOISE").empty()) << events_.Since() << ReadFile(log);
        ASSERT_FALSE(events_.WaitFor("filter preview", {"\"view\":\"main\""}).empty()) << events_.Since();
        EXPECT_TRUE(PreviewPaneHidden());
        KeepForReader(SettledShot(viewer), "viewer-noise-no-bar.png");
        events_.Mark();
        ASSERT_TRUE(ClickHostButton(viewer, "toggle")) << events_.Since();
        ASSERT_FALSE(barPreview().empty()) << events_.Since();
        expectPictureInPane(pid, "viewer-noise-pane-toggled.png");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return StoredPreviewBarState(kSheet) == DWORD(1); }, 10s, 200ms));
        ASSERT_TRUE(CancelTheGroup(viewer)) << events_.Since();
        EXPECT_TRUE(PreviewPaneHidden()) << "the pane goes with the group";
        // Opened again: the bar is back, as the hive says.
        ASSERT_FALSE(OpenFromAdjustMenu(viewer, "n", "NOISE").empty()) << events_.Since() << ReadFile(log);
        ASSERT_FALSE(barPreview().empty()) << events_.Since();
        expectPictureInPane(pid, "viewer-noise-pane-reopened.png");
        EXPECT_EQ(StoredPreviewBarState(kSheet), DWORD(1));
        // OK removes the speckles from the whole picture; the copy saved on the way out shows it.
        ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
        const fs::path saved = root_ / ("saved-" + file);
        ASSERT_TRUE(SaveTheEditAs(pid, saved)) << events_.Since() << ReadFile(log);
        testing_program::WaitUntil([&] { return fs::exists(saved) && DifferingPixels(original, saved) > 0; }, 10s, 200ms);
        EXPECT_GT(DifferingPixels(original, saved), 1200 * 800 / 100) << "the removal changed the speckles";
        EXPECT_EQ(DifferingPixels(original, folder / file), 0) << "the picture itself is left as it was";
        KeepForReader(SettledShot(viewer), "viewer-noise-applied.png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// Edit mode's View › Preview Bar over the noise group, which opens with its bar: the entry is on
// and ticked, with its help; chosen, it hides the "Preview" pane as the host's toggle does, and the
// hive keeps 0; chosen again, the pane is back with the picture and the hive keeps 1.
TEST_F(ViewerGroupsProgramTest, ViewPreviewBarTurnsTheGroupsPreviewBarOverAsItsToggleDoes) {
    const std::string file = "speckled.bmp";
    const fs::path folder =
        MakeTestPicture(file, "-size 600x400 pattern:checkerboard -level 25%,75% +noise Impulse -type TrueColor BMP3:");
    const fs::path log = root_ / "noise-menu-bar.log";
    pid_t pid = 0;
    const std::string viewer = StartInScheme(0, folder, file, "n", "NOISE", log, pid);
    ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("filter preview", {"\"view\":\"bar\""}).empty()) << events_.Since();
    ASSERT_FALSE(ShownPreviewPane(pid).empty());
    const std::string entry = "\"id\":2496,\"enabled\":true,\"help\":\"Shows or hides the filter's preview bar";
    for (const DWORD stored : {0u, 1u}) {
        SCOPED_TRACE(stored);
        events_.Mark();
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(kEditModeViewTitle.x) + " " +
               std::to_string(kEditModeViewTitle.y) + " click 1");
        const std::string menu = events_.WaitFor("menu opened", {"\"title\":\"View\""});
        EXPECT_NE(menu.find(entry), std::string::npos) << menu;
        events_.Mark();
        Output("xdotool key v");
        ASSERT_FALSE(events_.WaitFor("menu closed", {"\"title\":\"View\""}).empty()) << events_.Since();
        if (stored == 0) {
            EXPECT_TRUE(PreviewPaneHidden());
        } else {
            ASSERT_FALSE(events_.WaitFor("filter preview", {"\"view\":\"bar\""}).empty()) << events_.Since();
            const std::string pane = ShownPreviewPane(pid);
            ASSERT_FALSE(pane.empty()) << "the Preview pane shows again";
            EXPECT_TRUE(PaneShowsPicture(pane));
            KeepForReader(PaneOnScreen(pane), "viewer-noise-pane-from-the-menu.png");
        }
        EXPECT_TRUE(testing_program::WaitUntil([&] { return StoredPreviewBarState(L"Noise") == stored; }, 10s, 200ms));
    }
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The columns of `area` where the rotate page's grid darkens a white picture from `row` down
// over four rows: its vertical dark lines, which blend black at half strength over white (a
// horizontal line is one row deep).
std::vector<int> GridColumns(const wxImage& shot, const wxRect& area, int row) {
    const auto dark = [&](int x, int y) { return shot.GetRed(x, y) > 100 && shot.GetRed(x, y) < 160; };
    std::vector<int> columns;
    for (int x = area.x; x < area.GetRight(); ++x)
        if (dark(x, row) && dark(x, row + 3)) columns.push_back(x);
    return columns;
}

// Image › Adjust › Rotate… on a white picture shows the page's alignment grid over it: dark lines
// every 50 pixels across the picture. The page's "Show the alignment grid" box, cleared, takes
// them away, and the page remembers it: opened again (in the dark scheme) it starts without the
// grid, and the box ticked brings it back.
TEST_F(ViewerGroupsProgramTest, TheRotatePagesAlignmentGridShowsOverThePicture) {
    const fs::path folder = MakeTestPicture("white.bmp", "-size 600x400 xc:white -type TrueColor BMP3:");
    // Inside the picture, which the canvas shows at 1:1 from (364, 86); a row between the
    // grid's horizontal lines.
    const wxRect picture(370, 92, 588, 388);
    const int row = picture.y + 20;
    const auto expectGrid = [&](const wxImage& shot) {
        const std::vector<int> columns = GridColumns(shot, picture, row);
        ASSERT_GE(columns.size(), 10u) << "the grid's dark lines";
        for (size_t i = 1; i < columns.size(); ++i) EXPECT_EQ(columns[i] - columns[i - 1], 50) << i;
    };
    for (const int scheme : {0, 2}) {
        const bool first = scheme == 0;
        const std::string suffix = first ? "-light.png" : "-dark.png";
        SCOPED_TRACE(suffix);
        const fs::path log = root_ / ("rotate-grid" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartInScheme(scheme, folder, "white.bmp", "o Return", "ROTATE", log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        const wxImage opened = SettledShot(viewer);
        KeepForReader(opened, "viewer-rotate-opened" + suffix);
        if (first)
            expectGrid(opened);
        else
            EXPECT_TRUE(GridColumns(opened, picture, row).empty()) << "the cleared box is remembered";
        ClickAt(viewer, kRotateGridBox);
        ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return GridColumns(shot, picture, row).empty() == first; }))
            << "the grid follows its box";
        const wxImage toggled = SettledShot(viewer);
        KeepForReader(toggled, "viewer-rotate-toggled" + suffix);
        if (!first) expectGrid(toggled);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// The last used tab of the sheet `sheet`.
std::optional<DWORD> StoredLastUsedTab(const wchar_t* sheet) { return StoredDword(kEditorKey + L"Last Used Tab", sheet); }

// The place of tab `index` in a "filter page shown" line; (-1, -1) when it has none.
wxPoint TabPlace(const std::string& shown, int index) {
    const size_t at = shown.find("\"tabs\":\"");
    if (at == std::string::npos) return {-1, -1};
    std::istringstream places(shown.substr(at + 8, shown.find('"', at + 8) - at - 8));
    std::string place;
    for (int i = 0; places >> place; ++i)
        if (i == index) return {std::atoi(place.c_str()), std::atoi(place.c_str() + place.find(',') + 1)};
    return {-1, -1};
}

// The edit-mode page's Noise link opens the noise group with both its pages (Image › Adjust ›
// Noise… opens the removal page alone): its second tab clicked shows the add-noise page and is
// stored as the sheet's last used tab; Cancel, and the link opens the group on that tab again. In
// the dark scheme the group opens on it from the hive.
TEST_F(ViewerGroupsProgramTest, TheNoiseLinkShowsBothTabsAndTheGroupReopensOnTheLastOne) {
    const std::string file = "speckled.bmp";
    const fs::path folder =
        MakeTestPicture(file, "-size 600x400 pattern:checkerboard -level 25%,75% -scale 200% +noise Impulse -type TrueColor BMP3:");
    // The Adjust tab's Exposure caption, which folds its group; below the Colour group the Detail
    // group's Noise link then shows.
    const wxPoint kExposureCaption(60, 126), kNoiseLink(40, 434);
    const auto openByTheLink = [&](const std::string& viewer) {
        events_.Mark();
        ClickAt(viewer, kNoiseLink);
        const std::string opened = events_.WaitFor("filter group opened", {"\"group\":\"NOISE\""});
        if (opened.empty()) return std::string();
        EXPECT_NE(opened.find("\"pages\":2"), std::string::npos) << opened;
        SettledShot(viewer);
        const std::vector<std::string> shown = events_.LinesOf("filter page shown");
        return shown.empty() ? std::string() : shown.back();
    };
    for (const int scheme : {0, 2}) {
        const bool first = scheme == 0;
        const std::string suffix = first ? "-light" : "-dark";
        SCOPED_TRACE(suffix);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("noise-tabs" + suffix + ".log");
        pid_t pid = 0;
        const std::string viewer = StartOn(folder, file, log, pid);
        ASSERT_FALSE(viewer.empty()) << events_.Since() << ReadFile(log);
        ASSERT_TRUE(EnterEditMode(viewer)) << events_.Since();
        // The fold is kept with the page's groups: the second start finds it folded. It is seen
        // on the screen before the link it moves up is clicked.
        if (first) {
            const wxImage unfolded = SettledShot(viewer);
            ClickAt(viewer, kExposureCaption);
            ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, unfolded, kPagePanel) > 300; }))
                << "the Exposure group folds";
        }
        KeepForReader(SettledShot(viewer), "viewer-noise-link" + suffix + ".png");
        std::string shown = openByTheLink(viewer);
        ASSERT_FALSE(shown.empty()) << events_.Since() << ReadFile(log);
        if (first) {
            EXPECT_NE(shown.find("\"tab\":0,"), std::string::npos) << shown;
            const wxPoint second = TabPlace(shown, 1);
            ASSERT_GE(second.x, 0) << shown;
            events_.Mark();
            ClickAt(viewer, second);
            const std::string added = events_.WaitFor("filter page shown", {"\"tab\":1,"});
            ASSERT_FALSE(added.empty()) << events_.Since();
            EXPECT_NE(added.find("\"title\":\"Add Noise\""), std::string::npos) << added;
            KeepForReader(SettledShot(viewer), "viewer-noise-second-tab.png");
            EXPECT_TRUE(testing_program::WaitUntil([] { return StoredLastUsedTab(L"Noise") == DWORD(1); }, 10s, 200ms));
            ASSERT_TRUE(CancelTheGroupInEditMode(viewer)) << events_.Since();
            shown = openByTheLink(viewer);
            ASSERT_FALSE(shown.empty()) << events_.Since() << ReadFile(log);
        }
        // Opened again (and, in the second start, from the hive) on the add-noise tab.
        EXPECT_NE(shown.find("\"tab\":1,"), std::string::npos) << shown;
        EXPECT_NE(shown.find("\"title\":\"Add Noise\""), std::string::npos) << shown;
        KeepForReader(SettledShot(viewer), "viewer-noise-reopened-tab" + suffix + ".png");
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

}  // namespace
}  // namespace ViewerGroupsProgramTest_cpp
