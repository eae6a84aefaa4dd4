// The sound-annotation player over the toolkit's GStreamer player, with waves written by
// python3's own wave module: the start and end reports and the forgotten item, a stop while
// playing, a second sound that closes the first without an end report, a file that cannot play,
// and the length the player reports beside the ones python3 and Debian's soxi read from the file.
#include "ChromeUI/SoundAnnotationPlayer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FoundationUI/WindowHelpers.h"
#include "WindowTesting.h"

namespace SoundAnnotationPlayerTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

class SoundAnnotationPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("sound-player-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        // No sound server here: GStreamer's automatic sink plays into one that discards.
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return 1;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        fs::remove_all(folder_);
    }
    // A mono tone of `seconds` at 8 kHz, 16 bits, written by python3's wave module.
    fs::path Wave(const std::string& name, double seconds) {
        const fs::path path = folder_ / name;
        const std::string script = "import wave, math\n"
                                   "w = wave.open('" + path.string() + "', 'wb')\n"
                                   "w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)\n"
                                   "n = int(8000 * " + std::to_string(seconds) + ")\n"
                                   "w.writeframes(b''.join(int(3000 * math.sin(i / 4)).to_bytes(2, 'little', signed=True) "
                                   "for i in range(n)))\n"
                                   "w.close()\n";
        const fs::path source = folder_ / (name + ".py");
        std::ofstream(source) << script;
        EXPECT_EQ(std::system(("python3 '" + source.string() + "'").c_str()), 0);
        return path;
    }
    // The events the callback got, in order.
    SoundAnnotationPlayer::Callback Recorder(std::vector<int>& events, intptr_t expectedUser) {
        return [&events, expectedUser](intptr_t user, int event) {
            EXPECT_EQ(user, expectedUser);
            events.push_back(event);
        };
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 8000) {
        for (int waited = 0; waited < ms && !done(); waited += 10) Settle(1);
        return done();
    }

    // The length the player reports for `wave` once it plays, within 10 ms of `seconds`.
    static void ExpectPlayedLength(const fs::path& wave, double seconds) {
        SoundAnnotationPlayer player;
        ASSERT_EQ(player.Play(wave.wstring(), L"x", 0, nullptr, 0), 1);
        long length = 0;
        WaitFor([&] { return (length = player.GetLengthMs()) > 0; });
        EXPECT_NEAR(double(length), seconds * 1000.0, 10.0);
        player.Stop();
    }

    fs::path folder_;
    MessageBoxHandler previous_;
    std::vector<std::wstring> messages_;
};

}  // namespace

TEST_F(SoundAnnotationPlayerTest, ASoundReportsItsStartAndEndAndIsThenForgotten) {
    const fs::path wave = Wave("voice.wav", 0.4);
    SoundAnnotationPlayer player;
    std::vector<int> events;
    ASSERT_EQ(player.Play(wave.wstring(), L"IMG_0001.JPG", 7, Recorder(events, 42), 42), 1);
    EXPECT_EQ(std::wstring(player.GetItemText()), L"IMG_0001.JPG");
    EXPECT_EQ(player.GetItemValue(), 7);
    EXPECT_EQ(events, std::vector<int>{SoundAnnotationPlayer::kStarted});
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; })) << "no end report";
    EXPECT_EQ(events, (std::vector<int>{SoundAnnotationPlayer::kStarted, SoundAnnotationPlayer::kEnded}));
    EXPECT_EQ(player.GetItemText(), nullptr);
    EXPECT_EQ(player.GetItemValue(), 0);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Stop(), 0) << "nothing is left to stop";
    EXPECT_EQ(events.size(), 2u);
    Settle(5);  // the ended media goes after its event
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SoundAnnotationPlayerTest, StopWhilePlayingAndASecondSoundThatClosesTheFirst) {
    const fs::path first = Wave("first.wav", 3.0), second = Wave("second.wav", 3.0);
    SoundAnnotationPlayer player;
    std::vector<int> firstEvents, secondEvents;
    ASSERT_EQ(player.Play(first.wstring(), L"a.jpg", 1, Recorder(firstEvents, 1), 1), 1);
    EXPECT_TRUE(WaitFor([&] { return player.IsPlaying(); }));
    // The second closes the first: no end report for it.
    ASSERT_EQ(player.Play(second.wstring(), L"b.jpg", 2, Recorder(secondEvents, 2), 2), 1);
    EXPECT_EQ(firstEvents, std::vector<int>{SoundAnnotationPlayer::kStarted});
    EXPECT_EQ(std::wstring(player.GetItemText()), L"b.jpg");
    Settle(20);
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_EQ(secondEvents, (std::vector<int>{SoundAnnotationPlayer::kStarted, SoundAnnotationPlayer::kStopped}));
    EXPECT_EQ(player.GetItemText(), nullptr);
    EXPECT_FALSE(player.IsPlaying());
    // Stopped, it reports nothing more.
    Settle(20);
    EXPECT_EQ(secondEvents.size(), 2u);
    EXPECT_EQ(player.Stop(), 0);
    // Destroyed while a sound plays: the media is stopped and freed first, with no report.
    std::vector<int> last;
    {
        SoundAnnotationPlayer playing;
        ASSERT_EQ(playing.Play(first.wstring(), L"c.jpg", 3, Recorder(last, 3), 3), 1);
    }
    EXPECT_EQ(last, std::vector<int>{SoundAnnotationPlayer::kStarted});
}

