// Manage mode to the viewer and back in the started program: the mode bar's view button opens
// the viewer on the focused picture, the viewer's manage button brings the browser back with its
// selection as it was, or on the picture the viewer moved to, and with the calendar in front
// where it was; the frames map in turn at the shared place. The manage button of the browser does
// nothing, and the online button, with no online frame to be had, leaves the browser as it is.
// The first showing takes the stored placement, or asks for a maximised frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "LooksRight.h"
#include "QuietStart.h"

namespace ModeSwitchProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// In the frame at 1024 x 700: the folder group's tabs, the whole group below its caption (as wide
// as its three tabs), and the arrow to the month before of the calendar centred in it.
// A point of the calendar's month grid, where the wheel turns a month back.
const wxPoint kFoldersTab(40, 96), kCalendarTab(115, 96), kInMonthGrid(120, 250);
const wxRect kFolderGroup(0, 84, 262, 284);

class ModeSwitchProgramTest : public LumvueProgramTest {
protected:
    ModeSwitchProgramTest() : LumvueProgramTest("mode-switch") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] :
             {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"}, std::pair{"c-blue", "#2020d0"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    }
    // Starts the program and waits for the first two thumbnails; the frame's window.
    std::string StartWithThumbnails() {
        pid_ = Start({}, log_);
        const std::string frame = FindFrame(pid_);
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
        Events().Mark();
        if (modifier.empty()) Output(move + " click 1");
        else Output(move + " keydown " + modifier + " click 1 keyup " + modifier);
        EXPECT_FALSE(WaitForEvent("selection changed").empty()) << "cell " << cell << "\n" << Events().Since();
    }
    // The viewer has painted the picture `name` (its file's name without ".jpg").
    void WaitForPicture(const std::string& name) {
        EXPECT_FALSE(WaitForEvent("image painted", {"\"item\":\"" + name + ".jpg\""}).empty()) << Events().Since();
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
        if (!viewer.empty()) WaitFor([&] { return IsMapped(viewer) && !IsMapped(frame); }, 20s);
        return viewer;
    }
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds within = 20s) {
        return testing_program::WaitUntil(done, within, 50ms);
    }
    // The browser back at the stored rectangle, the viewer gone from the screen.
    void ExpectBrowserBack(const std::string& frame, const std::string& viewer) {
        EXPECT_TRUE(WaitFor([&] { return IsMapped(frame) && !IsMapped(viewer); })) << ReadFile(log_);
        const std::string info = Output("xwininfo -id " + frame);
        EXPECT_NE(info.find("Width: 1024"), std::string::npos) << info;
        SettledShot(frame);
    }
    void Finish() {
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid_), 0) << ReadFile(log_);
    }
    // Starts the program and waits until its frame maps; the frame's window, empty when it did not.
    std::string StartMapped() {
        pid_ = Start({}, log_);
        const std::string frame = FindFrame(pid_);
        return !frame.empty() && WaitFor([&] { return IsMapped(frame); }) ? frame : std::string();
    }
    void Click(const std::string& window, const wxPoint& at) {
        Output("xdotool mousemove --window " + window + " " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    // The pixels of `area` that differ clearly between two shots of the frame.
    static int Differing(const wxImage& a, const wxImage& b, const wxRect& area) {
        if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return area.width * area.height;
        int differing = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x)
                if (std::max({std::abs(a.GetRed(x, y) - b.GetRed(x, y)), std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)),
                              std::abs(a.GetBlue(x, y) - b.GetBlue(x, y))}) > 25)
                    ++differing;
        return differing;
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
    // Clicks that must change nothing leave no state to wait for: they are given time to act.
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(IsMapped(frame));
    EXPECT_FALSE(HasWindowTitled("\\.jpg - Lumvue Pro$")) << "a viewer opened";
    EXPECT_TRUE(ThumbnailsShown(frame));

    ClickCell(frame, 1);
    ClickMode(frame, 1);
    const std::string viewer = WaitForViewerOn(frame, "b-green");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
    EXPECT_FALSE(IsMapped(frame));
    WaitForPicture("b-green");
    SettledShot(viewer);
    KeepShot(viewer, "viewer-on-green.png");

    // The viewer steps on to the blue picture and hands it back: it is the browser's selection,
    // so that the view button opens it again.
    Output("xdotool windowfocus --sync " + viewer + " key Right");
    ASSERT_TRUE(WaitFor([&] { return HasWindowTitled("^c-blue\\.jpg - Lumvue Pro$"); })) << ReadFile(log_);
    WaitForPicture("c-blue");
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
    WaitForPicture("a-red");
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
    WaitForPicture("b-magenta");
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

    const std::string frame = StartMapped();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // Placed where the stored rectangle says, once the frame has taken it.
    const char* placed[] = {"Absolute upper-left X:  100\n", "Absolute upper-left Y:  80\n", "Width: 900\n", "Height: 650\n"};
    WaitFor([&] {
        const std::string now = Output("xwininfo -id " + frame);
        return std::all_of(std::begin(placed), std::end(placed), [&](const char* line) { return now.find(line) != std::string::npos; });
    });
    const std::string info = Output("xwininfo -id " + frame);
    for (const char* line : {"Absolute upper-left X:  100\n", "Absolute upper-left Y:  80\n", "Width: 900\n", "Height: 650\n"})
        EXPECT_NE(info.find(line), std::string::npos) << line << info;
    Finish();
}

