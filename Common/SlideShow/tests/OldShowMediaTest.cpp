// The CPU show's one graph over real files: a video of GStreamer's test pattern plays to its end,
// a ".avi" of text bytes ends at once instead of holding the show, and loading music replaces the
// item's media. The events come on the graph's threads and are taken on the test's, as the window
// takes them on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"
#include "SlideFixtures.h"
#include "SlideShow/OldShowMedia.h"

namespace OldShowMediaTest_cpp {
namespace {

using namespace slidetest;

class Posts {
public:
    void Post() {
        std::lock_guard hold(lock_);
        ++posted_;
        came_.notify_all();
    }
    // Waits for the next post (long enough for a loaded machine).
    bool Wait() {
        std::unique_lock hold(lock_);
        const bool came = came_.wait_for(hold, std::chrono::seconds(20), [&] { return posted_ > taken_; });
        if (came) ++taken_;
        return came;
    }
    int Posted() {
        std::lock_guard hold(lock_);
        return posted_;
    }

private:
    std::mutex lock_;
    std::condition_variable came_;
    int posted_ = 0, taken_ = 0;
};

class OldShowMedia : public ::testing::Test {
protected:
    void SetUp() override {
        media::SetAudioSinkDescription(mediatest::kSilentSink);
        dir_ = Codecs().dir / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
    }
    // Events until one says the media ended; false when none does.
    bool WaitForCompletion() {
        for (int i = 0; i < 50; ++i) {
            if (!posts_.Wait()) return false;
            if (media_.TakeCompletion()) return true;
        }
        return false;
    }

    fs::path dir_;
    Posts posts_;
    COldShowMedia media_{[this] { posts_.Post(); }};
};

TEST_F(OldShowMedia, AVideoPlaysItsFramesToItsEnd) {
    const fs::path video = dir_ / "bars.avi";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 10, 64, 48, &why)) << why;
    ASSERT_TRUE(media_.LoadVideo(video.wstring()));
    EXPECT_EQ(media_.Contents(), COldShowMedia::Holds::Video);
    EXPECT_EQ(media_.Run(), S_OK);
    ASSERT_TRUE(WaitForCompletion());
    EXPECT_GT(media_.Frames()->Delivered(), 0u);
    media::VideoFrame frame;
    ASSERT_TRUE(media_.Frames()->Take(frame));
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
}

TEST_F(OldShowMedia, AVideoThatCannotPlayEndsAtOnce) {
    const fs::path broken = dir_ / "broken.avi";
    std::ofstream(broken) << "these are not the bytes of a video\n";
    EXPECT_FALSE(media_.LoadVideo(broken.wstring()));
    EXPECT_FALSE(media_.HasGraph());
    ASSERT_TRUE(posts_.Wait());
    EXPECT_TRUE(media_.TakeCompletion());
    // One end only: the next event of nothing is no completion.
    EXPECT_FALSE(media_.TakeCompletion());
}

TEST_F(OldShowMedia, ReleasingForgetsTheEndOfAFailedLoad) {
    const fs::path broken = dir_ / "broken.avi";
    std::ofstream(broken) << "text";
    EXPECT_FALSE(media_.LoadVideo(broken.wstring()));
    media_.Release();
    EXPECT_FALSE(media_.TakeCompletion());
}

TEST_F(OldShowMedia, MusicThatCannotPlayIsSilenceNotAnEnd) {
    const fs::path broken = dir_ / "broken.mp3";
    std::ofstream(broken) << "text";
    EXPECT_FALSE(media_.LoadAudio(broken.wstring(), true));
    EXPECT_EQ(posts_.Posted(), 0);
    EXPECT_FALSE(media_.TakeCompletion());
}

TEST_F(OldShowMedia, LoadingMusicReplacesTheItemsMediaAndSeeksByThreeSecondsASlide) {
    const fs::path video = dir_ / "bars.avi", wave = dir_ / "music.wav";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 5, 32, 24, &why)) << why;
    ASSERT_TRUE(mediatest::WriteSineWave(wave, 20.0));
    ASSERT_TRUE(media_.LoadVideo(video.wstring()));
    ASSERT_TRUE(media_.LoadAudio(wave.wstring(), true));
    EXPECT_EQ(media_.Contents(), COldShowMedia::Holds::Music);
    media_.Pause();
    media_.SeekMusic(4);
    media::FilterState state;
    media_.Graph()->GetState(20000, state);
    int64_t position = -1;
    ASSERT_EQ(media_.Graph()->GetCurrentPosition(position), S_OK);
    EXPECT_NEAR(double(position), 12000.0, 5.0);
}

}  // namespace
}  // namespace OldShowMediaTest_cpp
