/*
 * Checks that SurveyResampler scales a picture in the background and hands the result to the owner
 * that asked for it. An owner is just an address, here that of one of two unused integers in the
 * fixture. Start's callback raises ready, Wait polls that counter and then takes the result. The
 * tests cover a plain run, a job replaced by a newer one, and stopping by owner.
 */
#include "ImageViewCore/SurveyResampler.h"

#include "Develop/Resample.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterParams.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace SurveyResamplerTest_cpp {
namespace {

using namespace testimg;

namespace {

struct SurveyResamplerTest : ::testing::Test {
    void SetUp() override { InitDIBManager(); }
    // Members are destroyed in reverse order, so ready goes before resampler. Stopping here keeps
    // a late callback from touching a counter that no longer exists.
    void TearDown() override { resampler.Stop(); }
    // Returns at once if ready is already above 0, so a test has to reset the counter before
    // waiting for another job.
    CDIBPtr Wait(const void* owner) {
        for (int i = 0; i < 10000 && ready.load() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return resampler.TakeResult(owner);
    }
    SurveyResampler resampler;
    std::atomic<int> ready{0};
    int first = 0, second = 0;
};

TEST_F(SurveyResamplerTest, ResamplesByLanczosForItsOwnerOnce) {
    const CDIBPtr source = Noise(400, 200, 24);
    resampler.Start(source, 120, 60, &first, [this] { ++ready; });
    EXPECT_TRUE(resampler.TakeResult(&second).IsNull());
    const CDIBPtr result = Wait(&first);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetWidth(), 120);
    EXPECT_EQ(result->GetHeight(), 60);
    // The worker's picture is the three-lobe Lanczos resampling of the source.
    CResampleParams params;
    params.width = 120, params.height = 60, params.method = 5;
    const CDIBPtr direct = CResample().Run(source, params);
    ASSERT_FALSE(direct.IsNull());
    // The strides of 7 and 11 compare 9 rows of 11 pixels, spread over the picture.
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 120; x += 11)
            ASSERT_EQ(std::memcmp(P24(result, x, y), P24(direct, x, y), 3), 0) << x << "," << y;
    // Handed over once.
    EXPECT_TRUE(resampler.TakeResult(&first).IsNull());
    EXPECT_EQ(ready.load(), 1);
}

TEST_F(SurveyResamplerTest, ANewStartStopsTheRunningOneAndOnlyTheLastIsShown) {
    const CDIBPtr big = Noise(1600, 1000, 24);
    CDIBPtr flat = Blank(300, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            P24(flat, x, y)[1] = 200;
    // The large noise picture keeps this job busy while the next Start arrives. Had it finished
    // first, its callback would bring ready to 2.
    resampler.Start(big, 600, 400, &first, [this] { ++ready; });
    resampler.Start(flat, 30, 20, &second, [this] { ++ready; });
    EXPECT_TRUE(resampler.TakeResult(&first).IsNull());
    const CDIBPtr result = Wait(&second);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(result->GetWidth(), 30);
    // A uniform picture stays uniform when resampled, so 200 proves that the pixels come from the
    // second source.
    EXPECT_EQ(P24(result, 10, 10)[1], 200);
    EXPECT_EQ(ready.load(), 1);

    // A window that goes stops only its own job; a stopped job leaves nothing.
    ready = 0;
    resampler.Start(big, 600, 400, &first, [this] { ++ready; });
    resampler.StopFor(&second);
    EXPECT_FALSE(Wait(&first).IsNull());
    ready = 0;
    resampler.Start(big, 900, 600, &first, [this] { ++ready; });
    resampler.StopFor(&first);
    EXPECT_FALSE(resampler.IsRunning());
    EXPECT_TRUE(resampler.TakeResult(&first).IsNull());
}

}  // namespace
}  // namespace
}  // namespace SurveyResamplerTest_cpp
