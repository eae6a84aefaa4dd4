// The viewer panes' rules without a window.
#include <gtest/gtest.h>

#include "ViewerPanes/PaneRules.h"

namespace PaneRulesTest_cpp {
namespace {
namespace {

// Pins down the panes' arithmetic through plain function calls with the expected values written
// out. Where many inputs share one rule, a table of cases runs through a loop; elsewhere single
// calls probe the ends of a range and a value or two between. The tests share no state, and a
// failed EXPECT lets the rest of its test go on.
TEST(HistogramRules, ChannelModes) {
    struct Case {
        HistogramChannels channels;
        // Modes 0 to 2 need exactly one colour on and grey off; adding grey to red already gives
        // 3.
        int mode;
    } cases[] = {
        {{false, false, true, false}, 1},  // blue alone
        {{false, true, false, false}, 2},  // green alone
        {{true, false, false, false}, 0},  // red alone
        {{true, true, false, false}, 3},   {{false, true, true, false}, 3},
        {{false, false, false, false}, 3}, {{false, false, false, true}, 3},
        {{true, false, false, true}, 3},   {{false, false, true, true}, 3},
        {{}, 3},  // no options known: all four channels
    };
    for (const Case& c : cases) EXPECT_EQ(HistogramChannelMode(c.channels), c.mode);
    // The all-off row and the default row both expect mode 3, so the loop cannot tell them apart;
    // this shows that a default value has channels on.
    EXPECT_TRUE(HistogramChannels{}.red && HistogramChannels{}.grey);
}

TEST(HistogramRules, StripIndent) {
    // The indent is the width beyond 160, held between 0 and 16: 170 gives 10, while 400 stays at
    // 16.
    for (auto [width, indent] : {std::pair{0, 0}, {159, 0}, {160, 0}, {170, 10}, {176, 16}, {400, 16}})
        EXPECT_EQ(HistogramStripIndent(width), indent) << width;
}

TEST(NavigatorRules, SliderFollowsZoom) {
    EXPECT_EQ(SurveySliderPos(100), 10);
    EXPECT_EQ(SurveySliderText(SurveySliderPos(100)), L"100%");
    // 5 / 10 truncates to 0, which is raised to the lowest position, 1.
    EXPECT_EQ(SurveySliderPos(5), 1);
    EXPECT_EQ(SurveySliderPos(0), 1);
    EXPECT_EQ(SurveySliderPos(2000), 200);
    // 5000 would give 500, so it is held at the top position, 200.
    EXPECT_EQ(SurveySliderPos(5000), 200);
    EXPECT_EQ(SurveySliderPos(155), 15);  // truncated toward zero
    EXPECT_EQ(SurveySliderText(200), L"2000%");
    // The left end asks for 10 %.
    EXPECT_DOUBLE_EQ(SurveyZoomFactor(kSurveySliderMin), 0.1);
    EXPECT_DOUBLE_EQ(SurveyZoomFactor(10), 1.0);
}

TEST(MagnifierRules, PowerSlider) {
    // Positions are ten times the power, and 4 lies below the lowest one, 10.
    EXPECT_EQ(MagnifierSliderPos(4), 10);
    EXPECT_EQ(MagnifierPowerText(MagnifierSliderPos(4)), L"1.0");
    EXPECT_EQ(MagnifierSliderPos(999), 200);
    EXPECT_EQ(MagnifierPowerText(25), L"2.5");
    EXPECT_EQ(MagnifierZoomIn(200), 200);
    EXPECT_EQ(MagnifierZoomOut(10), 10);
    EXPECT_EQ(MagnifierZoomIn(10), 11);
    EXPECT_EQ(MagnifierZoomOut(200), 199);
    EXPECT_EQ(GlassSmoothingValue(true), 2);
    // The value is inverted: true gives 0.
    EXPECT_EQ(GlassRelativeValue(true), 0);
    EXPECT_EQ(GlassRelativeValue(false), 1);
}

TEST(FitRules, FitAndCentre) {
    const PaneRect box{10, 20, 110, 70};  // 100 x 50
    struct Case {
        PaneSize image, fitted;
        PaneRect placed;
    } cases[] = {
        {{40, 20}, {40, 20}, {40, 35, 80, 55}},       // smaller: kept, centred
        {{100, 50}, {100, 50}, {10, 20, 110, 70}},    // exact
        {{400, 100}, {100, 25}, {10, 33, 110, 58}},   // wider: width-bound
        {{100, 200}, {25, 50}, {48, 20, 73, 70}},     // taller: height-bound
        {{300, 149}, {100, 50}, {10, 20, 110, 70}},   // 49.67 rounds to 50
        {{3000, 1}, {100, 1}, {10, 45, 110, 46}},     // never below one pixel
    };
    for (const Case& c : cases) {
        const PaneSize fitted = FitImage(c.image, {box.Width(), box.Height()});
        EXPECT_EQ(fitted, c.fitted) << c.image.width << "x" << c.image.height;
        // An odd spare pixel goes to the left or top: a height of 25 in 50 leaves 13 rows above
        // and 12 below.
        EXPECT_EQ(CentreRect(fitted, box), c.placed);
    }
    // A zero side gives the empty size, not the one-pixel minimum.
    EXPECT_EQ(FitImage({0, 10}, {100, 50}), PaneSize{});
}

TEST(ImageWindowRules, BackgroundColour) {
    const COLORREF chosen = RGB(10, 20, 30), scheme = RGB(90, 90, 90);
    EXPECT_EQ(ViewerBackColor(0, chosen, true, scheme), RGB(0, 0, 0));
    // Mode 1 takes the chosen colour whatever the flag; mode 0 depends on it.
    EXPECT_EQ(ViewerBackColor(1, chosen, true, scheme), chosen);
    EXPECT_EQ(ViewerBackColor(1, chosen, false, scheme), chosen);
    EXPECT_EQ(ViewerBackColor(0, chosen, false, scheme), scheme);
    EXPECT_EQ(ViewerBackColor(2, chosen, false, scheme), scheme);
}

TEST(PageCombo, TypedNumbers) {
    // Typed numbers count from 1, results from 0.
    EXPECT_EQ(PageFromComboText(L"3", 5), 2);
    EXPECT_EQ(PageFromComboText(L" 5 ", 5), 4);
    // The last text exceeds a 32-bit int and must not wrap into a valid page.
    for (const wchar_t* text : {L"9", L"0", L"", L"x", L"2a", L"-1", L"99999999999999"})
        EXPECT_FALSE(PageFromComboText(text, 5)) << text;
}

}  // namespace
}  // namespace
}  // namespace PaneRulesTest_cpp
