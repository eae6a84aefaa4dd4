// The editor's recording without a window: the capture session's looping buffer signals its one
// event while this thread drains whole blocks into the recording file, which sox then reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "Media/AudioElements.h"
#include "SoundEngine/CaptureSession.h"
#include "SoundEngine/SoundBindings.h"
#include "SoundFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// Test elements stand in for the sound hardware: the sink discards at playing speed and the source
// is a 1000 Hz tone. Both are described before the binding is loaded, and it is released after
// each test.
class CaptureSessionTest : public testing::Test {
protected:
    void SetUp() override {
        media::SetAudioSinkDescription("fakesink sync=true");
        media::SetCaptureSourceDescription("audiotestsrc freq=1000");
        ASSERT_TRUE(CDSoundBinding::Instance().Load());
    }
    void TearDown() override { CDSoundBinding::Instance().Release(); }
};

TEST_F(CaptureSessionTest, TwoSecondsDrainIntoTheRecordingFile) {
    auto event = std::make_shared<media::CEventHandle>();
    CCaptureSession session(event);
    ASSERT_EQ(session.OpenDevice(""), S_OK);
    const std::array<bool, kFormatCount> supported = session.ProbeFormats();
    ASSERT_TRUE(supported[5]);
    WAVEFORMATEX format;
    FormatFromIndex(5, &format);  // 11025 Hz, 16-bit mono
    ASSERT_EQ(session.CreateBuffer(format), S_OK);
    // 22050 bytes a second / 8 = 2756, already a whole number of 2-byte frames.
    EXPECT_EQ(session.NotifySize(), 2756u);
    EXPECT_EQ(session.BufferSize(), 50u * 2756u);
    ScratchFolder folder;
    const fs::path path = folder.path() / "take.wav";
    ASSERT_EQ(session.OpenRecordingFile(Wide(path)), 0);
    ASSERT_EQ(session.Run(true), S_OK);
    const uint64_t wanted = 2 * uint64_t(format.nAvgBytesPerSec);
    // Two seconds are 44100 bytes, but 16 blocks give only 44096. The half block of tolerance ends
    // the loop there instead of waiting for a 17th.
    while (session.BytesDrained() + session.NotifySize() / 2 < wanted) {
        ASSERT_TRUE(event->Wait(30000)) << session.BytesDrained();
        ASSERT_TRUE(SUCCEEDED(session.Drain()));
    }
    ASSERT_EQ(session.Run(false), S_OK);
    // Stopping also lets go of the recording file, so sox can read it from here on.
    EXPECT_FALSE(session.HasRecordingFile());
    const std::string seconds = Sox({"--i", "-D", path.string()}).output;
    // The tolerance is two blocks, a quarter of a second.
    EXPECT_NEAR(std::atof(seconds.c_str()), 2.0, 2.0 * 2756 / 22050) << seconds;
    const std::string info = Sox({"--i", path.string()}).output;
    EXPECT_NE(info.find("Sample Rate    : 11025"), std::string::npos) << info;
    EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
    const std::vector<int16_t> samples = Samples16(SoxRaw(folder, path, "take.raw"));
    // One upward zero crossing per period, divided by the length in seconds, gives the tone's
    // frequency.
    EXPECT_NEAR(UpwardCrossings(samples, 1, 0) / (double(samples.size()) / 11025), 1000, 10);
}

}  // namespace
