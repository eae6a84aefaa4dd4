// The GL show's media without a window: the music folder's list and the files it plays one after
// another (short waves of the tests' own, read back by Python's wave module), mute as a property
// of every graph, the video's place on screen, and a video item's end moving the playback on.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"
#include "MediaTesting/MediaFixtures.h"
#include "SlideFixtures.h"
#include "SlideShow/ShowMedia.h"
#include "SlideShow/ShowPlayback.h"
#include "SlideShow/ShowTimers.h"
#include "SlideShow/SlideShowItem.h"
#include "WinTesting/RunProgram.h"

namespace ShowMediaTest_cpp {
namespace {

using namespace slidetest;

// A playback whose engine draws nothing and whose media are the test's.
class QuietEngine : public IShowEngine {
public:
    // The engine owns the items and hands out bare pointers, so the list must outlive the
    // playback's and the media's use of them.
    std::vector<std::unique_ptr<CD3DSlideShowItem>> items;
    // Null until the fixture's SetUp. The Media methods below use it without a check, so it must
    // be set before the playback runs.
    CShowMedia* media = nullptr;
    std::atomic<int> transitions{0};

    int ItemCount() override { return int(items.size()); }
    // Throws for an index out of range, whereas the media host below answers with null.
    CSlideShowItem* Item(int index) override { return items.at(size_t(index)).get(); }
    int TransitionType(int) override { return 1; }
    void ClientSize(int& width, int& height) override { width = 640, height = 480; }
    void ClearSlides() override { slides = 0; }
    void AppendSlide(int, int, bool) override { ++slides; }
    void ReplaceLastSlide(int) override {}
    void ReplaceSecondToLastSlide(int) override {}
    // Slides are no more than a count here, and trimming can lower it but not raise it.
    void TrimSlides(size_t count, int) override { slides = std::min(slides, count); }
    size_t SlideCount() override { return slides; }
    int LastSlot() override { return int(slides); }
    bool SlideHasTexture(size_t) override { return false; }
    void BuildDisplay(const ShowDisplaySetup&) override {}
    void DeleteDisplay() override {}
    void StartTransition(const ShowTransitionSetup&) override { ++transitions; }
    void DeleteTransition() override {}
    bool EndTransition(PanRect&) override { return false; }
    void RenderOneFrame() override {}
    void ArmFrameTick() override {}
    // Nothing is posted, so a transition does not end by itself; a test that needs its end calls
    // OnTransitionEnd.
    void PostTransitionEnd(uint64_t) override {}
    void SetEndTimer(int) override {}
    void KillEndTimer() override {}
    void ShowPosition(int, int) override {}
    void Close() override {}
    // The Media methods close the circle: the playback calls the engine at its turning points, and
    // the engine passes the call on to the real media object under test.
    void MediaAtStart(int current, const ShowMediaState& state) override { media->AtStart(current, state); }
    bool MediaAtTransitionEnd(int current, const ShowMediaState& state) override {
        return media->AtTransitionEnd(current, state);
    }
    void MediaAtJump(int current, int groupRule) override { media->AtJump(current, groupRule); }
    void MediaAtPlay(int current, const ShowMediaState& state) override { media->AtPlay(current, state); }
    bool MediaCanSeek() override { return media->CanSeek(); }
    void MediaSeek(int position) override { media->SeekToPosition(position); }

private:
    size_t slides = 0;
};

// Counts the posted graph events; the test hands each to the media on its own thread, as the
// window does.
class Host : public IShowMediaHost {
public:
    explicit Host(QuietEngine& engine) : engine_(engine) {}
    void PostGraphEvent() override {
        // Posts can come from a graph's own thread while the test waits, so the counters are
        // shared under the lock.
        std::lock_guard hold(lock_);
        ++posted_;
        came_.notify_all();
    }
    int MediaItemCount() override { return engine_.ItemCount(); }
    CSlideShowItem* MediaItem(int index) override {
        return index >= 0 && index < engine_.ItemCount() ? engine_.Item(index) : nullptr;
    }
    // Waits for the next posted event (long enough for a loaded machine).
    bool WaitForEvent() {
        std::unique_lock hold(lock_);
        // Comparing two counts means a post made before the wait is not lost, and two quick posts
        // satisfy two waits. Each successful wait hands out one post.
        const bool came = came_.wait_for(hold, std::chrono::seconds(20), [&] { return posted_ > handed_; });
        if (came) ++handed_;
        return came;
    }

private:
    QuietEngine& engine_;
    std::mutex lock_;
    std::condition_variable came_;
    int posted_ = 0, handed_ = 0;
};

// Joins real media and a real playback through the quiet engine. A test drives the playback or the
// media directly, waits for a graph's event through the host and then calls OnGraphEvent itself,
// so the handling of events stays on the test's thread.
class ShowMedia : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before a graph is opened, so that the sound goes to the silent sink and no
        // audio device is needed.
        media::SetAudioSinkDescription(mediatest::kSilentSink);
        // A folder named after the test keeps the files of different tests apart.
        dir_ = Codecs().dir / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir_);
        media_ = std::make_unique<CShowMedia>(host_, playback_);
        engine_.media = media_.get();
    }
    void TearDown() override {
        // The playback is cleaned up while the media still exist, because it reaches them through
        // the engine's pointer. The media go next, before the host and the playback they refer to.
        playback_.CleanUp();
        media_.reset();
    }
    // A wave read back by Python's own reader: mono, 16 bits, 8000 a second, 0.2 s.
    static void CheckWave(const fs::path& file) {
        const auto run = wintest::RunProgram(
            {"/usr/bin/python3", "-c",
             "import sys, wave\nw = wave.open(sys.argv[1])\n"
             "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())",
             file.string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // One channel, two bytes a sample, and 8000 × 0.2 = 1600 frames.
        EXPECT_EQ(run.output, "1 2 8000 1600\n") << file;
    }

    fs::path dir_;
    // The order of these members matters: each is built from those above it and destroyed before
    // them.
    QuietEngine engine_;
    CShowTimerService timers_;
    CShowPlayback playback_{engine_, timers_};
    Host host_{engine_};
    std::unique_ptr<CShowMedia> media_;
};

TEST_F(ShowMedia, TheMusicFolderPlaysItsFilesInTurnFromTheFirst) {
    const fs::path music = dir_ / "music";
    fs::create_directories(music / "d.wav");  // a folder is no music
    // Wave data under an upper-case MP3 name: the extension is matched without regard to case and
    // decides just whether the file is listed. The file still has to play to its end further down.
    ASSERT_TRUE(mediatest::WriteSineWave(music / "a.MP3", 0.2));
    std::ofstream(music / "b.txt") << "notes";
    ASSERT_TRUE(mediatest::WriteSineWave(music / "c.wav", 0.2));
    ASSERT_TRUE(mediatest::WriteSineWave(dir_ / "outside.wav", 0.2));
    fs::create_symlink(dir_ / "outside.wav", music / "e.wav");  // leads out of the folder
    fs::create_symlink(music / "c.wav", music / "f.wma");       // stays inside
    CheckWave(music / "a.MP3");
    CheckWave(music / "c.wav");

    const std::vector<std::wstring> names = ListMusicFolder(W(music));
    // Compared as a set, so the test does not depend on the order in which the folder is read.
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()), (std::set<std::wstring>{L"a.MP3", L"c.wav", L"f.wma"}));
    // Leaves two files, so that the turn from the last back to the first comes soon.
    fs::remove(music / "f.wma");

    media_->SetMusicFolder(W(music));
    ASSERT_EQ(media_->MusicFiles().size(), 2u);
    const std::wstring first = W(music) + L"/" + media_->MusicFiles()[0];
    const std::wstring second = W(music) + L"/" + media_->MusicFiles()[1];
    EXPECT_EQ(media_->HasMusic(), 1);
    EXPECT_EQ(media_->AudioMode(), 1);
    EXPECT_EQ(media_->MusicFile(), first);

    // The show's first Play opens the music and runs it.
    media_->AtPlay(0, ShowMediaState{true, false, true});
    EXPECT_EQ(media_->MusicPlaying(), first);
    // Three ends take the music through second, first and second again, which covers both the step
    // forward and the wrap to the start.
    for (const std::wstring& expected : {second, first, second}) {
        ASSERT_TRUE(host_.WaitForEvent());
        // The event at a file's end is what opens the next one, so the name playing changes in
        // this call and not when the sound stops.
        EXPECT_EQ(media_->OnGraphEvent(), 1);
        EXPECT_EQ(media_->MusicPlaying(), expected);
    }
}

