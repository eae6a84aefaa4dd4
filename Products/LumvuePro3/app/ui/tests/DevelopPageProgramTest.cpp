// Develop mode in the started program: the mode bar's edit button on a picture opened by a file
// argument opens the develop group, whose develop page shows beside the picture; a move of its
// exposure slider develops the preview; its menu button saves a preset (the save dialog) and opens
// the manage dialog; the Tune tab's group opens its presets menu and collapses; the develop keys
// reach the page; leaving stores the settings and the
// developed picture, which the develop processor itself gives for those settings. A second
// picture, in a second run, takes the preset from the menu. The page is looked at in the light and
// the dark scheme. The lighting group switches to LightEQ and its bands follow drags on the curve
// display and on the picture. On the Tune tab a curve node dragged up brightens the preview and a
// display profile is picked from the colour-profile group. Each tab's own buttons undo, redo and
// open the help window, and the Geometry tab's turn reaches the developed picture, as does the
// crop drawn on a straightened picture. A camera's DNG goes the same way, its exposure kept in its
// sidecar after the program has ended.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include <wx/image.h>

#include "Develop/FreeAngleRotate.h"
#include "DngWriter.h"
#include "Develop/RegisterCorrectionFilters.h"
#include "DevelopMode/TuneGroupValues.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "DevelopProcessor/DevelopRunState.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/DIBManager.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace DevelopPageProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

class DevelopPageProgramTest : public LumvueProgramTest {
protected:
    DevelopPageProgramTest() : LumvueProgramTest("develop-page") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // The viewer of `file` in develop mode, its page laid out; empty on failure.
    std::string EnterDevelopMode(pid_t pid, const std::string& title, std::string& layout) {
        const std::string viewer = FindWindow(pid, title);
        if (viewer.empty() || WaitForEvent("image painted").empty()) return {};
        Events().Mark();
        Output("xdotool mousemove --window " + viewer + " " + ModeButtonAt(2) + " click 1");
        if (WaitForEvent("filter group window", {"\"sheet\":\"Develop\"", "\"pages\":1"}).empty()) return {};
        done_ = WaitForEvent("develop done button");
        if (done_.empty()) return {};
        if (WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) return {};
        if (WaitForEvent("develop page laid out").empty()) return {};
        // Groups that close to make room move the controls: the page notes its layout again, and
        // the last note once the window has settled holds.
        SettledShot(viewer);
        layout = Events().LinesOf("develop page laid out").back();
        return viewer;
    }
    // The program started on a generated grey ramp (its log in `log`), in develop mode with the
    // Tune tab's lighting group opened by its caption: the viewer window, and in `shown` the
    // group's first "lighting group" line (its mode 0, the simple subgroup); empty on failure.
    std::string OpenTheLightingGroup(const fs::path& log, pid_t& pid, std::string& shown) {
        const fs::path folder = root_ / "pictures";
        fs::create_directories(folder);
        Output("convert -size 640x480 gradient:'#202020-#e0e0e0' " + (folder / "ramp.jpg").string());
        // Without the histogram above it the column has room for the LightEQ display.
        StoreUserDword(L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop", L"ShowHistogram", 0);
        Events().Mark();
        pid = Start({"ramp.jpg"}, log, folder);
        std::string layout;
        const std::string viewer = EnterDevelopMode(pid, "^ramp\\.jpg - Lumvue Pro$", layout);
        if (viewer.empty() || EventNumber(layout, "lightingExpanderY") <= 0) return {};
        // The group opens by its caption and tells where it shows.
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "lightingExpanderX"), EventNumber(layout, "lightingExpanderY")});
        if (WaitForEvent("develop group toggled", {"\"group\":\"Lighting\"", "\"expanded\":true"}).empty()) return {};
        if (WaitForEvent("lighting group", {"\"mode\":0"}).empty()) return {};
        shown = Events().LinesOf("lighting group").back();
        return viewer;
    }
    // The program started on `name` in pictures/ (drawn by ImageMagick's convert from `drawing`)
    // and in develop mode; its viewer empty on failure.
    struct DevelopRun {
        fs::path folder, file, log;
        pid_t pid = -1;
        std::string viewer, layout;
    };
    DevelopRun StartDeveloping(const std::string& name, const std::string& drawing) {
        DevelopRun run = PictureRun(name);
        Output("convert " + drawing + " " + run.file.string());
        return Develop(run);
    }
    // The same on a camera DNG that the RAW plug-in's writer makes, 320 x 240 unless told.
    DevelopRun StartDevelopingADng(const std::string& name, int width = 320, int height = 240) {
        DevelopRun run = PictureRun(name);
        SyntheticDngDescription raw;
        raw.width = width;
        raw.height = height;
        return WriteBayerDng(run.file.string(), raw) ? Develop(run) : run;
    }
    DevelopRun PictureRun(const std::string& name) {
        DevelopRun run;
        run.folder = root_ / "pictures";
        fs::create_directories(run.folder);
        run.file = run.folder / name;
        run.log = root_ / (run.file.stem().string() + ".log");
        return run;
    }
    DevelopRun Develop(DevelopRun run) {
        Events().Mark();
        const std::string name = run.file.filename().string();
        run.pid = Start({name}, run.log, run.folder);
        run.viewer = EnterDevelopMode(run.pid, "^" + std::regex_replace(name, std::regex("\\."), "\\.") + " - Lumvue Pro$", run.layout);
        return run;
    }
    // Opens the develop menu from its button and picks the item `downs` presses down from the top.
    void ChooseFromDevelopMenu(const std::string& viewer, const std::string& layout, int downs) {
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "menuX"), EventNumber(layout, "menuY")});
        ASSERT_FALSE(WaitForEvent("develop menu opened").empty()) << Events().Since();
        std::string keys;
        for (int i = 0; i < downs; ++i) keys += " Down";
        Output("timeout 5 xdotool key" + keys + " Return");
    }
    // The last preview since the mark was rendered with a positive exposure.
    bool WaitForBrighterPreview() {
        return testing_program::WaitUntil(
            [&] {
                const auto lines = Events().LinesOf("develop preview");
                return !lines.empty() && EventNumber(lines.back(), "exposure") > 0;
            },
            testing_program::kHangBound, 100ms);
    }
    // A click right of the middle of the exposure slider (the page's first control in `layout`),
    // events marked just before: true once a preview has rendered the brighter picture.
    bool ClickRightOfTheExposureMiddle(const std::string& viewer, const std::string& layout) {
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "controlX") + EventNumber(layout, "controlWidth") / 8, EventNumber(layout, "controlY")});
        return WaitForBrighterPreview();
    }
    // Draws a line of (dx, dy) pixels over the picture, centred between the group column (the
    // "Rotation line" group's place in `line`) and the window's right edge, with that group's line
    // tool; the "develop straightened" line, empty on failure. `middle`: the line's centre.
    std::string StraightenByLine(const std::string& viewer, const std::string& line, int dx, int dy,
                                 wxPoint* middle = nullptr) {
        Events().Mark();
        ClickAt(viewer, {EventNumber(line, "controlX") + EventNumber(line, "controlWidth") / 2,
                         EventNumber(line, "controlY") + EventNumber(line, "controlHeight") / 2});
        if (WaitForEvent("develop line tool", {"\"active\":true"}).empty()) return {};
        const std::string geometry = Output("xdotool getwindowgeometry " + viewer);
        const size_t at = geometry.find("Geometry: ");
        if (at == std::string::npos) return {};
        const int width = std::atoi(geometry.c_str() + at + 10);
        const int height = std::atoi(geometry.c_str() + geometry.find('x', at) + 1);
        const int columnRight = EventNumber(line, "controlX") + 200;
        if (width - columnRight <= 320) return {};
        const wxPoint centre((columnRight + width) / 2, height / 2);
        if (middle) *middle = centre;
        // In three moves, as a hand draws it: a quarter, a quarter, a half.
        const auto move = [](int x, int y) { return " mousemove_relative -- " + std::to_string(x) + " " + std::to_string(y); };
        Events().Mark();
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(centre.x - dx / 2) + " " +
               std::to_string(centre.y - dy / 2) + " mousedown 1 sleep 0.1" + move(dx / 4, dy / 4) + " sleep 0.1" +
               move(dx / 2 - dx / 4, dy / 2 - dy / 4) + " sleep 0.1" + move(dx - dx / 2, dy - dy / 2) +
               " sleep 0.2 mouseup 1");
        return WaitForEvent("develop straightened");
    }
    // The filter host dialog's Menu › Save As, the save chooser answered with `saved`: the
    // "develop dialog menu opened" line, empty when the menu or the chooser did not come or the
    // picture did not say it was saved.
    std::string SaveAsFromTheDevelopMenu(pid_t pid, const std::string& viewer, const fs::path& saved) {
        Events().Mark();
        ClickAt(viewer, {EventNumber(done_, "menuX"), EventNumber(done_, "menuY")});
        const std::string menu = WaitForEvent("develop dialog menu opened");
        if (menu.empty()) return {};
        Output("timeout 5 xdotool key a");
        const std::string chooser = FindWindow(pid, "^Save As$");
        if (chooser.empty() ||
            !testing_program::AnswerFileChooser(chooser, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32)))
            return {};
        return WaitForEvent("status message", {"The picture is saved."}).empty() ? std::string() : menu;
    }
    // Done of the filter host dialog: develop mode ends with the page's result.
    void ClickDone(const std::string& viewer) { ClickAt(viewer, {EventNumber(done_, "x"), EventNumber(done_, "y")}); }
    // A picture larger than the view straightened by 2° with the line tool, the Geometry tab left
    // for Tune once the crop group has shown its automatic crop (`waitForTheCrop`) or at once, and
    // Done: what the geometry thread turned and Done stored, cut by the automatic crop.
    void StraightenBy2DegreesLeaveAndStore(bool waitForTheCrop);
    std::string done_;
    // The last place the column gave `group` while it was on screen, once the viewer has settled.
    std::string GroupLayout(const std::string& viewer, const std::string& group) {
        if (WaitForEvent("develop group laid out", {"\"group\":\"" + group + "\"", "\"shown\":true"}).empty()) return {};
        SettledShot(viewer);
        std::string last;
        for (const std::string& line : Events().LinesOf("develop group laid out"))
            if (line.find("\"group\":\"" + group + "\"") != std::string::npos && line.find("\"shown\":true") != std::string::npos)
                last = line;
        return last;
    }
    // Opens a collapsed group of the Tune tab from its expander; its place on screen.
    std::string OpenGroup(const std::string& viewer, const std::string& group) {
        std::string collapsed;
        for (const std::string& line : Events().Lines())
            if (line.find("\"event\":\"develop group laid out\",\"group\":\"" + group + "\"") != std::string::npos)
                collapsed = line;
        if (collapsed.empty()) return {};
        Events().Mark();
        ClickAt(viewer, {EventNumber(collapsed, "expanderX"), EventNumber(collapsed, "expanderY")});
        if (WaitForEvent("develop group toggled", {"\"group\":\"" + group + "\"", "\"expanded\":true"}).empty()) return {};
        return GroupLayout(viewer, group);
    }
    // Closes the tab's first group, open as a tab opens, by its expander in the page's `layout`.
    bool CloseFirstGroup(const std::string& viewer, const std::string& layout, const std::string& group) {
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "expanderX"), EventNumber(layout, "expanderY")});
        return !WaitForEvent("develop group toggled", {"\"group\":\"" + group + "\"", "\"expanded\":false"}).empty();
    }
};

