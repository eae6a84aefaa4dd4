// The vignette tab's outside operations: what each shows and the clouds' strength both ways.
#include <gtest/gtest.h>

#include "BatchWizard/BatchVignetteTabRules.h"

namespace BatchVignetteTabRulesTest_cpp {
namespace {
namespace {

// Every valid position answers with a control, a maximum and a start value, and an unknown
// position answers with an empty optional.
TEST(BatchVignetteTabRules, EachOperationShowsItsControl) {
    struct Case {
        int position;
        VignetteOutside::Shows shows;
        int maximum, start;
    };
    // Only the slider positions carry a range. Position 3, for example, runs up to 150 and starts
    // at 50, while a picker or no control leaves both numbers 0.
    const Case cases[] = {{0, VignetteOutside::kPicker, 0, 0},    {1, VignetteOutside::kNothing, 0, 0},
                          {2, VignetteOutside::kSlider, 50, 10},  {3, VignetteOutside::kSlider, 150, 50},
                          {4, VignetteOutside::kNothing, 0, 0},   {8, VignetteOutside::kNothing, 0, 0},
                          {11, VignetteOutside::kSlider, 200, 180}, {13, VignetteOutside::kSlider, 200, 21}};
    for (const Case& c : cases) {
        const auto outside = VignetteOutsideOf(c.position);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(outside) << c.position;
        EXPECT_EQ(outside->shows, c.shows) << c.position;
        EXPECT_EQ(outside->maximum, c.maximum) << c.position;
        EXPECT_EQ(outside->start, c.start) << c.position;
    }
    // 14 is the first position past the table, so the accepted ones end at 13.
    for (const int position : {-1, 14, 99}) EXPECT_FALSE(VignetteOutsideOf(position)) << position;
}

TEST(BatchVignetteTabRules, CloudsHold150LessTheSlider) {
    // Setting and slider run in opposite directions: 150 − 30 = 120, and 150 − 120 = 30 on the way
    // back.
    EXPECT_EQ(VignetteSettingOfSlider(kVignetteClouds, 30), 120);
    EXPECT_EQ(VignetteSliderOfSetting(kVignetteClouds, 120), 30);
    // Other positions store the slider's value as it is.
    EXPECT_EQ(VignetteSettingOfSlider(2, 30), 30);
    EXPECT_EQ(VignetteSliderOfSetting(12, 180), 180);
}

}  // namespace
}  // namespace
}  // namespace BatchVignetteTabRulesTest_cpp
