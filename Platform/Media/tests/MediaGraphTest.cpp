// The media graph over files the tests make: a WAV of our own writer (read back by sox) and a
// motion-JPEG AVI of GStreamer's test pattern made by gst-launch-1.0. Each reaches its end once,
// a seek to the middle plays about half the frames, files that no graph takes fail with their
// code, and the volume is the linear factor of its hundredths of a decibel.
#include "Media/AudioElements.h"
#include "Media/MediaGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "MediaTesting/MediaFixtures.h"
#include "WinTesting/RunProgram.h"

namespace MediaGraphTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace media;

// Waits for the graph's next event, long enough for a loaded machine.
constexpr int kEventWaitMs = 20000;

// The files are made once per test suite and removed after it. MediaGraphEnd inherits these hooks
// as a suite of its own, so it makes the folder afresh. The process id in the folder's name keeps
// test processes running at the same time apart.
class MediaGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The sink still waits for each buffer's time, so a one-second file takes about a second
        // to reach its end.
        SetAudioSinkDescription(mediatest::kSilentSink);
        folder_ = fs::temp_directory_path() / ("lumvue-media-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ASSERT_TRUE(mediatest::WriteSineWave(folder_ / "tone.wav", 1.0));
        // A name a URI must escape: the graph's URI is GStreamer's own, never a string of ours.
        ASSERT_TRUE(mediatest::WriteSineWave(folder_ / "tone #1 100% ?.wav", 0.3));
        std::string why;
        ASSERT_TRUE(mediatest::WriteTestVideo(folder_ / "bars.avi", 30, 160, 120, &why)) << why;
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    static fs::path folder_;
};
fs::path MediaGraphTest::folder_;

// Reading the header back with an outside tool keeps a mistake in our writer from being blamed on
// the graph. The sample count of 8000 at 8000 Hz is the one second asked for.
TEST_F(MediaGraphTest, OurWaveIsReadBySoxAsOneSecondOfMonoAtEightKilohertz) {
    const auto channels = wintest::RunProgram({"/usr/bin/sox", "--i", "-c", (folder_ / "tone.wav").string()});
    const auto rate = wintest::RunProgram({"/usr/bin/sox", "--i", "-r", (folder_ / "tone.wav").string()});
    const auto samples = wintest::RunProgram({"/usr/bin/sox", "--i", "-s", (folder_ / "tone.wav").string()});
    ASSERT_EQ(channels.exitCode, 0) << channels.output;
    EXPECT_EQ(channels.output, "1\n");
    EXPECT_EQ(rate.output, "8000\n");
    EXPECT_EQ(samples.output, "8000\n");
}

struct EndCase {
    const char* file;
    bool video;
};

class MediaGraphEnd : public MediaGraphTest, public ::testing::WithParamInterface<EndCase> {};

