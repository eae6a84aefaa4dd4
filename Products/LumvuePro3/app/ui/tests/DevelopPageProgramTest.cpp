// Develop mode in the started program: the mode bar's edit button on a picture opened by a file
// argument opens the develop group, whose develop page shows beside the picture; a move of its
// exposure slider develops the preview; its menu button saves a preset (the save dialog) and opens
// the manage dialog; the Tune tab's group opens its presets menu and collapses; the develop keys
// reach the page; leaving stores the settings and the
// developed picture, which the develop processor itself gives for those settings. A second
// picture, in a second run, takes the preset from the menu. The page is looked at in the light and
// the dark scheme.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <wx/image.h>

#include "Develop/RegisterCorrectionFilters.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "Effects/RegisterBlurFilters.h"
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
    static int Number(const std::string& line, const std::string& key, int fallback = -1) {
        const size_t at = line.find("\"" + key + "\":");
        return at == std::string::npos ? fallback : std::atoi(line.c_str() + at + key.size() + 3);
    }
};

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
    ClickAt(viewer, {Number(layout, "detailTabX"), Number(layout, "detailTabY")});
    const std::string first = WaitForEvent("develop detail preview");
    ASSERT_FALSE(first.empty()) << layout << "\n" << Events().Since() << ReadFile(log);
    ASSERT_GT(Number(first, "width"), 0) << first;
    std::string detail;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            for (const std::string& line : Events().LinesOf("develop page laid out"))
                if (Number(line, "tab") == 1 && Number(line, "viewX") > 0 && Number(line, "amountX") > 0) detail = line;
            return !detail.empty();
        },
        10s, 100ms))
        << Events().Since();
    KeepForReader(SettledShot(viewer), "develop-detail-tab.png");

    // A drag 30 pixels to the right in the preview: the region moves 30 pixels to the left.
    const int left = Number(first, "left");
    ASSERT_GT(left, 30) << first;
    Events().Mark();
    const int x = Number(detail, "viewX"), y = Number(detail, "viewY");
    Output("timeout 10 xdotool mousemove --window " + viewer + " " + std::to_string(x) + " " + std::to_string(y) +
           " sleep 0.2 mousedown 1 sleep 0.2 mousemove --window " + viewer + " " + std::to_string(x + 15) + " " +
           std::to_string(y) + " sleep 0.2 mousemove --window " + viewer + " " + std::to_string(x + 30) + " " +
           std::to_string(y) + " sleep 0.2 mouseup 1");
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const auto lines = Events().LinesOf("develop detail preview");
            return !lines.empty() && Number(lines.back(), "left") == left - 30;
        },
        10s, 100ms))
        << Events().Since();
    EXPECT_EQ(Number(Events().LinesOf("develop detail preview").back(), "top"), Number(first, "top"));

    // Right of the middle of the amount slider: sharpening on, the preview renders again.
    Events().Mark();
    ClickAt(viewer, {Number(detail, "amountX") + Number(detail, "amountWidth") / 4, Number(detail, "amountY")});
    int amount = 0;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const auto lines = Events().LinesOf("develop preview");
            amount = lines.empty() ? 0 : Number(lines.back(), "sharpening");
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
    EXPECT_NEAR(Number(developed, "red"), expected, 3) << developed;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}
