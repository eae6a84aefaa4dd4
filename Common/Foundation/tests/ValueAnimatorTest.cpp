/*
 * Checks how CValueAnimator moves a value from start to end over time, mostly without waiting for
 * real time to pass. The animator gets its ticks from a FakeTicks and its time from a lambda that
 * reads the same object's clock, so one Tick() call both moves the time and delivers the tick.
 * Reports go through a plain function and a context pointer into a Recorder, whose list the tests
 * then inspect.
 */
#include "Foundation/ValueAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ValueAnimatorTest_cpp {
namespace {
namespace {

// Ticks driven by hand on a clock that only moves when told.
struct FakeTicks : IAnimatorTicks {
    bool StartTicks(CValueAnimator* a, int periodMs) override {
        animator = a;
        period = periodMs;
        ++starts;
        return accept;
    }
    void StopTicks() override { animator = nullptr; }
    // Advances the clock by one period and ticks, as a timer would.
    void Tick() {
        // The clock moves before the tick is delivered, so the animator sees the new time: a
        // period of 100 ms adds 0.1 s.
        now += period / 1000.0;
        if (animator) animator->OnTick();
    }

    CValueAnimator* animator = nullptr;
    int period = 0;
    int starts = 0;
    bool accept = true;
    // Not zero, so progress has to be measured from the moment of Start; taking the raw clock as
    // elapsed time would end a one-second run at once.
    double now = 100;
};

struct Recorder {
    static void Report(void* self, double value) { static_cast<Recorder*>(self)->values.push_back(value); }
    std::vector<double> values;
};

class ValueAnimatorTest : public ::testing::Test {
protected:
    FakeTicks ticks;
    Recorder recorder;
    // Declared after `ticks` and `recorder`, which it points to, so it is destroyed before them.
    CValueAnimator animator{&ticks, [this] { return ticks.now; }};
    void SetUp() override { animator.SetCallback(&Recorder::Report, &recorder); }
};

TEST_F(ValueAnimatorTest, OneSecondInTenthsFromZeroTo255) {
    EXPECT_EQ(animator.GetValue(), 0);  // before any start: the end value
    ASSERT_NE(animator.Start(1.0, 0.1, 0, 255), 0);
    EXPECT_EQ(ticks.period, 100);
    EXPECT_EQ(animator.GetValue(), 0);
    // The bound of 20 ends the loop even if the animation never finishes.
    for (int i = 0; i < 20 && ticks.animator; ++i) ticks.Tick();
    EXPECT_FALSE(animator.IsRunning());
    ASSERT_GE(recorder.values.size(), 10u);
    // Ten sums of 0.1 on a clock at 100 may round to just under one second, and then an eleventh
    // tick is needed.
    ASSERT_LE(recorder.values.size(), 11u);
    for (size_t i = 1; i < recorder.values.size(); ++i) EXPECT_GT(recorder.values[i], recorder.values[i - 1]);
    // The fifth tick stands at 0.5 s of 1 s, so 255 * 0.5 = 127.5; index 0 is the first tick, as
    // Start itself reports nothing.
    EXPECT_NEAR(recorder.values[4], 127.5, 1e-6);
    EXPECT_EQ(recorder.values.back(), 255);
    EXPECT_EQ(animator.Stop(), 0);
    EXPECT_EQ(animator.GetValue(), 255);
}

TEST_F(ValueAnimatorTest, NothingStarts) {
    struct Case { double duration, interval, start, end; };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{1, 0.1, 5, 5}, {0, 0.1, 0, 1}, {1, 0, 0, 1},  {-1, 0.1, 0, 1},
                          {1, -0.1, 0, 1}, {nan, 0.1, 0, 1}, {1, nan, 0, 1}, {inf, 0.1, 0, 1}, {1, 0.1, 0, inf}};
    for (const Case& c : cases) {
        EXPECT_EQ(animator.Start(c.duration, c.interval, c.start, c.end), 0) << c.duration << " " << c.interval;
        EXPECT_FALSE(animator.IsRunning());
    }
    EXPECT_EQ(ticks.starts, 0);  // no timer was ever asked for
    ticks.accept = false;
    EXPECT_EQ(animator.Start(1, 0.1, 0, 1), 0);
    EXPECT_FALSE(animator.IsRunning());
}

TEST_F(ValueAnimatorTest, StopAndRestart) {
    ASSERT_NE(animator.Start(2.0, 0.5, 10, 0), 0);
    ticks.Tick();
    // A quarter of the way from 10 down to 0: 10 - 10 * 0.5 / 2.0 = 7.5. After Stop the value is
    // the end value, not this one.
    EXPECT_NEAR(animator.GetValue(), 7.5, 1e-9);
    EXPECT_EQ(animator.Stop(), 1);
    EXPECT_EQ(ticks.animator, nullptr);
    EXPECT_EQ(animator.GetValue(), 0);
    EXPECT_EQ(animator.Stop(), 0);

    // A start while running stops the first animation first.
    ASSERT_NE(animator.Start(1.0, 0.25, 0, 1), 0);
    ASSERT_NE(animator.Start(1.0, 0.0001, 0, 2), 0);
    EXPECT_EQ(ticks.period, 1);  // below a millisecond: as often as a timer can
    EXPECT_EQ(animator.GetValue(), 0);
}

// The callback may stop the animator: the stop is the last thing that happens.
TEST_F(ValueAnimatorTest, CallbackStops) {
    struct Stopper {
        CValueAnimator* animator;
        int calls = 0;
        static void Report(void* self, double) {
            auto* s = static_cast<Stopper*>(self);
            ++s->calls;
            // The answer 1 means that the animator still counts as running while it reports.
            EXPECT_EQ(s->animator->Stop(), 1);
        }
    } stopper{&animator};
    animator.SetCallback(&Stopper::Report, &stopper);
    ASSERT_NE(animator.Start(1.0, 0.1, 0, 1), 0);
    ticks.Tick();
    ticks.Tick();
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_FALSE(animator.IsRunning());
}

TEST(ValueAnimator, RunsOnItsOwnStopwatch) {
    FakeTicks ticks;
    CValueAnimator animator(&ticks);
    ASSERT_NE(animator.Start(1000.0, 1.0, 0, 1000), 0);
    const double v = animator.GetValue();
    EXPECT_GE(v, 0);
    // The value equals the seconds since Start, as it covers 1000 units in 1000 s, which leaves a
    // slow machine ten seconds.
    EXPECT_LT(v, 10);
    CValueAnimator none(nullptr);
    EXPECT_EQ(none.Start(1, 0.1, 0, 1), 0);
}

TEST(ValueAnimator, MessageValue) {
    struct Case { double value; int expected; };
    // Fractions are cut toward zero, values beyond the int range are clamped and NaN gives 0.
    // 16777217 is 2^24 + 1, which a float cannot hold, so 16777216 is expected.
    const Case cases[] = {{255, 255}, {127.9, 127}, {-3.7, -3}, {16777217.0, 16777216}, {1e20, 2147483647},
                          {-1e20, -2147483647 - 1}, {std::nan(""), 0}};
    for (const Case& c : cases) EXPECT_EQ(CValueAnimator::MessageValue(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace
}  // namespace ValueAnimatorTest_cpp
