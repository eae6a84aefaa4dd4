// The GL engine's video full screen on the test's X server: a picture, a video of GStreamer's
// colour bars (written by its AVI muxer through gst-launch-1.0) and a picture, advancing by
// themselves. The video holds the show until its end and its frames are the screen; its end starts
// the transition at once. Muted before it starts, the video plays silent. Nothing is heard: the
// graphs play into a synchronised fake sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ShowShots.h"
#include "SlideFixtures.h"
#include "SlideShow/ShowMedia.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShowUI/D3DSlideShow.h"

namespace D3DSlideShowMediaTest_cpp {
namespace {

using namespace slidetest;
using testing_frame::PumpUntil;

class D3DSlideShowMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!wxTheApp || wxDisplay::GetCount() == 0) std::exit(75);  // no display: the run is tried again
        CD3DSlideShow::SetTestPhaseMinimum(50);
        media::SetAudioSinkDescription(mediatest::kSilentSink);
        for (int i : {0, 2}) {
            const Colour& colour = kColours[i];
            const fs::path path = Codecs().dir / (std::string(colour.name) + ".jpg");
            ASSERT_TRUE(WriteJpeg(path, 64, 48, [&](int, int, uint8_t rgb[3]) {
                rgb[0] = colour.r, rgb[1] = colour.g, rgb[2] = colour.b;
            }));
        }
        std::string why;
        ASSERT_TRUE(mediatest::WriteTestVideo(Codecs().dir / "bars.avi", 30, 320, 240, &why)) << why;
    }
    void TearDown() override {
        CD3DSlideShow::SetTestPhaseMinimum(0);
        EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
    }
};

TEST_F(D3DSlideShowMediaTest, TheVideoPlaysSilentToItsEndAndTheShowMovesOnAtOnce) {
    CD3DSlideShow show;
    for (const char* name : {"red.jpg", "bars.avi", "blue.jpg"}) {
        auto* item = new CD3DSlideShowItem(W(Codecs().dir / name));
        item->SetDisplayTime(300);
        item->SetTransitionTime(100);
        item->SetTransition(0);
        if (std::string(name) == "bars.avi") item->SetIsImage(FALSE);
        ASSERT_TRUE(show.AddItem(item));
    }
    show.SetMute(TRUE);
    ASSERT_TRUE(show.CreateFullScreen(nullptr, FALSE));
    show.GetWindow()->Show();
    CShowPlayback& playback = show.Playback();
    CShowMedia& media = show.Media();

    ASSERT_TRUE(PumpUntil([&] { return media.VideoOnScreen(); }, std::chrono::seconds(60)));
    EXPECT_EQ(playback.CurrentItem(), 1);
    ASSERT_NE(media.ItemGraph(), nullptr);
    EXPECT_EQ(media.ItemGraph()->GetLinearVolume(), 0.0) << "muted before it started";
    EXPECT_FALSE(playback.IsArmed(PhaseTimer::DisplayEnd)) << "the video's end moves the show on";

    // The bars, at their own size in the middle of the screen.
    const wxRect screen = wxDisplay().GetGeometry();
    const RECT place = PlaceVideo(screen.width, screen.height, 320, 240, false);
    const auto bar = [&](int index) {
        return wxPoint(screen.x + place.left + (2 * index + 1) * 320 / 14, screen.y + place.top + 60);
    };
    const Colour yellow{"yellow", 191, 191, 0}, cyan{"cyan", 0, 191, 191}, magenta{"magenta", 191, 0, 191};
    wxImage shot;
    bool barsShown = false;
    ASSERT_TRUE(PumpUntil([&] {
        if (!media.VideoOnScreen()) return true;
        shot = CaptureScreenArea(screen);
        barsShown = Shows(shot, bar(1), yellow) && Shows(shot, bar(2), cyan) && Shows(shot, bar(4), magenta);
        return barsShown;
    }, std::chrono::seconds(60)));
    EXPECT_TRUE(barsShown) << "the video ended before its bars were read on the screen";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"); dir && barsShown)
        shot.SaveFile(std::string(dir) + "/D3DSlideShowVideo.png", wxBITMAP_TYPE_PNG);

    // Its end: the graph closes and the transition to the blue picture starts at once.
    bool transitionAtEnd = false;
    ASSERT_TRUE(PumpUntil([&] {
        if (media.VideoOnScreen()) return false;
        transitionAtEnd = playback.InTransition() || playback.CurrentItem() == 2;
        return true;
    }, std::chrono::seconds(60)));
    EXPECT_TRUE(transitionAtEnd);
    EXPECT_GE(media.VideoFrames()->Delivered(), 25u) << "played to its end";
    ASSERT_TRUE(PumpUntil([&] { return playback.CurrentItem() == 2 && !playback.InTransition(); }));
    show.Close();
}

}  // namespace
}  // namespace D3DSlideShowMediaTest_cpp