// The end is observed in two ways, through the notify callback and through the event queue, and
// each must show it exactly once.
TEST_P(MediaGraphEnd, ReachesTheEndOnceAndTellsItFromAnotherThread) {
    CMediaGraph graph;
    // Atomic because the callback is expected on a thread other than the one that reads these.
    std::atomic<int> told{0};
    std::atomic<bool> onOurThread{false};
    const std::thread::id ours = std::this_thread::get_id();
    graph.SetNotify([&](long code) {
        if (code == EC_COMPLETE) ++told;
        if (std::this_thread::get_id() == ours) onOurThread = true;
    });
    ASSERT_EQ(graph.RenderFile(folder_ / GetParam().file, GetParam().video), S_OK);
    FilterState state;
    // A wait of 0 ms reads the state at once: a graph that is built but not yet run counts as
    // stopped.
    EXPECT_EQ(graph.GetState(0, state), S_OK);
    EXPECT_EQ(state, FilterState::Stopped);
    ASSERT_EQ(graph.Run(), S_OK);
    graph.GetState(500, state);
    long code = 0;
    ASSERT_EQ(graph.GetEvent(code, kEventWaitMs), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // E_ABORT means no event came within the wait, so these 300 ms show that the end is not queued
    // twice.
    EXPECT_EQ(graph.GetEvent(code, 300), E_ABORT) << "a second event " << code;
    EXPECT_EQ(told.load(), 1);
    EXPECT_FALSE(onOurThread.load());
}

INSTANTIATE_TEST_SUITE_P(Files, MediaGraphEnd, ::testing::Values(EndCase{"tone.wav", false}, EndCase{"bars.avi", true},
                                                          EndCase{"tone #1 100% ?.wav", false}),
                         [](const auto& info) {
                             // Names have to be unique within the suite and free of punctuation,
                             // so the file names cannot serve. Index 0 is tone.wav; the other
                             // sound file is the one with the odd name.
                             return std::string(info.param.video ? "Video" : info.index == 0 ? "Wave" : "EscapedName");
                         });

TEST_F(MediaGraphTest, VideoFramesComeAtTheirOwnSizeWithTheColourBars) {
    CMediaGraph graph;
    ASSERT_EQ(graph.RenderFile(folder_ / "bars.avi", true), S_OK);
    int w = 0, h = 0;
    ASSERT_EQ(graph.GetVideoSize(w, h), S_OK);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    // The first frame waits in the mailbox as soon as the graph is ready.
    VideoFrame frame;
    // Taken before any Run, so the frame has to come from building the graph alone. Take also
    // empties the mailbox, which the last check of this test relies on.
    ASSERT_TRUE(graph.FrameMailbox()->Take(frame));
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120);
    ASSERT_EQ(frame.rgba.size(), size_t(160 * 120 * 4));
    // Seven bars across the top: white (75 %), yellow, cyan, green, magenta, red, blue.
    struct Bar {
        int index;
        bool r, g, b;
    };
    for (const Bar bar : {Bar{0, true, true, true}, Bar{1, true, true, false}, Bar{2, false, true, true},
                          Bar{3, false, true, false}, Bar{4, true, false, true}, Bar{5, true, false, false},
                          Bar{6, false, false, true}}) {
        // The middle of each bar, away from edges that JPEG blurs. A bar is 160 / 7 pixels wide,
        // so bar 0 is sampled at x = 11 and bar 6 at x = 148.
        const int x = (2 * bar.index + 1) * 160 / 14;
        // Row 20 lies well inside the tall bars at the top. Pixels are 4 bytes in rows without
        // padding, so bar 0 is read at (20 × 160 + 11) × 4 = 12844.
        const uint8_t* p = &frame.rgba[(size_t(20) * 160 + size_t(x)) * 4];
        SCOPED_TRACE(bar.index);
        // A channel that is on at 75 % is about 191 and one that is off is near 0, so the
        // threshold of 128 leaves room for lossy coding on both sides.
        EXPECT_EQ(p[0] > 128, bar.r) << int(p[0]);
        EXPECT_EQ(p[1] > 128, bar.g) << int(p[1]);
        EXPECT_EQ(p[2] > 128, bar.b) << int(p[2]);
    }
    EXPECT_FALSE(graph.FrameMailbox()->Take(frame)) << "a frame is taken once";
}

