// The text overlay tab's placement rules: side values between kinds, the font size types, and
// drags of the box turned back into sides.
#include <gtest/gtest.h>

#include "BatchWizard/TextOverlayPlacement.h"

namespace TextOverlayPlacementTest_cpp {
namespace {
namespace {

TEST(TextOverlayPlacement, SideValuesConvertBetweenKinds) {
    const struct {
        int value, from, to, expected;
    } cases[] = {
        // On a 3000 × 2000 input.
        {300, kPixelsFromLeft, kPixelsFromRight, 2700},
        {300, kPixelsFromLeft, kPercentFromLeft, 10},
        {300, kPixelsFromLeft, kPercentFromRight, 90},
        {15, kPercentFromLeft, kPixelsFromLeft, 450},
        {15, kPercentFromLeft, kPixelsFromRight, 2550},
        {15, kPercentFromLeft, kPercentFromRight, 85},
        {500, kPixelsFromTop, kPercentFromBottom, 75},
        {25, kPercentFromBottom, kPixelsFromTop, 1500},
        {45, kPixelsFromLeft, kPercentFromLeft, 2},           // 1.5 rounds up
        {7, kLocationAutomatic, kPixelsFromLeft, 7},          // automatic: unchanged
        {7, kPixelsFromLeft, kPixelsFromTop, 7},              // another axis: unchanged
        {7, kPercentFromLeft, kPercentFromLeft, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertSideValue(c.value, c.from, c.to, 3000, 2000), c.expected) << c.value << " " << c.from << " " << c.to;
}

TEST(TextOverlayPlacement, FontSizeTypesKeepTheDrawnSize) {
    // The diagonal of 3000 × 4000 is 5000.
    EXPECT_EQ(RelativeFontToPixels(50, 3000, 4000), 244);
    EXPECT_EQ(PixelFontToRelative(244, 3000, 4000), 50);
    EXPECT_EQ(RelativeFontToPixels(40, 3000, 4000), 195);
    EXPECT_EQ(RelativeFontToPixels(1, 10, 10), 1) << "never below 1";
    EXPECT_EQ(PixelFontToRelative(1, 3000, 4000), 1);
}

TEST(TextOverlayPlacement, DragsBecomeSides) {
    // A 300 × 200 preview of a 3000 × 2000 input: preview pixels × 10.
    const auto drag = [](TextBoxSides sides, RECT after, RECT before) {
        return SidesAfterDrag(sides, after, before, 300, 200, 3000, 2000);
    };
    TextBoxSides rightAuto;
    rightAuto.kind = {kPercentFromLeft, kLocationAutomatic, kPixelsFromTop, kLocationAutomatic};
    // Moved towards the right: its right margin (3000 − 2800) is smaller than its left (2000).
    TextBoxSides moved = drag(rightAuto, {200, 50, 280, 80}, {20, 50, 100, 80});
    EXPECT_EQ(moved.kind[0], kLocationAutomatic);
    EXPECT_EQ(moved.kind[1], kPercentFromRight);
    EXPECT_EQ(moved.value[1], 7) << "200 of 3000 from the right, in percent";
    // Vertically the box stays nearer the top: the top side holds it, in percent.
    EXPECT_EQ(moved.kind[2], kPercentFromTop);
    EXPECT_EQ(moved.kind[3], kLocationAutomatic);
    EXPECT_EQ(moved.value[2], 25);
    // Moved to the left half: the left side holds it again.
    const TextBoxSides back = drag(moved, {30, 50, 110, 80}, {200, 50, 280, 80});
    EXPECT_EQ(back.kind[0], kPercentFromLeft);
    EXPECT_EQ(back.kind[1], kLocationAutomatic);
    EXPECT_EQ(back.value[0], 10);

    // Moves beyond an edge are brought back inside: to 0, or to end at W − 1.
    TextBoxSides pixels;
    pixels.kind = {kPixelsFromLeft, kPixelsFromRight, kPixelsFromTop, kPixelsFromBottom};
    const TextBoxSides leftOut = drag(pixels, {-10, 20, 40, 60}, {10, 20, 60, 60});
    EXPECT_EQ(leftOut.value[0], 0);
    EXPECT_EQ(leftOut.value[1], 3000 - 500);
    const TextBoxSides rightOut = drag(pixels, {280, 20, 330, 60}, {10, 20, 60, 60});
    EXPECT_EQ(rightOut.value[1], 1) << "ends at W − 1";
    EXPECT_EQ(rightOut.value[0], 2999 - 500);

    // A resize measures each edge from its half's edge, in pixels where the side was in pixels.
    TextBoxSides mixed;
    mixed.kind = {kPixelsFromLeft, kLocationAutomatic, kPercentFromTop, kPercentFromBottom};
    const TextBoxSides resized = drag(mixed, {20, 20, 250, 60}, {20, 20, 100, 60});
    EXPECT_EQ(resized.kind[0], kPixelsFromLeft);
    EXPECT_EQ(resized.kind[1], kPixelsFromRight) << "automatic: pixels like the other side";
    EXPECT_EQ(resized.value[0], 200);
    EXPECT_EQ(resized.value[1], 500);
    EXPECT_EQ(resized.kind[2], kPercentFromTop) << "the height is unchanged: its kinds stay";
    EXPECT_EQ(resized.kind[3], kPercentFromBottom);
    EXPECT_EQ(resized.value[3], 70);

    EXPECT_EQ(SidesAfterDrag(pixels, {1, 1, 2, 2}, {0, 0, 1, 1}, 0, 0, 3000, 2000), pixels) << "no preview";
}

struct KeepInsideRow {
    const char* name;
    RECT dragged;
    RECT kept;
    bool moved;
};

class KeepInsidePreviewTest : public ::testing::TestWithParam<KeepInsideRow> {};

// On a 300 × 200 preview; right and bottom are excluded, so the last column is 299.
TEST_P(KeepInsidePreviewTest, TheDraggedWatermarkStaysOnThePreviewAtItsSize) {
    const KeepInsideRow& row = GetParam();
    RECT rect = row.dragged;
    EXPECT_EQ(KeepInsidePreview(rect, 300, 200), row.moved);
    EXPECT_EQ(rect, row.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, KeepInsidePreviewTest,
    ::testing::Values(KeepInsideRow{"Inside", {10, 20, 50, 60}, {10, 20, 50, 60}, false},
                      KeepInsideRow{"TouchingTheLastColumnAndRow", {260, 160, 300, 200}, {260, 160, 300, 200}, false},
                      KeepInsideRow{"BeyondTheRightEndsAtTheLastColumn", {280, 20, 320, 60}, {260, 20, 300, 60}, true},
                      KeepInsideRow{"BeyondTheLeftAndTop", {-15, -5, 25, 35}, {0, 0, 40, 40}, true},
                      KeepInsideRow{"BeyondTheBottom", {10, 190, 50, 230}, {10, 160, 50, 200}, true},
                      KeepInsideRow{"WiderThanThePreviewStartsAtTheLeft", {50, 0, 400, 40}, {0, 0, 350, 40}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace
}  // namespace TextOverlayPlacementTest_cpp
