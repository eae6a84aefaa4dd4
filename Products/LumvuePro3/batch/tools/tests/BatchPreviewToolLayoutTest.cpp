/*
 * Compares the preview arithmetic with fixed numbers, without a window. Two tables drive
 * parameterised tests: view and picture sizes go through LayoutResizePreview, and single edits to
 * a copy of one base record go through TextToolChanges. Plain tests cover centring, views with no
 * room, label colours and the crop record's defaults.
 */
#include "BatchTools/BatchPreviewToolLayout.h"

#include <gtest/gtest.h>

namespace BatchPreviewToolLayoutTest_cpp {
namespace {
namespace {

struct FitRow {
    const char* name;
    int clientWidth, clientHeight;
    ResizePreviewSizes sizes;
    // The scale is compared unreduced: 266 / 3000, not 133 / 1500. A view of 535 × 300 leaves 535
    // - 15 = 520 for both widths and 300 - 2 × 16 - 2 = 266 for the height.
    int num, den;
    SIZE source, canvas;
    int gap;
};

class ResizeFit : public ::testing::TestWithParam<FitRow> {};

TEST_P(ResizeFit, BothPicturesFitTheViewAtOneScale) {
    const FitRow& row = GetParam();
    const ResizePreviewLayout layout = LayoutResizePreview(row.clientWidth, row.clientHeight, row.sizes);
    ASSERT_TRUE(layout.valid);
    EXPECT_EQ(layout.num, row.num);
    EXPECT_EQ(layout.den, row.den);
    EXPECT_EQ(layout.source.cx, row.source.cx);
    EXPECT_EQ(layout.source.cy, row.source.cy);
    EXPECT_EQ(layout.canvas.cx, row.canvas.cx);
    EXPECT_EQ(layout.canvas.cy, row.canvas.cy);
    EXPECT_EQ(layout.gap, row.gap);
    // Both boxes lie within the view, side by side, each framing its picture between the bands.
    EXPECT_GE(layout.sourceBox.left, 0);
    EXPECT_LE(layout.canvasBox.right, row.clientWidth);
    // In the landscape row the source box runs from 35 to 392 and the canvas box from 427 to 500,
    // which leaves the gap of 35 in three places.
    EXPECT_LE(layout.sourceBox.right, layout.canvasBox.left);
    // The same row's source box is 266 + 2 × 16 + 2 = 300 high and fills the view exactly, so one
    // more pixel of frame or band would fail here.
    for (const RECT& box : {layout.sourceBox, layout.canvasBox}) {
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.bottom, row.clientHeight);
    }
    EXPECT_EQ(layout.sourcePicture.right - layout.sourcePicture.left, row.source.cx);
    EXPECT_EQ(layout.sourcePicture.bottom - layout.sourcePicture.top, row.source.cy);
    EXPECT_EQ(layout.canvasPicture.right - layout.canvasPicture.left, row.canvas.cx);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeFit,
    ::testing::Values(
        // 520 / 4800 at first; the source's height decides: 266 / 3000.
        FitRow{"landscape_shrink", 535, 300, {4000, 3000, 800, 600, 800, 600}, 266, 3000, {355, 266}, {71, 53}, 35},
        // A portrait source: its height decides again.
        FitRow{"portrait", 535, 300, {3000, 4000, 600, 800, 600, 800}, 266, 4000, {200, 266}, {40, 53}, 97},
        // Enlarged: the new height decides.
        FitRow{"enlarge", 600, 300, {400, 300, 1600, 1200, 1600, 1200}, 266, 1200, {89, 67}, {355, 266}, 51},
        // A wide view: the widths decide.
        FitRow{"wide", 2000, 1000, {1000, 500, 500, 250, 500, 200}, 1985, 1500, {1323, 662}, {662, 331}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResizeFit, TheContentSitsCentredInItsCanvas) {
    const ResizePreviewLayout layout = LayoutResizePreview(535, 300, {4000, 3000, 800, 600, 800, 450});
    ASSERT_TRUE(layout.valid);
    // The content is as wide as its canvas, so x is (71 - 71 + 1) / 2 = 0; a height of 40 in 53
    // gives (53 - 40 + 1) / 2 = 7.
    EXPECT_EQ(layout.content.cx, 71);
    EXPECT_EQ(layout.content.cy, 40);
    EXPECT_EQ(layout.contentOffset.x, 0);
    EXPECT_EQ(layout.contentOffset.y, 7);
}

TEST(ResizeFit, NothingToScaleDrawsNothing) {
    for (const ResizePreviewSizes& sizes :
         {ResizePreviewSizes{0, 0, 800, 600, 800, 600}, ResizePreviewSizes{4000, 3000, 0, 0, 0, 0},
          ResizePreviewSizes{4000, 0, 800, 600, 800, 600}})
        EXPECT_FALSE(LayoutResizePreview(535, 300, sizes).valid);
    const ResizePreviewSizes sizes{4000, 3000, 800, 600, 800, 600};
    // The width gives up 15 pixels and the height 2 × 16 + 2 = 34 before a scale is sought, so 15
    // and 34 leave nothing. Bands of 150, as below, leave 300 - 300 - 2 = -2.
    EXPECT_FALSE(LayoutResizePreview(15, 300, sizes).valid) << "no width beside the gaps";
    EXPECT_FALSE(LayoutResizePreview(535, 34, sizes).valid) << "no height between the bands";
    EXPECT_FALSE(LayoutResizePreview(0, 0, sizes).valid);
    // One pixel of room each way gives the scale 1 / 4800; sides that round to 0 are raised to 1.
    EXPECT_TRUE(LayoutResizePreview(16, 35, sizes).valid) << "the smallest view still scales to a pixel";
    // Tall bands of a high-density screen take their room from the pictures.
    EXPECT_FALSE(LayoutResizePreview(535, 300, sizes, 150).valid);
}

// Red and blue have no say: green 99 gets white text beside full red and blue, and green 100 gets
// black text with neither.
TEST(ResizeLabels, TheLabelColourFollowsTheBackgroundsGreen) {
    EXPECT_EQ(ResizeLabelColour(RGB(255, 99, 255)), RGB(255, 255, 255));
    EXPECT_EQ(ResizeLabelColour(RGB(0, 100, 0)), RGB(0, 0, 0));
    EXPECT_EQ(ResizeLabelColour(RGB(0, 0, 0)), RGB(255, 255, 255));
    EXPECT_TRUE(LabelFits(71, 71));
    EXPECT_FALSE(LabelFits(71, 72));
}

TEST(CropOverlay, ANewRecordHoldsTheDefaults) {
    const CropOverlayParams p;
    EXPECT_EQ(p.rcCrop.left, 0);
    EXPECT_EQ(p.rcCrop.bottom, 0);
    EXPECT_EQ(p.nOpacity, 128);
    EXPECT_EQ(p.crOutline, RGB(255, 255, 255));
    EXPECT_EQ(p.crShade, RGB(0, 0, 0));
    CropOverlayParams q;
    q.rcCrop.right = 1;
    EXPECT_FALSE(p == q);
}

struct ChangeRow {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*edit)(TextOverlayDrawParams&);
    bool textChanged, boxChanged;
};

class TextToolChangeTable : public ::testing::TestWithParam<ChangeRow> {};

TEST_P(TextToolChangeTable, ARecordRedrawsTheLayersItChanges) {
    TextOverlayDrawParams current;
    current.text.strText = L"caption";
    current.box.bFill = 1;
    TextOverlayDrawParams next = current;
    // The edit is the one difference between the two records, so a flag that is set can only come
    // from it.
    GetParam().edit(next);
    const TextToolRedraws r = TextToolChanges(current, next);
    EXPECT_EQ(r.textChanged, GetParam().textChanged);
    EXPECT_EQ(r.boxChanged, GetParam().boxChanged);
    EXPECT_EQ(r.box, GetParam().boxChanged);
    EXPECT_EQ(r.boxShadow, GetParam().boxChanged);
    EXPECT_TRUE(r.textShadow);
}

// Text opacity and the effect margin set neither flag, since the comparisons leave them out. The
// text shadow is still marked for redrawing in those rows, so two false flags do not mean that
// nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Changes, TextToolChangeTable,
    ::testing::Values(ChangeRow{"nothing", [](TextOverlayDrawParams&) {}, false, false},
                      ChangeRow{"fill_colour", [](TextOverlayDrawParams& r) { r.box.crFill = RGB(1, 2, 3); }, false, true},
                      ChangeRow{"box_moved", [](TextOverlayDrawParams& r) { r.box.rcBox.left = 5; }, false, true},
                      ChangeRow{"words", [](TextOverlayDrawParams& r) { r.text.strText = L"other"; }, true, false},
                      ChangeRow{"text_shadow", [](TextOverlayDrawParams& r) { r.text.shadow.nBlur = 9; }, true, false},
                      ChangeRow{"text_opacity", [](TextOverlayDrawParams& r) { r.text.nOpacity = 3; }, false, false},
                      ChangeRow{"margins_of_effects", [](TextOverlayDrawParams& r) { r.nEffectMarginX = 1; }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace
}  // namespace BatchPreviewToolLayoutTest_cpp
