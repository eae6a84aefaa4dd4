// The image bar's layout: columns, rows and the parts of each slot for one to four slots.
#include "Compare/ImageBarLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CaptionMetrics Captions(const std::vector<int>& counts) { return {counts, 6, 11, 15}; }

TEST(ImageBarLayout, ColumnsAndRowsForOneToFourSlots) {
    const std::vector<int> none;
    struct Case {
        int shown;
        std::vector<SlotBox> views;
    };
    // Neither captions, tool bars nor histograms: the views take the whole columns.
    for (const Case& c : {Case{1, {{0, 0, 801, 601}}},
                          Case{2, {{0, 0, 399, 601}, {400, 0, 400, 601}}},
                          Case{3, {{0, 0, 266, 601}, {267, 0, 266, 601}, {534, 0, 267, 601}}},
                          Case{4, {{0, 0, 399, 299}, {400, 0, 400, 299}, {0, 300, 399, 300}, {400, 300, 400, 300}}}}) {
        const ImageBarLayout layout = LayoutImageBar(c.shown, 801, 601, false, false, false, Captions(none));
        EXPECT_EQ(layout.shown, c.shown);
        for (size_t slot = 0; slot < c.views.size(); ++slot)
            EXPECT_EQ(layout.slots[slot].view, c.views[slot]) << c.shown << " slots, slot " << slot;
    }
}

TEST(ImageBarLayout, ToolBarsHistogramsAndCaptionsShareTheColumn) {
    const std::vector<int> counts{30, 20};
    const ImageBarLayout layout = LayoutImageBar(2, 801, 601, true, true, true, Captions(counts));
    // 30 characters of 11 pixels in 801: one line of 15.
    ASSERT_EQ(layout.captionHeight, 15);
    const SlotBoxes& second = layout.slots[1];
    const int rest = 601 - 15 - 24;
    EXPECT_EQ(second.view, (SlotBox{400, 0, 400, int(0.8 * rest)}));
    EXPECT_EQ(second.histogram, (SlotBox{400, int(0.8 * rest), 400, int(0.2 * rest)}));
    EXPECT_EQ(second.caption, (SlotBox{405, 601 - 15 - 24, 390, 15}));
    EXPECT_EQ(second.toolBar, (SlotBox{400, 601 - 24, 400, 24}));

    const ImageBarLayout bare = LayoutImageBar(2, 801, 601, false, false, false, Captions(counts));
    EXPECT_EQ(bare.captionHeight, 0);
    EXPECT_EQ(bare.slots[1].histogram.height, 0);
    EXPECT_EQ(bare.slots[1].toolBar.height, 0);
    EXPECT_EQ(bare.slots[1].view.height, 601);
}

TEST(ImageBarLayout, CaptionLines) {
    struct Case {
        int shown;
        std::vector<int> counts;
        int lines;
    };
    // One slot measures with the average width (6), more with the maximum (11); three add a line.
    for (const Case& c : {Case{1, {100}, 1}, Case{1, {134}, 2}, Case{2, {100, 10}, 2}, Case{2, {72, 72}, 1},
                          Case{3, {72, 72, 72}, 2}, Case{3, {}, 1}, Case{4, {10, 10, 10, 300}, 5},
                          Case{2, {10, 10, 300}, 1}}) {
        EXPECT_EQ(CaptionAreaHeight(c.shown, 801, Captions(c.counts)), c.lines * 15)
            << c.shown << " slots, first count " << (c.counts.empty() ? 0 : c.counts[0]);
    }
    // The same texts: three slots take one line more than two.
    const std::vector<int> same{40, 40, 40};
    EXPECT_EQ(LayoutImageBar(3, 801, 601, true, false, false, Captions(same)).captionHeight,
              LayoutImageBar(2, 801, 601, true, false, false, Captions(same)).captionHeight + 15);
}

}  // namespace