// A folder without music and a folder that does not exist end alike: no music and no error to
// handle.
TEST_F(ShowMedia, AnEmptyMusicFolderSetsNoMusic) {
    fs::create_directories(dir_ / "empty");
    media_->SetMusicFolder(W(dir_ / "empty"));
    EXPECT_EQ(media_->HasMusic(), 0);
    EXPECT_TRUE(media_->MusicFiles().empty());
    media_->SetMusicFolder(W(dir_ / "missing"));
    EXPECT_EQ(media_->HasMusic(), 0);
}

TEST_F(ShowMedia, MuteSilencesEveryGraphAndTheOnesOpenedLater) {
    ASSERT_TRUE(mediatest::WriteSineWave(dir_ / "song.wav", 0.2));
    ASSERT_TRUE(media_->OpenMusic(W(dir_ / "song.wav")));
    EXPECT_DOUBLE_EQ(media_->MusicGraph()->GetLinearVolume(), 1.0) << "a graph opens at full volume";
    media_->SetMute(true);
    EXPECT_DOUBLE_EQ(media_->MusicGraph()->GetLinearVolume(), 0.0);
    // Opening again replaces the music graph, so the graph is fetched anew for each check instead
    // of being kept in a variable.
    ASSERT_TRUE(media_->OpenMusic(W(dir_ / "song.wav")));
    EXPECT_DOUBLE_EQ(media_->MusicGraph()->GetLinearVolume(), 0.0) << "opened while muted";
    // Unmuting applies the music volume and not the full volume a graph opens with: 10 to the
    // power of -6.01 / 20 is 0.50061.
    media_->SetMute(false);
    // The music volume of 50 is −601 hundredths of a decibel.
    EXPECT_NEAR(media_->MusicGraph()->GetLinearVolume(), 0.50061, 1e-5);
}

