// Recording as the editor does it: the capture binding's device, a looping buffer of fifty
// notification blocks, and each signalled block drained into a WAV file.
#include <gtest/gtest.h>

#include <poll.h>

#include <filesystem>

#include "Media/AudioElements.h"
#include "SoundEngine/SoundBindings.h"
#include "SoundEngine/WavFile.h"
#include "SoundFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

constexpr int kEventTimeoutMs = 30000;
constexpr int kHertz = 1000;

class SoundCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        media::SetAudioSinkDescription("fakesink sync=true");
        media::SetCaptureSourceDescription("audiotestsrc freq=" + std::to_string(kHertz));
        ASSERT_TRUE(CDSoundBinding::Instance().Load());
    }
    void TearDown() override { CDSoundBinding::Instance().Release(); }
};

// The editor's drain: whole notification blocks from the next unread byte up to the read cursor.
HRESULT Drain(media::CCaptureDevice& device, CWavFile& file, uint32_t notifySize, uint32_t& next) {
    uint32_t capture = 0, read = 0;
    device.GetCursors(&capture, &read);
    const uint32_t size = device.BufferSize();
    int64_t n = int64_t(read) - int64_t(next);
    if (n < 0) n += size;
    n -= n % notifySize;
    if (n == 0) return S_FALSE;
    const uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    if (!device.Lock(next, uint32_t(n), &first, &firstBytes, &second, &secondBytes)) return E_FAIL;
    DWORD written = 0;
    HRESULT hr = file.Write(firstBytes, first, &written);
    next = (next + firstBytes) % size;
    if (SUCCEEDED(hr) && secondBytes) {
        hr = file.Write(secondBytes, second, &written);
        next = (next + secondBytes) % size;
    }
    device.Unlock();
    return hr;
}

TEST_F(SoundCaptureTest, FiftyBlocksAreSignalledInOrderAndDrainToASine) {
    CDSoundBinding& binding = CDSoundBinding::Instance();
    const std::vector<media::CaptureDeviceInfo> devices = binding.CaptureEnumerate();
    ASSERT_FALSE(devices.empty());
    const auto device = binding.CaptureCreate(devices[0].id, nullptr);
    ASSERT_TRUE(device);

    // 22050 Hz, 16 bits, stereo: 11025 bytes a block, rounded down to whole frames.
    const WAVEFORMATEX format = MakePcmFormat(2, 22050, 16);
    const uint32_t notifySize = std::max<uint32_t>(1024, format.nAvgBytesPerSec / 8) / format.nBlockAlign * format.nBlockAlign;
    ASSERT_EQ(notifySize, 11024u);
    ASSERT_TRUE(device->CreateBuffer(format, 50 * notifySize));
    std::vector<media::EventPtr> blocks;
    std::vector<media::NotifyPosition> positions;
    for (uint32_t k = 1; k <= 50; ++k) {
        blocks.push_back(std::make_shared<media::CEventHandle>());
        positions.push_back({k * notifySize - 1, blocks.back()});
    }
    ASSERT_TRUE(device->SetNotifications(positions));

    ScratchFolder folder;
    const fs::path path = folder.path() / "recording.wav";
    CWavFile file;
    ASSERT_EQ(file.Open(Wide(path).c_str(), &format, WAVEFILE_WRITE), S_OK);
    uint32_t next = 0;
    ASSERT_TRUE(device->Start(true));
    // Every wake looks at all the blocks not yet seen: a block is only ever signalled with every
    // earlier one signalled too, so the ready ones continue the sequence without a gap.
    size_t expected = 0;
    while (expected < blocks.size()) {
        std::vector<pollfd> watch;
        for (size_t k = expected; k < blocks.size(); ++k) watch.push_back({blocks[k]->Descriptor(), POLLIN, 0});
        ASSERT_GT(::poll(watch.data(), watch.size(), kEventTimeoutMs), 0) << "block " << expected;
        size_t seen = 0;
        bool gap = false;
        for (size_t i = 0; i < watch.size(); ++i) {
            if (!(watch[i].revents & POLLIN)) {
                gap = true;
                continue;
            }
            EXPECT_FALSE(gap) << "block " << expected + i << " before block " << expected;
            EXPECT_EQ(blocks[expected + i]->Take(), 1u);
            seen = i + 1;
        }
        expected += seen;
        ASSERT_TRUE(SUCCEEDED(Drain(*device, file, notifySize, next))) << expected;
    }
    device->Stop();
    ASSERT_TRUE(SUCCEEDED(Drain(*device, file, notifySize, next)));
    ASSERT_EQ(file.Close(), S_OK);

    const std::vector<int16_t> samples = Samples16(SoxRaw(folder, path, "recording.raw"));
    const size_t frames = samples.size() / 2;
    ASSERT_GE(frames, size_t(49) * notifySize / 4);  // the blocks drained up to the last signal
    const double seconds = double(frames) / 22050;
    for (int channel : {0, 1}) EXPECT_NEAR(UpwardCrossings(samples, 2, channel) / seconds, kHertz, kHertz * 0.01);
}

}  // namespace
