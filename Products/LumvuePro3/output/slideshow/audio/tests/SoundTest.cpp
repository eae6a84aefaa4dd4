/*
 * Plays sounds through the engine into a fake audio sink, using WAV files the tests write
 * themselves with CWavFile. The sink description must be set before a device binds, so the fixture
 * builds its sink member first. A WAV path then goes to the device, which hands back a static or a
 * streaming sound, and the tests watch it through locked bytes, play cursors and notification
 * events. A streaming sound also needs its caller to wait for an event and refill one block, again
 * and again. The bindings are shared singletons with use counts, so every use taken must be given
 * back.
 */
#include "SoundEngine/SoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Media/AudioElements.h"
#include "SoundEngine/SoundBindings.h"
#include "SoundFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// Long enough for a loaded machine; the tests wait for events, never for a time.
constexpr int kEventTimeoutMs = 30000;

// Close must come before the return: CWavFile puts the file at its path on closing, and a sound
// created earlier would not find it. Empty samples give a file with headers alone.
fs::path WriteWav(const ScratchFolder& folder, const std::string& name, const WAVEFORMATEX& format,
                  const std::string& samples) {
    const fs::path path = folder.path() / name;
    CWavFile file;
    EXPECT_EQ(file.Open(Wide(path).c_str(), &format, WAVEFILE_WRITE), S_OK);
    DWORD written = 0;
    if (!samples.empty()) {
        EXPECT_EQ(file.Write(DWORD(samples.size()), reinterpret_cast<const BYTE*>(samples.data()), &written), S_OK);
    }
    EXPECT_EQ(file.Close(), S_OK);
    return path;
}

// The test sink is chosen before the device binds.
struct TestSink {
    TestSink() { media::SetAudioSinkDescription("fakesink sync=true"); }
};

class SoundTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device_.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), S_OK); }

    // Members are built in this order and destroyed in reverse. The sink must stay above the
    // device, or the device could bind to another one, and the device goes before the folder with
    // its files.
    TestSink sink_;
    ScratchFolder folder_;
    CSoundDevice device_;
};

// Follows the use count through both outcomes of Load. A Load that fails still adds a use, so each
// Load needs its own Release, whatever it returned.
TEST(SoundBindingTest, UsesAreCountedAndAFailedBindIsReleasedToo) {
    media::SetAudioSinkDescription("fakesink sync=true");
    CDSoundBinding& binding = CDSoundBinding::Instance();
    ASSERT_EQ(binding.UseCount(), 0);
    EXPECT_TRUE(binding.Load());
    EXPECT_TRUE(binding.Load());
    EXPECT_EQ(binding.UseCount(), 2);
    EXPECT_NE(binding.CreateBuffer, nullptr);
    // Release answers FALSE while a use is left (2 to 1) and TRUE when the last one goes (1 to 0),
    // which also clears CreateBuffer.
    EXPECT_FALSE(binding.Release());
    EXPECT_TRUE(binding.Release());
    EXPECT_EQ(binding.UseCount(), 0);
    EXPECT_FALSE(binding.IsBound());
    EXPECT_EQ(binding.CreateBuffer, nullptr);

    // No audio sink: the editor's message 1283, and its Release balances the count.
    media::SetAudioSinkDescription("nosuchsinkelement");
    EXPECT_FALSE(binding.Load());
    EXPECT_EQ(binding.UseCount(), 1);
    EXPECT_FALSE(binding.Release());
    EXPECT_EQ(binding.UseCount(), 0);
    {
        CSoundDevice device;
        EXPECT_EQ(device.Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), E_FAIL);
    }
    EXPECT_EQ(binding.UseCount(), 0);

    // Each wave file holds one use of the file binding.
    const LONG files = CMmioBinding::Instance().UseCount();
    {
        CWavFile a, b;
        EXPECT_EQ(CMmioBinding::Instance().UseCount(), files + 2);
        EXPECT_TRUE(CMmioBinding::Instance().IsBound());
    }
    EXPECT_EQ(CMmioBinding::Instance().UseCount(), files);
}

