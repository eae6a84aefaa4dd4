/*
 * Checks the tab strip's geometry as plain numbers, without a window: a layout is computed from
 * text widths, strip size and first tab, then hit-tested by point.
 */
#include <gtest/gtest.h>

#include "Edit/TabStripLayout.h"

namespace TabStripLayoutTest_cpp {
namespace {

TEST(TabStripLayout, TabsSideBySideWhenTheyFit) {
    // Each tab is its text width plus 24, so 40, 60 and 20 give 64, 84 and 44, 192 in all. The
    // requested first tab, 2, falls back to 0 because everything fits.
    const TabStripLayout l = LayoutTabStrip({40, 60, 20}, 400, 24, 2);
    ASSERT_EQ(l.tabs.size(), 3u);
    EXPECT_FALSE(l.overflow);
    EXPECT_EQ(l.first, 0);  // nothing to scroll
    EXPECT_FALSE(l.canScrollLeft || l.canScrollRight);
    EXPECT_EQ(l.tabs[0].left, 0);
    EXPECT_EQ(l.tabs[0].right, 64);
    EXPECT_EQ(l.tabs[1].left, 64);
    EXPECT_EQ(l.tabs[2].right, 64 + 84 + 44);
    EXPECT_EQ(l.tabs[2].bottom, 24);
    EXPECT_EQ(l.tabsWidth, 192);
    EXPECT_EQ(HitTestTabStrip(l, 400, 70, 5), 1);
    EXPECT_EQ(HitTestTabStrip(l, 400, 300, 5), -1);
}

TEST(TabStripLayout, OverflowScrollsBetweenTheEnds) {
    // Five tabs of 100 in 250 pixels: 216 left for tabs beside the arrows, two tabs at a time.
    const std::vector<int> texts(5, 76);
    struct Case {
        int first, shownFirst, left0;
        bool left, right;
    } cases[] = {{0, 0, 0, false, true}, {1, 1, -100, true, true}, {3, 3, -300, true, false},
                 {9, 3, -300, true, false}, {-2, 0, 0, false, true}};
    // A first tab out of range is clamped. From tab 3 the last two tabs take 200 of the 216
    // pixels, so 3 is the farthest start and 9 becomes 3; tab 0 then lies at -300.
    for (const Case& c : cases) {
        const TabStripLayout l = LayoutTabStrip(texts, 250, 24, c.first);
        EXPECT_TRUE(l.overflow);
        EXPECT_EQ(l.first, c.shownFirst) << c.first;
        EXPECT_EQ(l.tabs[0].left, c.left0) << c.first;
        EXPECT_EQ(l.canScrollLeft, c.left) << c.first;
        EXPECT_EQ(l.canScrollRight, c.right) << c.first;
    }
    // The arrows cover the strip's right end: no tab is hit there.
    const TabStripLayout l = LayoutTabStrip(texts, 250, 24, 0);
    EXPECT_EQ(HitTestTabStrip(l, 250, 230, 5), -1);
    EXPECT_EQ(HitTestTabStrip(l, 250, 150, 5), 1);
}

TEST(TabStripLayout, TitleTabSpansItsMinimumWidth) {
    TabStripMetrics title;
    // The text alone would give 50 + 24 = 74, so the minimum decides the width.
    title.minTabWidth = 287;
    const TabStripLayout l = LayoutTabStrip({50}, 300, 22, 0, title);
    EXPECT_EQ(l.tabs[0].right - l.tabs[0].left, 287);
    EXPECT_TRUE(LayoutTabStrip({}, 300, 22, 0).tabs.empty());
}

}  // namespace
}  // namespace TabStripLayoutTest_cpp