// The same in the light (0) and the dark (2) scheme, each run with a registry of its own: the page
// keeps its groups open or closed from run to run.
class DevelopGeometryProgramTest : public DevelopPageProgramTest, public testing::WithParamInterface<int> {};

// The develop processor's own picture of an 8-bit grey source with these settings, as the page
// renders the final image on the tab of `mode` (1 Tune, 2 Detail): the grey at the centre.
int DevelopedCentre(const CDIBPtr& source, CDevelopParams params, int mode = 1) {
    // Sharpening builds its band workers by type id, as after the program's start.
    static const bool registered = (RegisterBlurFilters(), RegisterCorrectionFilters(), true);
    (void)registered;
    params.contrastAsShot = params.vibranceAsShot = 1;
    CDevelopRunState state;
    state.mode = mode;
    state.quality = 2;
    state.forceRun = 1;
    state.fullImage = state.previewImage = state.detailSource = source;
    CDevelopProcessor processor;
    processor.SetRunState(state);
    const CDIBPtr developed = processor.Run(source, params);
    if (developed.IsNull()) return -1;
    const uint8_t* row = developed->GetScanLine(developed->MemoryRowOf(developed->GetHeight() / 2));
    const int x = developed->GetWidth() / 2;
    switch (developed->GetBitCount()) {
        case 8: return row[x];
        case 24: return row[3 * x + 2];  // red
        default: return -1;
    }
}

// A grey JPEG decodes to 8-bit grey: `left` on the left half, `right` on the right.
CDIBPtr GreySource(int width, int height, int left, int right) {
    CDIBManager::CreateInstance();
    CDIBPtr source = GetDIBManager()->CreateDIB(width, height, 8);
    for (int y = 0; y < height; ++y) {
        std::fill_n(source->GetScanLine(y), width / 2, uint8_t(left));
        std::fill_n(source->GetScanLine(y) + width / 2, width - width / 2, uint8_t(right));
    }
    return source;
}

// The same for a flat grey source at `exposure` (hundredths) on the Tune tab.
std::array<int, 3> DevelopedGrey(int grey, int exposure) {
    CDevelopParams params;
    params.exposureActive = 1;
    params.exposure = exposure / 100.0;
    params.sharpenAsShot = params.noiseAsShot = 1;
    params.sharpenActive = 0, params.sharpenAmount = 0, params.sharpenRadius = 2, params.sharpenThreshold = 5;
    params.noiseActive = 0, params.noiseLuma = params.noiseColor = 0;
    const int value = DevelopedCentre(GreySource(64, 48, grey, grey), params);
    return {value, value, value};
}

}  // namespace

