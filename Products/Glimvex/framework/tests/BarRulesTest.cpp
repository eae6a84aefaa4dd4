// The bars' rules without a window: button records, grey images and the status pane layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GlimvexFramework/BarRules.h"
#include "ImageLib/DIBManager.h"

namespace BarRulesTest_cpp {
namespace {

using namespace glimvex;

namespace {

const ToolBarButton kFirstBar[] = {
    {16, 4, 4417, 1, 0}, {16, 4, 4418, 1, 0}, {1, 4, 0, 1, 0},     {16, 4, 32797, 1, 0}, {16, 4, 32796, 1, 0},
    {1, 4, 0, 1, 0},     {16, 4, 4407, 1, 0}, {16, 4, 4406, 1, 0}, {1, 4, 0, 1, 0},      {16, 4, 32778, 1, 0},
};
const ToolBarButton kSecondBar[] = {
    {80, 0, 32816, 0x8002, 156}, {80, 4, 32804, 2, 135}, {80, 4, 32815, 2, 136}};

std::wstring Text(uint32_t id) { return L"text " + std::to_wstring(id); }

class Images : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitDIBManager(); }
};

}  // namespace

TEST(BarRules, ImageButtonsTakeTheStripInOrderSeparatorsTakeNone) {
    const auto items = BuildToolBarItems(kFirstBar, Text);
    ASSERT_EQ(items.size(), 10u);
    const int images[] = {0, 1, -1, 2, 3, -1, 4, 5, -1, 6};
    for (size_t i = 0; i < items.size(); ++i) {
        if (images[i] < 0) {
            EXPECT_TRUE(items[i].separator) << i;
            EXPECT_EQ(items[i].itemData, 10u) << "a separator's item data is the count";
            continue;
        }
        EXPECT_EQ(items[i].image, images[i]) << i;
        EXPECT_EQ(ItemImageIndex(items[i].itemData), images[i]) << i;
        EXPECT_EQ(items[i].itemData >> 16, 1u) << i;
        EXPECT_FALSE(ItemIsLabel(items[i].itemData));
        EXPECT_EQ(items[i].state, kButtonEnabled);
        EXPECT_TRUE(items[i].text.empty());
    }
    EXPECT_FALSE(NeedsTextPadding(kFirstBar));
}

TEST(BarRules, ButtonsWithoutImagesStillAdvanceTheCounter) {
    const ToolBarButton table[] = {{16, 4, 1, 2, 7}, {1, 4, 0, 0, 0}, {16, 4, 2, 2, 8}, {16, 4, 3, 3, 9}};
    const auto items = BuildToolBarItems(table, Text);
    EXPECT_EQ(items[0].image, kNoImage);
    EXPECT_EQ(ItemImageIndex(items[0].itemData), -1);
    EXPECT_EQ(items[2].image, kNoImage);
    EXPECT_EQ(items[3].image, 2) << "the third button that is no separator owns the third image";
    EXPECT_EQ(ItemImageIndex(items[3].itemData), 2);
    EXPECT_EQ(items[3].text, L"text 9");
    EXPECT_TRUE(NeedsTextPadding(table));
}

TEST(BarRules, LabelsAreAddedDisabledAndMarkedInTheItemData) {
    const auto items = BuildToolBarItems(kSecondBar, Text);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].state, 0u);
    EXPECT_TRUE(ItemIsLabel(items[0].itemData));
    EXPECT_EQ(items[0].itemData, 0x8002FFFFu);
    EXPECT_EQ(items[0].text, L"text 156");
    EXPECT_EQ(items[1].state, kButtonEnabled);
    EXPECT_FALSE(ItemIsLabel(items[1].itemData));
    EXPECT_EQ(items[2].text, L"text 136");
    EXPECT_EQ(ItemImageIndex(items[2].itemData), -1);
    EXPECT_TRUE(NeedsTextPadding(kSecondBar)) << "an all-text bar gets the padding of 15";

    const ToolBarButton longText[] = {{80, 4, 5, 2, 1}};
    const auto cut = BuildToolBarItems(longText, [](uint32_t) { return std::wstring(400, L'x'); });
    EXPECT_EQ(cut[0].text.size(), 259u);
}

TEST(BarRules, ButtonWidths) {
    EXPECT_EQ(ToolBarButtonWidth(true, 0, kDefaultPaddingX), 31);
    EXPECT_EQ(ToolBarButtonWidth(false, 50, kTextPaddingX), 65);
    EXPECT_EQ(ToolBarButtonWidth(true, 50, kDefaultPaddingX), 85);
}

namespace {

// A picture of `width` x 2 whose pixels are given in B, G, R(, A) order, row by row.
CDIBPtr Picture(int width, int bits, const std::vector<std::vector<uint8_t>>& pixels) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, 2, bits);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(image->GetBits() + y * image->GetBytesPerLine() + x * (bits / 8),
                        pixels[size_t(y * width + x)].data(), size_t(bits / 8));
    return image;
}

std::vector<uint8_t> At(const CDIBPtr& image, int x, int y) {
    const int step = image->GetBitCount() / 8;
    const uint8_t* p = image->GetBits() + y * image->GetBytesPerLine() + x * step;
    return {p, p + step};
}

}  // namespace

