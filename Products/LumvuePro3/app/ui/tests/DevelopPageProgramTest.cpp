// Develop mode in the started program: the mode bar's edit button on a picture opened by a file
// argument opens the develop group, whose develop page shows beside the picture; a move of its
// exposure slider develops the preview; its menu button saves a preset (the save dialog) and opens
// the manage dialog; the Tune tab's group opens its presets menu and collapses; the develop keys
// reach the page; leaving stores the settings and the
// developed picture, which the develop processor itself gives for those settings. A second
// picture, in a second run, takes the preset from the menu. The page is looked at in the light and
// the dark scheme. On the Tune tab a curve node dragged up brightens the preview and a display
// profile is picked from the colour-profile group.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <wx/image.h>

#include "DevelopProcessor/DevelopProcessor.h"
#include "ImageLib/DIBManager.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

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
        layout = WaitForEvent("develop page laid out");
        return layout.empty() ? std::string() : viewer;
    }
    // Opens the develop menu from its button and picks the item `downs` presses down from the top.
    void ChooseFromDevelopMenu(const std::string& viewer, const std::string& layout, int downs) {
        Events().Mark();
        ClickAt(viewer, {Number(layout, "menuX"), Number(layout, "menuY")});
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
                return !lines.empty() && Number(lines.back(), "exposure") > 0;
            },
            10s, 100ms);
    }
    // Done of the filter host dialog: develop mode ends with the page's result.
    void ClickDone(const std::string& viewer) { ClickAt(viewer, {Number(done_, "x"), Number(done_, "y")}); }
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
        ClickAt(viewer, {Number(collapsed, "expanderX"), Number(collapsed, "expanderY")});
        if (WaitForEvent("develop group toggled", {"\"group\":\"" + group + "\"", "\"expanded\":true"}).empty()) return {};
        return GroupLayout(viewer, group);
    }
    static int Number(const std::string& line, const std::string& key, int fallback = -1) {
        const size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? fallback : std::atoi(line.c_str() + at + key.size() + 3);
    }
};