TEST_F(DevelopPageProgramTest, ThePageDevelopsSavesAPresetAndAppliesItToTheNextPicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#606060' " + (folder / "first.jpg").string());
    Output("convert -size 640x480 xc:'#505050' " + (folder / "second.jpg").string());

    for (int scheme : {2, 0}) {
        const std::string suffix = scheme ? "dark" : "light";
        SCOPED_TRACE(suffix);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const fs::path log = root_ / ("develop-page-" + suffix + ".log");
        Events().Mark();
        const pid_t pid = Start({"first.jpg"}, log, folder);
        std::string layout;
        const std::string viewer = EnterDevelopMode(pid, "^first\\.jpg - Lumvue Pro$", layout);
        ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);

        // Right of the middle of the exposure slider: a brighter preview.
        Events().Mark();
        const int width = EventNumber(layout, "controlWidth");
        ClickAt(viewer, {EventNumber(layout, "controlX") + width / 8, EventNumber(layout, "controlY")});
        const std::string brighter = WaitForEvent("develop preview", {"\"rendered\":true"});
        ASSERT_FALSE(brighter.empty()) << layout << "\n" << Events().Since();
        ASSERT_TRUE(WaitForBrighterPreview()) << Events().Since();
        KeepForReader(SettledShot(viewer), "develop-page-" + suffix + ".png");
        if (scheme) {
            EXPECT_EQ(Run({"/kill"}), 0);
            Wait(pid);
            continue;
        }
        const int exposure = EventNumber(Events().LinesOf("develop preview").back(), "exposure");

        // Save Preset: the save dialog takes the name; the page confirms once it is written.
        ChooseFromDevelopMenu(viewer, layout, 1);
        ASSERT_FALSE(WaitForEvent("dialog shown", {"\"dialog\":\"save settings\""}).empty()) << Events().Since();
        Output("timeout 20 xdotool type --delay 30 Sunny");
        Output("timeout 5 xdotool key Return");
        ASSERT_FALSE(WaitForEvent("status message", {"Sunny"}).empty()) << Events().Since();
        // Manage Presets lists it.
        ChooseFromDevelopMenu(viewer, layout, 2);
        ASSERT_FALSE(WaitForEvent("dialog shown", {"\"dialog\":\"manage presets\"", "\"presets\":1"}).empty())
            << Events().Since();
        Output("timeout 5 xdotool key Escape");
        // The compare key reaches the page wherever the focus is in the frame.
        Events().Mark();
        Output("timeout 5 xdotool windowfocus --sync " + viewer + " key z");
        EXPECT_FALSE(WaitForEvent("develop key", {"\"action\":\"compare down\""}).empty()) << Events().Since();
        // The full-screen key: the developed picture (brighter than the source, smaller than the
        // monitor so shown at its size) alone on the monitor until a click ends it.
        Events().Mark();
        Output("timeout 5 xdotool windowfocus --sync " + viewer + " key f");
        const std::string fullScreen = WaitForEvent("full screen preview", {"\"width\":640", "\"height\":480"});
        ASSERT_FALSE(fullScreen.empty()) << Events().Since() << ReadFile(log);
        EXPECT_GT(EventNumber(fullScreen, "red"), 0x60 + 10) << fullScreen;
        const std::string screen = Output("xdotool getdisplaygeometry");
        int screenWidth = 0, screenHeight = 0;
        ASSERT_EQ(std::sscanf(screen.c_str(), "%d %d", &screenWidth, &screenHeight), 2) << screen;
        const std::string root = "root";
        ASSERT_TRUE(WaitForShot(root, [&](const wxImage& shot) {
            // Black beside the picture, the developed grey in its middle.
            if (!shot.IsOk() || shot.GetWidth() < screenWidth || shot.GetHeight() < screenHeight) return false;
            const int x = screenWidth / 2, y = screenHeight / 2;
            return shot.GetRed(4, y) < 16 && shot.GetGreen(4, y) < 16 && shot.GetRed(x, y) > 0x60 + 10 &&
                   shot.GetGreen(x, y) > 0x60 + 10;
        })) << "the picture alone on the monitor";
        KeepForReader(SettledShot(root), "develop-full-screen.png");
        Output("timeout 5 xdotool mousemove " + std::to_string(screenWidth / 2) + " " + std::to_string(screenHeight / 2) +
               " click 1");
        ASSERT_FALSE(WaitForEvent("full screen preview ended").empty()) << Events().Since();

        // The Tune tab's group: its presets button opens the group's menu, its expander closes
        // the group and opens it again.
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "presetsX"), EventNumber(layout, "presetsY")});
        ASSERT_FALSE(WaitForEvent("group presets menu", {"\"group\":\"Exposure\""}).empty()) << layout << "\n" << Events().Since();
        Output("timeout 5 xdotool key Escape");
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "expanderX"), EventNumber(layout, "expanderY")});
        ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"expanded\":false"}).empty()) << Events().Since();
        KeepForReader(SettledShot(viewer), "develop-group-collapsed.png");
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "expanderX"), EventNumber(layout, "expanderY")});
        ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"expanded\":true"}).empty()) << Events().Since();

        // Leaving develop mode stores the settings and the developed picture.
        Events().Mark();
        ClickDone(viewer);
        ASSERT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
        const std::string developed = WaitForEvent("developed image", {"\"width\":640"});
        ASSERT_FALSE(developed.empty()) << Events().Since();
        const std::array<int, 3> expected = DevelopedGrey(0x60, exposure);
        ASSERT_GE(expected[0], 0);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(EventNumber(developed, c == 0 ? "red" : c == 1 ? "green" : "blue"), expected[c], 3) << developed;
        EXPECT_GT(EventNumber(developed, "red"), 0x60 + 10) << "brighter than the source";
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }

    // The second picture takes the preset, the fifth item of the menu now (after the manage and
    // last-used items and a separator).
    Events().Mark();
    const fs::path log = root_ / "develop-page-second.log";
    const pid_t pid = Start({"second.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^second\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ChooseFromDevelopMenu(viewer, layout, 4);
    ASSERT_FALSE(WaitForEvent("status message", {"Preset: Sunny"}).empty()) << Events().Since();
    // The message over the canvas shows its text: light letters on its dark box, read from the
    // screen (a shot of the viewer alone has no content where the message's window covers it).
    const std::string message = WaitForEvent("screen message painted", {"Preset: Sunny"});
    ASSERT_FALSE(message.empty()) << Events().Since();
    const wxRect box(EventNumber(message, "screenX"), EventNumber(message, "screenY"), EventNumber(message, "width"),
                     EventNumber(message, "height"));
    EXPECT_TRUE(WaitForShot("root", [&](const wxImage& screen) {
        if (!screen.IsOk() || !wxRect(screen.GetSize()).Contains(box)) return false;
        int letters = 0, dark = 0;
        for (int y = box.y; y < box.GetBottom(); ++y)
            for (int x = box.x; x < box.GetRight(); ++x) {
                const int level = std::min({screen.GetRed(x, y), screen.GetGreen(x, y), screen.GetBlue(x, y)});
                letters += level > 0xc0, dark += level > 0x10 && level < 0x40;
            }
        return letters > 50 && dark > box.width * box.height / 2;
    })) << message;
    ASSERT_TRUE(WaitForBrighterPreview()) << Events().Since();
    KeepForReader(ScreenShot(viewer), "develop-page-preset.png");
    Events().Mark();
    ClickDone(viewer);
    EXPECT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image", {"\"width\":640"});
    EXPECT_GT(EventNumber(developed, "red"), 0x50 + 10) << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(DevelopPageProgramTest, CopySettingsPutsTheTickedGroupsOnTheClipboard) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#606060' " + (folder / "first.jpg").string());
    const fs::path log = root_ / "develop-copy.log";
    Events().Mark();
    const pid_t pid = Start({"first.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^first\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    const auto clipboard = [] {
        return Output("timeout 5 xclip -selection clipboard -t 'Lumvue Develop Settings' -o 2>/dev/null | "
                      "iconv -f UTF-16LE -t UTF-8");
    };

    // Copy Settings by its mnemonic: the first box has the focus; Space unticks it, Tab and Space
    // the second (exposure amount and highlight recovery); OK copies.
    const auto chooseCopy = [&] {
        Events().Mark();
        ClickAt(viewer, {EventNumber(layout, "menuX"), EventNumber(layout, "menuY")});
        ASSERT_FALSE(WaitForEvent("develop menu opened").empty()) << Events().Since();
        Output("timeout 5 xdotool key c");
    };
    chooseCopy();
    std::string shown = WaitForEvent("dialog shown", {"\"dialog\":\"copy settings\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    const std::string dialog = FindWindow(pid, "^Settings copied$");
    ASSERT_FALSE(dialog.empty());
    Output("timeout 5 xdotool windowfocus --sync " + dialog + " key space Tab space");
    KeepForReader(SettledShot(dialog), "develop-copy-dialog.png");
    Events().Mark();
    Output("xdotool mousemove " + std::to_string(EventNumber(shown, "okX")) + " " + std::to_string(EventNumber(shown, "okY")) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("status message", {"Settings copied"}).empty()) << Events().Since();
    const std::string copied = clipboard();
    EXPECT_EQ(copied.find("Exposure.Exposure"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("Exposure.HighlightRecovery"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Exposure.FillLight"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Exposure.Contrast"), std::string::npos) << copied;

    // Cancel: the clipboard keeps a text put there meanwhile.
    Output("printf 'kept' | xclip -selection clipboard -i >/dev/null 2>&1");
    chooseCopy();
    shown = WaitForEvent("dialog shown", {"\"dialog\":\"copy settings\""});
    ASSERT_FALSE(shown.empty()) << Events().Since();
    ASSERT_FALSE(FindWindow(pid, "^Settings copied$").empty());
    Output("xdotool mousemove " + std::to_string(EventNumber(shown, "cancelX")) + " " +
           std::to_string(EventNumber(shown, "cancelY")) + " click 1");
    ASSERT_FALSE(WaitForEvent("dialog closed", {"\"dialog\":\"copy settings\"", "\"ok\":false"}).empty())
        << Events().Since();
    EXPECT_EQ(Output("timeout 5 xclip -selection clipboard -o 2>/dev/null"), "kept");
    EXPECT_EQ(clipboard().find("<command>"), std::string::npos) << "no develop settings offered";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A warm picture: the Tune tab's exposure slider brightens it, and Auto in the white-balance list
// estimates the light and takes the cast away; the developed picture that leaving stores is
// brighter and nearer grey than the source.
TEST_F(DevelopPageProgramTest, TheTuneGroupsBrightenAndBalanceAWarmPicture) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // Centre about (150, 110, 70): a warm cast over a ramp of greys.
    Output("convert -size 640x480 gradient:'#f0b070'-'#301c0c' " + (folder / "warm.jpg").string());
    StoreColorScheme(kAppKey, 0);
    const fs::path log = root_ / "develop-tune-groups.log";
    Events().Mark();
    const pid_t pid = Start({"warm.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^warm\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(layout, "balanceExpanderY"), 0) << "the white-balance group's caption shows: " << layout;

    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();

    // The white-balance group opens (others close to make room); the list of an ordinary picture
    // holds Auto and Custom: open it and click its first entry, just below the list's field.
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "balanceExpanderX"), EventNumber(layout, "balanceExpanderY")});
    const std::string list = WaitForEvent("white balance list shown");
    ASSERT_FALSE(list.empty()) << Events().Since();
    Events().Mark();
    ClickAt(viewer, {EventNumber(list, "x"), EventNumber(list, "y")});
    ASSERT_FALSE(WaitForEvent("white balance list opened", {"\"entries\":2"}).empty()) << Events().Since();
    ClickAt(viewer, {EventNumber(list, "x"), EventNumber(list, "y") + EventNumber(list, "height") / 2 + 10});
    const std::string chosen = WaitForEvent("white balance chosen");
    ASSERT_FALSE(chosen.empty()) << Events().Since();
    EXPECT_NE(chosen.find("\"estimated\":true"), std::string::npos) << chosen;
    EXPECT_LT(EventNumber(chosen, "kelvin"), 4990) << "a warm light: " << chosen;
    ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-tune-groups-balanced.png");

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image", {"\"width\":640"});
    ASSERT_FALSE(developed.empty()) << Events().Since();
    const int red = EventNumber(developed, "red"), green = EventNumber(developed, "green"), blue = EventNumber(developed, "blue");
    EXPECT_LT(std::abs(red - blue), 80 / 2) << "the cast is mostly gone: " << developed;
    EXPECT_GT(red + green + blue, 150 + 110 + 70) << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The Tune tab's lighting group in the running program: its mode list switches to LightEQ, a drag
// up the curve display raises the bands, and a drag up the picture (the drag tool) raises the band
// of the picture's level; the preview renders each change.
TEST_F(DevelopPageProgramTest, TheLightingGroupSwitchesToLightEQAndDragsBands) {
    const fs::path log = root_ / "develop-lighting.log";
    pid_t pid = 0;
    std::string shown;
    const std::string viewer = OpenTheLightingGroup(log, pid, shown);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(shown, "modeY"), 0) << shown;

    // The list opens on a click; one step down is LightEQ.
    Events().Mark();
    // The caption's click made the group current (it took the view tool over), so one click
    // opens the list.
    Events().Mark();
    ClickAt(viewer, {EventNumber(shown, "modeX"), EventNumber(shown, "modeY")});
    ASSERT_FALSE(WaitForEvent("lighting list opened").empty()) << Events().Since();
    // The pop-up opens below the field: Simple, then LightEQ.
    SettledShot(viewer);
    ClickAt(viewer, {EventNumber(shown, "modeX"), EventNumber(shown, "modeY") + 45});
    const std::string lightEQ = WaitForEvent("lighting group", {"\"mode\":1"});
    ASSERT_FALSE(lightEQ.empty()) << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(lightEQ, "displayY"), 0) << lightEQ;

    // Up the middle of the display's showing part (the column may cut its foot off) with the left
    // button: the middle band rises.
    Events().Mark();
    const std::string x = std::to_string(EventNumber(lightEQ, "displayX")), y = std::to_string(EventNumber(lightEQ, "displayY"));
    Output("xdotool mousemove --window " + viewer + " " + x + " " + y + " mousedown 1 sleep 0.1 mousemove_relative -- 0 -2 "
           "sleep 0.1 mousemove_relative -- 0 -28 sleep 0.2 mouseup 1");
    const std::string raised = WaitForEvent("lighting bands");
    ASSERT_FALSE(raised.empty()) << Events().Since() << lightEQ;
    EXPECT_EQ(raised.find("\"brightening\":\"0,0,0,0,0\""), std::string::npos) << raised;
    EXPECT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-lighting-display-drag.png");

    // Up the picture, between the page and the frame's right edge: the drag tool edits the band
    // of the level under the pointer.
    const std::string geometry = Output("xdotool getwindowgeometry " + viewer);
    const size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    const int width = std::atoi(geometry.c_str() + at + 10);
    const int height = std::atoi(geometry.c_str() + geometry.find('x', at) + 1);
    const std::string px = std::to_string((2 * EventNumber(lightEQ, "displayX") + width) / 2 + 20);
    const std::string py = std::to_string(height * 2 / 5);
    Events().Mark();
    Output("xdotool mousemove --window " + viewer + " " + px + " " + py + " mousedown 1 sleep 0.1 mousemove_relative -- 0 -2 "
           "sleep 0.1 mousemove_relative -- 0 -40 sleep 0.2 mouseup 1");
    const std::string picture = WaitForEvent("lighting bands");
    EXPECT_FALSE(picture.empty()) << Events().Since();
    EXPECT_NE(picture, raised);
    EXPECT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-lighting-picture-drag.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The lighting group's simple and advanced subgroups in the running program: a shadows value typed
