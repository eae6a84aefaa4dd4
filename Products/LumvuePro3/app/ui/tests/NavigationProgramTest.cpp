// The started program browses by its navigation commands as a person gives them: a folder of
// the pictures folder entered from the Go menu, Backspace up again, Alt+Left and Alt+Right
// through the history, the tool bar's Back, Forward and Up, View › Up to the parent, F5
// refreshing; and a photo editor stored by the user receives the selected picture from the Tools
// menu. The Go menu and the editor sub-menu are looked at in the light and the dark colour scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace NavigationProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The navigation tool bar's Back, Forward and Up buttons in the frame at its first size.
const wxPoint kBackTool(24, 48), kForwardTool(47, 48), kUpTool(71, 48);
bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }

class NavigationProgramTest : public LumvueProgramTest {
protected:
    NavigationProgramTest() : LumvueProgramTest("navigation") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        fs::create_directories(root_ / "pictures" / "trip");
        Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
        Output("convert -size 480x360 xc:'#20a020' " + (root_ / "pictures" / "trip" / "b-green.jpg").string());
        // The user's photo editor: a script that writes down its folder and its arguments.
        const fs::path script = root_ / "elsewhere" / "editor.sh";
        std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                              << Record().string() << ".part'\nmv '" << Record().string() << ".part' '"
                              << Record().string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\Editors").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring path = script.wstring();
        // String values are UTF-16LE in the hives, as the registry keeps them.
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(path, true);
        RegSetValueExW(key, L"Recorder", 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    fs::path Record() const { return root_ / "elsewhere" / "record.txt"; }
    wxColour PictureOf(const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(15000), std::chrono::milliseconds(50));
    }
    // The pictures folder is shown: the folder "trip" first, then the red picture.
    bool ShowsPictures(const std::string& frame) { return IsRed(PictureOf(Shot(frame), 1)); }
    bool ShowsTrip(const std::string& frame) { return IsGreen(PictureOf(Shot(frame), 0)); }
    void Keys(const std::string& frame, const std::string& keys) {
        Output("xdotool windowfocus --sync " + frame + " key " + keys);
    }
    // A click on the cell `cell` of the list, done once it has selected the item `name` there.
    void ClickCell(const std::string& frame, int cell, const std::string& name) {
        Events().Mark();
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click 1");
        ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"" + name + "\""}).empty()) << Events().Since();
    }
    // A click on a button of the frame's navigation tool bar.
    void ClickTool(const std::string& frame, const wxPoint& tool) {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(tool.x) + " " + std::to_string(tool.y) +
               " click 1");
    }
    void Menu(const std::string& frame, const std::string& keys) { PressMenuKey(frame, keys); }
};

}  // namespace

