/*
 * Checks text overlays from settings to pixels. Settings() builds a settings object,
 * ComputeTextBox turns its offsets into a box, and FillDrawParams lays the text out on a reference
 * size and scales the resulting record to the image being drawn. The filter's Apply then takes the
 * same settings and draws on a copy of the source. Further tests feed extreme values through that
 * path in child processes with a memory limit, and run four renderers in parallel against results
 * drawn one at a time.
 */
#include "BatchOperations/BatchFilterTextOverlay.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <thread>
#include <vector>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/TextOverlayLayout.h"
#include "BatchOperations/TextOverlayRenderer.h"
#include "FilterFixture.h"
#include "ImageLibTesting/TestImages.h"
#include "TextOverlayFixture.h"

namespace BatchFilterTextOverlayTest_cpp {
namespace {
namespace {

// Settings of a DejaVu Sans text in pixels, every edge fixed unless a test makes it automatic.
CBatchTextOverlay Settings(const std::wstring& text, int size, RECT edges) {
    // Offset types 2 and 6 take the value as a coordinate counted from the left and from the top,
    // for the right and bottom edges too. The edges given are therefore the box itself: {5, 5, 95,
    // 45} is a box 90 wide and 40 high, not one with margins of 95 and 45.
    CBatchTextOverlay s;
    CBatchTextOverlayText& t = s.GetText();
    t.SetText(text);
    t.GetFont().SetFaceName(L"DejaVu Sans");
    t.GetFont().SetSize(size);
    t.GetFont().SetSizeType(CBatchFont::kSizePixels);
    t.SetLeftOffsetType(2), t.SetLeftOffset(edges.left);
    t.SetTopOffsetType(6), t.SetTopOffset(edges.top);
    t.SetRightOffsetType(2), t.SetRightOffset(edges.right);
    t.SetBottomOffsetType(6), t.SetBottomOffset(edges.bottom);
    // The text shadow is off here, so a test that needs one has to set Apply to 1 again after this
    // call.
    s.GetTextEffects().GetShadow().SetApply(0);
    return s;
}

// ---- layout -------------------------------------------------------------------------------

TEST(TextOverlayLayout, RelativeSizesArePerThousandTwentyFourPixelsOfTheDiagonal) {
    // 1923 × 50 / 1024 = 93.9, which rounds to 94. A value of 1024 gives the diagonal itself.
    EXPECT_EQ(RelativeFontSize(1600, 1067, 50), 94);  // diagonal 1923
    EXPECT_EQ(RelativeFontSize(1600, 1067, 1024), 1923);
    // The result never falls to 0 here: a tiny image and an empty one both end at size 1.
    EXPECT_EQ(RelativeFontSize(1, 1, 50), 1);
    EXPECT_EQ(RelativeFontSize(0, 0, 50), 1);
    EXPECT_EQ(RelativeFontSizeFromPixels(1600, 1067, 94), 50);
    // The diagonal of 1 × 1 counts as the whole number 1, not 1.41, so 2 pixels become 2 × 1024 /
    // 1 = 2048.
    EXPECT_EQ(RelativeFontSizeFromPixels(1, 1, 2), 2048);
    EXPECT_EQ(RelativeFontSizeFromPixels(1600, 1067, 0), 1);
}

struct EdgeRow {
    int leftType, leftValue, rightType, rightValue, topType, topValue, bottomType, bottomValue;
    // The expected box on a 1000 × 500 image, where right and bottom are coordinates and not a
    // width and height.
    RECT box;
};

class TextBoxEdges : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(TextBoxEdges, EachOffsetTypePlacesItsEdge) {
    const EdgeRow& row = GetParam();
    CBatchTextOverlay s = Settings(L"x", 20, {});
    CBatchTextOverlayText& t = s.GetText();
    t.SetLeftOffsetType(row.leftType), t.SetLeftOffset(row.leftValue);
    t.SetRightOffsetType(row.rightType), t.SetRightOffset(row.rightValue);
    t.SetTopOffsetType(row.topType), t.SetTopOffset(row.topValue);
    t.SetBottomOffsetType(row.bottomType), t.SetBottomOffset(row.bottomValue);
    // A blank record is enough because no row uses type 1, the automatic offset, whose edge
    // depends on the text held in the record. A row with type 1 would need a filled record, as in
    // the test of automatic edges below.
    const RECT box = ComputeTextBox(TextOverlayDrawParams{}, s, 1000, 500);
    EXPECT_EQ(box.left, row.box.left);
    EXPECT_EQ(box.top, row.box.top);
    EXPECT_EQ(box.right, row.box.right);
    EXPECT_EQ(box.bottom, row.box.bottom);
}

// Types 3 and 7 count inwards from the far side: 1000 − 10 = 990 and 500 − 20 = 480. Types 4, 5, 8
// and 9 are percentages of the side, so 25 from the right is 750 and 10 from the bottom is 450. In
// the last row the right edge (100) lies before the left one (600); left and top hold, and the box
// keeps one pixel each way, ending at 601 and 401.
INSTANTIATE_TEST_SUITE_P(
    Types, TextBoxEdges,
    ::testing::Values(EdgeRow{2, 10, 3, 10, 6, 20, 7, 20, {10, 20, 990, 480}},
                      EdgeRow{4, 25, 5, 25, 8, 10, 9, 10, {250, 50, 750, 450}},
                      EdgeRow{4, 33, 5, 33, 8, 33, 9, 33, {330, 165, 670, 335}},  // 330 and 165, 670 and 335
                      EdgeRow{0, 7, 42, 9, 0, 3, 42, 4, {7, 3, 9, 4}},           // other types: the value
                      EdgeRow{2, 600, 2, 100, 6, 400, 6, 100, {600, 400, 601, 401}}));  // crossed edges

TEST(TextOverlayLayout, AutomaticEdgesFollowTheMeasuredText) {
    TextOverlayDrawParams record = texttest::Record(L"Wide text", 30, {});
    // The expected size is measured with the renderer instead of written as numbers, so the test
    // does not depend on exact font metrics. The record and the settings must carry the same text
    // and size, or the two sides would describe different blocks.
    const SIZE text = CTextOverlayRenderer::MeasureTextBlock(1000, 500, record);
    CBatchTextOverlay s = Settings(L"Wide text", 30, {});
    CBatchTextOverlayText& t = s.GetText();
    t.SetLeftOffsetType(1), t.SetRightOffsetType(1), t.SetTopOffsetType(1), t.SetBottomOffsetType(1);
    RECT box = ComputeTextBox(record, s, 1000, 500);
    // With both edges of a direction automatic the block is centred, and the halving drops a
    // remainder. A width of 101 would give left 450 and right 551, which is why the width is
    // checked as a difference and not by a second centred edge.
    EXPECT_EQ(box.left, 500 - text.cx / 2);
    EXPECT_EQ(box.right - box.left, text.cx);
    EXPECT_EQ(box.top, 250 - text.cy / 2);
    EXPECT_EQ(box.bottom - box.top, text.cy);
    // Only the left automatic: it hangs left of the fixed right edge; only the bottom: below the top.
    t.SetRightOffsetType(3), t.SetRightOffset(100), t.SetTopOffsetType(6), t.SetTopOffset(40);
    box = ComputeTextBox(record, s, 1000, 500);
    EXPECT_EQ(box.right, 900);
    EXPECT_EQ(box.left, 900 - text.cx);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.bottom, 40 + text.cy);
}

TEST(TextOverlayLayout, ScalingAtAQuarterKeepsSizesAtLeastOne) {
    TextOverlayDrawParams r;
    // Box effects scale by this e, not by the 0.25 passed in, so the shadow offset 3 grows to 6
    // and the effect margin 30 to 60 although the picture shrinks.
    r.box.rcBox = {0, 0, 400, 200};  // e = 2
    r.box.shadow = {1, 3, -3, 50, 2};
    r.nEffectMarginX = 30, r.nEffectMarginY = 10;
    r.box.bevel.nSoftness = 0;
    r.box.effect = {1, 5, 4, 6, 0, 0};  // ripple: both values scale
    r.text.nSize = 40;                  // s = 10, A = 0.1
    r.text.nSize2 = 2;
    r.text.shadow = {1, 12, -16, 50, 3};
    r.text.bevel.nSoftness = 4;
    r.text.effect = {1, 7, 50, 9, 0, 0};  // swirl: no size
    r.text.rcMargins = {8, 6, 2, 1};
    // Three factors are at work. The font size and the margins take 0.25 (40 → 10, 6 → 1.5 → 2),
    // box effects take e = 2, and text effects take A = 0.1.
    ScaleDrawParams(r, 0.25);
    EXPECT_EQ(r.box.shadow.nOffsetX, 6);
    EXPECT_EQ(r.box.shadow.nOffsetY, -5);  // -6 + 0.5, truncated
    EXPECT_EQ(r.nEffectMarginX, 60);
    EXPECT_EQ(r.nEffectMarginY, 20);
    EXPECT_EQ(r.box.shadow.nBlur, 4);
    // A softness of 0 is raised to 1, so the lower limit applies even where nothing was set.
    EXPECT_EQ(r.box.bevel.nSoftness, 1);
    EXPECT_EQ(r.box.effect.nValue1, 8);
    EXPECT_EQ(r.box.effect.nValue2, 12);
    EXPECT_EQ(r.text.nSize, 10);
    EXPECT_EQ(r.text.nSize2, 1);
    // 12 × 0.1 = 1.2 gives 1, and −16 × 0.1 = −1.6 plus 0.5 is −1.1, truncated to −1. Rounding to
    // the nearest number would give −2.
    EXPECT_EQ(r.text.shadow.nOffsetX, 1);
    EXPECT_EQ(r.text.shadow.nOffsetY, -1);
    EXPECT_EQ(r.text.shadow.nBlur, 1);
    EXPECT_EQ(r.text.bevel.nSoftness, 1);
    EXPECT_EQ(r.text.effect.nValue1, 50);
    EXPECT_EQ(r.text.effect.nValue2, 9);
    EXPECT_EQ(r.text.rcMargins.left, 2);
    EXPECT_EQ(r.text.rcMargins.top, 2);
    EXPECT_EQ(r.text.rcMargins.right, 1);
    // Margins have no lower limit of 1: 1 × 0.25 rounds to 0, while 2 × 0.25 = 0.5 rounds up to 1
    // on the right.
    EXPECT_EQ(r.text.rcMargins.bottom, 0);
}

// ---- the filter's record ------------------------------------------------------------------

struct ShadowRow {
    int angle, distance;
    POINT offset;
};

class ShadowOffsets : public ::testing::TestWithParam<ShadowRow> {};

TEST_P(ShadowOffsets, TheShadowFallsAwayFromTheLight) {
    const POINT p = OverlayShadowOffset(GetParam().angle, GetParam().distance);
    EXPECT_EQ(p.x, GetParam().offset.x);
    EXPECT_EQ(p.y, GetParam().offset.y);
}

// Angles run counter-clockwise from the right while y grows downwards, so 90 degrees moves the
// shadow up, to −10. At 315 degrees a distance of 6 gives 6 × 0.707 = 4.2 on both axes, rounded to
// 4.
INSTANTIATE_TEST_SUITE_P(Angles, ShadowOffsets,
                         ::testing::Values(ShadowRow{0, 10, {10, 0}}, ShadowRow{90, 10, {0, -10}},
                                           ShadowRow{180, 10, {-10, 0}}, ShadowRow{270, 10, {0, 10}},
                                           ShadowRow{315, 6, {4, 4}}));

TEST(BatchFilterTextOverlay, TheRecordIsLaidOutOnTheReferenceAndScaledToTheImage) {
    CBatchTextOverlay s = Settings(L"Caption", 50, {160, 100, 1440, 967});
    s.GetText().GetFont().SetSizeType(CBatchFont::kSizeRelative);
    s.GetText().SetMarginLeft(2), s.GetText().SetMarginTop(1), s.GetText().SetMarginRight(3);
    s.GetText().SetMarginBottom(4);
    s.GetText().GetFont().SetAlignment(10);
    s.GetText().GetFont().SetRed(1), s.GetText().GetFont().SetGreen(2), s.GetText().GetFont().SetBlue(3);
    s.GetTextEffects().SetBlendMode(6);
    s.GetTextEffects().GetShadow().SetApply(1);
    TextOverlayDrawParams r;
    // The first pair of sizes is the reference the settings are laid out on, the second the image
    // drawn on. 94 pixels at the reference become 23.5 and round to 24; the bottom edge 967
    // becomes 241.75, so 242.
    EXPECT_EQ(CBatchFilterTextOverlay::FillDrawParams(s, r, 1600, 1067, 400, 267, {}, nullptr), 1);
    // 50 per 1024 of the 1923-pixel diagonal is 94 pixels, a quarter of it on the image.
    EXPECT_EQ(r.text.nSize, 24);
    // Margins in tenths of the size at the reference (19, 9, 28, 38), then a quarter.
    EXPECT_EQ(r.text.rcMargins.left, 5);
    EXPECT_EQ(r.text.rcMargins.top, 2);
    EXPECT_EQ(r.text.rcMargins.right, 7);
    EXPECT_EQ(r.text.rcMargins.bottom, 10);
    EXPECT_EQ(r.box.rcBox.left, 40);
    EXPECT_EQ(r.box.rcBox.top, 25);
    EXPECT_EQ(r.box.rcBox.right, 360);
    EXPECT_EQ(r.box.rcBox.bottom, 242);
    EXPECT_EQ(r.text.nAlignment, 10);
    EXPECT_EQ(r.text.crColor, RGB(1, 2, 3));
    // The settings and the record number their blend modes differently: 6 in the settings arrives
    // as 2.
    EXPECT_EQ(r.text.nBlendMode, 2);
    EXPECT_EQ(r.text.strText, L"Caption");
    EXPECT_EQ(r.text.shadow.bApply, 1);
}

// The record for a 300 × 200 preview of a 3000 × 2000 input (scale 0.1): the layout is made on
// the input's size and every length scaled to the preview, at least 1 where a length must be;
// the border keeps its thickness in pixels of the picture drawn on, and colours go through
// unchanged as COLORREFs.
TEST(BatchFilterTextOverlay, ThePreviewsRecordIsTheInputsAtATenth) {
    struct Row {
        const char* name;
        int sizeType, size;
        RECT edges;
        int margin, border;
        int32_t drawnSize;
        RECT box;
        LONG drawnMargin;
        int32_t drawnBorder;
    };
    // In the first row a margin of 10 tenths of size 200 is 200 pixels, drawn as 20. In the
    // second, 176 scales to 17.6 and is drawn as 18, and 35 scales to 3.5 and is drawn as 4. In
    // the last, size 4 would be 0.4 and is raised to 1, whereas a margin of 0 stays 0.
    const Row rows[] = {
        {"pixels", CBatchFont::kSizePixels, 200, {300, 200, 2700, 1800}, 10, 20, 20, {30, 20, 270, 180}, 20, 20},
        // 50 per 1024 of the 3606-pixel diagonal is 176 pixels; margins of 2 tenths are 35.
        {"relative", CBatchFont::kSizeRelative, 50, {0, 0, 3000, 2000}, 2, 1, 18, {0, 0, 300, 200}, 4, 1},
        {"below a pixel", CBatchFont::kSizePixels, 4, {1000, 500, 2000, 1500}, 0, 3, 1, {100, 50, 200, 150}, 0, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CBatchTextOverlay s = Settings(L"Dune", row.size, row.edges);
        CBatchTextOverlayText& t = s.GetText();
        t.GetFont().SetSizeType(row.sizeType);
        t.SetMarginLeft(row.margin), t.SetMarginTop(row.margin), t.SetMarginRight(row.margin), t.SetMarginBottom(row.margin);
        t.GetFont().SetRed(10), t.GetFont().SetGreen(20), t.GetFont().SetBlue(30);
        t.SetFill(1), t.SetFillRed(200), t.SetFillGreen(100), t.SetFillBlue(50);
        t.SetBorder(1), t.SetBorderThickness(row.border), t.SetBorderRed(9), t.SetBorderGreen(8), t.SetBorderBlue(7);
        TextOverlayDrawParams r;
        ASSERT_EQ(CBatchFilterTextOverlay::FillDrawParams(s, r, 3000, 2000, 300, 200, {}, nullptr), 1);
        EXPECT_EQ(r.text.nSize, row.drawnSize);
        EXPECT_EQ(r.box.rcBox.left, row.box.left);
        EXPECT_EQ(r.box.rcBox.top, row.box.top);
        EXPECT_EQ(r.box.rcBox.right, row.box.right);
        EXPECT_EQ(r.box.rcBox.bottom, row.box.bottom);
        EXPECT_EQ(r.text.rcMargins.left, row.drawnMargin);
        EXPECT_EQ(r.text.rcMargins.bottom, row.drawnMargin);
        EXPECT_EQ(r.box.nBorderThickness, row.drawnBorder);
        EXPECT_EQ(r.text.crColor, RGB(10, 20, 30));
        EXPECT_EQ(r.box.crFill, RGB(200, 100, 50));
        EXPECT_EQ(r.box.crBorder, RGB(9, 8, 7));
        EXPECT_EQ(r.box.bFill, 1);
        EXPECT_EQ(r.box.bBorder, 1);
    }
}

TEST(BatchFilterTextOverlay, DrawsOnACopyAndRefusesWhatItCannotUse) {
    CBatchFilterTextOverlay filter;
    CBatchTextOverlay s = Settings(L"Stamp", 20, {5, 5, 95, 45});
    const CDIBPtr source = testimg::Flat24(100, 50, 0, 0, 0);
    CDIBPtr target;
    EXPECT_EQ(filtertest::ApplyAt(filter, source, target, &s), 1);
    EXPECT_FALSE(testimg::SameBytes(target, source));
    EXPECT_EQ(testimg::Pixel(source, 20, 20), 0u) << "the source stays as it was";
    // A separate, still null target shows that a refused call creates no image. The target above
    // already holds a picture and could not show it.
    CDIBPtr untouched;
    EXPECT_EQ(filtertest::ApplyAt(filter, source, untouched, nullptr), 0);
    EXPECT_TRUE(untouched.IsNull());
    CBatchTextOverlayText other;
    EXPECT_EQ(filtertest::ApplyAt(filter, source, untouched, &other), 0);
    // The settings are valid here, so the empty source alone causes the refusal.
    EXPECT_EQ(filter.Apply({}, untouched, 1, 1, 0, 10, 10, nullptr, nullptr, nullptr, &s, {}, nullptr), 0);
    EXPECT_TRUE(untouched.IsNull());
}

// ---- hostile settings ---------------------------------------------------------------------

struct HostileRow {
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores, and which must be unique among the rows.
    const char* name;
    std::function<void(CBatchTextOverlay&)> edit;
};

class HostileSettings : public ::testing::TestWithParam<HostileRow> {};

// Reports by return value and not by assertions, because in the forked case it runs in the child,
// whose recorded failures would not reach the parent's test result.
bool DrawHostile(const HostileRow& row) {
    CBatchTextOverlay s = Settings(L"Hostile values", 40, {100, 100, 1500, 967});
    s.GetText().SetFill(1), s.GetText().SetBorder(1);
    s.GetTextEffects().GetShadow().SetApply(1);
    s.GetBoxEffects().GetShadow().SetApply(1);
    // The row's edit comes last so that it overrides the ordinary values set above; fill, border
    // and both shadows stay on, which sends the extreme value through those steps as well.
    row.edit(s);
    CBatchFilterTextOverlay filter;
    const CDIBPtr source = testimg::Flat24(1600, 1067, 50, 60, 70);
    CDIBPtr target;
    return filtertest::ApplyAt(filter, source, target, &s) == 1 && !target.IsNull() && target->GetWidth() == 1600;
}

// Each row runs in a child process, whose peak memory the parent reads when it ends. Under a
// sanitizer (whose shadow memory would be the peak, and whose threads do not survive a fork) the
// rows run in the test itself, so that the sanitizer watches them.
TEST_P(HostileSettings, DrawWithinBoundedMemory) {
#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
    EXPECT_TRUE(DrawHostile(GetParam())) << GetParam().name;
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running exit handlers or flushing output buffers copied from
    // the parent, which could otherwise print twice. Status 3 means that the drawing failed; a
    // crash shows up as WIFEXITED being false.
    if (child == 0) _exit(DrawHostile(GetParam()) ? 0 : 3);
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this one child. getrusage for children would report the largest
    // child so far, and one heavy row would then fail the rows after it.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status)) << GetParam().name;
    EXPECT_EQ(WEXITSTATUS(status), 0) << GetParam().name;
    // Linux gives ru_maxrss in KiB, so the limit of 1024 × 1024 is 1 GiB.
    EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << GetParam().name << ": peak in KiB";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileSettings,
    ::testing::Values(
        HostileRow{"size", [](CBatchTextOverlay& s) { s.GetText().GetFont().SetSize(1000000); }},
        HostileRow{"automatic_box_of_a_huge_size",
                   [](CBatchTextOverlay& s) {
                       // With all four edges automatic the box comes from the measured text, so
                       // the huge size reaches the box dimensions too and not just the glyphs.
                       s.GetText().GetFont().SetSize(1000000);
                       s.GetText().SetLeftOffsetType(1), s.GetText().SetRightOffsetType(1);
                       s.GetText().SetTopOffsetType(1), s.GetText().SetBottomOffsetType(1);
                   }},
        HostileRow{"margins",
                   [](CBatchTextOverlay& s) {
                       s.GetText().SetMarginLeft(1000000), s.GetText().SetMarginTop(1000000);
                       s.GetText().SetMarginRight(1000000), s.GetText().SetMarginBottom(1000000);
                       s.GetText().SetEffectMarginX(1000000), s.GetText().SetEffectMarginY(1000000);
                   }},
        HostileRow{"box",
                   [](CBatchTextOverlay& s) {
                       // This box is 160000 × 106000, about 17 billion pixels. A buffer for the
                       // whole box would break the memory limit at even one byte per pixel, so the
                       // row passes only if the work is confined to a much smaller area.
                       s.GetText().SetLeftOffset(-80000), s.GetText().SetTopOffset(-53000);
                       s.GetText().SetRightOffset(80000), s.GetText().SetBottomOffset(53000);
                       s.GetText().GetFont().SetAlignment(10);
                   }},
        HostileRow{"empty_text", [](CBatchTextOverlay& s) { s.GetText().SetText(L""); }},
        HostileRow{"long_text", [](CBatchTextOverlay& s) { s.GetText().SetText(std::wstring(100000, L'w')); }},
        HostileRow{"long_words",
                   [](CBatchTextOverlay& s) {
                       std::wstring text;
                       for (int i = 0; i < 20000; ++i) text += L"word ";
                       s.GetText().SetText(text);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- threads ------------------------------------------------------------------------------

TEST(TextOverlayThreads, FourWorkersWithTheirOwnRenderersDrawWhatOneDraws) {
    // The records differ in text, size (20, 26, 32, 38), fill colour and, through i % 2, in
    // whether the bevel applies. State leaking from one renderer to another would therefore change
    // the pixels.
    std::vector<TextOverlayDrawParams> records;
    for (int i = 0; i < 4; ++i) {
        TextOverlayDrawParams r = texttest::Record(L"Worker " + std::to_wstring(i), 20 + 6 * i, {10, 10, 230, 110});
        r.text.shadow = {1, 3, 3, 60, 2};
        r.text.bevel = {i % 2, 135, 40, 15, 2};
        r.box.bFill = 1;
        r.box.crFill = RGB(40 * i, 80, 120);
        records.push_back(r);
    }
    const CDIBPtr source = texttest::Gradient(240, 120);
    // Both vectors get their full length before a thread starts. Each worker writes only its own
    // element and nothing resizes the vector, so no lock is needed; the source and the records are
    // shared for reading.
    std::vector<CDIBPtr> alone(4), together(4);
    for (int i = 0; i < 4; ++i) {
        CTextOverlayRenderer renderer;
        ASSERT_TRUE(renderer.Draw(source, alone[i], records[i]));
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] {
            CTextOverlayRenderer renderer;
            // Three rounds reuse one renderer and one target, so the comparison also covers
            // drawing again over an earlier result.
            for (int round = 0; round < 3; ++round) renderer.Draw(source, together[i], records[i]);
        });
    // The joins must come before the comparison, which reads images the workers write.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(testimg::SameBytes(alone[i], together[i])) << i;
}

}  // namespace
}  // namespace
}  // namespace BatchFilterTextOverlayTest_cpp