TEST(PlaceVideo, KeepsItsSizeFitsOrStretches) {
    struct Case {
        int W, H, w, h;
        bool stretch;
        RECT expected;
    };
    // A smaller video keeps its size and is centred: (800 - 320) / 2 = 240. A larger one shrinks
    // by the tighter side: 1920 × 1080 becomes 800 × 450 with 75 above, and 300 × 900 becomes 200
    // × 600 with 300 on the left. A width of 0 gives the whole area. With 801 × 601 the halves
    // 240.5 and 180.5 are cut down to 240 and 180.
    for (const Case& c : {Case{800, 600, 320, 240, false, {240, 180, 560, 420}},
                          Case{800, 600, 1920, 1080, false, {0, 75, 800, 525}},
                          Case{800, 600, 300, 900, false, {300, 0, 500, 600}},
                          Case{800, 600, 320, 240, true, {0, 0, 800, 600}}, Case{800, 600, 0, 240, false, {0, 0, 800, 600}},
                          Case{801, 601, 320, 240, false, {240, 180, 560, 420}}}) {
        const RECT r = PlaceVideo(c.W, c.H, c.w, c.h, c.stretch);
        EXPECT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h;
    }
}

TEST_F(ShowMedia, AVideoItemHoldsTheShowUntilItsEndThenTheTransitionStarts) {
    const fs::path video = dir_ / "bars.avi";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 15, 64, 48, &why)) << why;
    ASSERT_TRUE(WriteJpeg(dir_ / "a.jpg", 8, 8, [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 40; }));
    for (const fs::path& file : {dir_ / "a.jpg", video, dir_ / "a.jpg"}) {
        engine_.items.push_back(std::make_unique<CD3DSlideShowItem>(W(file)));
        engine_.items.back()->SetIndex(int(engine_.items.size()) - 1);
        // A minute for display and transition is far beyond the 20 seconds an event is waited for,
        // so a change of state here comes from the video and not from a timer running out.
        engine_.items.back()->SetDisplayTime(60000);
        engine_.items.back()->SetTransitionTime(60000);
        engine_.items.back()->SetTransition(0);
        playback_.AddToOrder(int(engine_.items.size()) - 1);
    }
    // Must be set before Start, as the playback and the media treat the item by this flag.
    engine_.items[1]->SetIsImage(FALSE);
    ASSERT_TRUE(playback_.Start());
    playback_.Play(true);
    // The first transition ends by hand: the video comes on screen and plays; no phase timer runs.
    playback_.Next();
    // Taken after Next, whose own transition is already counted, so that the last comparison sees
    // just the one the video's end starts.
    const int before = engine_.transitions;
    ASSERT_TRUE(playback_.InTransition());
    // The end is reported with the generation the playback itself has armed, as its timer would do
    // it.
    playback_.OnTransitionEnd(playback_.ArmedGeneration(PhaseTimer::TransitionEnd));
    EXPECT_EQ(playback_.CurrentItem(), 1);
    EXPECT_TRUE(media_->VideoOnScreen());
    EXPECT_FALSE(playback_.IsArmed(PhaseTimer::DisplayEnd)) << "the show waits for the video";
    EXPECT_FALSE(playback_.CurrentIsImage());
    // The video really plays to its end here; nothing else posts the event.
    ASSERT_TRUE(host_.WaitForEvent());
    // This one call closes the item's graph, takes the video off the screen and lets the playback
    // go on, which the checks below follow.
    media_->OnGraphEvent();
    EXPECT_FALSE(media_->VideoOnScreen());
    EXPECT_EQ(media_->ItemGraph(), nullptr);
    EXPECT_TRUE(playback_.InTransition()) << "the transition starts at once";
    EXPECT_EQ(engine_.transitions, before + 1);
    EXPECT_TRUE(playback_.CurrentIsImage());
}

