// The viewer's filmstrip in develop mode in the started program: the mode bar's edit button lists
// the folder's pictures in the strip, a right click on a thumbnail opens the strip's menu with the
// develop presets of the registry, Return on a preset gives the right-clicked picture the preset's
// settings (read back from its sidecar by exiftool) without a step, and a click on another
// thumbnail develops that picture. Looked at in the light and the dark colour scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>

#include "DevelopPresetTesting.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Viewer/Filmstrip.h"

namespace FilmstripMenuProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// Every value of the develop settings that exiftool finds in the XMP sidecars under `folder`,
// with the file it came from.
std::string SidecarSettings(const fs::path& folder) {
    return Output("find " + folder.string() + " -name '*.xmp' | sort | while read -r f; do echo \"$f\"; "
                  "exiftool -q -m -s -G1 -XMP:all \"$f\" 2>&1 | grep -i develop; done");
}


struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{200, 40, 40}, kGreen{40, 200, 40}, kBlue{40, 40, 200};

bool Near(const wxImage& shot, int x, int y, const Rgb& c) {
    return std::abs(shot.GetRed(x, y) - c.r) < 40 && std::abs(shot.GetGreen(x, y) - c.g) < 40 &&
           std::abs(shot.GetBlue(x, y) - c.b) < 40;
}

// The middle of the pixels of colour `c` in `box`; none below 100 pixels.
std::optional<wxPoint> CentreOf(const wxImage& shot, const wxRect& box, const Rgb& c) {
    if (!shot.IsOk()) return std::nullopt;
    const wxRect inside = box.Intersect(wxRect(shot.GetSize()));
    long sx = 0, sy = 0, n = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (Near(shot, x, y, c)) sx += x, sy += y, ++n;
    if (n < 100) return std::nullopt;
    return wxPoint(int(sx / n), int(sy / n));
}

// How many pixels of `box` differ by more than 8 in a channel between two shots (a light menu
// differs little from the light window under it).
int ChangedPixels(const wxImage& a, const wxImage& b, const wxRect& box) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    const wxRect inside = box.Intersect(wxRect(a.GetSize()));
    int differing = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x)
            if (std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > 8 || std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > 8 ||
                std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 8)
                ++differing;
    return differing;
}

// The colour scheme under test: 0 light, 2 dark.
class FilmstripMenuProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    FilmstripMenuProgramTest() : LumvueProgramTest("filmstrip-menu") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        // Two develop presets, listed in the registry's order, each of the exposure group only.
        StoreGlobalDevelopPreset(L"Bright & Warm", ExposureDevelopDocument(L"0.650000"));
        StoreGlobalDevelopPreset(L"Cool", ExposureDevelopDocument(L"-0.400000"));
        folder_ = root_ / "pictures";
        for (const auto& [name, colour] : {std::pair{"a.jpg", "#c82828"}, {"b.jpg", "#28c828"}, {"c.jpg", "#2828c8"}})
            Output("convert -size 480x320 xc:'" + std::string(colour) + "' -quality 95 " + (folder_ / name).string());
    }
    // The whole screen: the strip's menu is a window of its own.
    wxImage Screen(const std::string& name) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        const fs::path shot = root_ / name;
        Output("import -window root " + shot.string());
        return wxImage(shot.string(), wxBITMAP_TYPE_PNG);
    }
    void Keep(const wxImage& shot, const std::string& name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + "/" + name + (GetParam() ? "-dark.png" : ".png"), wxBITMAP_TYPE_PNG);
    }
    void MouseAt(const std::string& window, const wxPoint& at, const std::string& then = "") {
        Output("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
               (then.empty() ? "" : " " + then));
    }
    // The thumbnails' places of a.jpg, b.jpg and c.jpg in the strip once two shots in a row agree:
    // the strip settles into the frame's layout after the mode's panes, and a click aimed at an
    // old place lands on a cell's edge.
    bool FindThumbnails(const std::string& viewer, std::optional<wxPoint>& a, std::optional<wxPoint>& b,
                        std::optional<wxPoint>& c) {
        std::optional<wxPoint> lastA, lastB, lastC;
        return testing_program::WaitUntil(
            [&] {
                const wxImage shot = Shot(viewer);
                a = CentreOf(shot, kStrip, kRed), b = CentreOf(shot, kStrip, kGreen), c = CentreOf(shot, kStrip, kBlue);
                const bool settled = a && b && c && a == lastA && b == lastB && c == lastC;
                lastA = a, lastB = b, lastC = c;
                return settled;
            },
            15s, 100ms);
    }
    // The strip's row along the frame's bottom, below the develop view.
    static inline const wxRect kStrip{0, 700 - 160, 1024, 160};
    fs::path folder_;
};

}  // namespace