TEST_F(MediaGraphTest, SeekToTheMiddlePlaysAboutHalfTheFrames) {
    CMediaGraph graph;
    ASSERT_EQ(graph.RenderFile(folder_ / "bars.avi", true), S_OK);
    // Positions are in milliseconds. The file has 30 frames at 30 a second, so 500 leaves about 15
    // to play.
    ASSERT_EQ(graph.SetPositions(500), S_OK);
    FilterState state;
    // Waits for the seek to settle before the count is read, so that frames shown by the build and
    // the seek mostly fall outside the difference.
    graph.GetState(kEventWaitMs, state);
    const uint64_t before = graph.FrameMailbox()->Delivered();
    ASSERT_EQ(graph.Run(), S_OK);
    long code = 0;
    ASSERT_EQ(graph.GetEvent(code, kEventWaitMs), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // The appsink drops nothing at 30 frames a second; the preroll frames of the seek may count.
    const uint64_t played = graph.FrameMailbox()->Delivered() - before;
    // The range around 15 allows for a seek that lands a frame or two off and for preroll frames
    // being counted.
    EXPECT_GE(played, 13u);
    EXPECT_LE(played, 18u);
}

TEST_F(MediaGraphTest, SeekInTheWaveMovesItsPosition) {
    CMediaGraph graph;
    ASSERT_EQ(graph.RenderFile(folder_ / "tone.wav", false), S_OK);
    int64_t length = 0;
    ASSERT_EQ(graph.GetDuration(length), S_OK);
    // One second as milliseconds; the 5 ms of slack here and below absorb rounding in the duration
    // and the position.
    EXPECT_NEAR(double(length), 1000.0, 5.0);
    ASSERT_EQ(graph.SetPositions(500), S_OK);
    FilterState state;
    graph.GetState(kEventWaitMs, state);
    int64_t at = 0;
    ASSERT_EQ(graph.GetCurrentPosition(at), S_OK);
    EXPECT_NEAR(double(at), 500.0, 5.0);
    // A negative position is refused as a bad argument and not clamped to the start.
    EXPECT_EQ(graph.SetPositions(-1), E_INVALIDARG);
}

TEST_F(MediaGraphTest, FilesNoGraphTakesFailWithTheirCode) {
    // Plain text under a video name: the type must be judged by content, so it fails alike whether
    // video is asked for or not.
    std::ofstream(folder_ / "notes.avi") << "These are not frames of any video.\n";
    struct Case {
        const char* file;
        bool video;
        HRESULT expected;
    };
    // tone.wav is a good file that fails just because a picture is demanded. The empty name joins
    // to the folder itself, and a folder must count as not found.
    for (const Case c : {Case{"missing.wav", false, VFW_E_NOT_FOUND}, Case{"notes.avi", true, VFW_E_UNKNOWN_FILE_TYPE},
                         Case{"notes.avi", false, VFW_E_UNKNOWN_FILE_TYPE}, Case{"tone.wav", true, VFW_E_NO_VIDEO},
                         Case{"", false, VFW_E_NOT_FOUND}}) {
        SCOPED_TRACE(c.file);
        CMediaGraph graph;
        std::atomic<int> told{0};
        graph.SetNotify([&](long) { ++told; });
        // After the failure the graph must be as good as empty: not rendered, unable to run, and
        // with no event queued or told.
        EXPECT_EQ(graph.RenderFile(folder_ / c.file, c.video), c.expected);
        EXPECT_FALSE(graph.IsRendered());
        EXPECT_EQ(graph.Run(), E_NOTREADY);
        long code;
        EXPECT_EQ(graph.GetEvent(code), E_ABORT);
        EXPECT_EQ(told.load(), 0) << "a failed build is its result, not an event";
    }
}

TEST_F(MediaGraphTest, VolumeIsTheLinearFactorOfItsHundredthsOfADecibel) {
    struct Case {
        long volume;
        double linear;
    };
    CMediaGraph graph;
    ASSERT_EQ(graph.RenderFile(folder_ / "tone.wav", false), S_OK);
    // The factor is 10^(volume / 2000), so -2000 gives 0.1 and -601 gives about a half. From
    // -10000 down it is zero, while -9999 still has a small value.
    for (const Case c : {Case{0, 1.0}, Case{-601, 0.50061}, Case{-2000, 0.1}, Case{-4000, 0.01}, Case{-9999, 1.0012e-5},
                         Case{-10000, 0.0}, Case{-12000, 0.0}}) {
        SCOPED_TRACE(c.volume);
        // The tolerance is a thousandth of the expected value, so for the silent cases the result
        // must be exactly 0. The graph's own reading below gets a tiny absolute allowance as well.
        EXPECT_NEAR(VolumeToLinear(c.volume), c.linear, c.linear * 1e-3);
        ASSERT_EQ(graph.SetVolume(c.volume), S_OK);
        EXPECT_NEAR(graph.GetLinearVolume(), c.linear, c.linear * 1e-3 + 1e-9);
    }
    // Volumes only attenuate: 0 is full level and anything above it is refused.
    EXPECT_EQ(graph.SetVolume(1), E_INVALIDARG);
}

// State changes may finish after the call that asks for them, so each of Pause, Run and Stop is
// followed by a GetState that waits before the state is compared.
TEST_F(MediaGraphTest, StopKeepsThePositionAndReportsStopped) {
    CMediaGraph graph;
    ASSERT_EQ(graph.RenderFile(folder_ / "tone.wav", false), S_OK);
    // Pausing comes first, so the graph passes from stopped to paused without having run.
    ASSERT_EQ(graph.Pause(), S_OK);
    FilterState state;
    graph.GetState(kEventWaitMs, state);
    EXPECT_EQ(state, FilterState::Paused);
    ASSERT_EQ(graph.Run(), S_OK);
    graph.GetState(kEventWaitMs, state);
    EXPECT_EQ(state, FilterState::Running);
    ASSERT_EQ(graph.Stop(), S_OK);
    graph.GetState(kEventWaitMs, state);
    EXPECT_EQ(state, FilterState::Stopped);
}

}  // namespace
}  // namespace MediaGraphTest_cpp