TEST_F(SoundTest, CreatingASoundChecksItsArgumentsAndItsFile) {
    // Two channels of 16 bits make a frame of 2 * 2 = 4 bytes, and 22050 * 4 = 88200 bytes a
    // second.
    EXPECT_EQ(Field(device_.PrimaryFormat().nBlockAlign), 4);
    EXPECT_EQ(Field(device_.PrimaryFormat().nAvgBytesPerSec), 88200u);
    const WAVEFORMATEX format = MakePcmFormat(1, 8000, 16);
    const std::wstring good = Wide(WriteWav(folder_, "good.wav", format, Sine16(8000, 1, 800, 440)));
    const std::wstring empty = Wide(WriteWav(folder_, "empty.wav", format, ""));
    // The RIFF and WAVE marks are in place, but the 7 bytes after them are too few for a chunk
    // header of 8.
    const std::wstring garbage = Wide(folder_.Write("garbage.wav", "RIFF....WAVEnothing"));
    const std::wstring missing = Wide(folder_.path() / "missing.wav");
    std::unique_ptr<CSound> sound;
    // Each row breaks one thing and leaves the rest valid. The shared `sound` must still be null
    // after every row, so the one successful creation comes after the loop.
    const struct {
        const char* name;
        std::unique_ptr<CSound>* out;
        const wchar_t* file;
        DWORD count;
        HRESULT result;
    } cases[] = {
        {"no name", &sound, nullptr, 1, E_INVALIDARG},   {"no result", nullptr, good.c_str(), 1, E_INVALIDARG},
        {"no buffers", &sound, good.c_str(), 0, E_INVALIDARG}, {"empty data", &sound, empty.c_str(), 1, E_FAIL},
        {"not a wave", &sound, garbage.c_str(), 1, E_FAIL},   {"missing", &sound, missing.c_str(), 1, E_FAIL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device_.CreateSound(c.out, c.file, 0, GUID_NULL, c.count), c.result) << c.name;
        EXPECT_EQ(sound, nullptr) << c.name;
    }
    CSoundDevice uninitialized;
    EXPECT_EQ(uninitialized.CreateSound(&sound, good.c_str(), 0, GUID_NULL, 1), CO_E_NOTINITIALIZED);
    EXPECT_EQ(uninitialized.SetPrimaryFormat(2, 22050, 16), CO_E_NOTINITIALIZED);
    EXPECT_EQ(device_.CreateSound(&sound, good.c_str(), 0, GUID_NULL, 1), S_OK);
    ASSERT_NE(sound, nullptr);
}

TEST_F(SoundTest, AHalfSecondSoundPlaysToItsEndOnTheTestSink) {
    const WAVEFORMATEX format = MakePcmFormat(1, 22050, 16);
    const std::string samples = Sine16(22050, 1, 22050 / 2, 440);
    std::unique_ptr<CSound> sound;
    ASSERT_EQ(device_.CreateSound(&sound, Wide(WriteWav(folder_, "half.wav", format, samples)).c_str(), 0, GUID_NULL, 3),
              S_OK);
    const DWORD size = DWORD(samples.size());
    EXPECT_EQ(sound->BufferCount(), 3u);
    for (int index : {0, 1, 2}) EXPECT_EQ(sound->BufferBytes(index), size);
    EXPECT_EQ(sound->BufferBytes(-1), 0u);
    EXPECT_EQ(sound->BufferBytes(3), 0u);
    EXPECT_EQ(sound->BufferAt(3), nullptr);

    // Buffer 0 holds the file's samples, and its duplicates share them.
    uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    ASSERT_TRUE(sound->BufferAt(2)->Lock(0, 0, &first, &firstBytes, &second, &secondBytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), firstBytes), samples);
    sound->BufferAt(2)->Unlock();

    std::vector<media::EventPtr> passed;
    std::vector<media::NotifyPosition> positions;
    // Ten marks, each at the last byte of a tenth: size is 22050 and size / 10 is 2205, so they
    // lie at 2204, 4409 and so on to 22049. Without the - 1 the tenth would lie just past the
    // buffer.
    for (DWORD k = 1; k <= 10; ++k) {
        passed.push_back(std::make_shared<media::CEventHandle>());
        positions.push_back({k * (size / 10) - 1, passed.back()});
    }
    const auto stopped = std::make_shared<media::CEventHandle>();
    positions.push_back({media::kNotifyOnStop, stopped});
    ASSERT_TRUE(sound->BufferAt(0)->SetNotifications(positions));

    EXPECT_FALSE(sound->IsAnyBufferPlaying());
    ASSERT_EQ(sound->Play(), S_OK);  // the first idle buffer: 0
    EXPECT_TRUE(sound->IsAnyBufferPlaying());
    DWORD last = 0;
    for (const media::EventPtr& event : passed) {
        ASSERT_TRUE(event->Wait(kEventTimeoutMs));
        // The cursor may have moved on since the event was set, so the checks ask that it never
        // goes back or passes the end, not that it equals the mark.
        const DWORD cursor = sound->BufferAt(0)->PlayCursor();
        EXPECT_GE(cursor, last);
        EXPECT_LE(cursor, size);
        last = cursor;
    }
    // The last mark lies before the end, so the buffer may still be playing there. Waiting for the
    // stop event makes the next two checks reliable.
    ASSERT_TRUE(stopped->Wait(kEventTimeoutMs));
    EXPECT_FALSE(sound->IsAnyBufferPlaying());
    EXPECT_EQ(sound->BufferAt(0)->PlayCursor(), size);
    EXPECT_EQ(sound->RewindAll(), S_OK);
    EXPECT_EQ(sound->BufferAt(0)->PlayCursor(), 0u);
}

