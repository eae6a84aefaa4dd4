// Label ramps and text formats, link hot areas, icon-button placement, grouping glyphs and fitted
// window text.
#include "Controls/LabelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace LabelLayoutTest_cpp {
namespace {

using namespace textfmt;

TEST(LabelRamp, NarrowLabelUsesOneBandPerPixel) {
    const auto bands = LabelRamp(60, RGB(0, 200, 10), RGB(255, 0, 10));
    ASSERT_EQ(bands.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(bands[size_t(i)].left, i);
        EXPECT_EQ(bands[size_t(i)].right, i + 1);
    }
    // start + (i * ((end - start) * 256 / n)) / 256 per channel: 255*256/60 = 1088, -200*256/60 = -853.
    EXPECT_EQ(bands[0].colour, RGB(0, 200, 10));
    EXPECT_EQ(bands[30].colour, RGB(BYTE(30 * 1088 / 256), BYTE(200 + (30 * -853) / 256), 10));
    EXPECT_EQ(bands[59].colour, RGB(BYTE(59 * 1088 / 256), BYTE(200 + (59 * -853) / 256), 10));
}

TEST(LabelRamp, WideLabelHasHundredBandsAndTheLastReachesTheEdge) {
    const auto bands = LabelRamp(250, RGB(0, 0, 0), RGB(100, 100, 100));
    ASSERT_EQ(bands.size(), 100u);
    EXPECT_EQ(bands[1].left, 2);
    EXPECT_EQ(bands[98].right, 198);
    EXPECT_EQ(bands[99].left, 198);
    EXPECT_EQ(bands[99].right, 250);
    EXPECT_TRUE(LabelRamp(0, 0, 0).empty());
    EXPECT_TRUE(LabelRamp(-5, 0, 0).empty());
}

TEST(LabelFormat, FollowsStyleAndText) {
    struct Case {
        DWORD style;
        const wchar_t* text;
        bool ellipsis;
        UINT format;
    } const cases[] = {
        {SS_CENTER, L"a", false, DT_CENTER | DT_WORDBREAK},
        {SS_RIGHT, L"a", false, DT_RIGHT | DT_WORDBREAK},
        {SS_LEFTNOWORDWRAP, L"a", false, DT_LEFT},
        {0, L"a", false, DT_WORDBREAK},
        {SS_CENTER, L"a\tb", false, DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS},
        {SS_CENTERIMAGE, L"one line", false, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
        {SS_CENTERIMAGE | SS_RIGHT, L"two\r\nlines", false, DT_CENTER},
        {SS_CENTERIMAGE, L"a\tb", false, DT_CENTER | DT_VCENTER | DT_SINGLELINE},  // no tab expansion
        {0, L"/a/b/c", true, DT_WORDBREAK | DT_PATH_ELLIPSIS},
        {SS_CENTERIMAGE, L"x", true, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_PATH_ELLIPSIS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelTextFormat(c.style, c.text, c.ellipsis), c.format) << c.style << " " << c.text;
}

TEST(HyperlinkHotArea, BoldTakesAllElseTheTextSpan) {
    EXPECT_EQ(HyperlinkHotArea(true, 200, 24, 90), (RECT{0, 0, 200, 24}));
    EXPECT_EQ(HyperlinkHotArea(false, 200, 24, 90), (RECT{20, 0, 90, 24}));
    EXPECT_EQ(HyperlinkHotArea(false, 200, 24, 5), (RECT{20, 0, 20, 24}));  // never inverted
}

TEST(SXButton, Placement) {
    // Only an icon: centred on both axes.
    SXButtonInput icon;
    icon.client = {40, 30};
    icon.image = {16, 16};
    auto p = PlaceSXButton(icon);
    EXPECT_EQ(p.image, (POINT{12, 7}));

    // Icon and caption: icon at the margin, caption centred right of it, one pixel high.
    SXButtonInput both = icon;
    both.client = {120, 30};
    both.text = {40, 14};
    p = PlaceSXButton(both);
    EXPECT_EQ(p.image, (POINT{4, 7}));
    EXPECT_EQ(p.text, (POINT{4 + 16 + 8 + (120 - 40 - 8 - 16 - 4) / 2, 7}));

    // No room left: the caption starts right after the gap.
    both.client = {50, 30};
    EXPECT_EQ(PlaceSXButton(both).text.x, 28);

    // Only a caption, pressed: centred and moved by one.
    SXButtonInput caption;
    caption.client = {100, 20};
    caption.text = {30, 12};
    caption.pressed = true;
    p = PlaceSXButton(caption);
    EXPECT_EQ(p.text, (POINT{36, 4}));

    // Fixed placement: -1 centres that axis; a fixed y is not raised.
    SXButtonInput fixed = both;
    fixed.client = {120, 30};
    fixed.automatic = false;
    fixed.imagePos = {2, -1};
    fixed.textPos = {-1, 5};
    p = PlaceSXButton(fixed);
    EXPECT_EQ(p.image, (POINT{2, 7}));
    EXPECT_EQ(p.text, (POINT{40, 5}));
}

TEST(SXButton, FocusInsetFollowsShorterSide) {
    SXButtonInput small;
    small.client = {60, 10};
    EXPECT_EQ(PlaceSXButton(small).focus, (RECT{2, 2, 58, 8}));
    SXButtonInput big;
    big.client = {60, 40};
    EXPECT_EQ(PlaceSXButton(big).focus, (RECT{3, 3, 57, 37}));
    big.isDefault = true;  // inside the black frame
    EXPECT_EQ(PlaceSXButton(big).face, (RECT{1, 1, 59, 39}));
    EXPECT_EQ(PlaceSXButton(big).focus, (RECT{4, 4, 56, 36}));
    SXButtonInput none;
    none.client = {0, 0};
    EXPECT_EQ(PlaceSXButton(none).focus, (RECT{0, 0, 0, 0}));
}

TEST(SXButton, ColorTabIsATriangleOfTwentyEightPixels) {
    const auto pixels = ColorTabPixels({0, 0, 50, 20}, 1);
    EXPECT_EQ(pixels.size(), 28u);
    EXPECT_EQ(pixels.front(), (POINT{2, 2}));
    EXPECT_EQ(pixels.back(), (POINT{2, 8}));
}

namespace {
std::string Picture(const std::vector<POINT>& pixels, int cx, int cy) {
    std::set<std::pair<int, int>> set;
    for (const auto& p : pixels) set.insert({p.x, p.y});
    std::string rows;
    for (int y = cy - 4; y <= cy + 3; ++y) {
        for (int x = cx - 3; x <= cx + 3; ++x) rows += set.count({x, y}) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}
}  // namespace

TEST(GroupingGlyph, ChevronsFillTheBox) {
    const std::string up =
        "...#...\n"
        "..###..\n"
        ".#####.\n"
        "#######\n"
        "...#...\n"
        "..###..\n"
        ".#####.\n"
        "#######\n";
    std::string down(up.rbegin() + 1, up.rend());
    down += '\n';
    const auto upPixels = GroupingGlyphPixels(1, 10, 10);
    EXPECT_EQ(upPixels.size(), 32u);
    EXPECT_EQ(Picture(upPixels, 10, 10), up);
    EXPECT_EQ(Picture(GroupingGlyphPixels(3, 10, 10), 10, 10), down);
    EXPECT_EQ(Picture(GroupingGlyphPixels(1, 11, 11), 11, 11), up);  // a pressed button moves it whole
    EXPECT_TRUE(GroupingGlyphPixels(2, 10, 10).empty());
}

TEST(FitText, KeepsFittingTextAndEndsLongOnesInDots) {
    const auto measure = [](const std::wstring& s) { return int(s.size()) * 7; };
    EXPECT_EQ(FitText(L"short", 35, measure), L"short");
    EXPECT_EQ(FitText(L"a longer caption", 70, measure), L"a longe...");
    EXPECT_EQ(FitText(L"abc", 5, measure), L"...");  // stops at the dots alone
    EXPECT_EQ(FitText(L"", 0, measure), L"");
    // Uneven widths (wide 'W', narrow 'i'): the cut is the longest prefix that fits, whether the
    // search starts above or below it.
    const auto uneven = [](const std::wstring& s) {
        int w = 0;
        for (wchar_t c : s) w += c == L'W' ? 20 : c == L'i' ? 2 : 7;
        return w;
    };
    EXPECT_EQ(FitText(L"WWWWiiiiiiii", 90, uneven), L"WWW...");    // share guessed too long
    EXPECT_EQ(FitText(L"iiiiiiiiWWWW", 60, uneven), L"iiiiiiiiW...");  // guessed too short
    EXPECT_EQ(FitText(L"WWWWWWWW", 21, uneven), L"...");
}

}  // namespace
}  // namespace LabelLayoutTest_cpp
