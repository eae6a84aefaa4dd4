// The GL engine playing full screen on the test's X server: three JPEGs written by libjpeg, shown
// by showing the window, moved on by their timers and driven by keys that xdotool types into the
// show window, as a user would: P pauses and plays, Space goes on, Backspace back, Escape ends;
// without repeat the show ends by itself after its last picture.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "ProgramTesting/Commands.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ColourShow.h"
#include "SlideShowUI/D3DSlideShow.h"

namespace D3DSlideShowPlayTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;
using testing_frame::RunBeside;

class D3DSlideShowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        // The transitions wait 100 ms instead of the 500 ms floor, so the test does not idle.
        CD3DSlideShow::SetTestPhaseMinimum(50);
        paths_ = WriteColourJpegs();
        ASSERT_EQ(paths_.size(), 3u);
    }
    void TearDown() override {
        CD3DSlideShow::SetTestPhaseMinimum(0);
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    }
    // A key typed into the show window while the toolkit's loop runs.
    static void Type(wxWindow* window, const std::string& key) {
        GdkWindow* gdk = gtk_widget_get_window(window->m_widget);
        const std::string id = std::to_string(GDK_WINDOW_XID(gdk));
        RunBeside("xdotool windowfocus --sync " + id + " key --clearmodifiers " + key);
    }

    std::vector<fs::path> paths_;
};

TEST_F(D3DSlideShowPlayTest, PlaysAndAnswersTheKeys) {
    CD3DSlideShow show;
    ASSERT_TRUE(AddTimedItems(show, paths_, 1000, 100));
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    wxWindow* window = show.GetWindow();
    window->Show();
    CShowPlayback& playback = show.Playback();
    ASSERT_TRUE(PumpUntil([&] { return playback.Started() && playback.PlayState() == 0; }));
    EXPECT_EQ(playback.CurrentItem(), 0);

    // The display-end timer starts the transition, whose end puts green on the screen.
    const wxRect screen = wxDisplay().GetGeometry();
    const wxPoint centre(screen.x + screen.width / 2, screen.y + screen.height / 2);
    wxImage shot;
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == 1; }, std::chrono::seconds(30)));
    ASSERT_TRUE(PumpUntil([&] {
        shot = CaptureScreenArea(screen);
        return Shows(shot, centre, kColours[1]) || playback.CurrentItem() != 1;
    }));
    if (playback.CurrentItem() == 1) {
        EXPECT_TRUE(Shows(shot, centre, kColours[1]));
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(std::string(dir) + "/D3DSlideShowPlaying.png", wxBITMAP_TYPE_PNG);
    }

    // Paused, the show stays where the keys take it.
    Type(window, "p");
    ASSERT_TRUE(PumpUntil([&] { return playback.PlayState() == 1; }));
    const int paused = playback.CurrentItem();
    EXPECT_FALSE(playback.IsArmed(PhaseTimer::DisplayEnd));
    Type(window, "space");
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == (paused + 1) % 3 && !playback.InTransition(); }));
    Type(window, "BackSpace");
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == paused && !playback.InTransition(); }));
    EXPECT_EQ(playback.PlayState(), 1);
    Type(window, "Right");
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == (paused + 1) % 3 && !playback.InTransition(); }));
    Type(window, "Left");
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == paused && !playback.InTransition(); }));
    ASSERT_TRUE(PumpUntil([&] { return Shows(CaptureScreenArea(screen), centre, kColours[paused]); }));
    Type(window, "P");
    ASSERT_TRUE(PumpUntil([&] { return playback.PlayState() == 0 && playback.IsArmed(PhaseTimer::DisplayEnd); }));

    // Alt+F4 does not end it; Escape does.
    Type(window, "alt+F4");
    EXPECT_NE(show.GetWindow(), nullptr);
    Type(window, "Escape");
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }));
    EXPECT_TRUE(show.IsCleanedUp());
    EXPECT_EQ(show.CleanUpCount(), 1);
}

TEST_F(D3DSlideShowPlayTest, WithoutRepeatTheShowEndsAfterTheLastPicture) {
    CD3DSlideShow show;
    ASSERT_TRUE(AddTimedItems(show, paths_, 300, 100));
    show.SetRepeat(FALSE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    CShowPlayback& playback = show.Playback();
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == 2; }, std::chrono::seconds(30)));
    ASSERT_TRUE(PumpUntil([&] { return show.GetWindow() == nullptr; }, std::chrono::seconds(30)));
    EXPECT_EQ(show.CleanUpCount(), 1);
}

}  // namespace
}  // namespace D3DSlideShowPlayTest_cpp