// The develop processor's own picture of a grey source at `exposure` (hundredths), as the page
// renders the final image on its Tune tab: the grey at the centre.
std::array<int, 3> DevelopedGrey(int grey, int exposure) {
    CDIBManager::CreateInstance();
    // A grey JPEG decodes to 8-bit grey.
    CDIBPtr source = GetDIBManager()->CreateDIB(64, 48, 8);
    for (int y = 0; y < 48; ++y) std::fill_n(source->GetScanLine(y), 64, uint8_t(grey));
    CDevelopParams params;
    params.exposureActive = 1;
    params.exposure = exposure / 100.0;
    params.contrastAsShot = params.vibranceAsShot = 1;
    params.sharpenAsShot = params.noiseAsShot = 1;
    params.sharpenActive = 0, params.sharpenAmount = 0, params.sharpenRadius = 2, params.sharpenThreshold = 5;
    params.noiseActive = 0, params.noiseLuma = params.noiseColor = 0;
    CDevelopRunState state;
    state.mode = 1;
    state.quality = 2;
    state.forceRun = 1;
    state.fullImage = state.previewImage = state.detailSource = source;
    CDevelopProcessor processor;
    processor.SetRunState(state);
    const CDIBPtr developed = processor.Run(source, params);
    if (developed.IsNull()) return {-1, -1, -1};
    const uint8_t value = developed->GetScanLine(24)[32];
    if (developed->GetBitCount() != 8) return {-1, -1, -1};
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
        const int width = Number(layout, "controlWidth");
        ClickAt(viewer, {Number(layout, "controlX") + width / 8, Number(layout, "controlY")});
        const std::string brighter = WaitForEvent("develop preview", {"\"rendered\":true"});
        ASSERT_FALSE(brighter.empty()) << layout << "\n" << Events().Since();
        ASSERT_TRUE(WaitForBrighterPreview()) << Events().Since();
        KeepForReader(SettledShot(viewer), "develop-page-" + suffix + ".png");
        if (scheme) {
            EXPECT_EQ(Run({"/kill"}), 0);
            Wait(pid);
            continue;
        }
        const int exposure = Number(Events().LinesOf("develop preview").back(), "exposure");

        // Save Preset: the save dialog takes the name; the page confirms once it is written.
        ChooseFromDevelopMenu(viewer, layout, 1);
        ASSERT_FALSE(WaitForEvent("dialog shown", {"\"dialog\":\"save preset\""}).empty()) << Events().Since();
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

        // The Tune tab's group: its presets button opens the group's menu, its expander closes
        // the group and opens it again.
        Events().Mark();
        ClickAt(viewer, {Number(layout, "presetsX"), Number(layout, "presetsY")});
        ASSERT_FALSE(WaitForEvent("group presets menu", {"\"group\":\"Exposure\""}).empty()) << layout << "\n" << Events().Since();
        Output("timeout 5 xdotool key Escape");
        Events().Mark();
        ClickAt(viewer, {Number(layout, "expanderX"), Number(layout, "expanderY")});
        ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"expanded\":false"}).empty()) << Events().Since();
        KeepForReader(SettledShot(viewer), "develop-group-collapsed.png");
        Events().Mark();
        ClickAt(viewer, {Number(layout, "expanderX"), Number(layout, "expanderY")});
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
            EXPECT_NEAR(Number(developed, c == 0 ? "red" : c == 1 ? "green" : "blue"), expected[c], 3) << developed;
        EXPECT_GT(Number(developed, "red"), 0x60 + 10) << "brighter than the source";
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
    ASSERT_TRUE(WaitForBrighterPreview()) << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-page-preset.png");
    Events().Mark();
    ClickDone(viewer);
    EXPECT_FALSE(WaitForEvent("develop settings stored").empty()) << Events().Since() << ReadFile(log);
    const std::string developed = WaitForEvent("developed image", {"\"width\":640"});
    EXPECT_GT(Number(developed, "red"), 0x50 + 10) << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(DevelopPageProgramTest, ACurveNodeDraggedUpBrightensThePreviewAndADisplayProfileIsPicked) {
    const fs::path folder = root_ / "pictures";
    fs::create_directories(folder);
    Output("convert -size 640x480 xc:'#707070' " + (folder / "tones.jpg").string());
    // A display profile of the user's own.
    fs::create_directories(root_ / "data/icc");
    cmsHPROFILE display = cmsCreate_sRGBProfile();
    ASSERT_TRUE(cmsSaveProfileToFile(display, (root_ / "data/icc/zz Test display.icc").c_str()));
    cmsCloseProfile(display);

    Events().Mark();
    const fs::path log = root_ / "develop-tune.log";
    const pid_t pid = Start({"tones.jpg"}, log, folder);
    std::string layout;
    const std::string viewer = EnterDevelopMode(pid, "^tones\\.jpg - Lumvue Pro$", layout);
    ASSERT_FALSE(viewer.empty()) << Events().Since() << ReadFile(log);

    // The master curve's middle dragged up: the mid grey of the preview brightens.
    const std::string curve = OpenGroup(viewer, "Curves");
    ASSERT_FALSE(curve.empty()) << Events().Since();
    const wxImage before = SettledShot(viewer);
    KeepForReader(before, "develop-tune-before.png");
    // The picture stands right of the develop page.
    const wxPoint picture(before.GetWidth() * 3 / 4, before.GetHeight() / 2);
    const int x = Number(curve, "controlX") + Number(curve, "controlWidth") / 2;
    const int y = Number(curve, "controlY") + Number(curve, "controlHeight") / 2;
    Events().Mark();
    // One xdotool run holds the button down for the whole drag (the server lets go of a fake
    // press when its client leaves), in steps the control follows.
    Output("timeout 10 xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) +
           " mousedown 1 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1"
           " mousemove_relative -- 0 -10 sleep 0.1 mousemove_relative -- 0 -10 sleep 0.1 mouseup 1");
    ASSERT_FALSE(WaitForEvent("develop group changed", {"\"group\":\"Curves\""}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("develop preview", {"\"rendered\":true"}).empty()) << Events().Since() << ReadFile(log);
    const wxImage after = SettledShot(viewer);
    KeepForReader(after, "develop-tune-curve.png");
    EXPECT_GT(after.GetGreen(picture.x, picture.y), before.GetGreen(picture.x, picture.y) + 15)
        << "the grey at " << picture.x << "," << picture.y;

    // The colour-profile group, with the curves closed to make room: the check box switches the
    // list on, the keys pick the last profile.
    Events().Mark();
    ClickAt(viewer, {Number(curve, "expanderX"), Number(curve, "expanderY")});
    ASSERT_FALSE(WaitForEvent("develop group toggled", {"\"group\":\"Curves\"", "\"expanded\":false"}).empty())
        << Events().Since();
    SettledShot(viewer);
    const std::string profile = OpenGroup(viewer, "Color Profile");
    ASSERT_FALSE(profile.empty()) << Events().Since();
    Events().Mark();
    ClickAt(viewer, {Number(profile, "controlX") + 8, Number(profile, "controlY") + Number(profile, "controlHeight") / 2});
    const std::string checked = WaitForEvent("develop profile chosen", {"\"use\":1"});
    ASSERT_FALSE(checked.empty()) << Events().Since();
    // The list under the check box opens on a click, and a click takes its first entry: ours (the
    // user's folder comes before the system's).
    Events().Mark();
    ClickAt(viewer, {Number(profile, "controlX") + Number(profile, "controlWidth") / 2,
                     Number(profile, "controlY") + Number(profile, "controlHeight") + 16});
    const std::string list = WaitForEvent("develop profile list opened", {"\"first\":\"zz Test display.icc\""});
    ASSERT_FALSE(list.empty()) << Events().Since();
    SettledShot(viewer);
    Events().Mark();
    ClickAt(viewer, {Number(list, "firstX"), Number(list, "firstY")});
    const std::string picked = WaitForEvent("develop profile chosen", {"\"use\":1"});
    ASSERT_FALSE(picked.empty()) << checked << "\n" << Events().Since();
    auto nameOf = [](const std::string& line) {
        const size_t at = line.find("\"name\":\"");
        return at == std::string::npos ? std::string() : line.substr(at + 8, line.find('"', at + 8) - at - 8);
    };
    EXPECT_FALSE(nameOf(picked).empty()) << picked;
    EXPECT_NE(nameOf(picked), nameOf(checked)) << picked;
    KeepForReader(SettledShot(viewer), "develop-tune-profile.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
