// Tools › Picture Sound › Record or Edit... in the started program: the audio annotation editor
// opens over the focused picture, records a second from the test source in mode "new", and OK
// with Yes leaves the sound beside a JPEG (read by sox) in the light scheme, and embeds it into a
// TIFF in the dark one (read out of the file by exiftool, checked by sox and Python's WAV reader),
// which a slide show of the picture then plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace AudioEditorProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

class AudioEditorProgramTest : public LumvueProgramTest {
protected:
    AudioEditorProgramTest() : LumvueProgramTest("audio-editor") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        SetEnvironment("LUMVUE_AUDIO_SINK", "fakesink sync=true");
        SetEnvironment("LUMVUE_CAPTURE_SOURCE", "audiotestsrc freq=1000");
    }

    // Opens the editor on the first cell's picture `name`, records about a second, stops and
    // answers OK and Yes; the saved event.
    std::string RecordASecond(const std::string& frame, pid_t pid, const std::string& name, const std::string& shot) {
        events_.Mark();
        Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
        if (events_.WaitFor("selection changed", {"\"focused\":\"" + name + "\""}).empty()) return "no selection";
        if (!events_.OpenMenu(frame, "alt+t", "Tools")) return "no Tools menu";
        Output("xdotool key n");
        events_.Mark();
        Output("xdotool key r");
        // The first format the test source offers: 8000 Hz, 8-bit mono, blocks of 1024 bytes.
        if (events_.WaitFor("audio editor ready", {}, 20s).empty()) return "no editor " + events_.Since();
        const std::string editor = FindWindow(pid, "^Sound of " + name + "$");
        if (editor.empty()) return "no editor window";
        events_.Mark();
        PressKeys(editor, "alt+r");
        if (events_.WaitFor("audio editor drained", {"\"bytes\":8192"}, 30s).empty()) return "no recording " + events_.Since();
        KeepForReader(SettledShot(editor), shot);
        events_.Mark();
        PressKeys(editor, "alt+r");
        recorded_ = events_.WaitFor("audio editor recorded", {}, 20s);
        if (recorded_.empty()) return "not stopped " + events_.Since();
        events_.Mark();
        PressKeys(editor, "alt+o");
        const std::string question = FindWindow(pid, "^Lumvue Pro$");
        if (question.empty()) return "no question";
        PressKeys(question, "Return");
        const std::string saved = events_.WaitFor("audio editor saved", {}, 30s);
        if (saved.empty()) return "not saved " + events_.Since();
        return saved;
    }
    TestEventLog events_{fs::path()};
    std::string recorded_;  // the last "audio editor recorded" event
};

// The number after "name": in an event line; -1 when absent.
long long EventNumber(const std::string& event, const std::string& name) {
    const size_t at = event.find("\"" + name + "\":");
    return at == std::string::npos ? -1 : std::atoll(event.c_str() + at + name.size() + 3);
}

// Rate, sample width, channels and frames of a WAV file by Python's standard reader, and "tone"
// when nearly every sample repeats eight samples later with a wide swing: the 1000 Hz test tone
// at 8000 Hz.
std::string WavFacts(const fs::path& wav) {
    std::string facts =
        Output("python3 -c \"import wave,sys\n"
               "w=wave.open(sys.argv[1]); d=w.readframes(w.getnframes())\n"
               "same=sum(1 for i in range(len(d)-8) if abs(d[i]-d[i+8])<=3)\n"
               "tone=len(d)>8 and same>=0.95*(len(d)-8) and max(d)-min(d)>100\n"
               "print(w.getframerate(),w.getsampwidth(),w.getnchannels(),w.getnframes(),'tone' if tone else 'noise')\" '" +
               wav.string() + "'");
    while (!facts.empty() && facts.back() == '\n') facts.pop_back();
    return facts;
}

