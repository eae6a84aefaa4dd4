// The CPU show's one graph over real files: a video of GStreamer's test pattern plays to its end,
// a ".avi" of text bytes ends at once instead of holding the show, and loading music replaces the
// item's media. The events come on the graph's threads and are taken on the test's, as the window
// takes them on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"
#include "SlideFixtures.h"
#include "SlideShow/OldShowCycle.h"
#include "SlideShow/OldShowMedia.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShow/SlideShowItem.h"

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

// ---- The show's threads together -----------------------------------------------------------

namespace OldShowMediaTest_cpp {
namespace {

// The window's thread as a queue: the timer service's ticks, the frames-ready posts and the
// graph's bus events all arrive here from their own threads and are handled on the test's.
class Window {
public:
    void Post(std::function<void()> call) {
        std::lock_guard hold(lock_);
        calls_.push_back(std::move(call));
        came_.notify_all();
    }
    // One call, or false after the wait.
    bool RunOne(std::chrono::milliseconds wait) {
        std::function<void()> call;
        {
            std::unique_lock hold(lock_);
            if (!came_.wait_for(hold, wait, [&] { return !calls_.empty(); })) return false;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable came_;
    std::deque<std::function<void()>> calls_;
};

class ThreadedHost : public IOldShowHost {
public:
    ThreadedHost(Window& window, CShowTimerService& timers, const std::vector<fs::path>& files) :
        window_(window), timers_(timers) {
        for (size_t i = 0; i < files.size(); ++i) {
            auto item = std::make_unique<COldSlideShowItem>(W(files[i]));
            item->SetDisplayTime(150);
            item->SetTransitionTime(100);
            item->SetTransition(0);
            item->SetIsImage(files[i].extension() == ".avi" ? FALSE : TRUE);
            items_.push_back(std::move(item));
        }
    }
    ~ThreadedHost() override {
        for (uint64_t& id : timerIds_)
            if (id) timers_.DeleteAndWait(id);
    }
    void Bind(COldShowCycle* cycle, COldShowMedia* media) {
        cycle_ = cycle;
        media_ = media;
    }
    int ItemCount() override { return int(items_.size()); }
    CSlideShowItem* Item(int index) override {
        return index >= 0 && size_t(index) < items_.size() ? items_[size_t(index)].get() : nullptr;
    }
    void DrawItem(int, int) override {}
    void CopySurface(int, int) override {}
    void Present(int) override {}
    void RebuildSurfaces() override {}
    bool MakeTransform(int) override { return true; }
    void ReleaseTransform() override {}
    void StopRendering() override {}
    // The render thread's post, from the timer service's thread.
    uint64_t StartRendering(int) override {
        const uint64_t job = ++job_;
        // The callbacks hold the window and the cycle, not the host: the service outlives it.
        Window& window = window_;
        COldShowCycle* cycle = cycle_;
        timers_.Arm(5, [&window, cycle, job] { window.Post([cycle, job] { cycle->OnFramesReady(job); }); });
        return job;
    }
    void DisplayInUse() override {}
    double NowMs() override { return timers_.Now(); }
    void ArmTimer(OldShowTimer timer, int ms, uint64_t generation) override {
        uint64_t& id = timerIds_[int(timer)];
        if (id) timers_.Delete(id);
        Window& window = window_;
        COldShowCycle* cycle = cycle_;
        id = timers_.Arm(ms, [&window, cycle, timer, generation] {
            window.Post([cycle, timer, generation] { cycle->OnTimer(timer, generation); });
        });
    }
    void KillTimer(OldShowTimer timer) override {
        uint64_t& id = timerIds_[int(timer)];
        if (id) timers_.Delete(id);
        id = 0;
    }
    void SetWindowTimer(int id, int ms) override {
        Window& window = window_;
        COldShowCycle* cycle = cycle_;
        timers_.Arm(ms, [&window, cycle, id] { window.Post([cycle, id] { cycle->OnWindowTimer(id); }); });
    }
    void KillWindowTimer(int) override {}
    void DrawEndScreen() override { ++endScreens; }
    void CloseShow() override {}
    void Media(::OldShowMedia call) override {
        CSlideShowItem* item = Item(cycle_->CurrentItem());
        switch (call) {
        case ::OldShowMedia::LoadVideo:
            if (item && !item->IsImage()) media_->LoadVideo(item->GetPath());
            break;
        case ::OldShowMedia::RunGraph: media_->Run(); break;
        case ::OldShowMedia::PauseGraph: media_->Pause(); break;
        case ::OldShowMedia::StopVideo: media_->StopAndRewind(); break;
        case ::OldShowMedia::ReleaseGraph: media_->Release(); break;
        default: break;
        }
    }
    void BarStop() override { cycle_->Stop(false); }

    int endScreens = 0;

private:
    Window& window_;
    CShowTimerService& timers_;
    std::vector<std::unique_ptr<COldSlideShowItem>> items_;
    COldShowCycle* cycle_ = nullptr;
    COldShowMedia* media_ = nullptr;
    uint64_t timerIds_[2] = {0, 0};
    uint64_t job_ = 0;
};

// Three items with a video between two pictures: the ticks, the graph's events and the user's
// jumps and pauses meet on the window's thread while the timer, bus and streaming threads run.
TEST_F(OldShowMedia, BusEventsTimersAndClicksMeetOnTheWindowsThread) {
    const fs::path video = dir_ / "bars.avi";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 8, 32, 24, &why)) << why;
    std::vector<fs::path> files;
    for (const char* name : {"a.jpg", "c.jpg"}) {
        files.push_back(dir_ / name);
        ASSERT_TRUE(WriteJpeg(files.back(), 8, 8, [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 90; }));
    }
    files.insert(files.begin() + 1, video);
    Window window;
    CShowTimerService timers;
    ThreadedHost host(window, timers, files);
    COldShowCycle cycle(host, CShowTimerService::kMinimumPeriodMs, CShowTimerService::kMaximumPeriodMs);
    COldShowMedia* graph = nullptr;
    COldShowMedia media([&window, &graph, &cycle] {
        window.Post([&graph, &cycle] {
            if (graph && graph->TakeCompletion()) cycle.OnGraphComplete();
        });
    });
    graph = &media;
    host.Bind(&cycle, &media);
    for (int i = 0; i < 3; ++i) cycle.AddToOrder(i);
    cycle.SetFrameCount(3);
    cycle.SetRepeat(false);
    ASSERT_TRUE(cycle.Start());
    cycle.Play(true);
    // The user's clicks: Next and Back, and pausing and playing, between the threads' events.
    int handled = 0, videos = 0;
    bool sawVideo = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (host.endScreens == 0 && std::chrono::steady_clock::now() < deadline) {
        if (!window.RunOne(std::chrono::milliseconds(50))) continue;
        ++handled;
        if (!cycle.ImageOnScreen() && !sawVideo) {
            sawVideo = true;
            ++videos;
        }
        if (handled == 6) cycle.Next();
        if (handled == 9) cycle.Previous();
        // A paused show posts nothing: the play follows at once, as a quick second click.
        if (handled == 12) {
            cycle.Pause(true);
            cycle.Play(true);
        }
    }
    EXPECT_EQ(host.endScreens, 1) << "the show reached its end past the video; at " << cycle.CurrentPosition() << " state " << cycle.PlayState() << " transition " << cycle.InTransition() << " pending " << cycle.TransitionPending() << " ready " << cycle.FramesReady() << " handled " << handled << " display " << cycle.Armed(OldShowTimer::Display) << " frame " << cycle.Armed(OldShowTimer::Frame);
    EXPECT_GE(videos, 1);
    cycle.Close();
    media.Release();
    // Calls still queued find a closed cycle and do nothing.
    while (window.RunOne(std::chrono::milliseconds(20))) {}
}

}  // namespace
}  // namespace OldShowMediaTest_cpp
