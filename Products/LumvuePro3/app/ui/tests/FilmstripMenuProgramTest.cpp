// The viewer's filmstrip in develop mode in the started program: the mode bar's edit button lists
// the folder's pictures in the strip, a right click on a thumbnail opens the strip's menu with the
// develop presets of the registry (entries that need the develop-settings documents are greyed),
// Escape closes it without a step, and a click on another thumbnail develops that picture.
// Looked at in the light and the dark colour scheme.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/DevelopPresets.h"
#include "Viewer/Filmstrip.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {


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
        // Two develop presets, listed in the registry's order.
        for (const std::wstring name : {L"Bright & Warm", L"Cool"}) {
            const std::wstring path = std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name;
            HKEY key = nullptr;
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                      nullptr),
                      ERROR_SUCCESS);
            const std::wstring settings = L"<DevelopSettings/>";
            RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(settings.c_str()),
                           DWORD((settings.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
        registry::CloseHives();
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
    fs::path folder_;
};

}  // namespace

TEST_P(FilmstripMenuProgramTest, TheDevelopStripsMenuListsThePresetsAndAClickDevelopsAnotherPicture) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({"b.jpg"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
    // The mode bar's edit button: develop mode for a picture without a kept original.
    MouseAt(viewer, wxPoint(kModeButtonX[2], kModeButtonY), "click 1");

    // The strip's row along the frame's bottom, below the develop view.
    const wxRect strip(0, 700 - 160, 1024, 160);
    std::optional<wxPoint> a, b, c;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const wxImage shot = Shot(viewer);
            a = CentreOf(shot, strip, kRed), b = CentreOf(shot, strip, kGreen), c = CentreOf(shot, strip, kBlue);
            return a && b && c;
        },
        15s, 100ms))
        << ReadFile(log);
    EXPECT_LT(a->x, b->x);
    EXPECT_LT(b->x, c->x);
    // The develop view's picture: a point of the shown picture's colour above the strip.
    const auto shows = [&](const Rgb& colour) {
        return CentreOf(Shot(viewer), wxRect(300, 60, 724, strip.y - 100), colour).has_value();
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
                                           5s, 100ms))
        << "no menu at the strip's right click\n" << ReadFile(log);
    Keep(menu, "filmstrip-develop-menu");
    // The presets' submenu, opened by the keys, lists the two presets (the menu takes its keys in
    // their order).
    Output("xdotool key Up");
    Output("xdotool key Right");
    wxImage presets;
    EXPECT_TRUE(testing_program::WaitUntil(
        [&] { return ChangedPixels(menu, presets = Screen("presets.png"), wxRect(a->x, 0, 700, 700)) > 1000; }, 5s, 100ms))
        << "the presets' submenu";
    Keep(presets, "filmstrip-develop-presets");
    // Every entry waits for the develop-settings documents: Return on a preset changes nothing,
    // which leaves no state to wait for: the key is given time to act. The first Escape then
    // closes the submenu, and the menu takes the second only a moment later, with no sign of it
    // to wait for.
    Output("xdotool key Return");
    std::this_thread::sleep_for(500ms);
    Output("xdotool key Escape");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key Escape");
    ASSERT_TRUE(testing_program::WaitUntil([&] { return ChangedPixels(before, Screen("closed.png"), beside) < 200; }, 5s,
                                           100ms))
        << "the menu stays open";
    EXPECT_TRUE(shows(kGreen)) << "the menu moves no picture";
    EXPECT_FALSE(FindWindow(pid, "^b\\.jpg - Lumvue Pro$").empty()) << ReadFile(log);

    // A click on c.jpg's thumbnail develops c.jpg.
    MouseAt(viewer, *c, "click 1");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return shows(kBlue); }, 10s, 100ms)) << ReadFile(log);
    Keep(Shot(viewer), "filmstrip-develop-moved");
    EXPECT_TRUE(shows(kBlue)) << "one click, one step";

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FilmstripMenuProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });
