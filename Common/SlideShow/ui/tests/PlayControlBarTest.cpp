// The CPU show with its play bar and end screen on the test's X server, driven by xdotool as a
// user would: a show of two pictures that does not repeat ends on the end screen, whose "Play
// Again" starts it over and whose "Exit" closes it; the bar comes on a mouse move, its Next
// advances, its Jump menu goes to the chosen file and it goes after the hide delay; a video item
// plays and the show moves on, and a broken ".avi" does not hold it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/slider.h>

#include "ControlsUI/SmallButtons.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Media/AudioElements.h"
#include "MediaTesting/MediaFixtures.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ShowShots.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/OldSlideShow.h"
#include "SlideShowUI/PlayControlBar.h"
#include "Win/TextCodec.h"

namespace PlayControlBarTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;
using testing_frame::RunBeside;

class PlayControlBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        std::wstring error;
        const fs::path bundle = LUMVUE_BUNDLE;
        ASSERT_TRUE(LoadStringTableFile(bundle / "strings.txt", bundle_, error)) << win::WideToUtf8(error);
        ASSERT_TRUE(LoadResourceFiles(bundle, bundle_, error)) << win::WideToUtf8(error);
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        media::SetAudioSinkDescription(mediatest::kSilentSink);
        dir_ = Codecs().dir / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        for (const Colour& colour : kColours) {
            const fs::path path = dir_ / (std::string(colour.name) + ".jpg");
            ASSERT_TRUE(WriteJpeg(path, 160, 120, [&](int, int, uint8_t rgb[3]) {
                rgb[0] = colour.r, rgb[1] = colour.g, rgb[2] = colour.b;
            }));
            paths_.push_back(path);
        }
        // The pointer starts away from where the bar will be.
        RunBeside("xdotool mousemove --sync 400 400");
    }
    void TearDown() override {
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
        SetDefaultResourceModule(previous_);
    }
    void Add(COldSlideShow& show, const fs::path& path, int displayMs, bool image = true) {
        auto* item = new COldSlideShowItem(W(path));
        item->SetDisplayTime(displayMs);
        item->SetTransitionTime(200);
        item->SetTransition(0);
        item->SetIsImage(image ? TRUE : FALSE);
        // The options' default background, black.
        item->SetBackgroundColor(0);
        ASSERT_TRUE(show.AddItem(item));
    }
    static void Click(const wxPoint& at) {
        RunBeside("xdotool mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }
    static wxPoint Centre(const wxWindow* window) {
        const wxRect r = window->GetScreenRect();
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    static wxPoint Centre(const wxWindow* window, const RECT& r) {
        return window->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    static void KeepShot(const wxRect& area, const std::string& name) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            CaptureScreenArea(area).SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
    fs::path dir_;
    std::vector<fs::path> paths_;
};

TEST_F(PlayControlBarTest, TheEndScreenPlaysAgainAndExits) {
    COldSlideShow show;
    // Long enough that the first picture is seen again before the show moves on.
    Add(show, paths_[0], 1500);
    Add(show, paths_[1], 300);
    show.SetRepeat(FALSE);
    show.SetCacheSize(3);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    wxWindow* window = show.GetWindow();
    ASSERT_TRUE(PumpUntil([&] { return show.EndScreenShown(); }, std::chrono::seconds(30)));

    // The three texts: the white title in the middle, the links below it in RGB(0, 0, 238).
    const wxRect screen = window->GetScreenRect();
    const EndScreenLayout links = show.EndScreenLinks();
    wxImage shot;
    const auto inRect = [&](const RECT& r, auto test) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (test(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y))) return true;
        return false;
    };
    const int cx = screen.width / 2, cy = screen.height / 2;
    const RECT title{cx - 150, cy - 20, cx + 150, cy + 20};
    ASSERT_TRUE(PumpUntil([&] {
        shot = CaptureScreenArea(screen);
        return inRect(title, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }) &&
               inRect(links.playAgain, [](int r, int g, int b) { return r < 60 && g < 60 && b > 180; }) &&
               inRect(links.exit, [](int r, int g, int b) { return r < 60 && g < 60 && b > 180; });
    })) << "End of Slideshow., Play Again and Exit";
    KeepShot(screen, "OldSlideShowEndScreen");
    EXPECT_GT(links.exit.top, links.playAgain.bottom);

    // Play Again starts over at the first picture, playing; the show then ends again.
    Click(Centre(window, links.playAgain));
    ASSERT_TRUE(PumpUntil([&] { return !show.EndScreenShown() && show.Cycle().CurrentPosition() == 0; }));
    EXPECT_EQ(show.Cycle().PlayState(), 0);
    ASSERT_TRUE(PumpUntil([&] { return show.EndScreenShown(); }, std::chrono::seconds(30)));
    Click(Centre(window, show.EndScreenLinks().exit));
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
    EXPECT_TRUE(show.IsReleased());
}

