// The thumbnail list's cells: the size setter's answers, the cell and item sizes for every choice
// of text lines with and without a label band, the picture's place, the state icons' places and
// the row rule of a low window.
#include <gtest/gtest.h>

#include "CompareStrip/ThumbListLayout.h"

namespace ThumbListLayoutTest_cpp {
namespace {

TEST(ThumbListLayout, SetThumbnailSizeAnswersWhetherAnythingChanged) {
    const struct {
        int width, height, border;
        bool force;
        int answer;
    } steps[] = {{100, 100, 10, false, 0}, {100, 100, 10, true, 0}, {100, 80, 10, false, 1},
                 {100, 80, 10, false, 0},  {100, 80, 6, false, 1},  {120, 80, 6, true, 1}};
    ThumbListLayout layout;
    for (const auto& s : steps) {
        EXPECT_EQ(layout.SetThumbnailSize(s.width, s.height, s.border, s.force), s.answer)
            << s.width << "x" << s.height << " border " << s.border << (s.force ? " forced" : "");
        EXPECT_EQ(layout.thumbWidth, s.width);
        EXPECT_EQ(layout.thumbHeight, s.height);
        EXPECT_EQ(layout.border, s.border);
    }
}

// Every choice of the four lines, the name on and off, a band of 0 and 40: a 100 x 80 thumbnail,
// border 10, lines of 16.
TEST(ThumbListLayout, CellAndItemSizesForEveryChoiceOfLines) {
    for (int lines = 0; lines < 16; ++lines)
        for (int name = 0; name < 2; ++name)
            for (int band : {0, 40}) {
                ThumbListLayout layout;
                layout.SetThumbnailSize(100, 80, 10, false);
                layout.settings.showSize = lines & 1, layout.settings.showDimensions = (lines >> 1) & 1;
                layout.settings.showType = (lines >> 2) & 1, layout.settings.showDate = (lines >> 3) & 1;
                layout.settings.showName = name;
                layout.labelBand = band;
                const int shown = __builtin_popcount(unsigned(lines));
                const SIZE cell = layout.CellSize(), item = layout.ItemSize();
                const std::string what = "lines " + std::to_string(lines) + " name " + std::to_string(name) +
                                         " band " + std::to_string(band);
                EXPECT_EQ(cell.cx, 120) << what;
                EXPECT_EQ(cell.cy, 100 + 16 * shown) << what;
                EXPECT_EQ(item.cx, 124) << what;
                // The name's line and its 4 pixels; a band takes the line's place, the 4 stay.
                EXPECT_EQ(item.cy, 108 + 16 * shown + (name ? 4 : 0) + (band ? band : (name ? 16 : 0))) << what;
            }
}

TEST(ThumbListLayout, FramePictureAndLines) {
    ThumbListLayout layout;
    layout.SetThumbnailSize(100, 80, 10, false);
    layout.settings.showSize = 1, layout.settings.showDate = 1;
    const RECT frame = layout.FrameRect(RECT{0, 0, 200, 150});
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.right, 160);
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(frame.bottom, 148);
    const RECT image = layout.ImageRect(frame);
    EXPECT_EQ(image.bottom, 148 - 2 * 12);
    EXPECT_EQ(layout.FirstLineTop(image), image.bottom - 9);

    const struct {
        int width, height;
        RECT drawn;
    } pictures[] = {
        {400, 300, {50, 22, 150, 97}},   // shrunk to the width
        {300, 400, {70, 20, 130, 100}},  // shrunk to the height
        {16, 16, {92, 52, 108, 68}},     // a small one at its own size, centred
        {0, 10, {0, 0, 0, 0}},
    };
    for (const auto& p : pictures) {
        const RECT got = ThumbPictureRect(RECT{0, 0, 200, 120}, p.width, p.height, 100, 80);
        EXPECT_EQ(got.left, p.drawn.left) << p.width << "x" << p.height;
        EXPECT_EQ(got.top, p.drawn.top) << p.width << "x" << p.height;
        EXPECT_EQ(got.right, p.drawn.right) << p.width << "x" << p.height;
        EXPECT_EQ(got.bottom, p.drawn.bottom) << p.width << "x" << p.height;
    }
}

TEST(ThumbListLayout, StateIconsTheirPlaces) {
    ThumbListLayout layout;
    const RECT frame{0, 0, 120, 120};
    // The mark box at the bottom right, the tag at the top left, the rating at the top right;
    // a modified mark at the frame's corner.
    const struct {
        uint8_t mark;
        int tagged, rating;
        bool marksHidden;
        std::vector<std::tuple<int, LONG, LONG>> icons;
    } cases[] = {
        {0, 0, 0, false, {{23038, 98, 98}}},
        {1, 1, 3, false, {{23035, 98, 98}, {23090, 15, 15}, {23093, 98, 15}}},
        {2, 0, 5, false, {{23048, 5, 5}, {23095, 98, 15}}},
        {1, 0, 6, true, {}},
    };
    for (const auto& c : cases) {
        ThumbItemInfo info;
        info.markState = c.mark, info.tagged = c.tagged, info.rating = c.rating;
        ThumbStateIcon icons[3];
        const int count = layout.StateIcons(frame, info, c.marksHidden, icons);
        ASSERT_EQ(size_t(count), c.icons.size()) << int(c.mark);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(icons[i].icon, std::get<0>(c.icons[size_t(i)]));
            EXPECT_EQ(icons[i].at.x, std::get<1>(c.icons[size_t(i)])) << icons[i].icon;
            EXPECT_EQ(icons[i].at.y, std::get<2>(c.icons[size_t(i)])) << icons[i].icon;
        }
    }
}

TEST(ThumbListLayout, ALowWindowShowsOneRow) {
    ThumbListLayout layout;  // items 124 x 148
    ASSERT_EQ(layout.ItemSize().cy, 148);
    EXPECT_TRUE(layout.SingleRow(150));
    EXPECT_TRUE(layout.SingleRow(221));
    EXPECT_FALSE(layout.SingleRow(222));
    EXPECT_FALSE(layout.SingleRow(400));
}

TEST(ThumbListLayout, SizeLineRoundsUp) {
    EXPECT_EQ(ThumbSizeLine(0, L"KB"), L"0 KB");
    EXPECT_EQ(ThumbSizeLine(1, L"KB"), L"1 KB");
    EXPECT_EQ(ThumbSizeLine(1024, L"KB"), L"1 KB");
    EXPECT_EQ(ThumbSizeLine(1025, L"KB"), L"2 KB");
}

}  // namespace
}  // namespace ThumbListLayoutTest_cpp
