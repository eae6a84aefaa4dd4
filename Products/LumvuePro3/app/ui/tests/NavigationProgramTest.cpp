// The started program browses by its navigation commands as a person gives them: a folder of
// the pictures folder entered from the Go menu, Backspace up again, Alt+Left and Alt+Right
// through the history, View › Up to the parent, F5 refreshing; and a photo editor stored by the
// user receives the selected picture from the Tools menu.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }

class NavigationProgramTest : public testing_program::ProgramHarness {
protected:
    NavigationProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "navigation") {}

    void SetUp() override {
        ProgramHarness::SetUp();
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
        RegSetValueExW(key, L"Recorder", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD((path.size() + 1) * sizeof(wchar_t)));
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
    void ClickCell(const std::string& frame, int cell) {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " +
               std::to_string(kFirstCell.y + 37) + " click 1");
        std::this_thread::sleep_for(300ms);
    }
    void Menu(const std::string& frame, const std::string& keys) {
        Keys(frame, keys);
        std::this_thread::sleep_for(300ms);
    }
};

}  // namespace

TEST_F(NavigationProgramTest, TheNavigationCommandsBrowseAndTheEditorGetsThePicture) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << ReadFile(log);

    // Go › Browse Folder on the selected "trip".
    ClickCell(frame, 0);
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

    // View › Up: the parent lists folders only; back again, and F5 keeps the listing.
    Menu(frame, "alt+v");
    Output("xdotool key u");
    ASSERT_TRUE(WaitFor([&] { return !ShowsPictures(frame); })) << "the parent folder";
    Keys(frame, "alt+Left");
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "back to the pictures";
    Keys(frame, "F5");
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(WaitFor([&] { return ShowsPictures(frame); })) << "refreshed";

    // Tools › Open in Photo Editor › 1 Recorder on the red picture.
    ClickCell(frame, 1);
    Menu(frame, "alt+t");
    Output("xdotool key r");
    std::this_thread::sleep_for(300ms);
    Output("import -window root " + (fs::current_path() / "navigation-editor-menu.png").string());
    Output("xdotool key 1");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(Record()); })) << ReadFile(log);
    EXPECT_EQ(ReadFile(Record()), (root_ / "pictures").string() + "\n" + (root_ / "pictures" / "a-red.jpg").string() + "\n");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}