// into the simple subgroup, then, with Advanced chosen in the mode list, a brightening typed into
// the advanced one each develop the preview again, whose picture changes.
TEST_F(DevelopPageProgramTest, TheLightingGroupsSimpleAndAdvancedSubgroupsDevelopThePreview) {
    const fs::path log = root_ / "develop-lighting-subgroups.log";
    pid_t pid = 0;
    std::string simple;
    const std::string viewer = OpenTheLightingGroup(log, pid, simple);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(simple, "editY"), 0) << simple;

    // A value typed into a subgroup's first number box: the preview develops again and its picture
    // differs from the one before in many pixels.
    const auto typeInto = [&](const std::string& shown, const std::string& value, const std::string& shot) {
        const wxImage before = SettledShot(viewer);
        Events().Mark();
        Output("xdotool mousemove --window " + viewer + " " + std::to_string(EventNumber(shown, "editX")) + " " +
               std::to_string(EventNumber(shown, "editY")) + " click 1 key ctrl+a type " + value);
        EXPECT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
        EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& now) {
            if (now.GetSize() != before.GetSize()) return false;
            int changed = 0;
            for (int y = 0; y < now.GetHeight(); y += 2)
                for (int x = now.GetWidth() / 3; x < now.GetWidth(); x += 2)
                    changed += std::abs(now.GetRed(x, y) - before.GetRed(x, y)) > 12;
            return changed > 2000;
        })) << "the preview changes with " << value;
        KeepForReader(SettledShot(viewer), shot);
    };
    typeInto(simple, "60", "develop-lighting-simple.png");

    // The list opens below the field, an entry about 17 pixels high: Simple, LightEQ, Advanced.
    Events().Mark();
    ClickAt(viewer, {EventNumber(simple, "modeX"), EventNumber(simple, "modeY")});
    ASSERT_FALSE(WaitForEvent("lighting list opened").empty()) << Events().Since();
    KeepForReader(SettledShot("root"), "develop-lighting-mode-list.png");
    ClickAt(viewer, {EventNumber(simple, "modeX"), EventNumber(simple, "modeY") + 56});
    const std::string advanced = WaitForEvent("lighting group", {"\"mode\":2"});
    ASSERT_FALSE(advanced.empty()) << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(advanced, "editY"), 0) << advanced;
    typeInto(advanced, "60", "develop-lighting-advanced.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(DevelopPageProgramTest, ACurveNodeDraggedUpBrightensThePreviewAndADisplayProfileIsPicked) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#707070' " + (folder / "tones.jpg").string());
    // A display profile of the user's own: sRGB's primaries without its tone curve, so that a
    // picture shown as being in it comes out much lighter on the (sRGB) screen.
    fs::create_directories(root_ / "data/icc");
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE display = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    ASSERT_TRUE(cmsSaveProfileToFile(display, (root_ / "data/icc/zz Test display.icc").c_str()));
    cmsCloseProfile(display);
    // Colour management shows a developed picture through its output profile.
    StoreUserDword(kAppKey, L"ColorMgt-Enabled", 1);
    StoreUserDword(kAppKey, L"ColorMgt-UseEmbedded", 1);

    // The frame's 700 pixels leave the column room for the Curves caption only without the
    // histogram above it.
    StoreUserDword(L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop", L"ShowHistogram", 0);
    Events().Mark();
    const fs::path log = root_ / "develop-tune.log";
    const pid_t pid = Start({"tones.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^tones\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);

    // The master curve's middle dragged up: the mid grey of the preview brightens. The exposure
    // group, open as the tab's first, closes to leave the Curves caption in the column.
    ASSERT_TRUE(CloseFirstGroup(viewer, layout, "Exposure")) << Events().Since();
    const std::string curve = OpenGroup(viewer, "Curves");
    ASSERT_FALSE(curve.empty()) << Events().Since();
    const wxImage before = SettledShot(viewer);
    KeepForReader(before, "develop-tune-before.png");
    // The picture stands right of the develop page.
    const wxPoint picture(before.GetWidth() * 3 / 4, before.GetHeight() / 2);
    const int x = EventNumber(curve, "controlX") + EventNumber(curve, "controlWidth") / 2;
    const int y = EventNumber(curve, "controlY") + EventNumber(curve, "controlHeight") / 2;
    Events().Mark();
    // One xdotool run holds the button down for the whole drag (the server lets go of a fake
    // press when its client leaves), in steps the control follows.
    Output("timeout 10 xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) +
           " mousedown 1 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1"
           " mousemove_relative -- 0 -10 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1 mouseup 1");
    ASSERT_FALSE(WaitForEvent("develop group changed", {"\"group\":\"Curves\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since() << ReadFile(log);
    // The rendered preview is painted after its event: the shot waits for it.
    wxImage after;
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
        after = shot;
        return shot.GetSize() == before.GetSize() &&
               shot.GetGreen(picture.x, picture.y) > before.GetGreen(picture.x, picture.y) + 15;
    })) << "the grey at " << picture.x << "," << picture.y << ": " << int(after.GetGreen(picture.x, picture.y)) << " after "
        << int(before.GetGreen(picture.x, picture.y));
    KeepForReader(after, "develop-tune-curve.png");

    // The colour-profile group, with the curves closed to make room: the check box switches the
    // list on, the keys pick the last profile.
    Events().Mark();
    ClickAt(viewer, {EventNumber(curve, "expanderX"), EventNumber(curve, "expanderY")});
    ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"group\":\"Curves\"", "\"expanded\":false"}).empty())
        << Events().Since();
    SettledShot(viewer);
    const std::string profile = OpenGroup(viewer, "Color Profile");
    ASSERT_FALSE(profile.empty()) << Events().Since();
    Events().Mark();
    ClickAt(viewer, {EventNumber(profile, "controlX") + 8, EventNumber(profile, "controlY") + EventNumber(profile, "controlHeight") / 2});
    const std::string checked = WaitForEvent("develop profile chosen", {"\"use\":1"});
    ASSERT_FALSE(checked.empty()) << Events().Since();
    // The list under the check box opens on a click, and a click takes its first entry: ours (the
    // user's folder comes before the system's).
    Events().Mark();
    ClickAt(viewer, {EventNumber(profile, "controlX") + EventNumber(profile, "controlWidth") / 2,
                     EventNumber(profile, "controlY") + EventNumber(profile, "controlHeight") + 16});
    const std::string list = WaitForEvent("develop profile list opened", {"\"first\":\"zz Test display.icc\""});
    ASSERT_FALSE(list.empty()) << Events().Since();
    SettledShot(viewer);
    Events().Mark();
    ClickAt(viewer, {EventNumber(list, "firstX"), EventNumber(list, "firstY")});
    const std::string picked = WaitForEvent("develop profile chosen", {"\"use\":1"});
    ASSERT_FALSE(picked.empty()) << checked << "\n" << Events().Since();
    auto nameOf = [](const std::string& line) {
        const size_t at = line.find("\"name\":\"");
        return at == std::string::npos ? std::string() : line.substr(at + 8, line.find('"', at + 8) - at - 8);
    };
    EXPECT_FALSE(nameOf(picked).empty()) << picked;
    EXPECT_NE(nameOf(picked), nameOf(checked)) << picked;
    // The canvas shows the picture as being in the chosen profile: its grey, linear there, is
    // much lighter on the screen, as the viewer shows the developed picture once develop mode ends.
    EXPECT_FALSE(WaitForEvent("canvas colour profile", {"\"profile\":\"" + nameOf(picked) + "\"", "\"transform\":true"}).empty())
        << Events().Since();
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
        return shot.GetGreen(picture.x, picture.y) > after.GetGreen(picture.x, picture.y) + 30;
    })) << "the grey at " << picture.x << "," << picture.y << " was " << int(after.GetGreen(picture.x, picture.y));
    KeepForReader(SettledShot(viewer), "develop-tune-profile.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The Detail tab in the started program: a click on its tab shows the 1:1 preview of the
// picture's middle; a drag in the preview moves its region against the pointer; a click on the
// sharpening amount switches sharpening on and renders the preview again, and leaving develops
// the picture as the develop processor itself does with that amount.
TEST_F(DevelopPageProgramTest, TheDetailTabsPreviewFollowsADragAndTheSharpeningAmountDevelops) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    // A dark and a light half meeting in the middle, on 8-pixel blocks: the JPEG keeps them exact.
    Output("convert -size 320x480 xc:'#404040' -size 320x480 xc:'#c0c0c0' +append -quality 100 " +
           (folder / "edge.jpg").string());
    const fs::path log = root_ / "develop-detail.log";
    Events().Mark();
    const pid_t pid = Start({"edge.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^edge\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);

    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "detailTabX"), EventNumber(layout, "detailTabY")});
    const std::string first = WaitForEvent("develop detail preview");
    ASSERT_FALSE(first.empty()) << layout << "\n" << Events().Since() << ReadFile(log);
    ASSERT_GT(EventNumber(first, "width"), 0) << first;
    std::string detail;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            for (const std::string& line : Events().LinesOf("develop page laid out"))
                if (EventNumber(line, "tab") == 1 && EventNumber(line, "viewX") > 0 && EventNumber(line, "amountX") > 0) detail = line;
            return !detail.empty();
        },
        10s, 100ms))
        << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-detail-tab.png");

    // A drag 30 pixels to the right in the preview: the region moves 30 pixels to the left.
    const int left = EventNumber(first, "left");
    ASSERT_GT(left, 30) << first;
    Events().Mark();
    const int x = EventNumber(detail, "viewX"), y = EventNumber(detail, "viewY");
    Output("timeout 10 xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) +
           " sleep 0.2 mousedown 1 sleep 0.2 mousemove --window " + viewer + " " + std::to_string(x + 15) + " " +
           std::to_string(y) + " sleep 0.2 mousemove --window " + viewer + " " + std::to_string(x + 30) + " " +
           std::to_string(y) + " sleep 0.2 mouseup 1");
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const auto lines = Events().LinesOf("develop detail preview");
            return !lines.empty() && EventNumber(lines.back(), "left") == left - 30;
        },
        10s, 100ms))
        << Events().Since();
    EXPECT_EQ(EventNumber(Events().LinesOf("develop detail preview").back(), "top"), EventNumber(first, "top"));

    // Right of the middle of the amount slider: sharpening on, the preview renders again.
    Events().Mark();
    ClickAt(viewer, {EventNumber(detail, "amountX") + EventNumber(detail, "amountWidth") / 4, EventNumber(detail, "amountY")});
    int amount = 0;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const auto lines = Events().LinesOf("develop preview");
            amount = lines.empty() ? 0 : EventNumber(lines.back(), "sharpening");
            return amount > 0 && !Events().LinesOf("develop detail preview").empty();
        },
        10s, 100ms))
        << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-detail-sharpened.png");

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image", {"\"width\":640"});
    ASSERT_FALSE(developed.empty()) << Events().Since();
    // The light side of the edge is lifted above its grey, as the develop processor itself
    // sharpens it with that amount.
    CDevelopParams sharpened;
    sharpened.sharpenActive = 1, sharpened.sharpenAsShot = 0, sharpened.sharpenAmount = amount;
    sharpened.sharpenRadius = 2, sharpened.sharpenThreshold = 5;
    sharpened.noiseAsShot = 1;
    const int expected = DevelopedCentre(GreySource(640, 480, 0x40, 0xC0), sharpened, 2);
    ASSERT_GE(expected, 0);
    EXPECT_GT(expected, 0xC0 + 10);
    EXPECT_NEAR(EventNumber(developed, "red"), expected, 3) << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Each tab of develop mode from the running viewer: on the Tune tab a move of the exposure slider