TEST_F(AudioEditorProgramTest, ARecordingIsKeptBesideAJpegAndInsideATiff) {
    if (std::system("command -v sox >/dev/null && command -v exiftool >/dev/null") != 0)
        GTEST_SKIP() << "sox or exiftool missing";
    const fs::path pictures = root_ / "pictures";
    Output("convert -size 160x120 xc:'#3060c0' '" + (pictures / "a.jpg").string() + "'");
    const fs::path log = root_ / "program.log";
    pid_t pid = 0;
    const std::string frame = StartInScheme(0, log, events_, pictures, pid);
    ASSERT_FALSE(frame.empty());
    const std::string saved = RecordASecond(frame, pid, "a.jpg", "program-audio-editor-recording.png");
    ASSERT_NE(saved.find("a.wav"), std::string::npos) << saved << ReadFile(log);
    const fs::path wav = pictures / "a.wav";
    ASSERT_TRUE(fs::exists(wav));
    EXPECT_NE(Output("sox --i -r '" + wav.string() + "'").find("8000"), std::string::npos);
    EXPECT_NE(Output("sox --i -b '" + wav.string() + "'").find("8"), std::string::npos);
    // Every sample the editor recorded: at least the 8192 the test waited for, and more when the
    // stop came later on a busy machine (the source runs in real time).
    const long long first = EventNumber(recorded_, "bytes");
    EXPECT_GE(first, 8192) << recorded_;
    EXPECT_EQ(Output("soxi -s '" + wav.string() + "'"), std::to_string(first) + "\n") << Output("sox --i '" + wav.string() + "'");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    // A TIFF in the dark scheme.
    fs::remove(pictures / "a.jpg");
    fs::remove(wav);
    const fs::path tiff = pictures / "b.tif";
    Output("convert -size 160x120 xc:'#c06030' '" + tiff.string() + "'");
    StoreUserDword(kAppKey, L"SlideShowPlayExif", 1);  // the show plays audio annotations
    const fs::path log2 = root_ / "program-tiff.log";
    const std::string frame2 = StartInScheme(2, log2, events_, pictures, pid);
    ASSERT_FALSE(frame2.empty());
    events_.Mark();
    const std::string savedTiff = RecordASecond(frame2, pid, "b.tif", "program-audio-editor-recording-dark.png");
    ASSERT_NE(savedTiff.find("b.wav"), std::string::npos) << savedTiff << ReadFile(log2);
    // The TIFF codec holds the sound: it went into the picture and the ".wav" beside it is gone.
    EXPECT_FALSE(events_.WaitFor("audio editor embedded", {"\"result\":0"}, 5s).empty()) << events_.Since();
    EXPECT_FALSE(fs::exists(pictures / "b.wav"));
    const fs::path inside = root_ / "embedded.wav";
    Output("exiftool -b -u -IFD0:Exif_0xff00 '" + tiff.string() + "' > '" + inside.string() + "'");
    ASSERT_GT(fs::file_size(inside), 44u) << Output("exiftool -u -G1 '" + tiff.string() + "'");
    EXPECT_NE(Output("sox --i -r '" + inside.string() + "'").find("8000"), std::string::npos);
    // Every recorded sample, 8-bit mono, and the test tone's.
    const long long bytes = EventNumber(recorded_, "bytes");
    ASSERT_GE(bytes, 8192) << recorded_;
    EXPECT_EQ(WavFacts(inside), "8000 1 1 " + std::to_string(bytes) + " tone");
    // The picture itself is untouched and still reads.
    EXPECT_EQ(Output("identify -format '%wx%h' '" + tiff.string() + "' 2>/dev/null"), "160x120");
    // A show of the picture plays the sound inside it: Tools › Slide Shows › Start Slide Show,
    // audio annotations on, takes it out into a temporary file of its own and plays that.
    events_.Mark();
    ASSERT_TRUE(events_.OpenMenu(frame2, "alt+t", "Tools"));
    events_.Mark();
    Output("xdotool key i");
    ASSERT_FALSE(events_.WaitFor("submenu opened", {"\"id\":2042,\"enabled\":true"}).empty()) << events_.Since();
    events_.Mark();
    Output("xdotool key s");
    EXPECT_FALSE(events_.WaitFor("annotation started", {"\"name\":\"Aud"}, 30s).empty()) << events_.Since();
    const std::string show = FindWindow(pid, "^Vyk Slideshow$");
    ASSERT_FALSE(show.empty()) << ReadFile(log2);
    Output("xdotool windowfocus --sync " + show + " key Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Vyk Slideshow$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace AudioEditorProgramTest_cpp
