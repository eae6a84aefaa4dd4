// The hover tip's numbers: the size of each kind of tip from its measured text, the boxes of the
// group tips, the shortening of a group title, the place on the monitor and the rounded outline.
#include <gtest/gtest.h>

#include "FileList/InfoTipLayout.h"

namespace InfoTipLayoutTest_cpp {
namespace {

using namespace info_tip;

namespace {

TEST(InfoTipLayout, TextAndPictureTips) {
    const SIZE text{120, 30};
    struct Case {
        const char* name;
        TextTipInput in;
        bool shown;
        SIZE size;
        LONG textLeft;
    } cases[] = {
        {"text tip: the text and 16 each way", {kTextTip, text, true}, true, {136, 46}, 6},
        {"picture tip without a picture or icon: 40 wider, text at 6", {kPictureTip, text, true}, true, {176, 56}, 6},
        {"picture tip with nothing at all is not shown", {kPictureTip, {0, 0}, false}, false, {0, 0}, 0},
        {"only an item icon", {kPictureTip, {0, 0}, false, {0, 0}, true}, true, {56, 56}, 10 + 32},
        {"an icon beside the text", {kPictureTip, text, true, {0, 0}, true}, true, {176, 56}, 2 + 32},
        {"a picture beside the text", {kPictureTip, text, true, {160, 120}}, true, {296, 136}, 6 + 160 + 2},
        {"a picture taller than the text, no text", {kPictureTip, {0, 0}, false, {50, 40}}, true, {66, 56}, 58},
        // A large picture is laid out at the most it is drawn.
        {"a 4000 x 3000 picture", {kPictureTip, text, true, {4000, 3000}}, true, {456, 256}, 6 + 320 + 2},
        {"a text tip ignores its picture", {kTextTip, text, true, {160, 120}}, true, {136, 46}, 6},
    };
    for (const Case& c : cases) {
        const TextTipLayout out = LayoutTextTip(c.in);
        EXPECT_EQ(out.shown, c.shown) << c.name;
        if (!c.shown) continue;
        EXPECT_EQ(out.size, c.size) << c.name;
        EXPECT_EQ(out.text.x, c.textLeft) << c.name;
        EXPECT_EQ(out.text.y, (c.size.cy - c.in.text.cy) / 2) << c.name;
    }
    // The icon alone sits in the middle of the body, the picture centred on its height.
    const TextTipLayout icon = LayoutTextTip({kPictureTip, {0, 0}, false, {0, 0}, true});
    EXPECT_TRUE(icon.iconShown);
    EXPECT_EQ(icon.icon, (POINT{10, 10}));
    const TextTipLayout picture = LayoutTextTip({kPictureTip, {50, 20}, true, {160, 120}});
    EXPECT_EQ(picture.pictureBox, (RECT{6, 6, 166, 126}));
    EXPECT_FALSE(picture.iconShown);
    // A picture stands over the icon.
    EXPECT_FALSE(LayoutTextTip({kPictureTip, text, true, {160, 120}, true}).iconShown);
}

TEST(InfoTipLayout, PicturesAreFittedNeverEnlarged) {
    EXPECT_EQ(FitPicture({4000, 3000}, 320, 320), (SIZE{320, 240}));
    EXPECT_EQ(FitPicture({90, 120}, 100, 100), (SIZE{75, 100}));
    EXPECT_EQ(FitPicture({50, 40}, 320, 320), (SIZE{50, 40}));
    EXPECT_EQ(FitPicture({50, 40}, 100, 100, true), (SIZE{100, 80}));
    EXPECT_EQ(FitPicture({0, 0}, 100, 100), (SIZE{0, 0}));
}

TEST(InfoTipLayout, GroupAndItemTipBoxes) {
    struct Case {
        int items;
        SIZE size;
        int boxes;
        int gap;
    } cases[] = {
        {0, {218, 140}, 0, 0},      // only the title and the second text
        {1, {218, 140}, 1, 57},     // one centred box
        {2, {218, 140}, 2, 4},
        {3, {324, 140}, 3, 5},
        {4, {430, 140}, 4, 5},
        {1000, {430, 140}, 4, 5},   // a large group is as wide as four boxes
    };
    for (const Case& c : cases) {
        const SIZE size = GroupTipSize(c.items);
        EXPECT_EQ(size, c.size) << c.items;
        EXPECT_EQ(GroupBoxCount(c.items), c.boxes) << c.items;
        EXPECT_EQ(BoxGap(size.cx, c.boxes), c.gap) << c.items;
        for (int i = 0; i < c.boxes; ++i) EXPECT_EQ(BoxLeft(size.cx, c.boxes, i), c.gap + i * (c.gap + kBox)) << c.items;
    }
    // The single box is centred in the body (the shadow's strip aside).
    EXPECT_EQ(BoxLeft(218, 1, 0) + kBox + BoxGap(218, 1), 218 - kShadow);
    EXPECT_EQ(ItemTipSize(), (SIZE{218, 140}));
    EXPECT_EQ(BoxLeft(ItemTipSize().cx, 1, 0), 57);
}

TEST(InfoTipLayout, AGroupTitleThatDoesNotFitIsShortenedByItsKind) {
    struct Case {
        const char* name;
        std::wstring title;
        int titleWidth, secondWidth;
        int layoutWidth;
        TitleTrim trim;
    } cases[] = {
        {"fits", L"Trip ", 80, 40, 86, TitleTrim::kNone},
        {"a long path, in its middle", L"/home/someone/Pictures/trip ", 300, 40, 214 - 40 - 12, TitleTrim::kPath},
        {"a long name, at a word", L"Holiday in the mountains ", 300, 40, 214 - 40 - 12, TitleTrim::kWord},
        {"no second text", L"Holiday in the mountains ", 300, 0, 214 - 12, TitleTrim::kWord},
        {"a backslash is no separator here", L"C:\\Photos\\trip ", 300, 40, 162, TitleTrim::kWord},
    };
    for (const Case& c : cases) {
        const GroupTitleLayout out = LayoutGroupTitle(218, c.title, c.titleWidth, c.secondWidth, L'/');
        EXPECT_EQ(out.titleWidth, c.layoutWidth) << c.name;
        EXPECT_EQ(out.secondLeft, c.layoutWidth + 6) << c.name;
        EXPECT_EQ(out.trim, c.trim) << c.name;
    }
    // Where "\" separates, it is the path's.
    EXPECT_EQ(LayoutGroupTitle(218, L"C:\\Photos\\trip ", 300, 40, L'\\').trim, TitleTrim::kPath);
}

TEST(InfoTipLayout, PlacementOnTheMonitor) {
    const RECT monitor{0, 0, 1024, 768};
    struct Case {
        const char* name;
        SIZE size;
        POINT anchor;
        POINT expected;
    } cases[] = {
        {"below the anchor", {200, 100}, {100, 100}, {100, 116}},
        {"past the bottom goes above the pointer", {200, 100}, {100, 700}, {100, 600}},
        {"then crossing the top is pushed against the bottom", {200, 760}, {100, 700}, {100, 8}},
        {"taller than the monitor starts at its top", {200, 900}, {100, 700}, {100, 0}},
        {"past the right edge", {200, 100}, {1000, 100}, {824, 116}},
        {"wider than the monitor starts at its left", {1100, 100}, {500, 100}, {0, 116}},
        {"the bottom right corner", {200, 100}, {1020, 760}, {824, 660}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaceTip(c.size, c.anchor, monitor), c.expected) << c.name;
    // A second monitor's own full rectangle.
    EXPECT_EQ(PlaceTip({200, 100}, {1100, 550}, RECT{1024, 0, 1824, 600}), (POINT{1100, 450}));
    EXPECT_EQ(PlaceTip({200, 100}, {1700, 100}, RECT{1024, 0, 1824, 600}), (POINT{1624, 116}));
}

TEST(InfoTipLayout, TheRoundedOutlineAtFivePercent) {
    // The body of a 218 x 140 tip.
    const RoundedOutline outline = RoundedRectangle({0, 0, 214, 136});
    ASSERT_EQ(outline.arcs.size(), 4u);
    EXPECT_EQ(outline.arcs[0].box, (RECT{204, 0, 214, 6}));
    EXPECT_EQ(outline.arcs[0].startAngle, 270);
    EXPECT_EQ(outline.arcs[1].box, (RECT{204, 130, 214, 136}));
    EXPECT_EQ(outline.arcs[1].startAngle, 0);
    EXPECT_EQ(outline.arcs[2].box, (RECT{0, 130, 10, 136}));
    EXPECT_EQ(outline.arcs[2].startAngle, 90);
    EXPECT_EQ(outline.arcs[3].box, (RECT{0, 0, 10, 6}));
    EXPECT_EQ(outline.arcs[3].startAngle, 180);
    EXPECT_EQ(outline.closeFrom, (POINT{10, 0}));
    EXPECT_EQ(outline.closeTo, (POINT{209, 0}));
    // The corners are sorted first.
    EXPECT_EQ(RoundedRectangle({214, 136, 0, 0}).arcs[0].box, outline.arcs[0].box);
}

}  // namespace
}  // namespace
}  // namespace InfoTipLayoutTest_cpp
