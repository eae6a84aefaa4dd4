// The busy snake, the animated progress bar and the fader's opacity run, without windows.
#include "Controls/FadeState.h"
#include "Controls/ProgressState.h"
#include "Controls/SnakeState.h"

#include "Foundation/ValueAnimator.h"

#include <gtest/gtest.h>

#include <vector>

namespace BusyControlsCoreTest_cpp {
namespace {

TEST(Snake, TailFollowsOnceTheHeadIsLengthAhead) {
    CSnakeState snake;
    // The loop makes 39 steps, one short of the length. The step to 40 is the first to move the
    // tail, which from then on is 39 behind the head.
    for (int i = 1; i < 40; ++i) snake.StepIt();
    EXPECT_EQ(snake.GetPos(), 39);
    EXPECT_EQ(snake.GetTailPos(), 0);
    EXPECT_EQ(snake.StepIt(), 40);
    EXPECT_EQ(snake.GetTailPos(), 1);
}

TEST(Snake, WaitsAtEachEndThenTurnsWithItsColours) {
    CSnakeState snake;
    snake.SetSnakeColors(RGB(200, 0, 0), RGB(0, 0, 200));  // tail, head
    for (int i = 0; i < 100; ++i) snake.StepIt();
    ASSERT_EQ(snake.GetPos(), 100);
    // With the tail 39 behind, it stands at 61 when the head reaches 100, so the catch-up loop
    // below takes 39 steps.
    const int tail = snake.GetTailPos();
    snake.StepIt();  // the head waits, the tail stays
    EXPECT_TRUE(snake.IsPaused());
    EXPECT_EQ(snake.GetTailPos(), tail);
    int steps = 0;
    while (snake.GetTailPos() < 100) {
        snake.StepIt();
        ++steps;
        // Throughout the wait the head must stay at the end. The stretch shrinks from the tail's
        // side alone until both ends meet at 100.
        ASSERT_EQ(snake.GetPos(), 100);
    }
    EXPECT_EQ(steps, 100 - tail);
    EXPECT_FALSE(snake.IsBackward());
    // Catching up does not turn the snake by itself. It takes one more step, and that step already
    // moves the head back by one and ends the pause.
    EXPECT_EQ(snake.StepIt(), 99);  // the turn
    EXPECT_TRUE(snake.IsBackward());
    EXPECT_FALSE(snake.IsPaused());

    // Backward the head is on the left: the stretch's left end shows the head's colour.
    for (int i = 0; i < 50; ++i) snake.StepIt();
    // Width 200 over the default range of 100 makes two pixels per position. Going backward the
    // head is the smaller end, so the left edge is twice GetPos.
    const CSnakeState::Picture picture = snake.Paint(200);
    ASSERT_FALSE(picture.stripes.empty());
    EXPECT_EQ(picture.left, snake.GetPos() * 2);
    // (stripes narrower than a pixel are skipped, so the ends are near, not at, the colours)
    EXPECT_LE(GetRValue(picture.stripes.front().colour), 10);
    EXPECT_GE(GetBValue(picture.stripes.front().colour), 190);
    EXPECT_GE(GetRValue(picture.stripes.back().colour), 190);

    // And on the way back the same wait at 0, then forward again.
    while (!snake.IsBackward() || snake.GetPos() > 0) snake.StepIt();
    while (snake.IsBackward()) snake.StepIt();
    // The step that ends the backward run is itself the first step forward, so the head is already
    // at 1 while the tail is still at 0.
    EXPECT_EQ(snake.GetPos(), 1);
    EXPECT_EQ(snake.GetTailPos(), 0);
}

TEST(Snake, PicturesOfDegenerateSnakes) {
    CSnakeState equal;
    equal.SetSnakeColors(RGB(9, 9, 9), RGB(9, 9, 9));
    for (int i = 0; i < 60; ++i) equal.StepIt();
    const auto picture = equal.Paint(100);
    // Stripes exist to show the change of colour. With equal colours there is none, so the list is
    // empty although the stretch has a width, and a painter has to fill it in one go.
    EXPECT_LT(picture.left, picture.right);
    EXPECT_TRUE(picture.stripes.empty());

    CSnakeState empty;
    // With a maximum of 0 there is nowhere to go: a step of 3 must not carry the head past the
    // end, and the picture stays without stripes.
    empty.SetMax(0);
    empty.SetStep(3);
    for (int i = 0; i < 10; ++i) {
        empty.StepIt();
        EXPECT_EQ(empty.GetPos(), 0);
        EXPECT_TRUE(empty.Paint(100).stripes.empty());
    }

    // Stripes tile the stretch without gaps and stay inside it.
    CSnakeState snake;
    for (int i = 0; i < 70; ++i) snake.StepIt();
    const auto full = snake.Paint(300);
    ASSERT_FALSE(full.stripes.empty());
    EXPECT_EQ(full.stripes.front().left, full.left);
    // Each stripe begins exactly where the one before ended, so no background shows between them
    // and no pixel belongs to two stripes.
    for (size_t i = 1; i < full.stripes.size(); ++i) EXPECT_EQ(full.stripes[i].left, full.stripes[i - 1].right);
    EXPECT_LE(full.stripes.back().right, full.right);
    EXPECT_GE(GetRValue(full.stripes.front().colour), 250);  // tail colour at the left, going forward
    EXPECT_GE(GetGValue(full.stripes.back().colour), 245);   // head colour at the right
}

TEST(Progress, FillGrowsOnTicksAndJumpsDown) {
    CProgressState bar;
    // Without the second argument a rise only sets the target. The false says that the shown
    // position has not changed yet, so the ticks have to bring it there.
    EXPECT_FALSE(bar.SetPos(50, false));
    std::vector<int> shown;
    while (bar.OnFillTick()) shown.push_back(bar.GetPos());
    // A tick adds 20, and the last one is cut to the target: 20, 40, then 50 instead of 60. The
    // tick that arrives still answers true, and the next one ends the loop.
    EXPECT_EQ(shown, (std::vector<int>{20, 40, 50}));

    // Going down is not animated. The shown position drops at once even though the second argument
    // is false.
    EXPECT_TRUE(bar.SetPos(30, false));
    EXPECT_EQ(bar.GetPos(), 30);
    EXPECT_TRUE(bar.SetPos(90, true));
    EXPECT_EQ(bar.GetPos(), 90);
    bar.SetPos(500, true);
    EXPECT_EQ(bar.GetPos(), 100);  // clamped to the range
    EXPECT_TRUE(bar.SetRange(0, 60));
    // The narrower range pulls in both the target and the shown position, which were at 100. A
    // target left outside could not be reached by any tick.
    EXPECT_EQ(bar.GetTargetPos(), 60);
    EXPECT_EQ(bar.GetPos(), 60);
    // A maximum below the minimum is refused.
    EXPECT_FALSE(bar.SetRange(10, 5));
}

TEST(Progress, SmallRangesReachTheirTarget) {
    // These ranges are far smaller than a usual step of 20, so the step has to shrink with the
    // range without becoming 0, or the bar would never arrive.
    for (int max : {0, 1, 3}) {
        CProgressState bar;
        bar.SetRange(0, max);
        bar.SetPos(max, false);
        // At most ten ticks are allowed, so a bar that never arrives fails the comparison below
        // instead of looping for ever.
        for (int i = 0; i < 10 && bar.OnFillTick();) ++i;
        EXPECT_EQ(bar.GetPos(), max) << max;
    }
    CProgressState zero;
    zero.SetRange(0, 0);
    zero.SetPos(0, true);
    EXPECT_EQ(zero.FillLength(120), 0);  // width x position: nothing divides by the range
    CProgressState half;
    half.SetPos(50, true);
    // 121 x 50 / 100 is 60.5, cut to 60.
    EXPECT_EQ(half.FillLength(121), 60);
}

TEST(Progress, MarqueeEntersLeftLeavesRightAndKeepsItsRange) {
    CProgressState bar;
    bar.SetPos(40, true);
    EXPECT_TRUE(bar.StartMarquee());
    EXPECT_EQ(bar.GetPos(), 0);
    // While the marquee runs, the position counts its movement, so new positions and ranges are
    // refused rather than allowed to disturb it.
    EXPECT_FALSE(bar.SetPos(10, true));
    EXPECT_FALSE(bar.SetRange(0, 5));
    const int width = 90;  // segment 30
    std::vector<int> starts, ends;
    // Values are read before each tick, so the 31 rounds see positions 0 to 30. The tick in the
    // last round wraps back to 0.
    for (int i = 0; i <= CProgressState::kMarqueeMax; ++i) {
        starts.push_back(bar.MarqueeStart(width));
        ends.push_back(bar.FillLength(width));
        bar.OnMarqueeTick();
    }
    EXPECT_EQ(bar.GetPos(), 0);  // wrapped after max
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(ends.front(), 0);
    EXPECT_EQ(starts[7], 0);  // 7 x 120 / 30 = 28 is still below a segment
    EXPECT_EQ(ends[7], 28);
    // At position 30 the segment's end would be at 120, which is cut to the width of 90. Its start
    // is at 120 - 30 = 90, so nothing is left to draw.
    EXPECT_EQ(ends.back(), width);
    EXPECT_EQ(starts.back(), width);  // gone past the right edge
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i], starts[i - 1]);

