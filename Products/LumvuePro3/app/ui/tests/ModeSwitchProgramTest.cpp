// Manage mode to the viewer and back in the started program: the mode bar's view button opens
// the viewer on the focused picture, the viewer's manage button brings the browser back with its
// selection as it was, or on the picture the viewer moved to; the frames map in turn at the
// shared place. The manage button of the browser does nothing, and the online button, with no
// online frame to be had, leaves the browser as it is.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "ProgramTesting/ProgramHarness.h"
#include "LooksRight.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

class ModeSwitchProgramTest : public testing_program::ProgramHarness {
protected:
    ModeSwitchProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "mode-switch") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] :
             {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"}, std::pair{"c-blue", "#2020d0"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    }
    // Starts the program and waits for the first two thumbnails; the frame's window.
    std::string StartWithThumbnails() {
        pid_ = Start({}, log_);
        const std::string frame = FindWindow(pid_, "^Lumvue Pro$");
        if (frame.empty()) return {};
        return WaitFor([&] { return ThumbnailsShown(frame); }, 10s) ? frame : std::string();
    }
    bool ThumbnailsShown(const std::string& frame) {
        const wxImage shot = Shot(frame);
        const wxColour first = looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 37);
        const wxColour second = looks::PixelAt(shot, kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37);
        return first.Red() > 150 && first.Green() < 80 && second.Green() > 120 && second.Red() < 80;
    }
    void ClickCell(const std::string& frame, int cell, const std::string& modifier = "") {
        const std::string move = "xdotool mousemove --window " + frame + " " +
                                 std::to_string(kFirstCell.x + kCellPitch * cell + 50) + " " +
                                 std::to_string(kFirstCell.y + 37);
        if (modifier.empty()) Output(move + " click 1");
        else Output(move + " keydown " + modifier + " click 1 keyup " + modifier);
        std::this_thread::sleep_for(400ms);
    }
    void ClickMode(const std::string& window, int mode) {
        Output("xdotool mousemove --window " + window + " " + ModeButtonAt(mode) + " click 1");
    }
    // A shown window of the program with that title now, without waiting for one.
    bool HasWindowTitled(const std::string& title) {
        return !Output("timeout 1 xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --name '" + title +
                       "' 2>/dev/null").empty();
    }
    // A screenshot kept beside the test's binary, to be looked at.
    void KeepShot(const std::string& window, const std::string& name) {
        Shot(window, name);
        std::error_code ignored;
        fs::copy_file(root_ / name, fs::current_path(ignored) / ("mode-switch-" + name), fs::copy_options::overwrite_existing,
                      ignored);
    }
    static bool IsMapped(const std::string& window) {
        return Output("xwininfo -id " + window + " 2>/dev/null").find("Map State: IsViewable") != std::string::npos;
    }
    // The viewer showing `name`, once the browser has made way for it.
    std::string WaitForViewerOn(const std::string& frame, const std::string& name) {
        const std::string viewer = FindWindow(pid_, "^" + name + "\\.jpg - Lumvue Pro$");
        if (!viewer.empty()) WaitFor([&] { return IsMapped(viewer) && !IsMapped(frame); }, 5s);
        return viewer;
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds within = 5s) {
        return testing_program::WaitUntil(done, within, 50ms);
    }
    // The browser back at the stored rectangle, the viewer gone from the screen.
    void ExpectBrowserBack(const std::string& frame, const std::string& viewer) {
        EXPECT_TRUE(WaitFor([&] { return IsMapped(frame) && !IsMapped(viewer); })) << ReadFile(log_);
        const std::string info = Output("xwininfo -id " + frame);
        EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
        std::this_thread::sleep_for(500ms);
    }
    void Finish() {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
    }

    fs::path log_;
    pid_t pid_ = 0;
};

}  // namespace