// is undone and redone with the tab's own buttons; the Detail tab's help button opens the help
// window; the Geometry tab's turn is one step; the redone exposure reaches the developed picture.
// The tabs are kept for a person to look at.
TEST_F(DevelopPageProgramTest, TheTabsButtonsUndoAndRedoTheirHelpOpensAndTheGeometryTabTurns) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#606060' " + (folder / "tabs.jpg").string());
    const fs::path log = root_ / "develop-tabs.log";
    Events().Mark();
    const pid_t pid = Start({"tabs.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^tabs\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    KeepForReader(SettledShot(viewer), "develop-tab-tune.png");

    // Right of the middle of the exposure slider: one step, and the tab's undo button shows.
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();
    const std::string buttons = WaitForEvent("develop tab buttons", {"\"undo\":\"Undo Exposure\""});
    ASSERT_FALSE(buttons.empty()) << Events().Since();
    ASSERT_GT(EventNumber(buttons, "undoX"), 0) << buttons;
    Events().Mark();
    ClickAt(viewer, {EventNumber(buttons, "undoX"), EventNumber(buttons, "undoY")});
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const auto lines = Events().LinesOf("develop preview");
            return !lines.empty() && EventNumber(lines.back(), "exposure") == 0;
        },
        testing_program::kHangBound, 100ms))
        << Events().Since();
    const std::string undone = WaitForEvent("develop tab buttons", {"\"undoX\":0"});
    ASSERT_FALSE(undone.empty()) << Events().Since();
    ASSERT_GT(EventNumber(undone, "redoX"), 0) << undone;
    Events().Mark();
    ClickAt(viewer, {EventNumber(undone, "redoX"), EventNumber(undone, "redoY")});
    ASSERT_TRUE(WaitForBrighterPreview()) << Events().Since();

    // The Detail tab's help button: the help window opens at the tab's topic.
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "detailTabX"), EventNumber(layout, "detailTabY")});
    std::string detail;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            for (const std::string& line : Events().LinesOf("develop page laid out"))
                if (EventNumber(line, "tab") == 1 && EventNumber(line, "helpX") > 0) detail = line;
            return !detail.empty();
        },
        10s, 100ms))
        << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-tab-detail.png");
    Events().Mark();
    ClickAt(viewer, {EventNumber(detail, "helpX"), EventNumber(detail, "helpY")});
    ASSERT_FALSE(WaitForEvent("develop tab help", {"\"topic\":12010"}).empty()) << Events().Since();
    const std::string help = FindWindow(pid, "^Help: ");
    ASSERT_FALSE(help.empty()) << ReadFile(log);
    KeepForReader(SettledShot(help), "develop-tab-detail-help.png");
    // Over the develop group the help window is a modal dialog: Escape closes it as its close
    // button does.
    Output("timeout 5 xdotool windowfocus --sync " + help + " key Escape");
    if (!testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(help); }, 3s)) CloseWindow(help);
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(help); }, 10s)) << "the help window stays";

    // The Geometry tab turns the picture to the right; leaving the tab applies the turn.
    Events().Mark();
    ClickAt(viewer, {EventNumber(detail, "geometryTabX"), EventNumber(detail, "geometryTabY")});
    const std::string rotation = GroupLayout(viewer, "Rotation");
    ASSERT_FALSE(rotation.empty()) << Events().Since();
    Events().Mark();
    ClickAt(viewer, {EventNumber(rotation, "controlX") + EventNumber(rotation, "controlWidth") / 2,
                     EventNumber(rotation, "controlY") + EventNumber(rotation, "controlHeight") / 2});
    ASSERT_FALSE(WaitForEvent("develop tab buttons", {"\"undo\":\"Undo Rotation\""}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-tab-geometry.png");
    Events().Mark();
    ClickAt(viewer, {EventNumber(detail, "tuneTabX"), EventNumber(detail, "tuneTabY")});
    ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
    // Back on the Tune tab the view shows the turned picture.
    KeepForReader(SettledShot(viewer), "develop-tab-turned.png");

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image");
    ASSERT_FALSE(developed.empty()) << Events().Since();
    // The quarter turn reaches the developed picture: 640 x 480 becomes 480 x 640.
    EXPECT_EQ(EventNumber(developed, "width"), 480) << developed;
    EXPECT_EQ(EventNumber(developed, "height"), 640) << developed;
    EXPECT_GT(EventNumber(developed, "red"), 0x60 + 10) << "the redone exposure: " << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The Geometry tab from the running viewer: the rotation group's line button puts the line tool on
// the picture, a line drawn 30 degrees below the horizontal straightens the picture by as much the
// other way, and "2 x 3" chosen from the crop group's list puts a 3:2 rectangle on the straightened
// picture, inside it. The crop tool measures in the turned picture the crop is cut from: Done
// develops exactly that rectangle of it, 3:2 within a pixel. In the light and the dark scheme, kept
// for a person to look at.
TEST_P(DevelopGeometryProgramTest, TheGeometryTabStraightensByADrawnLineAndDoneCutsTheChosenRatio) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    const std::string suffix = GetParam() ? "dark" : "light";
    StoreColorScheme(kAppKey, DWORD(GetParam()));
    const std::string name = "horizon-" + suffix;
    const fs::path file = folder / (name + ".jpg");
    Output("convert -size 640x480 gradient:'#4060a0-#a0a060' " + file.string());
    const fs::path log = root_ / ("develop-geometry-" + suffix + ".log");
    Events().Mark();
    const pid_t pid = Start({file.filename().string()}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^" + name + "\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "geometryTabX"), EventNumber(layout, "geometryTabY")});
    const std::string line = GroupLayout(viewer, "Rotation line");
    ASSERT_FALSE(line.empty()) << Events().Since();

    // The picture lies right of the group column: a line 260 x 150 (30 degrees) across its middle.
    const std::string straightened = StraightenByLine(viewer, line, 260, 150);
    ASSERT_FALSE(straightened.empty()) << Events().Since();
    EXPECT_NEAR(EventNumber(straightened, "lineTenths"), 300, 5) << straightened;
    const int angleTenths = EventNumber(straightened, "angleTenths");
    EXPECT_EQ(angleTenths, -EventNumber(straightened, "lineTenths")) << straightened;
    ASSERT_FALSE(WaitForEvent("develop tab buttons", {"\"undo\":\"Undo Rotation\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-geometry-straightened-" + suffix + ".png");

    // The crop group is below the column's end: closing the rotation group brings it up.
    Events().Mark();
    ClickAt(viewer, {EventNumber(line, "expanderX"), EventNumber(line, "expanderY")});
    ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"group\":\"Rotation\"", "\"expanded\":false"}).empty())
        << Events().Since();
    const std::string crop = GroupLayout(viewer, "Crop");
    ASSERT_FALSE(crop.empty()) << Events().Since();
    ASSERT_TRUE(ActAndWaitForPopup([&] {
        ClickAt(viewer, {EventNumber(crop, "controlX") + EventNumber(crop, "controlWidth") / 2,
                         EventNumber(crop, "controlY") + EventNumber(crop, "controlHeight") / 2});
    })) << Events().Since();
    // The list opens below the field; 50 pixels down is its third row, "2 x 3", whatever the
    // rows' height between 17 and 25 pixels.
    SettledShot(viewer);
    Events().Mark();
    ClickAt(viewer, {EventNumber(crop, "controlX") + EventNumber(crop, "controlWidth") / 2,
                     EventNumber(crop, "controlY") + EventNumber(crop, "controlHeight") + 50});
    ASSERT_FALSE(WaitForEvent("develop crop shown").empty()) << Events().Since() << ReadFile(log);
    // The crop as the last render left it, once the view has settled.
    KeepForReader(SettledShot(viewer), "develop-geometry-straightened-crop-" + suffix + ".png");
    const std::string shown = Events().LinesOf("develop crop shown").back();
    EXPECT_EQ(EventNumber(shown, "num"), 3) << "\"2 x 3\" on a landscape rectangle: " << shown;
    EXPECT_EQ(EventNumber(shown, "den"), 2) << shown;
    const int left = EventNumber(shown, "left"), right = EventNumber(shown, "right");
    const int top = EventNumber(shown, "top"), bottom = EventNumber(shown, "bottom");
    EXPECT_GE(left, 0) << shown;
    EXPECT_LE(right, 1000) << shown;
    EXPECT_GE(top, 0) << shown;
    EXPECT_LE(bottom, 1000) << shown;
    // Straightened by 30 degrees, the corners are empty: the rectangle keeps off the edges.
    EXPECT_LT(right - left, 990) << shown;
    EXPECT_LT(bottom - top, 990) << shown;
    EXPECT_GT(right - left, 100) << shown;
    EXPECT_GT(bottom - top, 100) << shown;

    // Done cuts the rectangle out of the whole picture turned by the straighten angle.
    Events().Mark();
    ClickDone(viewer);
    const std::string rendering = WaitForEvent("develop rendering stored", {"\"stored\":true"});
    ASSERT_FALSE(rendering.empty()) << Events().Since() << ReadFile(log);
    const fs::path developed = folder / "[Developed]" / file.filename();
    ASSERT_TRUE(fs::exists(developed)) << rendering;
    const std::string size = Output("identify -format '%w %h' '" + developed.string() + "'");
    int cutWidth = 0, cutHeight = 0;
    ASSERT_EQ(std::sscanf(size.c_str(), "%d %d", &cutWidth, &cutHeight), 2) << size;
    CDIBManager::CreateInstance();
    CFreeAngleRotateParams rotate;
    rotate.angle = angleTenths < 0 ? angleTenths / 10.0 + 360 : angleTenths / 10.0;
    const SIZE turned = CFreeAngleRotate().GetOutputSize(GetDIBManager()->CreateDIB(640, 480, 24), rotate);
    // The event's thousandths hold the fractions to less than a pixel of the turned picture.
    EXPECT_NEAR(cutWidth, (right - left) / 1000.0 * turned.cx, 1.0) << size << " " << shown;
    EXPECT_NEAR(cutHeight, (bottom - top) / 1000.0 * turned.cy, 1.0) << size << " " << shown;
    EXPECT_NEAR(cutWidth, 1.5 * cutHeight, 1.0) << "3:2 within a pixel: " << size;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, DevelopGeometryProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "dark" : "light"; });