// With nothing stored the first showing asks for a maximised frame. No window manager runs here
// to grant it, so the request is what can be seen: the frame's _NET_WM_STATE names both
// maximised states as it maps.
TEST_F(ModeSwitchProgramTest, TheFirstShowingWithNothingStoredAsksForAMaximisedFrame) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegDeleteValueW(key, L"ModeWndPos");
    RegCloseKey(key);
    registry::CloseHives();

    const std::string frame = StartMapped();
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const std::string state = Output("xprop -id " + frame + " _NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_HORZ"), std::string::npos) << state;
    Finish();
}

// The calendar brought in front of the folder tree by its tab and turned to the month before (a
// notch of the wheel over its month grid): the viewer's round trip brings the browser back with
// the calendar in front on that month, as it left it, in the light and the dark scheme.
TEST_F(ModeSwitchProgramTest, TheCalendarInFrontComesBackInFrontOnItsMonth) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(scheme));
        // The calendar shows its month mode (a new installation's is the events list).
        StoreUserDword(kAppKey, L"CalendarViewMode", 2);
        const std::string frame = StartWithThumbnails();
        ASSERT_FALSE(frame.empty()) << ReadFile(log_);
        // The last start kept the calendar in front: the folder tree's tab first.
        // (In front already on the first start, the tab changes nothing.)
        wxImage folders = ActAndSettle(frame, [&] { Click(frame, kFoldersTab); }, 3s);
        if (!folders.IsOk()) folders = Shot(frame);
        Click(frame, kCalendarTab);
        ASSERT_TRUE(WaitFor([&] { return Differing(Shot(frame), folders, kFolderGroup) > 500; })) << "no calendar";
        const wxImage thisMonth = Shot(frame);
        KeepShot(frame, "calendar-shown-scheme" + std::to_string(scheme) + ".png");
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kInMonthGrid.x) + " " +
               std::to_string(kInMonthGrid.y) + " click 4");
        ASSERT_TRUE(WaitFor([&] { return Differing(Shot(frame), thisMonth, kFolderGroup) > 50; })) << "not turned";
        ClickCell(frame, 1);  // the keys go to the list: the calendar keeps no focus mark
        const wxImage before = Shot(frame);
        KeepShot(frame, "calendar-before-scheme" + std::to_string(scheme) + ".png");

        ClickMode(frame, 1);
        const std::string viewer = WaitForViewerOn(frame, "b-green");
        ASSERT_FALSE(viewer.empty()) << ReadFile(log_);
        WaitForPicture("b-green");
        ClickMode(viewer, 0);
        ExpectBrowserBack(frame, viewer);
        EXPECT_TRUE(WaitFor([&] { return Differing(Shot(frame), before, kFolderGroup) < 20; }))
            << Differing(Shot(frame), before, kFolderGroup) << " pixels of the folder group differ";
        KeepShot(frame, "calendar-back-scheme" + std::to_string(scheme) + ".png");
        Finish();
    }
}

}  // namespace
}  // namespace ModeSwitchProgramTest_cpp