// The last argument marks a resize and outweighs the stretch setting: the video goes back to its
// own 320 × 240, centred in 800 × 600.
TEST_F(ShowMedia, AStretchedVideoKeepsItsProportionsAfterAResize) {
    media_->SetStretchVideo(true);
    const RECT stretched = media_->VideoRect(800, 600, 320, 240, false);
    EXPECT_EQ((std::vector<LONG>{stretched.left, stretched.top, stretched.right, stretched.bottom}),
              (std::vector<LONG>{0, 0, 800, 600}));
    const RECT resized = media_->VideoRect(800, 600, 320, 240, true);
    EXPECT_EQ((std::vector<LONG>{resized.left, resized.top, resized.right, resized.bottom}),
              (std::vector<LONG>{240, 180, 560, 420}));
}

// One group of three owned by item 0, whose sound plays while any of them is on screen; leaving an
// item stops it only at the group's end in the order's direction, or always when asked so.
TEST_F(ShowMedia, TheGroupSoundStopsWhereTheOrderLeavesTheGroup) {
    // Five seconds of sound, so that a case does not find it already ended.
    ASSERT_TRUE(mediatest::WriteSineWave(dir_ / "group.wav", 5.0));
    for (int i = 0; i < 3; ++i) {
        engine_.items.push_back(std::make_unique<CD3DSlideShowItem>(L"/none.jpg"));
        engine_.items.back()->SetIndex(i);
    }
    engine_.items[0]->SetGroupSoundFile(W(dir_ / "group.wav"), FALSE);
    media_->LinkAudioGroup({0, 1, 2});
    struct Case {
        int rule, current;
        bool stops;
    };
    // Going forward (rule 0) the sound ends on leaving item 2, the last; going backward (rule 1)
    // on leaving item 0. Rule 2 has no direction to go by and stops it even in the middle, as the
    // explicit stop does.
    for (const Case c : {Case{0, 1, false}, Case{0, 2, true}, Case{1, 1, false}, Case{1, 0, true}, Case{2, 1, true},
                         Case{kGroupStopAlways, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "rule " << c.rule << " item " << c.current);
        // Item 0 owns the sound, whichever item is current. Each case starts it again, since the
        // case before may have left it paused.
        media_->PlayGroup(c.current, ShowMediaState{true, false, true});
        media::CMediaGraph* player = engine_.items[0]->GroupSoundPlayer();
        ASSERT_NE(player, nullptr);
        media::FilterState state;
        // A graph changes state asynchronously; the call waits up to 20 seconds for it to settle.
        // Seeing it run first proves that a later pause came from leaving the item.
        player->GetState(20000, state);
        ASSERT_EQ(state, media::FilterState::Running);
        media_->AtTransitionStart(c.current, c.rule);
        player->GetState(20000, state);
        EXPECT_EQ(state, c.stops ? media::FilterState::Paused : media::FilterState::Running);
    }
}

// Audio mode 2 after a jump: the image's annotation goes to its position × 3000 ms.
TEST_F(ShowMedia, AJumpInAudioModeTwoMovesTheItemMediaToItsPlace) {
    for (const char* name : {"a", "b", "c"}) {
        const fs::path picture = dir_ / (std::string(name) + ".jpg");
        ASSERT_TRUE(WriteJpeg(picture, 8, 8, [](int, int, uint8_t rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 40; }));
        // A wave with the picture's name beside it serves as its annotation. Eight seconds leave
        // room for the place jumped to, 2 × 3000 = 6000 ms.
        ASSERT_TRUE(mediatest::WriteSineWave(dir_ / (std::string(name) + ".wav"), 8.0));
        engine_.items.push_back(std::make_unique<CD3DSlideShowItem>(W(picture)));
        engine_.items.back()->SetIndex(int(engine_.items.size()) - 1);
        engine_.items.back()->SetDisplayTime(60000);
        engine_.items.back()->SetTransitionTime(60000);
        playback_.AddToOrder(int(engine_.items.size()) - 1);
    }
    media_->SetPlayItemAudio(true);
    media_->SetMusic(2, W(dir_ / "a.wav"));
    ASSERT_TRUE(playback_.Start());
    ASSERT_NE(media_->ItemGraph(), nullptr) << "the first picture's annotation";
    // The annotation plays on once moved: it may be ahead by as long as the jump and the read took.
    const auto before = std::chrono::steady_clock::now();
    playback_.GoTo(2);
    media::FilterState state;
    // Waits for the graph to settle after the seek, so that the position read next is the new one.
    media_->ItemGraph()->GetState(20000, state);
    int64_t at = 0;
    ASSERT_EQ(media_->ItemGraph()->GetCurrentPosition(at), S_OK);
    // Measured after the position was read, so the time covers whatever the annotation can have
    // played since the jump. The 5 ms on either side allow for rounding.
    const double playedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(double(at), 6000.0 - 5.0);
    EXPECT_LE(double(at), 6000.0 + playedMs + 5.0);
}

// The graphs' threads against our own: a hundred opens and closes of the item graph while the
// render side keeps taking frames and the graphs' events keep coming in.
TEST_F(ShowMedia, AHundredOpensAndClosesWhileFramesAreTaken) {
    const fs::path video = dir_ / "bars.avi";
    std::string why;
    ASSERT_TRUE(mediatest::WriteTestVideo(video, 6, 32, 24, &why)) << why;
    for (int i = 0; i < 3; ++i) {
        engine_.items.push_back(std::make_unique<CD3DSlideShowItem>(W(video)));
        engine_.items.back()->SetIndex(i);
        engine_.items.back()->SetIsImage(FALSE);
    }
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    // Takes frames without a pause while the main thread opens and closes graphs, so a frame may
    // be in use at the moment its graph goes away.
    std::thread render([&] {
        media::VideoFrame frame;
        while (!done) {
            if (media_->VideoFrames()->Take(frame)) {
                // Four bytes for each of 32 × 24 pixels; a frame of another size would mean a torn
                // or stale buffer.
                EXPECT_EQ(frame.rgba.size(), size_t(32 * 24 * 4));
                ++taken;
            }
            std::this_thread::yield();
        }
    });
    int opened = 0;
    // The cycle visits the three items in turn, pauses the graph in every fourth round, and asks
    // for events without waiting, so OnGraphEvent has to cope with none being there. The jump then
    // closes the item's graph before the next round opens another.
    for (int i = 0; i < 100; ++i) {
        if (media_->OpenVideo(i % 3)) ++opened;
        media_->RunItemMedia();
        if (i % 4 == 0) media_->PauseItemMedia();
        media_->OnGraphEvent();
        media_->AtJump(i % 3, kGroupStopAlways);
    }
    // Set before the join, or the render loop would not end. The join must come before TearDown
    // destroys the media the thread reads from.
    done = true;
    render.join();
    EXPECT_EQ(opened, 100);
    EXPECT_GT(taken.load(), 0);
    EXPECT_FALSE(media_->VideoOnScreen());
}

}  // namespace
}  // namespace ShowMediaTest_cpp
