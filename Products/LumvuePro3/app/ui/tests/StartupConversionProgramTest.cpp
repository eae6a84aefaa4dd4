// The first start of a user who kept a 7.0 catalog in its default folder below the test's data
// folder (written by the converters' Perl script): the start-up wizard opens on its page about
// the earlier catalog, whose button opens the conversion wizard; the search has chosen the 7.0
// catalog on the source page, the run goes to the finish page, and after the restart the merged
// catalog (read by dbfread) holds the old catalog's pictures beside the user's own. Shots of the
// start-up wizard's page in the light and the dark scheme, and of the source page, go to LUMVUE_SHOT_DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CatalogPictures.h"
#include "ConversionWizardSteps.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace StartupConversionProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

class StartupConversionProgramTest : public ConversionWizardProgramTest {
protected:
    StartupConversionProgramTest() : ConversionWizardProgramTest("startup-conversion-program") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        TurnStartupWizardOn();
    }
    // The start-up wizard's window once it shows its page about the earlier catalog.
    std::string WaitForConversionPage(pid_t pid) {
        if (WaitForEvent("startup wizard page", {"\"page\":0,"}, 30s).empty()) return {};
        return FindWindow(pid, "Welcome to Lumvue Pro");
    }
    // The middle of the page's button, found in the wizard's look once the page has loaded (its
    // white background stands where the web view's dark one was): the only solid block of the
    // button's colour on the page, right of the menu (whose current entry has that colour too).
    // The page is a web view, so no event tells where WebKit laid the button out.
    std::optional<wxPoint> ConvertButton(const std::string& wizard) {
        constexpr int kMenuRight = 200, kRun = 40;
        const auto is = [](const wxImage& shot, int x, int y, unsigned char grey) {
            return shot.GetRed(x, y) == grey && shot.GetGreen(x, y) == grey && shot.GetBlue(x, y) == grey;
        };
        std::optional<wxPoint> found;
        WaitForShot(wizard, [&](const wxImage& shot) {
            if (shot.GetWidth() <= kMenuRight + 10 || !is(shot, kMenuRight + 5, 5, 0xff)) return false;
            int top = -1, bottom = -1, left = -1;
            for (int y = 0; y < shot.GetHeight(); ++y) {
                // A block on the white page: a run of the colour with white before it.
                for (int x = kMenuRight + 1, run = 0; x < shot.GetWidth(); ++x) {
                    run = is(shot, x, y, 0x40) ? run + 1 : 0;
                    if (run == 1 && !is(shot, x - 1, y, 0xff)) run = -shot.GetWidth();
                    if (run == kRun) {
                        if (top < 0) top = y, left = x - kRun + 1;
                        bottom = y;
                    }
                }
            }
            if (top < 0 || bottom - top < 10) return false;
            found = wxPoint(left + 10, (top + bottom) / 2);
            return true;
        });
        return found;
    }
};

TEST_F(StartupConversionProgramTest, TheFirstStartConvertsASevenCatalogFoundInItsDefaultFolder) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path pictures = root_ / "home/Pictures";
    fs::create_directories(pictures);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    const fs::path old = root_ / "data/Vyk Systems/Catalogs/70/Default";
    fs::create_directories(old);
    const std::string written = Output("/usr/bin/perl '" + std::string(LUMVUE_BUNDLE) +
                                       "/../../Products/LumvuePro3/catalog/converters/tests/data/write_70_catalog.pl' '" +
                                       old.string() + "' 2>&1; echo $?");
    ASSERT_TRUE(written.ends_with("0\n")) << written;
    registry::CloseHives();
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    StoreColorScheme(kAppKey, 0);

    const fs::path log = root_ / "first.log";
    Events().Mark();
    const pid_t pid = Start({}, log);
    // The first start: the wizard opens on the earlier catalog's page, which only a found
    // catalog brings.
    const std::string startup = WaitForConversionPage(pid);
    ASSERT_FALSE(startup.empty()) << Events().Since() << ReadFile(log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const std::optional<wxPoint> button = ConvertButton(startup);
    ASSERT_TRUE(button) << "the page's button";
    KeepForReader(SettledShot(startup), "startup-conversion-light.png");

    Events().Mark();
    ClickFromOutside(startup, *button);
    const std::string wizard = FindWindow(pid, "^Convert Catalog$");
    ASSERT_FALSE(wizard.empty()) << Events().Since() << ReadFile(log);
    // The search found the 7.0 catalog in its default folder and chose its kind.
    ConvertThroughWizard(pid, wizard, 4, log,
                         [&] { KeepForReader(SettledShot(wizard), "startup-conversion-source-light.png"); });
    if (HasFatalFailure()) return;
    const std::string again = FrameAfterRestart(pid, frame);
    ASSERT_FALSE(again.empty()) << ReadFile(log);
    // The old catalog is still there (it is only read), so the wizard that is still on opens
    // on its page again; closed, it leaves the frame on its listing.
    const std::string second = WaitForConversionPage(pid);
    ASSERT_FALSE(second.empty()) << Events().Since() << ReadFile(log);
    Output("timeout 5 xdotool windowfocus --sync " + second + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, "Welcome to Lumvue Pro")) << Events().Since();
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since() << ReadFile(log);
    // The browser shows the converted pictures: the old catalog's disc stands below the
    // catalogued discs, and its folder lists the disc's two pictures from the merged catalog.
    ActAndSettle(again, [&] { Output("xdotool mousemove --window " + again + " 33 185 click 1"); });
    KeepForReader(SettledShot(again), "startup-conversion-restarted-light.png");
    Events().Mark();
    Output("xdotool mousemove --window " + again + " 116 206 click 1");
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"folder\":\"Holiday CD\"", "\"name\":\"disc\""}).empty())
        << Events().Since();
    Events().Mark();
    Output("xdotool mousemove --window " + again + " 327 180 click --repeat 2 1");
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"name\":\"disc1.jpg\"", "\"name\":\"disc2.jpg\""}).empty())
        << Events().Since();
    ExpectClosesAndEnds(again, pid, log);
    const std::string merged = CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(merged.find("one.jpg"), std::string::npos) << merged;
    for (const char* name : {"blank.jpg", "disc1.jpg", "disc2.jpg"}) EXPECT_NE(merged.find(name), std::string::npos) << merged;
    EXPECT_EQ(merged.find("gone.jpg"), std::string::npos) << "a deleted record of the old catalog: " << merged;

    // The same page in the dark scheme.
    StoreColorScheme(kAppKey, 2);
    const fs::path dark = root_ / "dark.log";
    Events().Mark();
    const pid_t next = Start({}, dark);
    const std::string shownDark = WaitForConversionPage(next);
    ASSERT_FALSE(shownDark.empty()) << Events().Since() << ReadFile(dark);
    ASSERT_TRUE(ConvertButton(shownDark)) << "the page's button";
    KeepForReader(SettledShot(shownDark), "startup-conversion-dark.png");
    Output("timeout 5 xdotool windowfocus --sync " + shownDark + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(next, "Welcome to Lumvue Pro")) << Events().Since();
    const std::string darkFrame = FindFrame(next);
    ASSERT_FALSE(darkFrame.empty()) << ReadFile(dark);
    ExpectClosesAndEnds(darkFrame, next, dark);
}

}  // namespace
}  // namespace StartupConversionProgramTest_cpp