TEST_F(SoundAnnotationPlayerTest, AFileThatCannotPlayReturnsZeroSilently) {
    const fs::path text = folder_ / "notes.txt";
    std::ofstream(text) << "not a sound at all, only some words\n";
    SoundAnnotationPlayer player;
    std::vector<int> events;
    EXPECT_EQ(player.Play(text.wstring(), L"notes", 5, Recorder(events, 0), 0), 0);
    EXPECT_EQ(player.Play((folder_ / "missing.wav").wstring(), L"gone", 6, Recorder(events, 0), 0), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(player.GetItemText(), nullptr);
    EXPECT_EQ(player.Stop(), 0);
}

TEST_F(SoundAnnotationPlayerTest, TheLengthIsTheOnePython3ReadsFromTheFile) {
    const fs::path wave = Wave("length.wav", 1.25);
    const double seconds = std::stod(Output("python3 -c \"import wave; w = wave.open('" + wave.string() +
                                            "'); print(w.getnframes() / w.getframerate())\""));
    ExpectPlayedLength(wave, seconds);
}

// The same length check with Debian's sox: a tone sox synthesised, whose length soxi reports.
TEST_F(SoundAnnotationPlayerTest, TheLengthIsTheOneSoxiReadsFromAWaveSoxMade) {
    const fs::path wave = folder_ / "sox.wav";
    ASSERT_EQ(std::system(("sox -n -r 22050 -b 16 -c 2 '" + wave.string() + "' synth 1.7 sine 440 vol 0.3").c_str()),
              0);
    const std::string reported = Output("soxi -D '" + wave.string() + "'");
    ASSERT_FALSE(reported.empty()) << "soxi gave nothing";
    const double seconds = std::stod(reported);
    EXPECT_NEAR(seconds, 1.7, 0.001);
    ExpectPlayedLength(wave, seconds);
}

// A sound that may end before it is ever seen playing has still played: both reports come, in
// order, and nothing is left remembered.
TEST_F(SoundAnnotationPlayerTest, AVeryShortSoundStillReportsItsStartAndEnd) {
    const fs::path blip = Wave("blip.wav", 0.005);
    SoundAnnotationPlayer player;
    std::vector<int> events;
    ASSERT_EQ(player.Play(blip.wstring(), L"blip", 9, Recorder(events, 9), 9), 1);
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<int>{SoundAnnotationPlayer::kStarted, SoundAnnotationPlayer::kEnded}));
    EXPECT_EQ(player.GetItemText(), nullptr);
    EXPECT_EQ(player.Stop(), 0);
}

}  // namespace
}  // namespace SoundAnnotationPlayerTest_cpp
