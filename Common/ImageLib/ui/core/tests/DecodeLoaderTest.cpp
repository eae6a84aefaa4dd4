/*
 * Drives DecodeLoader with a fake page and a fake listener, so that step counts, failures and
 * timing are under the test's control. FakeDecode hands out one-row rectangles and keeps counts of
 * how it was called; FakeSink records what the loader reports. DecodeSteps is tested directly on
 * the calling thread, whereas Start runs the decode in the background until it ends or Stop is
 * called. Tests that use Start read the recorded rectangles and endings after Stop, when the
 * worker no longer writes them.
 */
#include "ImageViewCore/DecodeLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace DecodeLoaderTest_cpp {
namespace {
namespace {

// A page of `rows` strips, each step one row; it can fail at a row or block until released.
class FakeDecode : public IProgressiveDecode {
public:
    // The default failAt of -1 can never match, because done_ starts at 0 and grows.
    explicit FakeDecode(int rows, int failAt = -1) : rows_(rows), failAt_(failAt) {}
    // Fails before delivering row failAt_, yet count and rects already hold the rows done earlier
    // in the same call. The caller must supply room for as many rectangles as it asks steps.
    bool Continue(int steps, int* count, RECT* rects) override {
        ++calls;
        lastSteps = steps;
        *count = 0;
        for (int i = 0; i < steps && done_ < rows_; ++i) {
            if (done_ == failAt_)
                return false;
            if (slow)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            rects[(*count)++] = RECT{0, done_, 10, done_ + 1};
            ++done_;
        }
        return true;
    }
    bool IsComplete() override { return done_ == rows_; }
    void Finish() override { ++finished; }
    int WholePageSteps() override { return rows_; }

    int calls = 0, lastSteps = 0, finished = 0;
    bool slow = false;

private:
    int rows_, failAt_;
    int done_ = 0;
};

// The mutex covers the two vectors, while steps is atomic so that a test can poll it during a
// decode.
class FakeSink : public ILoaderSink {
public:
    void DecodedRects(const RECT* rects, int count) override {
        std::lock_guard lock(mutex);
        this->rects.insert(this->rects.end(), rects, rects + count);
    }
    void DecodeStep() override { ++steps; }
    void DecodeEnded(bool completed) override {
        std::lock_guard lock(mutex);
        ended.push_back(completed);
    }