TEST_F(SoundTest, WithEveryBufferPlayingPlayStillStartsOne) {
    const WAVEFORMATEX format = MakePcmFormat(1, 8000, 8);
    std::unique_ptr<CSound> sound;
    ASSERT_EQ(device_.CreateSound(&sound, Wide(WriteWav(folder_, "s.wav", format, Ramp8(800, 1))).c_str(), 0,
                                  GUID_NULL, 2),
              S_OK);
    // 800 bytes at 8000 a second last a tenth of a second, so without looping a buffer could be
    // idle again before the checks below.
    EXPECT_EQ(sound->Play(kAnyBuffer, 0, DSBPLAY_LOOPING), S_OK);
    EXPECT_EQ(sound->Play(kAnyBuffer, 0, DSBPLAY_LOOPING), S_OK);
    EXPECT_TRUE(sound->BufferAt(0)->IsPlaying());
    EXPECT_TRUE(sound->BufferAt(1)->IsPlaying());
    EXPECT_EQ(sound->PickIdleBuffer() == sound->BufferAt(0) || sound->PickIdleBuffer() == sound->BufferAt(1), true);
    // With both buffers busy, Play takes one of them again. A nonzero fourth argument is accepted,
    // while a nonzero fifth or sixth gives E_NOTIMPL in the next two calls.
    EXPECT_EQ(sound->Play(kAnyBuffer, 0, DSBPLAY_LOOPING, -600), S_OK);
    EXPECT_EQ(sound->Play(1, 0, 0, 0, 44100), E_NOTIMPL);
    EXPECT_EQ(sound->Play(1, 0, 0, 0, 0, -500), E_NOTIMPL);
    EXPECT_EQ(sound->Play(2), E_FAIL);
    EXPECT_EQ(sound->Stop(), S_OK);
    EXPECT_FALSE(sound->IsAnyBufferPlaying());

    // Starts as TRUE, so that the check for FALSE shows that the call wrote it.
    BOOL restored = TRUE;
    EXPECT_EQ(sound->RecoverLostBuffer(sound->BufferAt(0), &restored), S_FALSE);
    EXPECT_FALSE(restored);
    EXPECT_EQ(sound->RecoverLostBuffer(nullptr, &restored), CO_E_NOTINITIALIZED);
    EXPECT_EQ(sound->LoadBufferData(nullptr, FALSE), CO_E_NOTINITIALIZED);
}

// Six blocks of data, each of its own byte, so that every refill shows which block it wrote.
class StreamingSoundTest : public SoundTest {
protected:
    static constexpr DWORD kBlock = 4096;

    // Creates a stream with a ring of 4 blocks (16384 bytes) over 6 blocks of data (24576 bytes)
    // holding the values 10 to 15. Creation loads 10 to 13, so the first refill has to bring 14. A
    // failed EXPECT does not stop the test, which is why callers check the result for null.
    std::unique_ptr<CStreamingSound> Make() {
        std::string samples;
        for (int block = 0; block < 6; ++block) samples += std::string(kBlock, char(10 + block));
        const fs::path path = WriteWav(folder_, "stream.wav", MakePcmFormat(1, 11025, 8), samples);
        std::unique_ptr<CStreamingSound> sound;
        EXPECT_EQ(device_.CreateStreamingSound(&sound, Wide(path).c_str(), 0, GUID_NULL, 4, kBlock, event_), S_OK);
        return sound;
    }

    // The byte at the start of the block the last refill wrote.
    static uint8_t Written(CStreamingSound& sound, DWORD offset) {
        uint8_t *first = nullptr, *second = nullptr;
        uint32_t firstBytes = 0, secondBytes = 0;
        // Callers pass offsets of 0 to 3 blocks, so the range ends at 16384 at the latest and does
        // not pass the ring's end. Equal bytes throughout show that a refill wrote the whole
        // block.
        EXPECT_TRUE(sound.BufferAt(0)->Lock(offset, kBlock, &first, &firstBytes, &second, &secondBytes));
        const uint8_t value = first[0];
        EXPECT_TRUE(std::all_of(first, first + firstBytes, [&](uint8_t b) { return b == value; }));
        sound.BufferAt(0)->Unlock();
        return value;
    }

