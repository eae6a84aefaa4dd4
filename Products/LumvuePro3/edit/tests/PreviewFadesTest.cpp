// The full-screen preview's and the tool info strip's fades over a value animator with a clock
// of the test's: the values each plan reports, what they do to the window's opacity or the
// picture's darkness, the close requests (a held key's repeats start nothing), and the strip's
// texts and tooltip.
#include <gtest/gtest.h>

#include <vector>

#include "Edit/PreviewFades.h"
#include "Foundation/ValueAnimator.h"

namespace PreviewFadesTest_cpp {
namespace {
namespace {

struct ManualTicks : IAnimatorTicks {
    CValueAnimator* animator = nullptr;
    int period = 0;
    bool StartTicks(CValueAnimator* a, int periodMs) override {
        animator = a, period = periodMs;
        return true;
    }
    void StopTicks() override { animator = nullptr; }
};

// The values a plan reports, ticking at its interval on the test's clock.
std::vector<double> ReportedValues(const FadePlan& plan) {
    double now = 0;
    ManualTicks ticks;
    CValueAnimator animator(&ticks, [&] { return now; });
    std::vector<double> values;
    animator.SetCallback([](void* out, double v) { static_cast<std::vector<double>*>(out)->push_back(v); }, &values);
    EXPECT_TRUE(animator.Start(plan.seconds, plan.interval, plan.from, plan.to));
    while (ticks.animator && values.size() < 1000) {
        now += plan.interval;
        ticks.animator->OnTick();
    }
    return values;
}

}  // namespace

TEST(PreviewFades, PlansReportTheirStepsAndEndExactlyAtTheirTarget) {
    struct Row {
        const char* name;
        FadePlan plan;
        size_t minSteps, maxSteps;
    } rows[] = {{"full screen in", kFullScreenFadeIn, 29, 31},
                {"full screen out", kFullScreenFadeOut, 29, 31},
                {"tool info out", kToolInfoFadeOut, 8, 10},
                {"tool info in", kToolInfoFadeIn, 8, 10}};
    for (const Row& r : rows) {
        const std::vector<double> values = ReportedValues(r.plan);
        ASSERT_FALSE(values.empty()) << r.name;
        EXPECT_GE(values.size(), r.minSteps) << r.name;
        EXPECT_LE(values.size(), r.maxSteps) << r.name;
        EXPECT_EQ(values.back(), r.plan.to) << r.name;
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_EQ(values[i] > values[i - 1], r.plan.to > r.plan.from) << r.name << " step " << i;
    }
}

TEST(PreviewFades, FullScreenFadeSetsOpacityOrDarknessAndClosesOnce) {
    CFullScreenFade window(false);
    EXPECT_EQ(window.Current().alpha, 0);  // clear until the first step
    EXPECT_EQ(window.OnValue(127.9).alpha, 127);
    EXPECT_EQ(window.OnValue(255).alpha, 255);
    EXPECT_FALSE(window.OnValue(0).ends) << "a value of 0 before closing ends nothing";

    CFullScreenFade shift(true);
    EXPECT_EQ(shift.Current().darkness, 255);  // black until the first step
    EXPECT_EQ(shift.Current().alpha, 255);     // the window itself is opaque from the start
    EXPECT_EQ(shift.OnValue(1).darkness, 254);
    EXPECT_EQ(shift.OnValue(255).darkness, 0);

    EXPECT_FALSE(shift.RequestClose(true)) << "an auto-repeat starts nothing";
    EXPECT_TRUE(shift.RequestClose(false));
    EXPECT_FALSE(shift.RequestClose(false)) << "a second key does not restart the fade-out";
    EXPECT_FALSE(shift.OnValue(100).ends);
    const CFullScreenFade::Step last = shift.OnValue(0);
    EXPECT_TRUE(last.ends);
    EXPECT_EQ(last.darkness, 255);
}

TEST(PreviewFades, ToolInfoTextFadesOnlyForANewIconOrTitle) {
    int icon = 0, other = 0;
    CToolInfoText text;
    EXPECT_TRUE(text.Set(&icon, L"Crop", L"Drag a frame"));
    EXPECT_EQ(text.Tooltip(), L"Drag a frame");
    EXPECT_FALSE(text.Set(&icon, L"Crop", L"Another detail")) << "same icon and title";
    EXPECT_EQ(text.Detail(), L"Drag a frame");
    EXPECT_TRUE(text.Set(&other, L"Crop", L"x"));
    EXPECT_TRUE(text.Set(&other, L"Red eye", L"Click an eye"));
    text.SetTitleFits(false);
    EXPECT_EQ(text.Tooltip(), L"Red eye\nClick an eye");
    text.SetTitleFits(true);
    EXPECT_EQ(text.Tooltip(), L"Click an eye");
    EXPECT_TRUE(text.Set(&other, L"Fits", L""));
    text.SetTitleFits(true);
    EXPECT_TRUE(text.Tooltip().empty());
}

}  // namespace
}  // namespace PreviewFadesTest_cpp
