/*
 * Tests ViewEnhancer, which filters a picture on a worker thread and tells the view when the
 * result is there. The fixture registers the filters, installs a callback that counts in ready,
 * and switches the enhancer on. A test picks a filter type, calls Start with the picture and its
 * rectangles, and collects the outcome through Finished. Further tests cover repeated, replaced
 * and switched-off jobs as well as types that are not accepted.
 */
#include "ImageViewCore/ViewEnhancer.h"

#include "Develop/RegisterCorrectionFilters.h"
#include "Effects/RegisterBlurFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace ViewEnhancerTest_cpp {
namespace {

using namespace testimg;

namespace {

struct EnhancerTest : ::testing::Test {
    void SetUp() override {
        InitDIBManager();
        // The unsharp mask finds its blur by type id, as a program that registered its filters does.
        RegisterBlurFilters();
        RegisterCorrectionFilters();
        enhancer.SetReadyCallback([this] { ++ready; });
        enhancer.SetEnabled(true);
    }
    // Polls for some five seconds, then returns whatever GetResult gives, so callers have to check
    // for null.
    CDIBPtr Finished() {
        for (int i = 0; i < 5000 && enhancer.IsWorking(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return enhancer.GetResult();
    }
    // The worker marks the job finished before it tells the view, so a repaint never misses the result:
    // a test that counts the calls waits for the call too.
    int ReadyCalls(int expected) {
        for (int i = 0; i < 5000 && ready.load() < expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ready.load();
    }
    ViewEnhancer enhancer;
    std::atomic<int> ready{0};
};

const RECT kDest{0, 0, 32, 32}, kSource{0, 0, 64, 64};

TEST_F(EnhancerTest, FiltersOnTheWorkerAndRepeatsAFinishedJobAtOnce) {
    const CDIBPtr picture = Noise(64, 64, 24);
    enhancer.SetFilterType(ViewEnhancer::kNegative);
    enhancer.Start(picture, kDest, kSource, 64, 64, false);
    const CDIBPtr result = Finished();
    ASSERT_FALSE(result.IsNull());
    // Waiting for the first call here lets the repeat below be counted exactly: its callback comes
    // from within Start, so ready can be read as 2 without waiting.
    EXPECT_EQ(ReadyCalls(1), 1);
    EXPECT_EQ(P24(result, 5, 7)[1], 255 - P24(picture, 5, 7)[1]);
    // The same job again: no new run, the view is told at once.
    enhancer.Start(picture, kDest, kSource, 64, 64, false);
    EXPECT_FALSE(enhancer.IsWorking());
    EXPECT_EQ(ready.load(), 2);
    // Compares picture pointers, not pixels: the repeated job must keep the very same result
    // object.
    EXPECT_TRUE(enhancer.GetResult() == result.Get());
}

TEST_F(EnhancerTest, EveryFilterTypeOnTwentyFourBitsAndNoneOnOthers) {
    struct Case { int type, bits; bool result; };
    const Case cases[] = {
        {ViewEnhancer::kConvolve, 24, true}, {ViewEnhancer::kNegative, 24, true}, {ViewEnhancer::kUnsharpMask, 24, true},
        {ViewEnhancer::kUnsharpMask, 32, false}, {ViewEnhancer::kNegative, 8, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        enhancer.SetFilterType(c.type);
        // The growing bottom edge, 1 to 5, gives each case a different source rectangle, so none
        // can pass for a repeat of the job before it.
        enhancer.Start(Noise(40, 30, c.bits), kDest, RECT{0, 0, 40, ++n}, 40, 30, false);
        EXPECT_EQ(!Finished().IsNull(), c.result) << c.type << " " << c.bits;
    }
}

TEST_F(EnhancerTest, VibranceIsNotOfferedAndLeavesTheTypeAsItWas) {
    for (int type : {ViewEnhancer::kVibrance, -1, 4}) {
        // Set anew in each round, so that a refused type is measured against a known value and not
        // against what the previous round left.
        enhancer.SetFilterType(ViewEnhancer::kNegative);
        enhancer.SetFilterType(type);
        EXPECT_FALSE(ViewEnhancer::Offers(type)) << type;
        EXPECT_EQ(enhancer.GetFilterType(), ViewEnhancer::kNegative) << type;
    }
}

TEST_F(EnhancerTest, SwitchingOffStopsTheWorkerAndForgetsThePictures) {
    // Six million pixels make it likely that the worker is still busy when the enhancer is
    // switched off. The checks hold just as well if it has already finished.
    enhancer.Start(Noise(3000, 2000, 24), kDest, kSource, 3000, 2000, true);
    enhancer.SetEnabled(false);
    EXPECT_FALSE(enhancer.IsWorking());
    EXPECT_TRUE(enhancer.GetResult().IsNull());
    EXPECT_EQ(enhancer.Destination(), RECT{});
    // Off: a start does nothing.
    enhancer.Start(Noise(8, 8, 24), kDest, kSource, 8, 8, false);
    EXPECT_TRUE(Finished().IsNull());
}

TEST_F(EnhancerTest, ANewJobStopsTheRunningOne) {
    enhancer.Start(Noise(3000, 2000, 24), kDest, kSource, 3000, 2000, false);
    enhancer.SetFilterType(ViewEnhancer::kNegative);
    enhancer.Start(Noise(16, 16, 24), kDest, RECT{0, 0, 16, 16}, 16, 16, false);
    const CDIBPtr result = Finished();
    ASSERT_FALSE(result.IsNull());
    // The width tells the jobs apart: 16 belongs to the second picture, 3000 would be the first.
    EXPECT_EQ(result->GetWidth(), 16);
}

}  // namespace
}  // namespace
}  // namespace ViewEnhancerTest_cpp