    media::EventPtr event_ = std::make_shared<media::CEventHandle>();
};

TEST_F(StreamingSoundTest, RefillsFourTimesALoopThenSilenceAndStops) {
    const auto sound = Make();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->BufferBytes(0), 4 * kBlock);
    EXPECT_EQ(Written(*sound, 3 * kBlock), 13);  // the first four blocks are loaded at creation
    // The ring has to loop although the wave plays once, because 4 blocks of buffer carry 6 of
    // data. The sound stops itself after the data has run out.
    ASSERT_EQ(sound->Play(kAnyBuffer, 0, DSBPLAY_LOOPING), S_OK);
    std::vector<DWORD> offsets;
    std::vector<int> values;
    while (sound->IsAnyBufferPlaying()) {
        ASSERT_LT(offsets.size(), 16u) << "the sound does not stop by itself";
        ASSERT_TRUE(event_->Wait(kEventTimeoutMs));
        // Read before the refill, which moves the offset on to the next block.
        const DWORD offset = sound->NextWriteOffset();
        ASSERT_EQ(sound->RefillNextBlock(FALSE), S_OK);
        offsets.push_back(offset);
        values.push_back(Written(*sound, offset));
    }
    ASSERT_GE(offsets.size(), 4u);
    for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(offsets[i], (i % 4) * kBlock) << i;
    // Blocks 4 and 5 of the data, then silence (8-bit: 128) until the sound stops.
    EXPECT_EQ(values[0], 14);
    EXPECT_EQ(values[1], 15);
    for (size_t i = 2; i < values.size(); ++i) EXPECT_EQ(values[i], 0x80) << i;
    EXPECT_TRUE(sound->FillsSilence());
    EXPECT_GE(sound->PlayProgress(), 6 * kBlock);

    // Restart has to clear what the run changed: the progress, the write offset and the silence
    // flag.
    EXPECT_EQ(sound->Restart(), S_OK);
    EXPECT_EQ(sound->PlayProgress(), 0u);
    EXPECT_EQ(sound->NextWriteOffset(), 0u);
    EXPECT_FALSE(sound->FillsSilence());
}

// With TRUE, a refill at the end of the data goes on from its start. Four blocks are loaded at
// creation, so the 8 refills bring 14 and 15, then 10 to 15 again, with no silence between.
TEST_F(StreamingSoundTest, ALoopedRefillRewindsTheWave) {
    const auto sound = Make();
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->Play(kAnyBuffer, 0, DSBPLAY_LOOPING), S_OK);
    std::vector<int> values;
    for (int refill = 0; refill < 8; ++refill) {
        ASSERT_TRUE(event_->Wait(kEventTimeoutMs));
        const DWORD offset = sound->NextWriteOffset();
        EXPECT_EQ(offset, DWORD(refill % 4) * kBlock);
        ASSERT_EQ(sound->RefillNextBlock(TRUE), S_OK);
        values.push_back(Written(*sound, offset));
    }
    EXPECT_EQ(values, (std::vector<int>{14, 15, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(sound->FillsSilence());
    EXPECT_TRUE(sound->IsAnyBufferPlaying());
    EXPECT_EQ(sound->Stop(), S_OK);
}

TEST_F(StreamingSoundTest, ItsArgumentsAreChecked) {
    // A frame is 4 bytes here, so a block of 1024 bytes is 256 frames, while 1026 bytes would be
    // 256.5.
    const fs::path path = WriteWav(folder_, "s.wav", MakePcmFormat(2, 8000, 16), Sine16(8000, 2, 4000, 440));
    std::unique_ptr<CStreamingSound> sound;
    EXPECT_EQ(device_.CreateStreamingSound(&sound, Wide(path).c_str(), 0, GUID_NULL, 4, 1024, nullptr), E_INVALIDARG);
    EXPECT_EQ(device_.CreateStreamingSound(&sound, Wide(path).c_str(), 0, GUID_NULL, 0, 1024, event_), E_INVALIDARG);
    // A block of a frame and a half would split a frame.
    EXPECT_EQ(device_.CreateStreamingSound(&sound, Wide(path).c_str(), 0, GUID_NULL, 4, 1026, event_), E_INVALIDARG);
    // 0x10000 * 0x10000 is 2^32, which becomes 0 in a DWORD. Each factor looks valid alone, as
    // 65536 is a multiple of the frame, so the product has to be checked.
    EXPECT_EQ(device_.CreateStreamingSound(&sound, Wide(path).c_str(), 0, GUID_NULL, 0x10000, 0x10000, event_),
              E_INVALIDARG);
    EXPECT_EQ(sound, nullptr);
}

}  // namespace