    EXPECT_TRUE(bar.StopMarquee());
    EXPECT_FALSE(bar.StopMarquee());
    EXPECT_EQ(bar.GetMin(), 0);
    // The marquee's range of 0 to 30 stays after the stop; the earlier maximum of 100 does not
    // come back, so a caller has to set its range again.
    EXPECT_EQ(bar.GetMax(), 30);
}

namespace {

// Stands in for the timer: it notes the period and never fires. The test calls OnTick itself,
// which makes each run repeatable and free of waiting.
struct FakeTicks : IAnimatorTicks {
    bool StartTicks(CValueAnimator*, int periodMs) override {
        period = periodMs;
        return true;
    }
    void StopTicks() override {}
    int period = 0;
};

struct FadeRun {
    std::vector<int> opacities;
    std::vector<int> notifications;
};

// Runs a fade as the window does, on a fake clock advanced one tick at a time.
FadeRun RunFade(bool fadeOut, double seconds) {
    FakeTicks ticks;
    double now = 0;
    // The clock lambda refers to the local variable, so adding to now below is all it takes to let
    // time pass for the animator.
    CValueAnimator animator(&ticks, [&] { return now; });
    CFadeState fade;
    FadeRun run;
    fade.Begin(fadeOut);
    run.opacities.push_back(int(fade.StartValue()));
    // The animator takes a plain function and a void pointer, so the callback cannot capture
    // anything. This struct carries both objects to it and must outlive the run.
    struct Context {
        CFadeState* fade;
        FadeRun* run;
    } context{&fade, &run};
    animator.SetCallback(
        [](void* data, double value) {
            auto* c = static_cast<Context*>(data);
            const CFadeState::Step step = c->fade->OnAnimationStep(value);
            c->run->opacities.push_back(step.opacity);
            // A step with notify below 0 has nothing to report. The values 0 and 1 are real
            // notifications, so 0 must not be treated as "none".
            if (step.notify >= 0) c->run->notifications.push_back(step.notify);
        },
        &context);
    EXPECT_TRUE(animator.Start(seconds, CFadeState::kTickSeconds, fade.StartValue(), fade.EndValue()));
    EXPECT_EQ(ticks.period, 16);
    for (int i = 0; i < 1000 && animator.IsRunning(); ++i) {
        // Time moves before the tick, because the animator works out its value from the clock and
        // not from the number of ticks.
        now += CFadeState::kTickSeconds;
        animator.OnTick();
    }
    EXPECT_TRUE(fade.IsDone());
    return run;
}

}  // namespace

