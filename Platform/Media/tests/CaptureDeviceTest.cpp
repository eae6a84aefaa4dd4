/*
 * Checks audio capture through the device interface: listing, format probing, a single pass into
 * the buffer and a looping one. The source is a 1000 Hz sine set before each case, which lets the
 * recorded samples be checked by counting waves. Progress is followed through events at byte
 * offsets and at the stop, with a generous time limit, instead of sleeps.
 */
#include "Media/CaptureDevice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Media/AudioElements.h"

namespace {

using namespace media;

constexpr int kEventTimeoutMs = 30000;

// Each case runs over GStreamer's test source and over our fake device, which must behave alike.
class CaptureDeviceTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        SetCaptureSourceDescription("audiotestsrc freq=1000");
        SetFakeCaptureDevice(GetParam());
    }
    // The fake-device switch outlives the fixture, so it is turned off after each case.
    void TearDown() override { SetFakeCaptureDevice(false); }
};

TEST_P(CaptureDeviceTest, TheSetSourceIsTheOneDefaultDevice) {
    const std::vector<CaptureDeviceInfo> devices = ListCaptureDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].id, "");
    EXPECT_FALSE(devices[0].description.empty());
    std::string error;
    // With a source set, an id other than the empty one must fail and give a reason.
    EXPECT_FALSE(CCaptureDevice::Open("hw:9,9", &error));
    EXPECT_FALSE(error.empty());
}

TEST_P(CaptureDeviceTest, TheProbeAcceptsEveryRecordingFormatOfTheSource) {
    const auto device = CCaptureDevice::Open("");
    ASSERT_TRUE(device);
    int accepted = 0;
    for (int index = 0; index < 16; ++index) {
        const DWORD rates[] = {8000, 11025, 22050, 44100};
        // The index counts through 4 rates × 2 channel counts × 2 sample sizes: 5 is 11025 Hz mono
        // 16-bit, 14 is 44100 Hz stereo 8-bit.
        const WORD bits = index % 2 ? 16 : 8, channels = index % 4 >= 2 ? 2 : 1;
        accepted += device->CanCapture(MakePcmFormat(channels, rates[index / 4], bits));
    }
    EXPECT_EQ(accepted, 16);
    EXPECT_FALSE(device->CanCapture(MakePcmFormat(1, 8000, 24)));
    // A 16-bit stereo frame is 4 bytes, so 6 bytes hold one and a half.
    EXPECT_FALSE(device->CreateBuffer(MakePcmFormat(2, 8000, 16), 6));  // not whole frames
    EXPECT_FALSE(device->Start(true));                                  // no buffer
}

TEST_P(CaptureDeviceTest, ACaptureOnceFillsTheBufferWithTheSourcesSine) {
    const auto device = CCaptureDevice::Open("");
    ASSERT_TRUE(device);
    const WAVEFORMATEX format = MakePcmFormat(1, 22050, 16);
    ASSERT_TRUE(device->CreateBuffer(format, 22050 * 2 / 5));  // 0.2 s
    const auto half = std::make_shared<CEventHandle>(), stopped = std::make_shared<CEventHandle>();
    // The buffer is 8820 bytes, so offset 4409 is the last byte of its first half.
    ASSERT_TRUE(device->SetNotifications({{22050 / 5 - 1, half}, {kNotifyOnStop, stopped}}));
    ASSERT_TRUE(device->Start(false));
    ASSERT_TRUE(half->Wait(kEventTimeoutMs));
    ASSERT_TRUE(stopped->Wait(kEventTimeoutMs));
    EXPECT_FALSE(device->IsCapturing());
    // Starts at 1 so that a cursor left unwritten cannot pass for the expected 0.
    uint32_t capture = 1, read = 1;
    device->GetCursors(&capture, &read);
    EXPECT_EQ(capture, 0u);  // wrapped at the end
    EXPECT_EQ(read, 0u);
    const uint8_t *first = nullptr, *second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    ASSERT_TRUE(device->Lock(0, device->BufferSize(), &first, &firstBytes, &second, &secondBytes));
    std::vector<int16_t> samples(firstBytes / 2);
    std::memcpy(samples.data(), first, firstBytes);
    device->Unlock();
    int crossings = 0;
    // Counts upward zero crossings, one per wave: 1000 Hz × 0.2 s = 200. The tolerance covers
    // waves cut off at either end.
    for (size_t i = 1; i < samples.size(); ++i) crossings += samples[i - 1] < 0 && samples[i] >= 0;
    EXPECT_NEAR(crossings, 200, 2);  // 1000 Hz for 0.2 s
}

// A looping capture goes on past the buffer's end until it is stopped, and a second start
// captures again; a stop ends at once.
TEST_P(CaptureDeviceTest, ALoopingCaptureWrapsUntilStoppedAndStartsAgain) {
    const auto device = CCaptureDevice::Open("");
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->CreateBuffer(MakePcmFormat(2, 8000, 8), 8000 * 2 / 10));  // 0.1 s
    const auto wrapped = std::make_shared<CEventHandle>(), stopped = std::make_shared<CEventHandle>();
    // The buffer is 1600 bytes, so offset 1599 is passed once per lap, right before the wrap.
    ASSERT_TRUE(device->SetNotifications({{8000 * 2 / 10 - 1, wrapped}, {kNotifyOnStop, stopped}}));
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(device->Start(true));
        ASSERT_TRUE(wrapped->Wait(kEventTimeoutMs)) << run;
        ASSERT_TRUE(wrapped->Wait(kEventTimeoutMs)) << run;  // a second lap
        EXPECT_TRUE(device->IsCapturing());
        device->Stop();
        EXPECT_FALSE(device->IsCapturing());
        // A wait of 0 demands that the stop event is already set when Stop returns.
        EXPECT_TRUE(stopped->Wait(0)) << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, CaptureDeviceTest, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "FakeDevice" : "TestSource"); });

}  // namespace