void DevelopPageProgramTest::StraightenBy2DegreesLeaveAndStore(bool waitForTheCrop) {
    const DevelopRun run = StartDeveloping("banded.jpg", "-size 2400x1600 gradient:'#4060a0-#a0a060' -fill '#202020' -draw 'rectangle 0,300 2399,380'");
    const fs::path &folder = run.folder, &file = run.file, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "geometryTabX"), EventNumber(layout, "geometryTabY")});
    const std::string line = GroupLayout(viewer, "Rotation line");
    ASSERT_FALSE(line.empty()) << Events().Since();
    // A line falling 10 pixels over 286: 2.0°.
    wxPoint middle;
    const std::string straightened = StraightenByLine(viewer, line, 286, 10, &middle);
    ASSERT_FALSE(straightened.empty()) << Events().Since();
    EXPECT_NEAR(EventNumber(straightened, "lineTenths"), 20, 2) << straightened;
    if (waitForTheCrop) {
        ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since();
        // The turn leaves corners empty: the crop stays on and, automatic, takes the largest 3:2
        // rectangle inside the turned picture; the render shows the tool its outline.
        const std::string crop = WaitForEvent("develop crop shown", {"\"num\":2400", "\"den\":1600"});
        ASSERT_FALSE(crop.empty()) << Events().Since();
        EXPECT_GT(EventNumber(crop, "left"), 0) << crop;
        EXPECT_GT(EventNumber(crop, "top"), 0) << crop;
    }

    // Leaving the Geometry tab hands the turn to the edit manager: shown at the view's size, then
    // turned at full size on the geometry thread.
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "tuneTabX"), EventNumber(layout, "tuneTabY")});
    const std::string started = WaitForEvent("develop geometry thread started");
    ASSERT_FALSE(started.empty()) << Events().Since() << ReadFile(log);
    EXPECT_EQ(EventNumber(started, "width"), 2400) << started;
    const std::string collected = WaitForEvent("develop geometry collected");
    ASSERT_FALSE(collected.empty()) << Events().Since() << ReadFile(log);
    // The full-size turn fills the view as the first one did: the picture's light middle and the
    // picture 250 pixels either side of it, not the black around a picture shown at the wrong
    // scale. Whichever picture the view shows meanwhile (the view-sized turn, its preview, the
    // full-size turn) shows at the scale of the whole picture.
    middle.y -= 60;
    const auto fills = [&](const wxImage& shot) {
        if (shot.GetWidth() <= middle.x + 250 || shot.GetHeight() <= middle.y || middle.x < 250) return false;
        for (const int x : {middle.x - 250, middle.x, middle.x + 250})
            if (shot.GetRed(x, middle.y) <= 0x40 || shot.GetBlue(x, middle.y) <= 0x40) return false;
        return true;
    };
    EXPECT_TRUE(fills(SettledShot(viewer))) << "right after the full-size turn is collected";
    EXPECT_TRUE(WaitForShot(viewer, fills)) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-straightened-2-degrees.png");

    // Done stores the picture the thread turned and cut: its size, the dark band falling by
    // tan 2° across it (level in the file), and a corner of the picture, not of the frame the
    // turn left empty (the file's corner is blue).
    Events().Mark();
    ClickDone(viewer);
    const std::string rendering = WaitForEvent("develop rendering stored", {"\"stored\":true"});
    ASSERT_FALSE(rendering.empty()) << Events().Since() << ReadFile(log);
    const fs::path developed = folder / "[Developed]" / file.filename();
    ASSERT_TRUE(fs::exists(developed)) << rendering;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + developed.string() + "'"),
              std::to_string(EventNumber(collected, "width")) + "x" + std::to_string(EventNumber(collected, "height")));
    const auto blueAt = [](const fs::path& picture, int x, int y) {
        return std::atof(Output("convert '" + picture.string() + "' -format '%[fx:255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.b]' info:")
                             .c_str());
    };
    // The middle row of the band's dark pixels in column `x`.
    const auto bandRow = [](const fs::path& picture, int x) {
        std::istringstream column(Output("convert '" + picture.string() + "' -crop 1x100000+" + std::to_string(x) +
                                         "+0 +repage -colorspace gray -depth 8 -compress none pgm:-"));
        std::string magic;
        int width = 0, height = 0, maximum = 0;
        column >> magic >> width >> height >> maximum;
        double rows = 0;
        int dark = 0;
        for (int y = 0, value = 0; y < height && column >> value; ++y)
            if (value < 0x40) rows += y, ++dark;
        return dark ? rows / dark : -1.0;
    };
    const int width = EventNumber(collected, "width");
    const int left = width / 10, right = width - width / 10;
    EXPECT_NEAR(bandRow(file, left), bandRow(file, right), 2.0) << "level in the file";
    EXPECT_NEAR(std::abs(bandRow(developed, right) - bandRow(developed, left)), (right - left) * std::tan(2 * M_PI / 180), 4.0)
        << "the band turned by 2 degrees";
    EXPECT_GT(blueAt(file, 2, 2), 0x80);
    EXPECT_GT(blueAt(developed, 2, 2), 0x80) << "the automatic crop keeps the empty corners out";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A picture larger than the view straightened by 2° on the Geometry tab: back on the Tune tab the