TEST(Fade, OneNotificationPerFade) {
    struct Case {
        bool fadeOut;
        double seconds;
        int first, last, notify;
    };
    // A fade out runs from 254 to 0 and reports 1, a fade in from 1 to 255 and reports 0. The list
    // is compared as a whole, so a second notification would fail as surely as a missing one.
    const Case cases[] = {{true, 0.3, 254, 0, 1}, {false, 0.5, 1, 255, 0}, {true, 1.0, 254, 0, 1}};
    for (const auto& c : cases) {
        const FadeRun run = RunFade(c.fadeOut, c.seconds);
        EXPECT_EQ(run.opacities.front(), c.first);
        EXPECT_EQ(run.opacities.back(), c.last);
        EXPECT_EQ(run.notifications, std::vector<int>{c.notify}) << c.fadeOut << " " << c.seconds;
        for (size_t i = 1; i < run.opacities.size(); ++i)
            if (c.fadeOut)
                EXPECT_LE(run.opacities[i], run.opacities[i - 1]);
            else
                EXPECT_GE(run.opacities[i], run.opacities[i - 1]);
    }
}

TEST(Fade, NoWindowOrNoTranslucencyEndsAtOnce) {
    CFadeState noWindow;
    noWindow.Begin(true);
    // False stands for no window: the fade is finished, but there is nobody to notify.
    EXPECT_EQ(noWindow.FinishAtOnce(false).notify, -1);
    EXPECT_TRUE(noWindow.IsDone());

    CFadeState opaque;
    opaque.Begin(true);
    // With a window but no translucency the fade jumps to its final step: opacity 0 and the one
    // notification that a full run would have given.
    const CFadeState::Step out = opaque.FinishAtOnce(true);
    EXPECT_TRUE(opaque.IsDone());
    EXPECT_EQ(out.notify, 1);
    EXPECT_EQ(out.opacity, 0);
    // A late value after the end tells nobody twice.
    EXPECT_EQ(opaque.OnAnimationStep(0).notify, -1);
}

}  // namespace
}  // namespace BusyControlsCoreTest_cpp