TEST_P(FilmstripMenuProgramTest, TheDevelopStripsMenuListsThePresetsAndAClickDevelopsAnotherPicture) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({"b.jpg"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1s);
    // The mode bar's edit button: develop mode for a picture without a kept original.
    MouseAt(viewer, wxPoint(kModeButtonX[2], kModeButtonY), "click 1");

    std::optional<wxPoint> a, b, c;
    const auto findThumbnails = [&] { return FindThumbnails(viewer, a, b, c); };
    ASSERT_TRUE(findThumbnails()) << ReadFile(log);
    EXPECT_LT(a->x, b->x);
    EXPECT_LT(b->x, c->x);
    // The develop view's picture: a point of the shown picture's colour above the strip.
    const auto shows = [&](const Rgb& colour) {
        return CentreOf(Shot(viewer), wxRect(300, 60, 724, kStrip.y - 100), colour).has_value();
    };
    ASSERT_TRUE(testing_program::WaitUntil([&] { return shows(kGreen); }, 10s, 100ms)) << ReadFile(log);

    // A right click on a.jpg's thumbnail: the menu shows beside the pointer, over the frame.
    const wxImage before = Screen("before.png");
    MouseAt(viewer, *a, "click 3");
    wxImage menu;
    // The menu opens at the pointer; below the thumbnails' row (whose selection moves to the
    // clicked one) only the menu changes the screen.
    const wxRect beside(a->x + 20, a->y + filmstrip::kThumbCell / 2 + 8, 180, 40);
    ASSERT_TRUE(testing_program::WaitUntil([&] { return ChangedPixels(before, menu = Screen("menu.png"), beside) > 2000; },
                                           20s, 100ms))
        << "no menu at the strip's right click\n" << ReadFile(log);
    Keep(menu, "filmstrip-develop-menu");
    // The presets' submenu, opened by the keys, lists the two presets.
    // Right is pressed until the submenu shows beside the menu: a loaded machine may not have
    // taken Up yet, and a Return meant for the preset would go to the submenu's own entry.
    Output("xdotool key Up");
    const wxRect submenu(a->x + 235, a->y + 20, 120, 80);
    wxImage presets;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            Output("xdotool key Right");
            return testing_program::WaitUntil(
                [&] { return ChangedPixels(menu, presets = Screen("presets.png"), submenu) > 1500; }, 1500ms, 100ms);
        },
        20s, 100ms))
        << "the presets' submenu";
    Keep(presets, "filmstrip-develop-presets");
    // Return on the first preset gives the right-clicked picture its settings, and only that one.
    EXPECT_EQ(SidecarSettings(folder_), "");
    Output("xdotool key Return");
    // The pointer leaves the thumbnail, whose tip would cover the place of the menu.
    MouseAt(viewer, wxPoint(600, 300));
    // Closed: the menu's place looks unlike the open menu again (the strip's selection there may
    // have changed with the new settings).
    ASSERT_TRUE(testing_program::WaitUntil([&] { return ChangedPixels(menu, Screen("closed.png"), beside) > 2000; }, 20s,
                                           100ms))
        << "the menu stays open";
    std::string settings;
    ASSERT_TRUE(testing_program::WaitUntil([&] { return (settings = SidecarSettings(folder_)).find("0.65") != std::string::npos; },
                                           10s, 100ms))
        << settings << ReadFile(log);
    EXPECT_NE(settings.find("a.jpg.xmp"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("b.jpg.xmp"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("c.jpg.xmp"), std::string::npos) << settings;
    // Its developed version, from which its thumbnail comes, is made with the settings at once.
    EXPECT_TRUE(fs::exists(folder_ / "[Developed]" / "a.jpg"));
    EXPECT_FALSE(fs::exists(folder_ / "[Developed]" / "c.jpg"));
    EXPECT_TRUE(shows(kGreen)) << "the menu moves no picture";
    EXPECT_FALSE(FindWindow(pid, "^b\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);

    // A click on c.jpg's thumbnail develops c.jpg.
    if (!findThumbnails()) Keep(Shot(viewer), "filmstrip-develop-unsettled");
    ASSERT_TRUE(a && b && c) << ReadFile(log);
    MouseAt(viewer, *c, "click 1");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return shows(kBlue); }, 10s, 100ms)) << ReadFile(log);
    Keep(Shot(viewer), "filmstrip-develop-moved");
    EXPECT_TRUE(shows(kBlue)) << "one click, one step";

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// The strip's Copy Develop Settings… for the right-clicked picture, which was never developed,
// opens the copy dialog for its default settings; with its first two boxes unticked (exposure amount and highlight recovery), OK puts the other groups
// on the clipboard in the develop settings' format, as xclip reads them.
TEST_P(FilmstripMenuProgramTest, TheStripsCopyPutsTheTickedGroupsOnTheClipboard) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({"b.jpg"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
    MouseAt(viewer, wxPoint(kModeButtonX[2], kModeButtonY), "click 1");
    std::optional<wxPoint> a, b, c;
    ASSERT_TRUE(FindThumbnails(viewer, a, b, c)) << ReadFile(log);

    const wxImage before = Screen("before.png");
    MouseAt(viewer, *a, "click 3");
    const wxRect beside(a->x + 20, a->y + filmstrip::kThumbCell / 2 + 8, 180, 40);
    wxImage menu;
    ASSERT_TRUE(testing_program::WaitUntil([&] { return ChangedPixels(before, menu = Screen("menu.png"), beside) > 2000; },
                                           20s, 100ms))
        << "no menu at the strip's right click\n" << ReadFile(log);
    Keep(menu, "filmstrip-copy-menu");
    Events().Mark();
    // The first entry, by the keys.
    Output("xdotool key Down Return");
    const std::string shown = WaitForEvent("dialog shown", {"\"dialog\":\"copy settings\""});
    ASSERT_FALSE(shown.empty()) << Events().Since() << ReadFile(log);
    const std::string dialog = FindWindow(pid, "^Settings copied$");
    ASSERT_FALSE(dialog.empty());
    Output("timeout 5 xdotool windowfocus --sync " + dialog + " key space Tab space");
    Keep(Screen("copy.png"), "filmstrip-copy-dialog");
    Events().Mark();
    Output("xdotool mousemove " + std::to_string(EventNumber(shown, "okX")) + " " + std::to_string(EventNumber(shown, "okY")) +
           " click 1");
    ASSERT_FALSE(WaitForEvent("dialog closed", {"\"dialog\":\"copy settings\"", "\"ok\":true"}).empty())
        << Events().Since();
    std::string copied;
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] {
            copied = Output("timeout 5 xclip -selection clipboard -t 'Lumvue Develop Settings' -o 2>/dev/null | "
                            "iconv -f UTF-16LE -t UTF-8");
            return copied.find("<command>") != std::string::npos;
        },
        10s, 200ms))
        << Events().Since();
    EXPECT_EQ(copied.find("Exposure.Exposure"), std::string::npos) << copied;
    EXPECT_EQ(copied.find("Exposure.HighlightRecovery"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Exposure.FillLight"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Exposure.Contrast"), std::string::npos) << copied;
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FilmstripMenuProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace FilmstripMenuProgramTest_cpp