TEST_F(ModeSwitchProgramTest, TheViewerOpensOnTheFocusedPictureAndTheBrowserComesBackOnTheOneItShowed) {
    const std::string frame = StartWithThumbnails();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);

    // Manage mode's own button and the online button leave the browser shown and working.
    ClickMode(frame, 0);
    ClickMode(frame, 3);
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(IsMapped(frame));
    EXPECT_FALSE(HasWindowTitled("\\.jpg - Lumvue Pro$")) << "a viewer opened";
    EXPECT_TRUE(ThumbnailsShown(frame));

    ClickCell(frame, 1);
    ClickMode(frame, 1);
    const std::string viewer = WaitForViewerOn(frame, "b-green");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    EXPECT_FALSE(IsMapped(frame));
    std::this_thread::sleep_for(1s);  // the viewer paints its picture
    KeepShot(viewer, "viewer-on-green.png");

    // The viewer steps on to the blue picture and hands it back: it is the browser's selection,
    // so that the view button opens it again.
    Output("xdotool windowfocus --sync " + viewer + " key Right");
    ASSERT_TRUE(WaitFor([&] { return HasWindowTitled("^c-blue\\.jpg - Lumvue Pro$"); })) << ReadFile(log_);
    std::this_thread::sleep_for(500ms);
    ClickMode(viewer, 0);
    ExpectBrowserBack(frame, viewer);
    EXPECT_TRUE(ThumbnailsShown(frame));
    KeepShot(frame, "browser-back-on-blue.png");
    ClickMode(frame, 1);
    EXPECT_FALSE(WaitForViewerOn(frame, "c-blue").empty()) << ReadFile(log_);
    Finish();
}

TEST_F(ModeSwitchProgramTest, ASelectionOfSeveralPicturesIsKeptWhateverTheViewerShowed) {
    const std::string frame = StartWithThumbnails();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ClickCell(frame, 0);
    ClickCell(frame, 1, "ctrl");
    ClickMode(frame, 1);
    const std::string viewer = WaitForViewerOn(frame, "b-green");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    // The viewer walks the two selected pictures only: back to the red one.
    Output("xdotool windowfocus --sync " + viewer + " key Left");
    ASSERT_TRUE(WaitFor([&] { return HasWindowTitled("^a-red\\.jpg - Lumvue Pro$"); })) << ReadFile(log_);
    std::this_thread::sleep_for(500ms);
    ClickMode(viewer, 0);
    ExpectBrowserBack(frame, viewer);
    // Both are still selected, the green one focused: the viewer opens on it again.
    ClickMode(frame, 1);
    EXPECT_FALSE(WaitForViewerOn(frame, "b-green").empty()) << ReadFile(log_);
    Finish();
}

// A picture of another folder handed to the viewer (a second start with its file): the manage
// button brings the browser back on that folder with that picture selected, so that the view
// button opens it again.
TEST_F(ModeSwitchProgramTest, AViewerThatMovedToAnotherFolderBringsTheBrowserBackThere) {
    Output("convert -size 480x360 xc:'#d0d020' " + (root_ / "elsewhere" / "a-yellow.jpg").string());
    Output("convert -size 480x360 xc:'#d020d0' " + (root_ / "elsewhere" / "b-magenta.jpg").string());
    const std::string frame = StartWithThumbnails();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ClickCell(frame, 0);
    ClickMode(frame, 1);
    const std::string viewer = WaitForViewerOn(frame, "a-red");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);

    EXPECT_EQ(Run({"b-magenta.jpg"}, root_ / "elsewhere"), 0);
    ASSERT_TRUE(WaitFor([&] { return HasWindowTitled("^b-magenta\\.jpg - Lumvue Pro$"); })) << ReadFile(log_);
    std::this_thread::sleep_for(500ms);
    ClickMode(viewer, 0);
    ExpectBrowserBack(frame, viewer);
    // The other folder listed: its yellow and magenta pictures where Pictures' red and green were.
    auto at = [&](int cell) {
        return looks::PixelAt(Shot(frame), kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    };
    EXPECT_TRUE(WaitFor([&] {
        const wxColour first = at(0), second = at(1);
        return first.Red() > 150 && first.Green() > 150 && first.Blue() < 80 && second.Red() > 150 && second.Blue() > 150;
    }, 10s)) << ReadFile(log_);
    KeepShot(frame, "browser-back-elsewhere.png");
    ClickMode(frame, 1);
    EXPECT_FALSE(WaitForViewerOn(frame, "b-magenta").empty()) << "the handed-over picture is the selection";
    Finish();
}

// The first showing puts the frame at the normal placement the last run stored (a window manager
// would only add its frame around it).
TEST_F(ModeSwitchProgramTest, TheFirstShowingTakesTheStoredPlacement) {
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {100, 80, 1000, 730};
    const auto bytes = PlacementToBytes(placement);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
    RegCloseKey(key);
    registry::CloseHives();

    pid_ = Start({}, log_);
    const std::string frame = FindWindow(pid_, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_TRUE(WaitFor([&] { return IsMapped(frame); })) << ReadFile(log_);
    std::this_thread::sleep_for(500ms);
    const std::string info = Output("xwininfo -id " + frame);
    for (const char* line : {"Absolute upper-left X:  100\n", "Absolute upper-left Y:  80\n", "Width: 900\n", "Height: 650\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    Finish();
}