// turned picture shows at the view's size at once, and the geometry thread's full-size turn is
// collected and shown once it is done.
TEST_F(DevelopPageProgramTest, AStraightenOf2DegreesShowsTheTurnedPictureOnceTheThreadIsDone) {
    StraightenBy2DegreesLeaveAndStore(true);
}

// The same with Tune clicked right after the line is drawn, before any render has shown the crop
// tool the turned picture: the settings already hold the automatic crop, so the stored picture is
// the same one.
TEST_F(DevelopPageProgramTest, AStraightenOf2DegreesIsCutByTheAutomaticCropWhenTheTabIsLeftAtOnce) {
    StraightenBy2DegreesLeaveAndStore(false);
}

// Leaving develop mode with changed settings shows them on the item everywhere: the developed
// version is written beside the file (identify reads it brighter than the file, at its size), the
// catalog's thumbnail becomes the developed one, and File › Save As in view mode then writes the
// developed picture, which compare finds equal to the stored rendering within JPEG's loss.
TEST_F(DevelopPageProgramTest, DoneStoresTheRenderingAndTheThumbnailAndSaveAsWritesTheDevelopedPicture) {
    const DevelopRun run = StartDeveloping("stored.jpg", "-size 640x480 xc:'#606060'");
    const fs::path &folder = run.folder, &file = run.file, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored", {"\"item\":true"}).empty()) << Events().Since() << ReadFile(log);
    const std::string rendering = WaitForEvent("develop rendering stored", {"\"stored\":true"});
    ASSERT_FALSE(rendering.empty()) << Events().Since() << ReadFile(log);
    const fs::path developed = folder / "[Developed]" / "stored.jpg";
    EXPECT_NE(rendering.find(developed.string()), std::string::npos) << rendering;
    ASSERT_TRUE(fs::exists(developed)) << rendering;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + developed.string() + "'"), "640x480");
    const auto meanOf = [](const fs::path& picture) {
        return std::atof(Output("identify -format '%[fx:mean*255]' '" + picture.string() + "'").c_str());
    };
    EXPECT_GT(meanOf(developed), meanOf(file) + 10) << "the rendering is the developed picture";
    const std::string thumbnail = WaitForEvent("develop thumbnail replaced", {"\"stored\":true"});
    EXPECT_FALSE(thumbnail.empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-done-developed.png");

    // Back in view mode: File › Save As writes the picture the viewer shows, the developed one.
    const fs::path saved = folder / "saved.jpg";
    // The develop panel held the focus: the menus' keys reach the frame again.
    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+f", "File")) << Events().Since();
    Output("xdotool key a");
    const std::string chooser = FindWindow(pid, "^Save As$");
    ASSERT_FALSE(chooser.empty()) << ReadFile(log);
    SettledShot(chooser);
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32)))
        << Events().Since();
    ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 20s));
    ASSERT_TRUE(testing_program::WaitUntil([&] { return !testing_program::IsWindowViewable(chooser); }, 20s));
    EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "640x480");
    // Root mean square difference in [0, 1]: two encodings of one picture differ by a few levels.
    const std::string difference =
        Output("compare -metric RMSE '" + saved.string() + "' '" + developed.string() + "' null: 2>&1");
    const size_t open = difference.find('(');
    ASSERT_NE(open, std::string::npos) << difference;
    EXPECT_LT(std::atof(difference.c_str() + open + 1), 0.02) << difference;
    EXPECT_GT(meanOf(saved), meanOf(file) + 10) << "the saved picture is the developed one";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// Develop › Copy the Developed Picture: another program reads the developed picture from the
// clipboard, brighter than the file and reduced to 1024 pixels on its longer side; the page says so.
TEST_F(DevelopPageProgramTest, CopyTheDevelopedPictureGivesTheClipboardItAtMost1024PixelsASide) {
    const DevelopRun run = StartDeveloping("wide.jpg", "-size 2000x1500 xc:'#606060'");
    const fs::path &file = run.file, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();

    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+d", "Develop")) << Events().Since();
    Output("xdotool key c");
    const std::string copied = WaitForEvent("developed picture copied");
    ASSERT_FALSE(copied.empty()) << Events().Since() << ReadFile(log);
    EXPECT_EQ(EventNumber(copied, "width"), 1024) << copied;
    EXPECT_EQ(EventNumber(copied, "height"), 768) << copied;
    EXPECT_FALSE(WaitForEvent("status message", {"on the clipboard"}).empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-picture-copied.png");

    const fs::path pasted = root_ / "pasted.png";
    Output("timeout 10 xclip -selection clipboard -t image/png -o > '" + pasted.string() + "'");
    EXPECT_EQ(Output("identify -format '%wx%h' '" + pasted.string() + "'"), "1024x768");
    const auto meanOf = [](const fs::path& picture) {
        return std::atof(Output("identify -format '%[fx:mean*255]' '" + picture.string() + "'").c_str());
    };
    EXPECT_GT(meanOf(pasted), meanOf(file) + 10) << "the clipboard holds the developed picture";
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The develop dialog's Menu › Save As in develop mode: the save chooser takes a name, the file
// written is the picture the shown settings develop (ImageMagick reads it as bright as the develop
// processor's own rendering), the picture itself is left as it was, and "The picture is saved."
// shows over the picture while develop mode goes on. The menu offers what works: Copy Settings,
// which no host takes yet, is greyed; Save is not offered in the develop group.
TEST_F(DevelopPageProgramTest, TheDevelopMenusSaveAsWritesTheDevelopedPictureAndSaysSo) {
    // In the dark (2) and the light (0) scheme, a picture of its own each.
    for (const int scheme : {2, 0}) {
        const std::string suffix = scheme ? "dark" : "light";
        SCOPED_TRACE(suffix);
        StoreColorScheme(kAppKey, DWORD(scheme));
        const DevelopRun run = StartDeveloping("saving-" + suffix + ".jpg", "-size 640x480 xc:'#606060'");
        const fs::path &folder = run.folder, &file = run.file, &log = run.log;
        const pid_t pid = run.pid;
        const std::string &viewer = run.viewer, &layout = run.layout;
        ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
        ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();
        const int exposure = EventNumber(Events().LinesOf("develop preview").back(), "exposure");
        const std::string before = Output("md5sum < '" + file.string() + "'");

        Events().Mark();
        ClickAt(viewer, {EventNumber(done_, "menuX"), EventNumber(done_, "menuY")});
        const std::string menu = WaitForEvent("develop dialog menu opened");
        ASSERT_FALSE(menu.empty()) << done_ << "\n" << Events().Since();
        EXPECT_NE(menu.find("\"id\":27224,\"enabled\":true"), std::string::npos) << menu;
        EXPECT_NE(menu.find("\"id\":27226,\"enabled\":false"), std::string::npos) << menu;
        EXPECT_NE(menu.find("\"id\":27228,\"enabled\":true"), std::string::npos) << menu;
        EXPECT_EQ(menu.find("\"id\":27398"), std::string::npos) << menu;
        KeepForReader(ScreenShot(viewer), "develop-dialog-menu-" + suffix + ".png");
        Output("timeout 5 xdotool key Escape");
        const fs::path saved = folder / ("developed-" + suffix + ".jpg");
        ASSERT_FALSE(SaveAsFromTheDevelopMenu(pid, viewer, saved).empty()) << Events().Since() << ReadFile(log);
        const std::string message = WaitForEvent("screen message painted", {"The picture is saved."});
        EXPECT_FALSE(message.empty()) << Events().Since();
        KeepForReader(ScreenShot(viewer), "develop-saved-message-" + suffix + ".png");

        EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "640x480");
        const std::array<int, 3> expected = DevelopedGrey(0x60, exposure);
        ASSERT_GE(expected[0], 0);
        const double mean = std::atof(Output("identify -format '%[fx:mean*255]' '" + saved.string() + "'").c_str());
        EXPECT_NEAR(mean, expected[0], 4) << "the picture the shown settings develop";
        EXPECT_GT(mean, 0x60 + 10) << "brighter than the file";
        EXPECT_EQ(Output("md5sum < '" + file.string() + "'"), before) << "the picture itself is left as it was";

        // Develop mode goes on: Done still stores the settings.
        Events().Mark();
        ClickDone(viewer);
        EXPECT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
}

// A camera's RAW file opened by its name: the mode bar's edit button develops it from its Bayer
// samples, a move of the exposure slider brightens the preview, Done stores the settings on the
// item and takes the developed picture back at the file's size; once the program has ended,
// exiftool finds the exposure of the last preview in the file's sidecar.
TEST_F(DevelopPageProgramTest, ACameraDngIsDevelopedAndKeepsItsExposureAfterTheProgramEnds) {
    const DevelopRun run = StartDevelopingADng("scene.dng");
    const fs::path &folder = run.folder, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    // The mode bar's edit button opened the develop group through the edit manager, with its title.
    EXPECT_FALSE(WaitForEvent("filter group opened", {"\"group\":\"DEVELOP\"", "\"title\":\"Develop\""}).empty())
        << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-dng-group.png");
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();
    const int exposure = EventNumber(Events().LinesOf("develop preview").back(), "exposure");
    KeepForReader(SettledShot(viewer), "develop-dng-brighter.png");

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored", {"\"item\":true"}).empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image", {"\"width\":320", "\"height\":240"});
    ASSERT_FALSE(developed.empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-dng-done.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    // The sidecar beside the RAW file holds the settings document; its exposure is the preview's.
    const std::string settings = Output("find " + folder.string() + " -maxdepth 1 -name 'scene*.xmp' -print0 | "
                                        "xargs -0 -r exiftool -q -m -s3 -XMP:all 2>&1");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(settings, match, std::regex("id=\"Exposure\\.Exposure\">([-0-9.]+)<")))
        << settings << ReadFile(log);
    EXPECT_EQ(std::lround(std::atof(match[1].str().c_str()) * 100), exposure) << settings;
}

