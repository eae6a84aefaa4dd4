// The develop presets in manage mode in the started program: with two pictures selected, the file
// list's menu › Modify › Develop Presets lists the registry's presets, and choosing one gives both
// pictures its settings (read back from their XMP sidecars by exiftool) and thumbnails made with
// them at once, brighter than before as ImageMagick reads the cells. Looked at in the light and
// the dark colour scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "DevelopPresetTesting.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ManageModeDevelopPresetsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

// The colour scheme under test: 0 light, 2 dark.
class ManageModeDevelopPresetsProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    ManageModeDevelopPresetsProgramTest() : LumvueProgramTest("manage-develop-presets") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        StoreGlobalDevelopPreset(L"One Stop Brighter", ExposureDevelopDocument(L"1.000000"));
        StoreGlobalDevelopPreset(L"Darker", ExposureDevelopDocument(L"-1.000000"));
        folder_ = root_ / "pictures";
        for (const char* name : {"a.jpg", "b.jpg"})
            Output("convert -size 300x200 xc:'#606060' -quality 95 " + (folder_ / name).string());
    }
    std::string Suffixed(const std::string& name) const { return name + (GetParam() ? "-dark.png" : ".png"); }
    // The develop settings that exiftool reads from the XMP sidecar kept for picture `name`.
    std::string SidecarSettings(const std::string& name) {
        return Output("find " + folder_.string() + " -name '" + name + ".xmp' -print0 | xargs -0 -r exiftool -q -m -s -G1 "
                      "-XMP:all 2>&1 | grep -i develop");
    }
    // The mean grey (0 to 255) ImageMagick reads in the 8 × 8 box of `shot` whose middle is `at`.
    double MeanGrey(const std::string& shot, wxPoint at) {
        return std::stod("0" + Output("convert " + (root_ / shot).string() + " -crop 8x8+" + std::to_string(at.x - 4) + "+" +
                                      std::to_string(at.y - 4) + " -colorspace gray -format '%[fx:255*mean]' info:"));
    }
    static wxPoint Cell(int index) { return wxPoint(kFirstCell.x + index * kCellPitch + 50, kFirstCell.y + 30); }
    fs::path folder_;
};

}  // namespace

TEST_P(ManageModeDevelopPresetsProgramTest, APresetFromTheFileListsMenuDevelopsTheSelectedPictures) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    double thumbA = -1, thumbB = -1;
    // a.jpg's and b.jpg's thumbnails from cell `first` on, until `settled` holds of them.
    const auto thumbnails = [&](int first, const std::string& shot, const std::function<bool()>& settled) {
        // The pointer leaves, so that no tip covers the cells.
        Output("xdotool mousemove --window " + browser + " 600 500");
        return WaitForShot(browser, [&](const wxImage& image) {
            image.SaveFile((root_ / shot).string(), wxBITMAP_TYPE_PNG);
            thumbA = MeanGrey(shot, Cell(first));
            thumbB = MeanGrey(shot, Cell(first + 1));
            return settled();
        });
    };
    const auto plain = [](double grey) { return std::abs(grey - 0x60) < 8; };
    ASSERT_TRUE(thumbnails(0, "before.png", [&] { return plain(thumbA) && plain(thumbB); }))
        << thumbA << " beside " << thumbB << ReadFile(log);

    // Both pictures selected, then the list's menu by its key › Modify › Develop Presets. The
    // pointer leaves the cells, whose tip would count as the next pop-up.
    const std::string at = std::to_string(Cell(1).x) + " " + std::to_string(Cell(1).y);
    Events().Mark();
    Output("xdotool mousemove --window " + browser + " " + at + " click 1 mousemove --window " + browser + " 600 500");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"b.jpg\""}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool key ctrl+a");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":2"}).empty()) << Events().Since();
    Events().Mark();
    Output("xdotool key Menu");
    ASSERT_FALSE(WaitForEvent("menu shown", {"\"menu\":410,\"submenu\":0"}).empty()) << Events().Since();
    ASSERT_TRUE(ActAndWaitForPopup([] { Output("xdotool key m"); })) << "the Modify pop-up";
    // Develop Presets, the Modify pop-up's first entry, is selected as it opens, and the toolkit
    // opens its pop-up by itself after a pause: on a busy machine before the key comes, which
    // then only moves into it. Either way the presets' pop-up is the third, beside the list's
    // menu and Modify.
    Output("xdotool key s");
    ASSERT_TRUE(WaitUntil([] { return Popups().size() >= 3; }, 10s, 50ms))
        << "the presets' pop-up";
    const fs::path menu = root_ / "presets-menu.png";
    Output("import -window root '" + menu.string() + "'");
    KeepForReader(LoadShot(menu), Suffixed("manage-develop-presets-menu"));
    EXPECT_EQ(SidecarSettings("a.jpg") + SidecarSettings("b.jpg"), "");

    // The registry lists the presets by name: Darker, then One Stop Brighter, which the keys choose.
    Events().Mark();
    Output("xdotool key Down Return");
    ASSERT_FALSE(WaitForEvent("menu closed", {"\"menu\":410"}).empty()) << Events().Since();
    for (const char* name : {"a.jpg", "b.jpg"}) {
        std::string settings;
        EXPECT_TRUE(WaitUntil([&] { return (settings = SidecarSettings(name)).find("Exposure.Exposure") != std::string::npos; },
                              10s, 100ms))
            << name << ": " << settings << ReadFile(log);
        EXPECT_NE(settings.find("1.0"), std::string::npos) << name << ": " << settings;
        // The document the preset wrote is well formed, as xmllint reads it.
        EXPECT_EQ(Output("find " + folder_.string() + " -name '" + name + ".xmp' -print0 | xargs -0 -r exiftool -q -m -s3 "
                         "-XMP:all | grep Exposure.Exposure | xmllint --noout - 2>&1 && echo well-formed"),
                  "well-formed\n")
            << name;
    }
    // The folders of the developed versions and of the kept originals now lead the list; both
    // thumbnails show a stop more light (and are not the list's background, lighter or darker).
    const auto brighter = [](double grey) { return grey > 0x60 + 25 && grey < 200; };
    EXPECT_TRUE(thumbnails(2, "developed.png", [&] { return brighter(thumbA) && std::abs(thumbA - thumbB) < 6; }))
        << thumbA << " beside " << thumbB << ReadFile(log);
    KeepForReader(LoadShot(root_ / "developed.png"), Suffixed("manage-develop-presets-thumbnails"));

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ManageModeDevelopPresetsProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace ManageModeDevelopPresetsProgramTest_cpp
