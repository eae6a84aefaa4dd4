// The favourites and private folder panes in the started program: View › Favourites shows the
// favourites pane, and a picture dragged from the file list onto its empty space becomes a
// favourite (a link in the favourites folder leading to it); View › Private Folder shows the
// private folder's pane, whose Open button asks for the password. Both panes and the password
// dialog are looked at in the light and the dark theme.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "Foundation/ItemIdList.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace FavoritesPanesProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The docked panes' group on the frame's left (frame coordinates): an empty place below the rows,
// and the private folder pane's Open button. The references cover the left column only: the
// rest of the frame shows the run's own folder.
const wxPoint kPaneEmptySpace(100, 300);
const wxPoint kOpenButton(38, 124);
const std::vector<wxRect> kOutsideThePanes = {wxRect(230, 0, 800, 700), wxRect(0, 676, 1024, 24)};
// A pixel of the Open button's padlock.
const wxPoint kOpenPadlock(18, 124);

class FavoritesPanesProgramTest : public LumvueProgramTest {
protected:
    FavoritesPanesProgramTest() : LumvueProgramTest("favourites-panes") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        AllowPrivateFolders(kAppKey);
        Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
    }
    // View's entry `letter`, done once the pane group's new layout is painted: a second toggle
    // in the same moment leaves the folders' tab in front.
    void Menu(const std::string& frame, const char* letter) {
        ActAndSettle(frame, [&] { ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", letter)) << Events().Since(); });
    }
    std::string At(const std::string& frame, int x, int y) {
        return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // The middle of the red picture's thumbnail as the frame shows it: the folders' group is as wide
    // as its tabs, wider once the private folder's tab has joined them, so the list starts further right.
    wxPoint RedThumbnail(const std::string& frame) {
        const int y = kFirstCell.y + 37;
        int left = -1;
        WaitForShot(frame, [&](const wxImage& shot) {
            for (int x = 0; x < shot.GetWidth() && left < 0; ++x) {
                const wxColour c = looks::PixelAt(shot, x, y);
                if (c.Red() > 170 && c.Green() < 70 && c.Blue() < 70) left = x;
            }
            return left >= 0;
        });
        return wxPoint(left + 50, y);
    }
};

}  // namespace

TEST_F(FavoritesPanesProgramTest, ThePanesComeFromTheViewMenuTakeADropAndAskThePassword) {
    const fs::path favourites = root_ / "data/lumvue/Favourites";
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        const std::string look = theme == "Adwaita" ? "Adwaita" : "Adwaita-dark";
        SetEnvironment("GTK_THEME", theme);
        const fs::path log = root_ / "program.log";
        Events().Mark();
        const pid_t pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        ASSERT_FALSE(frame.empty()) << ReadFile(log);
        ASSERT_FALSE(WaitForEvent("first screen painted").empty()) << ReadFile(log);
        // The favourites pane stands in the folders' group behind its tab: the first command
        // hides it, the second shows it in front.
        Menu(frame, "v");
        Menu(frame, "v");
        const std::string favouritesLook = LUMVUE_TEST_DATA + "/favourites-pane-" + look + ".png";
        const double tolerated = 300;
        double differing = WaitForLookOutside(frame, favouritesLook, tolerated, kOutsideThePanes);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);

        // The picture dragged from the list onto the pane's empty space becomes a favourite.
        const wxPoint thumbnail = RedThumbnail(frame);
        ASSERT_GT(thumbnail.x, 50) << "no red thumbnail in the list";
        const int x = thumbnail.x, y = thumbnail.y;
        Events().Mark();
        Output("xdotool" + At(frame, x, y) + " click 1");
        ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"a-red.jpg\""}).empty()) << Events().Since();
        // The press comes after the double-click time (GTK's 400 ms), or it would open the viewer.
        std::string script = "xdotool" + At(frame, x, y) + " sleep 0.5 mousedown 1";
        for (int step = 1; step <= 4; ++step) script += At(frame, x, y + 8 * step) + " sleep 0.1";
        for (int step = 1; step <= 8; ++step)
            script += At(frame, x + (kPaneEmptySpace.x - x) * step / 8, y + 32 + (kPaneEmptySpace.y - y - 32) * step / 8) +
                      " sleep 0.15";
        script += At(frame, kPaneEmptySpace.x, kPaneEmptySpace.y) + " sleep 0.3 mouseup 1";
        Output(script);
        const fs::path link = favourites / "a-red.lnk";
        for (int i = 0; i < 100 && !fs::exists(link); ++i) std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(fs::exists(link)) << ReadFile(log);
        wchar_t* target = nullptr;
        ASSERT_GE(ResolveShortcut(link.wstring().c_str(), &target, false, nullptr), 0);
        EXPECT_EQ(std::wstring(target), (root_ / "pictures" / "a-red.jpg").wstring());
        delete[] target;

        // View › Private Folder: the pane with its tool bar (asked again while the drag ends and
        // the menu bar does not open yet); Open asks for the password.
        for (int i = 0; i < 5; ++i) {
            Menu(frame, "i");
            const wxColour padlock = looks::PixelAt(Shot(frame), kOpenPadlock.x, kOpenPadlock.y);
            if (padlock.Red() > 150 && padlock.Green() > 100 && padlock.Blue() < 90) break;
            Output("xdotool key Escape");
        }
        const std::string privateLook = LUMVUE_TEST_DATA + "/private-folder-pane-" + look + ".png";
        differing = WaitForLookOutside(frame, privateLook, tolerated, kOutsideThePanes);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        Output("xdotool" + At(frame, kOpenButton.x, kOpenButton.y) + " click 1");
        const std::string dialog = FindWindow(pid, "^Private Folder$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log);
        const std::string dialogLook = LUMVUE_TEST_DATA + "/private-folder-password-" + look + ".png";
        differing = WaitForLook(dialog, dialogLook, tolerated);
        EXPECT_GE(differing, 0);
        EXPECT_LT(differing, tolerated);
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        testing_program::WaitUntil([&] { return OtherWindow(pid, "^Private Folder$", "").empty(); }, 10s, 50ms);

        ExpectClosesAndEnds(frame, pid, log);
        fs::remove(link);
    }
}

}  // namespace
}  // namespace FavoritesPanesProgramTest_cpp