    std::mutex mutex;
    std::vector<RECT> rects;
    std::vector<bool> ended;
    std::atomic<int> steps{0};
};

// Gives up silently after 5000 sleeps of at least a millisecond. The Stop that follows then cuts
// the decode short, and the checks on rows and ending show it.
void WaitUntilStopped(const DecodeLoader& loader) {
    for (int i = 0; i < 5000 && loader.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(DecodeLoader, StepsOnTheCallingThreadClampToAThousand) {
    for (int steps : {5000, -1}) {
        FakeDecode decode(3000);
        FakeSink sink;
        // With 3000 rows and at most 1000 steps, one call cannot finish the page; the outcome is
        // More and the sink hears of no ending.
        EXPECT_EQ(DecodeLoader::DecodeSteps(decode, sink, steps), DecodeOutcome::More);
        EXPECT_EQ(decode.lastSteps, 1000);
        EXPECT_EQ(sink.rects.size(), 1000u);
        EXPECT_TRUE(sink.ended.empty());
    }
    FakeDecode small(5);
    FakeSink sink;
    EXPECT_EQ(DecodeLoader::DecodeSteps(small, sink, 10), DecodeOutcome::Completed);
    EXPECT_EQ(sink.ended, std::vector<bool>{true});
    FakeDecode broken(5, 2);
    FakeSink told;
    EXPECT_EQ(DecodeLoader::DecodeSteps(broken, told, 10), DecodeOutcome::Ended);
    EXPECT_EQ(told.ended, std::vector<bool>{false});
    EXPECT_EQ(broken.finished, 1);
}

TEST(DecodeLoader, DecodesTheWholePageInEveryStepMode) {
    for (int mode : {kTimedSteps, kWholePageSteps, 7}) {
        FakeDecode decode(500);
        FakeSink sink;
        DecodeLoader loader;
        ASSERT_TRUE(loader.Start(decode, sink, mode));
        WaitUntilStopped(loader);
        loader.Stop();
        EXPECT_TRUE(decode.IsComplete()) << mode;
        EXPECT_EQ(sink.rects.size(), 500u);
        EXPECT_EQ(sink.ended, std::vector<bool>{true});
        EXPECT_EQ(decode.finished, 1);
        // WholePageSteps returns 500 here, so a single Continue call covers the page.
        if (mode == kWholePageSteps) {
            EXPECT_EQ(decode.calls, 1);
        }
    }
}

TEST(DecodeLoader, AnAlreadyCompletePageEndsWithoutACall) {
    FakeDecode decode(0);
    FakeSink sink;
    DecodeLoader loader;
    loader.Start(decode, sink, kTimedSteps);
    loader.Stop();
    EXPECT_EQ(decode.calls, 0);
    EXPECT_EQ(decode.finished, 1);
    // The flag is false although the page is complete, so a listener cannot take false to mean
    // that rows are missing.
    EXPECT_EQ(sink.ended, std::vector<bool>{false});
}

TEST(DecodeLoader, AFailingCallEndsTheLoader) {
    // Row 40 is a multiple of the eight steps asked for: five calls deliver rows 0 to 39 and the
    // sixth fails on its first step with a count of 0.
    FakeDecode decode(100, 40);
    FakeSink sink;
    DecodeLoader loader;
    loader.Start(decode, sink, 8);
    WaitUntilStopped(loader);
    loader.Stop();
    EXPECT_EQ(sink.rects.size(), 40u);
    EXPECT_EQ(sink.ended, std::vector<bool>{false});
}

TEST(DecodeLoader, StopJoinsMidDecodeAndTheDecodeIsFreeAfterwards) {
    auto decode = std::make_unique<FakeDecode>(1000000);
    // At 200 microseconds or more a row, a million rows take over 200 seconds, so the decode is
    // certain to be unfinished when Stop is called.
    decode->slow = true;
    FakeSink sink;
    {
        DecodeLoader loader;
        loader.Start(*decode, sink, kTimedSteps);
        // Waiting for the first step makes sure that the second Start and the Stop meet a decode
        // in progress.
        while (sink.steps.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(loader.Start(*decode, sink, kTimedSteps));
        loader.Stop();
        EXPECT_FALSE(loader.Running());
        EXPECT_FALSE(decode->IsComplete());
        // The loader is gone: freeing the decode now is safe.
        decode.reset();
    }
    EXPECT_EQ(sink.ended, std::vector<bool>{false});
}

TEST(DecodeLoader, APendingPaintHoldsTheLoaderUntilDone) {
    FakeDecode decode(1000000);
    decode.slow = true;
    FakeSink sink;
    DecodeLoader loader;
    loader.SetPacing(DecodePacing{5, 5, 1});
    loader.Start(decode, sink, kTimedSteps);
    for (int paint = 0; paint < 20; ++paint) {
        loader.MarkPaintPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        loader.PaintDone();
    }
    loader.Stop();
    // Asks merely that decoding gets on between paints; an exact count would depend on the
    // machine's timing.
    EXPECT_GT(sink.steps.load(), 1);
}

TEST(DecodeLoader, StepsAdaptToTheTargetTime) {
    // The target is in milliseconds and the measured time in microseconds: 8 steps in 20000
    // against a target of 10 give 8 * 10000 / 20000 = 4. Growth stops at double, which also
    // settles a measured time of 0, and the result does not fall below 1.
    EXPECT_EQ(AdaptDecodeSteps(8, 10, 0), 16);
    EXPECT_EQ(AdaptDecodeSteps(8, 10, 20000), 4);
    EXPECT_EQ(AdaptDecodeSteps(8, 10, 5000), 16);
    EXPECT_EQ(AdaptDecodeSteps(1, 10, 1000000), 1);
}

}  // namespace
}  // namespace
}  // namespace DecodeLoaderTest_cpp
