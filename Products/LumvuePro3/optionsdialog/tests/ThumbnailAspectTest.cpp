// The appearance page's ratio label, worked by hand from its fraction search.
#include <gtest/gtest.h>

#include "OptionsDialog/ThumbnailAspect.h"

namespace ThumbnailAspectTest_cpp {
namespace {

TEST(ThumbnailAspectTest, RatioLabelWidthFirst) {
    // The aspect is height over width, so 0.75 reads "4:3" with the width first.
    const struct {
        float aspect;
        const wchar_t* label;
    } cases[] = {
        {0.75f, L"4:3"}, {1.25f, L"3:4"}, {1.0f, L"1:1"}, {0.5f, L"2:1"},
        {1.5f, L"1:2"},  {0.66f, L"53:35"}, {0.7f, L"10:7"}, {0.755f, L"4:3"},
    };
    for (const auto& c : cases) EXPECT_EQ(AspectRatioLabel(c.aspect), c.label) << c.aspect;
}

TEST(ThumbnailAspectTest, FractionSearch) {
    int p = 0, q = 0;
    ApproximateAspectFraction(0.66f, &p, &q);
    // The search accepts a close fraction: 35/53 is about 0.6604. The label for 0.66 swaps the two
    // into "53:35".
    EXPECT_EQ(p, 35);
    EXPECT_EQ(q, 53);
    // The whole part is added back: 2.75 is 11/4.
    ApproximateAspectFraction(2.75f, &p, &q);
    EXPECT_EQ(p, 11);
    EXPECT_EQ(q, 4);
    // A difference of 0.0005 still counts as near, 0.002 doesn't.
    EXPECT_TRUE(IsNearAspect(0.7505f, 0.75f));
    EXPECT_FALSE(IsNearAspect(0.752f, 0.75f));
}

TEST(ThumbnailAspectTest, SliderPositionAndPreviewCell) {
    // The position is in hundredths and cut, not rounded: 0.755 gives 75.
    EXPECT_EQ(AspectSliderPosition(0.755f), 75);  // stored 755
    EXPECT_EQ(AspectSliderPosition(0.75f), 75);
    EXPECT_EQ(AspectSliderPosition(1.25f), 125);
    // Choice 1 is near 1.25, 2 near 0.75 and 0 is square, with small differences accepted.
    EXPECT_EQ(AspectRatioChoice(1.2505f), 1);
    EXPECT_EQ(AspectRatioChoice(0.7495f), 2);
    EXPECT_EQ(AspectRatioChoice(1.0f), 0);
    // A 100-pixel area at 10,20: landscape is 100 x 75, portrait 75 x 100, centred plus one.
    const struct {
        float aspect;
        PreviewCell cell;
    } cases[] = {
        {0.75f, {11, 34, 100, 75}},
        {1.25f, {24, 21, 75, 100}},
        {1.0f, {11, 21, 100, 100}},
    };
    // For 0.75 the area's middle is y 70; less 37 (half of 75, cut) plus one gives 34.
    for (const auto& c : cases) {
        const PreviewCell cell = PreviewCellIn(10, 20, 110, 120, c.aspect);
        EXPECT_EQ(cell.x, c.cell.x) << c.aspect;
        EXPECT_EQ(cell.y, c.cell.y) << c.aspect;
        EXPECT_EQ(cell.width, c.cell.width) << c.aspect;
        EXPECT_EQ(cell.height, c.cell.height) << c.aspect;
    }
}

}  // namespace
}  // namespace ThumbnailAspectTest_cpp
