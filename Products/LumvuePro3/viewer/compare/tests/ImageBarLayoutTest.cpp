// The image bar's layout: columns, rows and the parts of each slot for one to four slots.
#include "Compare/ImageBarLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace ImageBarLayoutTest_cpp {
namespace {
namespace {

// Checks the pure arithmetic that turns a slot count and a bar size into boxes, so no window is
// needed. One test pins the views alone, the next stacks view, histogram, caption and tool bar in
// a column, and the last picks the caption height that such a layout is given.
TEST(ImageBarLayout, ColumnsAndRowsForOneToFourSlots) {
    struct Case {
        int shown;
        // At 801 wide, two slots get columns of 801 / 2 = 400: the first view gives up one pixel
        // as the gap (399), the last keeps 400.
        std::vector<SlotBox> views;
    };
    // Neither captions, tool bars nor histograms: the views take the whole columns.
    for (const Case& c : {Case{1, {{0, 0, 801, 601}}},
                          Case{2, {{0, 0, 399, 601}, {400, 0, 400, 601}}},
                          Case{3, {{0, 0, 266, 601}, {267, 0, 266, 601}, {534, 0, 267, 601}}},
                          Case{4, {{0, 0, 399, 299}, {400, 0, 400, 299}, {0, 300, 399, 300}, {400, 300, 400, 300}}}}) {
        const ImageBarLayout layout = LayoutImageBar(c.shown, 801, 601, false, false, false, 0);
        EXPECT_EQ(layout.shown, c.shown);
        for (size_t slot = 0; slot < c.views.size(); ++slot)
            EXPECT_EQ(layout.slots[slot].view, c.views[slot]) << c.shown << " slots, slot " << slot;
    }
}

TEST(ImageBarLayout, ToolBarsHistogramsAndCaptionsShareTheColumn) {
    const ImageBarLayout layout = LayoutImageBar(2, 801, 601, true, true, true, 15);
    ASSERT_EQ(layout.captionHeight, 15);
    const SlotBoxes& second = layout.slots[1];
    const int rest = 601 - 15 - 24;
    EXPECT_EQ(second.view, (SlotBox{400, 0, 400, int(0.8 * rest)}));
    // With rest = 562 the view gets 449 and the histogram 112; both round down, so one pixel stays
    // free above the caption at 562.
    EXPECT_EQ(second.histogram, (SlotBox{400, int(0.8 * rest), 400, int(0.2 * rest)}));
    EXPECT_EQ(second.caption, (SlotBox{405, 601 - 15 - 24, 390, 15}));
    EXPECT_EQ(second.toolBar, (SlotBox{400, 601 - 24, 400, 24}));

    // A caption height of 15 is passed, yet captions switched off must reserve nothing.
    const ImageBarLayout bare = LayoutImageBar(2, 801, 601, false, false, false, 15);
    EXPECT_EQ(bare.captionHeight, 0);
    EXPECT_EQ(bare.slots[1].histogram.height, 0);
    EXPECT_EQ(bare.slots[1].toolBar.height, 0);
    EXPECT_EQ(bare.slots[1].view.height, 601);
}

TEST(ImageBarLayout, TheCaptionAreaHoldsTheTallestShownText) {
    struct Case {
        int shown;
        // May be longer or shorter than the shown count: no heights for three slots gives 0.
        std::vector<int> heights;
        int area;
    };
    // A hidden slot's text does not count.
    for (const Case& c : {Case{1, {45}, 45}, Case{2, {15, 45}, 45}, Case{2, {30, 15, 90}, 30},
                          Case{4, {15, 15, 15, 60}, 60}, Case{3, {}, 0}})
        EXPECT_EQ(CaptionAreaHeight(c.shown, c.heights), c.area) << c.shown << " slots";
}

}  // namespace
}  // namespace
}  // namespace ImageBarLayoutTest_cpp
