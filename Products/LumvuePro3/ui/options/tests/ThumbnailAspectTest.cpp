// The appearance page's ratio label, worked by hand from its fraction search.
#include <gtest/gtest.h>

#include "OptionsDialog/ThumbnailAspect.h"

TEST(ThumbnailAspectTest, RatioLabelWidthFirst) {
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
    EXPECT_EQ(p, 35);
    EXPECT_EQ(q, 53);
    // The whole part is added back: 2.75 is 11/4.
    ApproximateAspectFraction(2.75f, &p, &q);
    EXPECT_EQ(p, 11);
    EXPECT_EQ(q, 4);
    EXPECT_TRUE(IsNearAspect(0.7505f, 0.75f));
    EXPECT_FALSE(IsNearAspect(0.752f, 0.75f));
}