TEST_F(PlayControlBarTest, TheBarComesOnAMoveDrivesTheShowAndGoesAfterItsDelay) {
    COldSlideShow show;
    for (const fs::path& path : paths_) Add(show, path, 60000);
    show.SetCacheSize(3);
    show.SetAutoHideDelay(400);
    show.SetShowSlider(TRUE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    wxWindow* window = show.GetWindow();
    CPlayControlBar* bar = show.PlayBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return show.Cycle().Started() && show.Cycle().PlayState() == 0; }));
    EXPECT_TRUE(bar->Button(kBarPauseId)->IsShown());
    EXPECT_FALSE(bar->Button(kBarPlayId)->IsShown());
    EXPECT_TRUE(bar->Button(kBarStopId)->IsEnabled());
    EXPECT_EQ(bar->Slider()->GetValue(), 50) << "the slider stands at the show's volume";

    // A move shows the bar across the top.
    RunBeside("xdotool mousemove --sync 200 300 mousemove --sync 260 340");
    ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }));
    EXPECT_EQ(bar->GetSize(), wxSize(window->GetClientSize().x, kBarHeight));
    EXPECT_TRUE(show.BarVisible());
    EXPECT_TRUE(bar->Slider()->IsShownOnScreen());
    const wxRect sliderRect = bar->Slider()->GetRect();
    EXPECT_EQ(sliderRect.x, 335);
    EXPECT_EQ(sliderRect.width, 125);
    EXPECT_GE(sliderRect.height, 24) << "at least the layout's height, so that GTK draws its trough";
    EXPECT_TRUE(wxRect(0, 0, 10000, kBarHeight).Contains(sliderRect)) << "inside the bar";
    const wxRect barRect = bar->GetScreenRect();
    EXPECT_LE(bar->CloseButton()->GetScreenRect().GetRight(), barRect.GetRight());
    EXPECT_GT(bar->CloseButton()->GetScreenRect().GetLeft(), barRect.GetRight() - 40);
    // The bar under the light theme and the dark one.
    ASSERT_TRUE(PumpUntil([&] { return CaptureScreenArea(barRect).IsOk(); }));
    // Over the bar it stays while the shots are taken.
    RunBeside("xdotool mousemove --sync " + std::to_string(barRect.x + 620) + " " + std::to_string(barRect.y + 17));
    testing_frame::Pump(std::chrono::milliseconds(600));
    ASSERT_TRUE(bar->IsShown());
    KeepShot(barRect, "PlayControlBar-light");
    ::setenv("GTK_THEME", "Adwaita:dark", 1);
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    bar->Refresh();
    for (wxWindow* child : bar->GetChildren()) child->Refresh();
    testing_frame::Pump(std::chrono::milliseconds(300));
    KeepShot(barRect, "PlayControlBar-dark");
    ::setenv("GTK_THEME", "Adwaita", 1);
    g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);

    // Next advances, and the show goes on playing.
    Click(Centre(bar->Button(kBarNextId)));
    ASSERT_TRUE(PumpUntil([&] { return show.Cycle().CurrentPosition() == 1; }));
    EXPECT_EQ(show.Cycle().PlayState(), 0);

    // The jump menu lists the play order; the third entry is chosen with the keys.
    bar->Bind(wxEVT_MENU_OPEN, [](wxMenuEvent& e) {
        e.Skip();
        wxTheApp->CallAfter([] { RunBeside("xdotool key --delay 80 Down Down Down Return"); });
    });
    Click(Centre(bar->Button(kBarJumpId)));
    ASSERT_TRUE(PumpUntil([&] { return show.Cycle().CurrentPosition() == 2 && !show.Cycle().InTransition(); }));
    EXPECT_EQ(show.Cycle().PlayState(), 0) << "the show the menu paused plays again";

    // Away from the bar, it goes after the delay.
    RunBeside("xdotool mousemove --sync 300 500");
    ASSERT_TRUE(PumpUntil([&] { return !bar->IsShown(); }));
    EXPECT_FALSE(show.BarVisible());

    // Its Close ends the show.
    RunBeside("xdotool mousemove --sync 200 300 mousemove --sync 260 340");
    ASSERT_TRUE(PumpUntil([&] { return bar->IsShownOnScreen(); }));
    Click(Centre(bar->CloseButton()));
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
}

TEST_F(PlayControlBarTest, AVideoPlaysAndTheShowMovesOnAndABrokenOneDoesNotHoldIt) {
    const fs::path video = dir_ / "bars.avi", broken = dir_ / "broken.avi";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 15, 64, 48, &why)) << why;
    std::ofstream(broken) << "these are not the bytes of a video\n";
    COldSlideShow show;
    Add(show, paths_[0], 300);
    Add(show, video, 300, false);
    Add(show, broken, 300, false);
    Add(show, paths_[2], 300);
    show.SetRepeat(FALSE);
    show.SetCacheSize(3);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    bool sawVideo = false, sawFrame = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (show.Cycle().CurrentItem() == 1 && !show.Cycle().ImageOnScreen()) sawVideo = true;
            if (sawVideo && show.ShowMedia().Frames()->Delivered() > 0) sawFrame = true;
            return show.EndScreenShown();
        },
        std::chrono::seconds(60)))
        << "the show reaches its end past both videos";
    EXPECT_TRUE(sawVideo);
    EXPECT_TRUE(sawFrame);
    show.Close();
}

}  // namespace
}  // namespace PlayControlBarTest_cpp