TEST_F(Images, GreyKeepsMagentaAndAlphaAndTruncates) {
    // Odd width: 24-bit rows carry padding, which stays as it was.
    const std::vector<std::vector<uint8_t>> px24 = {
        {255, 0, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {10, 20, 30}, {255, 255, 255}};
    CDIBPtr image = Picture(3, 24, px24);
    image->GetBits()[9] = 0xAB;  // first row's padding
    EXPECT_EQ(MakeGrayBitmap(image.Get()), 1);
    // 0.30 R + 0.59 G + 0.11 B: red 76.5, green 150.45, blue 28.05, (30, 20, 10) 21.9, white 255.
    const std::vector<std::vector<uint8_t>> want24 = {
        {255, 0, 255}, {76, 76, 76}, {150, 150, 150}, {28, 28, 28}, {21, 21, 21}, {255, 255, 255}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At(image, i % 3, i / 3), want24[size_t(i)]) << i;
    EXPECT_EQ(image->GetBits()[9], 0xAB);

    const std::vector<std::vector<uint8_t>> px32 = {
        {255, 0, 255, 7}, {0, 0, 255, 9}, {200, 100, 50, 0}, {1, 2, 3, 255}};
    CDIBPtr image32 = Picture(2, 32, px32);
    EXPECT_EQ(MakeGrayBitmap(image32.Get()), 1);
    EXPECT_EQ(At(image32, 0, 0), (std::vector<uint8_t>{255, 0, 255, 7}));
    EXPECT_EQ(At(image32, 1, 0), (std::vector<uint8_t>{76, 76, 76, 9}));
    // 15 + 59 + 22 = 96
    EXPECT_EQ(At(image32, 0, 1), (std::vector<uint8_t>{96, 96, 96, 0}));
    EXPECT_EQ(At(image32, 1, 1), (std::vector<uint8_t>{2, 2, 2, 255}));
}

TEST_F(Images, OtherDepthsStayAsTheyAre) {
    CDIBPtr image = GetDIBManager()->CreateDIB(4, 2, 8, 256);
    std::memset(image->GetBits(), 0x5A, size_t(image->GetImageSize()));
    EXPECT_EQ(MakeGrayBitmap(image.Get()), 0);
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) ASSERT_EQ(image->GetBits()[i], 0x5A);
    EXPECT_EQ(MakeGrayBitmap(nullptr), 0);
}

namespace {

const RECT kBar = {0, 0, 400, 22};

std::vector<RECT> TextRects(const StatusLayout& layout) {
    std::vector<RECT> rects;
    for (const auto& pane : layout.panes) rects.push_back(pane.text);
    return rects;
}

}  // namespace

TEST(StatusLayout, NoPanesPaintOnlyTheBackground) {
    const int widths[] = {50};
    const auto layout = LayoutStatusBar(kBar, 0, widths, false);
    EXPECT_FALSE(layout.grip);
    EXPECT_TRUE(layout.panes.empty());
}

TEST(StatusLayout, SevenPanesWithSeparatorsAndTheLastToTheEdge) {
    const int widths[] = {20, 30, 10, 40, 25, 15, 60};
    const auto layout = LayoutStatusBar(kBar, 7, widths, false);
    EXPECT_TRUE(layout.grip);
    ASSERT_EQ(layout.panes.size(), 7u);
    // Pane 0 from 3 to 33 (20 + 10), less 2 beside its separator at 31/32; pane 1 starts 6 further on.
    const RECT want[] = {{5, 0, 31, 22},    {39, 0, 75, 22},   {83, 0, 99, 22}, {107, 0, 153, 22},
                         {161, 0, 192, 22}, {200, 0, 221, 22}, {229, 0, 385, 22}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(layout.panes[i].text == want[i]) << i << ": " << layout.panes[i].text.left << ".."
                                                      << layout.panes[i].text.right;
        EXPECT_EQ(layout.panes[i].separator, i != 6) << i;
        if (i != 6) {
            EXPECT_EQ(layout.panes[i].darkX, want[i].right) << i;
        }
    }
    // Maximised: no grip and every width-bound pane as before, the last 10 pixels wider.
    const auto maximised = LayoutStatusBar(kBar, 7, widths, true);
    EXPECT_FALSE(maximised.grip);
    ASSERT_EQ(maximised.panes.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(maximised.panes[i].text == want[i]) << i;
    EXPECT_EQ(maximised.panes[6].text.right, 395);
}

TEST(StatusLayout, PanesBeyondTheEdgeAreLeftOutAndTheLastDrawnIsCut) {
    const int widths[] = {100, 100, 100, 100, 10, 10, 10};
    const RECT narrow = {0, 0, 260, 22};
    // Usable 3..247: pane 0 3..113 (text 5..111), pane 1 117..227 (119..225), pane 2 starts at 231,
    // is cut to 247 and loses 2 (233..245); pane 3 would start at 251, beyond the edge.
    const auto layout = LayoutStatusBar(narrow, 7, widths, false);
    const std::vector<RECT> want = {{5, 0, 111, 22}, {119, 0, 225, 22}, {233, 0, 245, 22}};
    const auto got = TextRects(layout);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i] == want[i]) << i;
    EXPECT_EQ(layout.panes[2].darkX, 245);

    // Two panes: the second (the last) reaches to the edge; a single pane keeps its own width.
    const auto two = LayoutStatusBar(kBar, 2, widths, true);
    ASSERT_EQ(two.panes.size(), 2u);
    EXPECT_EQ(two.panes[1].text.right, 395);
    EXPECT_FALSE(two.panes[1].separator);
    const auto one = LayoutStatusBar(kBar, 1, widths, true);
    ASSERT_EQ(one.panes.size(), 1u);
    EXPECT_EQ(one.panes[0].text.right, 111);
    EXPECT_FALSE(one.panes[0].separator);
}

}  // namespace
}  // namespace BarRulesTest_cpp