// A camera's DNG larger than the window is developed in the mode from a decode at the window's
// size; Done keeps the whole picture developed beside it ("[Developed]/<name>.jpg", its size read
// by ImageMagick).
TEST_F(DevelopPageProgramTest, DoneKeepsTheWholeDevelopedPictureOfADngLargerThanTheWindow) {
    const DevelopRun run = StartDevelopingADng("large.dng", 1600, 1200);
    const fs::path &folder = run.folder, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    const std::string preview = Events().LinesOf("develop preview").empty() ? std::string()
                                                                           : Events().LinesOf("develop preview").back();
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();

    Events().Mark();
    ClickDone(viewer);
    ASSERT_FALSE(WaitForEvent("develop settings stored", {"\"item\":true"}).empty()) << Events().Since() << ReadFile(log);
    const std::string rendering = WaitForEvent("develop rendering stored", {"\"stored\":true"}, 60s);
    ASSERT_FALSE(rendering.empty()) << Events().Since() << ReadFile(log);
    const fs::path developed = folder / "[Developed]" / "large.dng.jpg";
    EXPECT_NE(rendering.find(developed.string()), std::string::npos) << rendering;
    EXPECT_EQ(Output("identify -format '%wx%h' '" + developed.string() + "'"), "1600x1200") << preview;
    EXPECT_FALSE(Events().LinesOf("developed image").empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-large-dng-done.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A camera's DNG saved from develop mode's Menu › Save As before and after the exposure slider
// moved: both are pictures of the file's size (ImageMagick), the second brighter, and develop
// mode goes on after each.
TEST_F(DevelopPageProgramTest, ACameraDngIsSavedFromDevelopModeWithTheExposureShown) {
    const DevelopRun run = StartDevelopingADng("scene.dng");
    const fs::path &folder = run.folder, &log = run.log;
    const pid_t pid = run.pid;
    const std::string &viewer = run.viewer, &layout = run.layout;
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    const fs::path plain = folder / "scene-plain.jpg", brighter = folder / "scene-brighter.jpg";
    ASSERT_FALSE(SaveAsFromTheDevelopMenu(pid, viewer, plain).empty()) << Events().Since() << ReadFile(log);
    ASSERT_TRUE(ClickRightOfTheExposureMiddle(viewer, layout)) << Events().Since();
    ASSERT_FALSE(SaveAsFromTheDevelopMenu(pid, viewer, brighter).empty()) << Events().Since() << ReadFile(log);
    const auto meanOf = [](const fs::path& picture) {
        return std::atof(Output("identify -format '%[fx:mean*255]' '" + picture.string() + "'").c_str());
    };
    for (const fs::path& saved : {plain, brighter})
        EXPECT_EQ(Output("identify -format '%wx%h' '" + saved.string() + "'"), "320x240") << saved;
    EXPECT_GT(meanOf(brighter), meanOf(plain) + 10) << "the exposure shown reaches the saved picture";
    Events().Mark();
    ClickDone(viewer);
    EXPECT_FALSE(WaitForEvent("develop settings stored", {"\"item\":true"}).empty()) << Events().Since() << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// A camera's DNG in develop mode shows its white balance as the camera took it: the develop
// decode brings the file's camera record and as-shot multipliers to the page, whose list selects
// "As shot", named by the camera's setting (EXIF WhiteBalance manual, LightSource cloudy, written
// by exiftool), with the temperature and tint that the file's own neutral and colour matrix give
// (both read back by exiftool, not by our decoder); the temperature's number box shows its Kelvin.
TEST_F(DevelopPageProgramTest, ACameraDngShowsTheCamerasOwnWhiteBalanceAsShot) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    SyntheticDngDescription raw;
    raw.width = 320;
    raw.height = 240;
    raw.neutral[0] = 1.25f, raw.neutral[2] = 0.6f;  // multipliers: red 0.8, blue about 1.67
    const fs::path file = folder / "camera.dng";
    ASSERT_TRUE(WriteBayerDng(file.string(), raw));
    ASSERT_EQ(Output("exiftool -q -n -overwrite_original -WhiteBalance=1 -LightSource=10 " + file.string() + " && echo ok"),
              "ok\n");
    std::istringstream neutralText(Output("exiftool -s3 -n -AsShotNeutral " + file.string()));
    double neutral[3] = {};
    ASSERT_TRUE(neutralText >> neutral[0] >> neutral[1] >> neutral[2]) << neutralText.str();
    std::istringstream matrixText(Output("exiftool -s3 -n -ColorMatrix1 " + file.string()));
    RAWDecodeData camera;
    camera.values[2] = 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ASSERT_TRUE(matrixText >> camera.matrix[r][c]) << matrixText.str();
    // The camera's multipliers balance its neutral: green over each channel's neutral.
    const double multipliers[4] = {neutral[1] / neutral[0], 1.0, neutral[1] / neutral[2], 1.0};
    TemperatureTint expected;
    ASSERT_TRUE(BalanceOfCameraMultipliers(multipliers, camera, expected));
    ASSERT_GT(std::abs(expected.kelvin - 4990), 200) << "the camera's balance is not the slider's middle";

    const fs::path log = root_ / "develop-as-shot.log";
    Events().Mark();
    const pid_t pid = Start({"camera.dng"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^camera\\.dng - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);
    const std::string record = WaitForEvent("develop camera record");
    ASSERT_FALSE(record.empty()) << Events().Since() << ReadFile(log);
    EXPECT_EQ(EventNumber(record, "colours"), 3) << record;
    EXPECT_NEAR(EventNumber(record, "red"), 1000 * multipliers[0], 2) << record;
    EXPECT_EQ(EventNumber(record, "green"), 1000) << record;
    EXPECT_NEAR(EventNumber(record, "blue"), 1000 * multipliers[2], 2) << record;
    const std::string ready = WaitForEvent("white balance ready", {"\"row\":0"});
    ASSERT_FALSE(ready.empty()) << Events().LinesOf("white balance ready").size() << Events().Since();
    EXPECT_NE(ready.find("\"chosen\":\"As shot (Cloudy)\""), std::string::npos) << ready;
    EXPECT_EQ(EventNumber(ready, "entries"), 9) << "as shot, auto, six presets and custom: " << ready;
    EXPECT_NEAR(EventNumber(ready, "asShotKelvin"), expected.kelvin, 0.01 * expected.kelvin) << ready;
    EXPECT_NEAR(EventNumber(ready, "asShotTint"), expected.tint, 1) << ready;
    // The sliders stand at the camera's balance, to the temperature slider's step.
    EXPECT_EQ(EventNumber(ready, "kelvin"), SliderToKelvin(KelvinToSlider(EventNumber(ready, "asShotKelvin")))) << ready;
    EXPECT_EQ(EventNumber(ready, "tint"), EventNumber(ready, "asShotTint")) << ready;
    // The temperature's number box shows the Kelvin, not the slider's position.
    EXPECT_NE(ready.find("\"box\":\"" + std::to_string(EventNumber(ready, "kelvin")) + "\""), std::string::npos) << ready;
    // The group opened shows the entry and the sliders (looked at).
    Events().Mark();
    ClickAt(viewer, {EventNumber(layout, "balanceExpanderX"), EventNumber(layout, "balanceExpanderY")});
    EXPECT_FALSE(WaitForEvent("white balance list shown").empty()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-dng-as-shot.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace DevelopPageProgramTest_cpp