TEST_F(NavigationProgramTest, TheNavigationCommandsBrowseAndTheEditorGetsThePicture) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << ReadFile(log);

    // Go › Browse Folder on the selected "trip".
    ClickCell(frame, 0, "trip");
    Menu(frame, "alt+g");
    // The Go menu as it shows, kept beside the test for a look.
    Output("import -window root " + (fs::current_path() / "navigation-go-menu.png").string());
    Output("xdotool key b");
    ASSERT_TRUE(WaitFor([&] { return ShowsTrip(frame); })) << "into the folder";
    Shot(frame, "trip.png");

    Keys(frame, "BackSpace");
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "up again";
    Keys(frame, "alt+Left");
    ASSERT_TRUE(WaitFor([&] { return ShowsTrip(frame); })) << "back";
    Keys(frame, "alt+Right");
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "forward";
    // The same through the tool bar's Back and Forward buttons.
    ClickTool(frame, kBackTool);
    ASSERT_TRUE(WaitFor([&] { return ShowsTrip(frame); })) << "the tool bar's Back";
    ClickTool(frame, kForwardTool);
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "the tool bar's Forward";

    // View › Up: the parent lists folders only; back again, and F5 keeps the listing.
    Menu(frame, "alt+v");
    Output("xdotool key u");
    ASSERT_TRUE(WaitFor([&] { return !ShowsPictures(frame); })) << "the parent folder";
    Keys(frame, "alt+Left");
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "back to the pictures";
    // And the tool bar's Up.
    ClickTool(frame, kUpTool);
    ASSERT_TRUE(WaitFor([&] { return !ShowsPictures(frame); })) << "the tool bar's Up";
    Keys(frame, "alt+Left");
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "back to the pictures again";
    Events().Mark();
    Keys(frame, "F5");
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "refreshed";

    // Tools › Open in Photo Editor › 1 Recorder on the red picture.
    ClickCell(frame, 1, "a-red.jpg");
    Menu(frame, "alt+t");
    PressSubmenuKey("r");
    Output("import -window root " + (fs::current_path() / "navigation-editor-menu.png").string());
    Output("xdotool key 1");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Record()); })) << ReadFile(log);
    EXPECT_EQ(ReadFile(Record()), (root_ / "pictures").string() + "\n" + (root_ / "pictures" / "a-red.jpg").string() + "\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

namespace {

// The box of the pixels that differ by more than 8 in a channel between two screens of one size
// (empty when none does): what a menu opened between them covers.
wxRect ChangedBox(const wxImage& before, const wxImage& after) {
    if (!before.IsOk() || !after.IsOk() || before.GetSize() != after.GetSize()) return {};
    int left = after.GetWidth(), top = after.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < after.GetHeight(); ++y)
        for (int x = 0; x < after.GetWidth(); ++x)
            if (std::abs(before.GetRed(x, y) - after.GetRed(x, y)) > 8 ||
                std::abs(before.GetGreen(x, y) - after.GetGreen(x, y)) > 8 ||
                std::abs(before.GetBlue(x, y) - after.GetBlue(x, y)) > 8)
                left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The Go menu and the editor sub-menu in the light (0) and the dark (2) colour scheme.
class NavigationMenusProgramTest : public NavigationProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        NavigationProgramTest::SetUp();
        StoreColorScheme(kAppKey, DWORD(GetParam()));
    }
    // The menu opened by `keys` in the frame, then `inside` in the open menu, is drawn in the
    // scheme's colours and its entries are readable; kept beside the test for a look.
    void ExpectMenuInScheme(const std::string& frame, const std::string& keys, const std::string& inside,
                            const std::string& name) {
        const wxImage before = SettledShot("root");
        Menu(frame, keys);
        // The menu holds the keyboard: no focus change.
        if (!inside.empty()) PressSubmenuKey(inside);
        // The open menus once painted.
        const wxImage menu = SettledShot("root");
        menu.SaveFile((fs::current_path() / (name + (GetParam() ? "-dark.png" : "-light.png"))).string(), wxBITMAP_TYPE_PNG);
        const wxRect box = ChangedBox(before, menu);
        ASSERT_GT(box.width, 80) << name << ": no menu opened";
        ASSERT_GT(box.height, 40) << name << ": no menu opened";
        const wxColour back = looks::Background(menu, box);
        const double luminance = looks::Luminance(back.Red(), back.Green(), back.Blue());
        if (GetParam() == 0)
            EXPECT_GT(luminance, 0.5) << name << " has a dark background " << back.GetAsString(wxC2S_HTML_SYNTAX);
        else
            EXPECT_LT(luminance, 0.2) << name << " has a light background " << back.GetAsString(wxC2S_HTML_SYNTAX);
        EXPECT_TRUE(looks::TextIsReadable(menu, box)) << name;
    }
};

}  // namespace

TEST_P(NavigationMenusProgramTest, TheGoAndEditorMenusTakeTheSchemesColours) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << ReadFile(log);
    ClickCell(frame, 0, "trip");
    ExpectMenuInScheme(frame, "alt+g", "", "navigation-go-menu");
    Output("xdotool key Escape");
    ClickCell(frame, 1, "a-red.jpg");
    ExpectMenuInScheme(frame, "alt+t", "r", "navigation-editor-menu");
    Output("xdotool key Escape Escape");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

INSTANTIATE_TEST_SUITE_P(Schemes, NavigationMenusProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace NavigationProgramTest_cpp
