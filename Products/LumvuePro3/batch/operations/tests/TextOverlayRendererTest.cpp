/*
 * Draws text overlays on small made-up pictures and checks the outcome by ink position, single
 * pixels, draw counters and stored reference pictures. A test usually takes a plain record from
 * Record, changes a few fields and hands it to a CTextOverlayRenderer, whose Draw leaves the
 * source alone and fills a target. Tests of layout look at the text mask instead and measure it
 * with InkBox. A renderer keeps its drawn text and blurred bevel masks from one call to the next,
 * so the cache tests reuse one on purpose, and comparisons use a second one that has nothing
 * stored.
 */
#include "BatchOperations/TextOverlayRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ImageLib/BitDepth.h"
#include "ImageLibTesting/TestImages.h"
#include "TextOverlayFixture.h"
#include "ToolOutput.h"

namespace TextOverlayRendererTest_cpp {
namespace {

using texttest::InkBox;
using texttest::Record;

namespace {

// Initialised before main, so the environment is registered by the time the tests start. Google
// Test takes ownership of the object and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const g_filters =
    ::testing::AddGlobalTestEnvironment(new texttest::FilterEnvironment);

// ---- geometry -----------------------------------------------------------------------------

struct TurnRow {
    double angle;
    int turn;  // 0, 90 (clockwise) or 270
};

class TextTurns : public ::testing::TestWithParam<TurnRow> {};

// An upper half block at the top-left anchor: the block's cell stays at the box's top-left
// corner however the text turns, and where its inked half lies tells the turn.
TEST_P(TextTurns, OnlyTheSignOfTheAngleCountsAndTextTurnsByQuarters) {
    // The character inks the upper half of its 40-pixel cell, which gives a block about 20 pixels
    // high when it is not turned.
    TextOverlayDrawParams r = Record(L"\u2580", 40, {0, 0, 300, 200});
    r.text.dAngle = GetParam().angle;
    CTextOverlayRenderer renderer;
    const CDIBPtr mask = renderer.DrawTextImage(1, r);
    ASSERT_FALSE(mask.IsNull());
    EXPECT_EQ(mask->GetWidth(), 300);
    EXPECT_EQ(mask->GetHeight(), 200);
    const RECT ink = InkBox(mask);
    // The block is wider than its 20 pixels of height, so ink wider than high means no turn, and a
    // quarter turn swaps the two.
    const bool upright = ink.right - ink.left > ink.bottom - ink.top;
    EXPECT_EQ(upright, GetParam().turn == 0);
    // The cell is 40 pixels; the block inks the half that was its top.
    switch (GetParam().turn) {
    case 0: EXPECT_LE(ink.top, 1); EXPECT_NEAR(ink.bottom, 20, 2); break;
    // Clockwise, the cell's inked top half becomes its right half, so the ink begins at 20.
    // Counter-clockwise it becomes the left half and ends at 20.
    case 90: EXPECT_NEAR(ink.left, 20, 2); EXPECT_LE(ink.top, 1); break;   // the top went right
    default: EXPECT_LE(ink.left, 1); EXPECT_NEAR(ink.right, 20, 2); break;  // the top went left
    }
}

// 45, 90, 180 and 270 degrees all give the same clockwise quarter and -10 gives the other one: the
// size of the angle plays no part, and 180 does not put the text upside down.
INSTANTIATE_TEST_SUITE_P(Angles, TextTurns,
                         ::testing::Values(TurnRow{0, 0}, TurnRow{45, 90}, TurnRow{-10, 270}, TurnRow{90, 90},
                                           TurnRow{180, 90}, TurnRow{270, 90}));

TEST(TextOverlayRenderer, BottomRightPutsTheLastLineAtTheBottomMarginRightAligned) {
    TextOverlayDrawParams r = Record(L"HELLO THERE HELLO", 24, {0, 0, 200, 100});
    r.text.nAlignment = 8 | 2;  // "bottomright"
    // The order is left, top, right, bottom, so the text has 200 - 6 - 11 = 183 pixels of width.
    r.text.rcMargins = {6, 4, 11, 9};
    CTextOverlayRenderer renderer;
    const CDIBPtr mask = renderer.DrawTextImage(1, r);
    ASSERT_FALSE(mask.IsNull());
    const RECT ink = InkBox(mask);
    // Capitals end on the baseline, one descent (about a fifth of the cell) above the line's box.
    const int descent = int(std::lround(24 * 483.0 / 2384.0));
    // The descent is 24 × 483 / 2384 = 4.9, rounded to 5, so the capitals should end near row 100
    // - 9 - 5 = 86. The ink of a single line stays within its 24-pixel cell, which is why a height
    // above 30 shows that there are two.
    EXPECT_NEAR(ink.bottom, 100 - 9 - descent, 2);
    EXPECT_NEAR(ink.right, 200 - 11, 2);
    // Two lines: the text wrapped in the 183 pixels the margins leave.
    EXPECT_GT(ink.bottom - ink.top, 30);
}

TEST(TextOverlayRenderer, CentredTextSitsInTheMiddleOfItsBox) {
    TextOverlayDrawParams r = Record(L"HOH", 30, {0, 0, 240, 120});
    r.text.nAlignment = 4 | 1;
    CTextOverlayRenderer renderer;
    const RECT ink = InkBox(renderer.DrawTextImage(1, r));
    // Across, the middle is 240 / 2 = 120. Downwards, the descent is 30 × 483 / 2384 = 6.1 and
    // half of it is 3, so the capitals' middle is expected near 60 - 3 = 57.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 120, 2);
    // The line's box is centred; the capitals sit above its middle by half a descent.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 60 - 30 * 483.0 / 2384.0 / 2, 3);
}

TEST(TextOverlayRenderer, AnEmptyBoxLeavesThePlainCopyAndSucceeds) {
    const CDIBPtr source = testimg::Noise(40, 30, 24);
    // The boxes have no width, no height, and edges in reverse order, and all three count as
    // empty.
    for (RECT box : {RECT{10, 10, 10, 20}, RECT{10, 10, 20, 10}, RECT{20, 20, 10, 10}}) {
        TextOverlayDrawParams r = Record(L"text", 20, box);
        // With the fill on, a box that was drawn after all would alter the noise and fail the byte
        // comparison.
        r.box.bFill = 1;
        CTextOverlayRenderer renderer;
        CDIBPtr target;
        EXPECT_TRUE(renderer.Draw(source, target, r));
        ASSERT_FALSE(target.IsNull());
        // The target must be a block of its own even when nothing is drawn, so that later edits to
        // it cannot reach the source.
        EXPECT_FALSE(target.IsSameBlock(source));
        EXPECT_TRUE(testimg::SameBytes(target, source));
    }
}

// A box far larger than the image is drawn only where it can show: what lands on the image is
// what the same box draws on a canvas large enough to hold it whole.
class HugeBoxes : public ::testing::TestWithParam<double> {};

TEST_P(HugeBoxes, LandWhereTheWholeBoxWouldPutThem) {
    // This box is 800 × 500 pixels around the middle of a 200 × 100 picture, so its centred text
    // falls on the visible part while the border lies far outside.
    TextOverlayDrawParams small = Record(L"Centre of it all", 40, {-300, -200, 500, 300});
    small.text.nAlignment = 4 | 1;
    small.text.dAngle = GetParam();
    small.text.shadow = {1, 5, 5, 80, 3};
    small.box.bFill = 1;
    small.box.nFillOpacity = 30;
    small.box.crFill = RGB(0, 0, 255);
    small.box.bBorder = 1;
    small.box.nBorderThickness = 2;
    small.box.nBorderOpacity = 100;
    TextOverlayDrawParams large = small;
    // The same 800 × 500 size, moved by 400 and 250, the offsets that the pixel comparison adds.
    large.box.rcBox = {100, 50, 900, 550};
    const CDIBPtr smallSource = testimg::Flat24(200, 100, 120, 120, 120);
    const CDIBPtr largeSource = testimg::Flat24(1000, 600, 120, 120, 120);
    // Separate renderers, so that neither drawing can reuse text cached by the other.
    CTextOverlayRenderer a, b;
    CDIBPtr drawn, whole;
    ASSERT_TRUE(a.Draw(smallSource, drawn, small));
    ASSERT_TRUE(b.Draw(largeSource, whole, large));
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (std::memcmp(testimg::P24(drawn, x, y), testimg::P24(whole, x + 400, y + 250), 3) != 0) ++differing;
    // No tolerance: text and blurred shadow near the picture's edge must also come out as if
    // nothing had been cut off.
    EXPECT_EQ(differing, 0);
    // Without this check, two drawings that both left the grey untouched would pass as a match.
    EXPECT_FALSE(testimg::SameBytes(drawn, smallSource)) << "the text shows";
}

INSTANTIATE_TEST_SUITE_P(Angles, HugeBoxes, ::testing::Values(0.0, 90.0, -10.0));

// ---- caches -------------------------------------------------------------------------------

struct CacheRow {
    const char* change;
    std::function<void(TextOverlayDrawParams&)> apply;
    // Both counts are increases over the first drawing, not totals.
    int textDraws;   // pictures drawn anew by the second drawing
    int bevelBlurs;  // bevel masks blurred by it
};

class TextCaches : public ::testing::TestWithParam<CacheRow> {};

TEST_P(TextCaches, EachChangeRebuildsExactlyTheCachesItTouches) {
    // Bevel and shadow are switched on so that the rows that change them really affect the
    // drawing.
    TextOverlayDrawParams r = Record(L"Cached text", 28, {10, 10, 210, 70});
    r.text.bevel.bApply = 1;
    r.text.bevel.nSoftness = 2;
    r.text.shadow.bApply = 1;
    const CDIBPtr source = testimg::Flat24(240, 90, 90, 90, 90);
    CTextOverlayRenderer renderer;
    CDIBPtr first, second;
    ASSERT_TRUE(renderer.Draw(source, first, r));
    // The renderer's counters keep running, so their values after the first drawing are kept and
    // subtracted later.
    const int draws = renderer.GetTextDrawCount(), blurs = renderer.GetBevelBlurCount();
    EXPECT_EQ(draws, 2);  // the mask and the picture
    EXPECT_EQ(blurs, 1);
    GetParam().apply(r);
    ASSERT_TRUE(renderer.Draw(source, second, r));
    EXPECT_EQ(renderer.GetTextDrawCount() - draws, GetParam().textDraws) << GetParam().change;
    EXPECT_EQ(renderer.GetBevelBlurCount() - blurs, GetParam().bevelBlurs) << GetParam().change;
    // What was reused draws what a fresh renderer draws.
    CTextOverlayRenderer fresh;
    CDIBPtr expected;
    // A wrongly reused cache can show the right counts and still the wrong picture, so the result
    // is also compared with one drawn from nothing.
    ASSERT_TRUE(fresh.Draw(source, expected, r));
    EXPECT_TRUE(testimg::SameBytes(second, expected)) << GetParam().change;
}

// The moved box keeps its 200 × 60 size and reuses everything, while five more pixels of width can
// change the line breaks and force both text drawings and the blur. Softness alters only how the
// mask is blurred, so the text itself is kept. Colour, though it leaves the letters' shape alone,
// also redraws both.
INSTANTIATE_TEST_SUITE_P(
    Changes, TextCaches,
    ::testing::Values(CacheRow{"nothing", [](TextOverlayDrawParams&) {}, 0, 0},
                      CacheRow{"opacity", [](TextOverlayDrawParams& r) { r.text.nOpacity = 40; }, 0, 0},
                      CacheRow{"shadow", [](TextOverlayDrawParams& r) { r.text.shadow.nOffsetX = 7, r.text.shadow.nBlur = 3; }, 0, 0},
                      CacheRow{"bevel light", [](TextOverlayDrawParams& r) {
                                   r.text.bevel.nAngle = 200, r.text.bevel.nElevation = 20, r.text.bevel.nStrength = 30;
                               }, 0, 0},
                      CacheRow{"bevel softness", [](TextOverlayDrawParams& r) { r.text.bevel.nSoftness = 4; }, 0, 1},
                      CacheRow{"box moved", [](TextOverlayDrawParams& r) { r.box.rcBox = {20, 15, 220, 75}; }, 0, 0},
                      CacheRow{"box resized", [](TextOverlayDrawParams& r) { r.box.rcBox.right += 5; }, 2, 1},
                      CacheRow{"words", [](TextOverlayDrawParams& r) { r.text.strText = L"Other text"; }, 2, 1},
                      CacheRow{"colour", [](TextOverlayDrawParams& r) { r.text.crColor = RGB(255, 0, 0); }, 2, 1}),
    [](const auto& info) {
        // Google Test does not accept spaces in parameter names, so "box moved" becomes box_moved.
        // The names must stay unique within the suite.
        std::string name = info.param.change;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

TEST(TextOverlayRenderer, ResetForgetsTheCaches) {
    const TextOverlayDrawParams r = Record(L"again", 20, {0, 0, 100, 40});
    CTextOverlayRenderer renderer;
    renderer.RenderText(r, 1);
    renderer.RenderText(r, 1);
    // Two identical calls cost one drawing, because the second is answered from the cache.
    EXPECT_EQ(renderer.GetTextDrawCount(), 1);
    // The last argument drops the cache, so the unchanged record is drawn again.
    renderer.RenderText(r, 1, 1);
    EXPECT_EQ(renderer.GetTextDrawCount(), 2);
}

// ---- opacities and depths -----------------------------------------------------------------

// A box of fill 50 % with a solid four-pixel border, its black shadow 100 pixels to the right
// without blur, on flat grey 200: the shadow is laid on at 50 % × 50 %.
TEST(TextOverlayRenderer, TheBoxShadowTakesTheFillOpacityTimesItsOwn) {
    TextOverlayDrawParams r = Record(L"", 20, {20, 20, 80, 80});
    // Fill and border have the same grey 200 as the picture, so any darker pixel comes from the
    // shadow alone.
    r.box.bFill = 1;
    r.box.nFillOpacity = 50;
    r.box.crFill = RGB(200, 200, 200);
    r.box.bBorder = 1;
    r.box.nBorderOpacity = 100;
    r.box.nBorderThickness = 4;
    r.box.crBorder = RGB(200, 200, 200);
    // The values are switch, offset right, offset down, opacity and blur. The box at 20 to 80 thus
    // throws its shadow on columns 120 to 180, and the border's part covers the first four of
    // them.
    r.box.shadow = {1, 100, 0, 50, 0};
    const CDIBPtr source = testimg::Flat24(300, 100, 200, 200, 200);
    CTextOverlayRenderer renderer;
    CDIBPtr target;
    // Column 120 lies under the border: 200 × (1 - 0.25) = 150. Column 150 lies under the fill,
    // whose mask is about half covered: 200 - 25.1, close to 175. Column 250 is past the shadow's
    // end.
    ASSERT_TRUE(renderer.Draw(source, target, r));
    // Under the border's solid mask: 25 % black.
    EXPECT_NEAR(testimg::P24(target, 120, 50)[1], 150, 1);
    // Under the half-covered inside: 25 % of the fill's 128 / 255.
    EXPECT_NEAR(testimg::P24(target, 150, 50)[1], 200 - 0.25 * 200 * 128 / 255, 1);
    // Beside the shadow nothing changes.
    EXPECT_EQ(testimg::P24(target, 250, 50)[1], 200);

    // The shadow stays switched on here, which shows that it needs a fill or a border to be cast
    // from.
    r.box.bFill = r.box.bBorder = 0;
    ASSERT_TRUE(renderer.Draw(source, target, r));
    EXPECT_TRUE(testimg::SameBytes(target, source)) << "neither fill nor border: no box and no box shadow";
}

TEST(TextOverlayRenderer, TextOpacityAndItsShadowMultiply) {
    TextOverlayDrawParams r = Record(L"\u2588\u2588\u2588", 60, {10, 10, 210, 90});
    r.text.crColor = RGB(255, 255, 255);
    r.text.nOpacity = 50;
    const CDIBPtr source = testimg::Flat24(240, 200, 100, 100, 100);
    CTextOverlayRenderer renderer;
    CDIBPtr target;
    ASSERT_TRUE(renderer.Draw(source, target, r));
    // Threshold 255 keeps to fully covered pixels, leaving out the softened edges. The mask starts
    // at the box's corner, hence the 10 added to both coordinates below.
    const RECT ink = InkBox(renderer.RenderText(r, 1), 255);
    ASSERT_GT(ink.right - ink.left, 10);
    const int cx = 10 + (ink.left + ink.right) / 2, cy = 10 + (ink.top + ink.bottom) / 2;
    // White at half opacity over grey 100 gives 100 + 0.5 × 155 = 177.5.
    EXPECT_NEAR(testimg::P24(target, cx, cy)[0], 100 + 0.5 * 155, 2);

    r.text.nOpacity = 100;
    // At 100 pixels down the shadow lies below the box, which ends at row 90, so this also shows
    // that a shadow is not cut off at the box. Half-opaque black takes the grey from 100 to 50.
    r.text.shadow = {1, 0, 100, 50, 0};  // straight down, half opaque, no blur
    ASSERT_TRUE(renderer.Draw(source, target, r));
    EXPECT_EQ(testimg::P24(target, cx, cy)[0], 255);
    // The shadow's part below the text: 50 % black.
    EXPECT_NEAR(testimg::P24(target, cx, cy + 100)[0], 50, 1);
}

TEST(TextOverlayRenderer, EffectsKeepTheDepthTheyAreGiven) {
    const CDIBPtr grey = GetDIBManager()->CreateGrayDIB(60, 40);
    std::fill_n(grey->GetBits(), grey->GetImageSize(), uint8_t(0));
    // Starting at half the buffer and a quarter of it long, this makes ten of the forty rows
    // white, giving the effects an edge to work on.
    std::fill_n(grey->GetBits() + grey->GetImageSize() / 2, grey->GetImageSize() / 4, uint8_t(255));
    const CDIBPtr colour = testimg::Noise(60, 40, 24);
    // Each kind gets both a grey and a colour picture, since effects are applied to masks as well
    // as to drawn pictures and neither may come back at another depth.
    for (int kind : {0, 2, 5, 7, 9}) {
        EffectParams e;
        e.bApply = 1;
        e.nKind = kind;
        e.nValue1 = 4;
        e.nValue2 = 4;
        const CDIBPtr g = CTextOverlayRenderer::ApplyEffect(grey, e, RGB(255, 0, 0));
        const CDIBPtr c = CTextOverlayRenderer::ApplyEffect(colour, e, RGB(255, 0, 0));
        ASSERT_FALSE(g.IsNull()) << kind;
        ASSERT_FALSE(c.IsNull()) << kind;
        EXPECT_EQ(g->GetBitCount(), 8) << kind;
        EXPECT_EQ(c->GetBitCount(), 24) << kind;
        EXPECT_EQ(g->GetWidth(), 60);
    }
    // No effect is answered with an empty pointer, not with a copy of the input, so the caller can
    // tell that nothing was made.
    EffectParams none;
    none.nKind = 11;
    EXPECT_TRUE(CTextOverlayRenderer::ApplyEffect(colour, none, 0).IsNull());
}

// A text whose effect gives nothing is drawn plainly; a box whose effect gives nothing fails.
TEST(TextOverlayRenderer, AnEffectWithoutAResultSkipsOnTheTextAndFailsTheBox) {
    TextOverlayDrawParams r = Record(L"plain", 20, {5, 5, 100, 40});
    // The kind is -1, which yields no picture. On a black source any drawn letter shows up as a
    // difference.
    r.text.effect = {1, -1, 0, 0, 0, 0};
    const CDIBPtr source = testimg::Flat24(120, 50, 0, 0, 0);
    CTextOverlayRenderer renderer;
    CDIBPtr target;
    EXPECT_TRUE(renderer.Draw(source, target, r));
    EXPECT_FALSE(testimg::SameBytes(target, source));
    // The fill makes sure the box is drawn at all, so that its effect is reached. Draw then
    // returns false and the target is not looked at.
    r.box.bFill = 1;
    r.box.effect = {1, 12, 0, 0, 0, 0};
    EXPECT_FALSE(renderer.Draw(source, target, r));
}

TEST(TextOverlayRenderer, SixteenBitImagesKeepTheirDepthAndGetTheSameOverlay) {
    TextOverlayDrawParams r = Record(L"Deep", 30, {10, 10, 150, 60});
    r.text.crColor = RGB(250, 200, 20);
    r.box.bFill = 1;
    r.box.nFillOpacity = 60;
    r.box.crFill = RGB(20, 40, 200);
    const CDIBPtr narrow = testimg::Flat24(160, 70, 100, 120, 140);
    const CDIBPtr wide = Convert24To48(narrow);
    // Despite the function's name, the wide picture takes 64 bits a pixel, four words, and the
    // comparison below reads it that way.
    ASSERT_EQ(wide->GetBitCount(), 64);
    CTextOverlayRenderer renderer;
    CDIBPtr eight, sixteen;
    ASSERT_TRUE(renderer.Draw(narrow, eight, r));
    ASSERT_TRUE(renderer.Draw(wide, sixteen, r));
    EXPECT_EQ(sixteen->GetBitCount(), 64);
    // Holds the largest difference of any channel, so a single bad pixel is enough to fail.
    // Dividing a word by 257 brings it to the byte range, as 65535 / 257 = 255, and index 2 - c
    // turns the byte order round to match red first.
    int worst = 0;
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* a = testimg::P24(eight, x, y);
            const uint16_t* b = testimg::P64(sixteen, x, y);
            // Words run red, green, blue; bytes blue, green, red.
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[2 - c]) - int(b[c] / 257)));
        }
    EXPECT_LE(worst, 2);
}

// ---- looks --------------------------------------------------------------------------------

struct LookRow {
    // Serves both as the reference's file name and, with dashes replaced, as the test's name, so
    // renaming a row needs a renamed reference.
    const char* name;
    std::function<void(TextOverlayDrawParams&)> style;
};

class TextLooks : public ::testing::TestWithParam<LookRow> {};

// Rewritten with LUMVUE_UPDATE_REFERENCES=1 (and then looked at).
TEST_P(TextLooks, RenderingsMatchTheirReferences) {
    TextOverlayDrawParams r = Record(L"Lumvue\nText overlay", 36, {30, 30, 290, 170});
    r.text.nAlignment = 4 | 1;
    r.text.crColor = RGB(250, 240, 200);
    r.nEffectMarginX = r.nEffectMarginY = 10;
    // Applied last, so a row can override any of the shared settings above.
    GetParam().style(r);
    CTextOverlayRenderer renderer;
    CDIBPtr target;
    ASSERT_TRUE(renderer.Draw(texttest::Gradient(320, 200), target, r));
    const std::string path = std::string(LUMVUE_TEST_DATA) + "/text-overlay/" + GetParam().name + ".png";
    // Only the exact value 1 rewrites the reference. It is read back right below, so such a run
    // compares the drawing with itself, and the new picture has to be judged by eye.
    if (const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES"); update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(texttest::WritePng(target, path));
    }
    // An optional copy for viewing. Its result is not checked, so a failed write does not fail the
    // test.
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        texttest::WritePng(target, std::string(dir) + "/text-overlay-" + GetParam().name + ".png");
    const CDIBPtr reference = texttest::ReadPng(path);
    ASSERT_FALSE(reference.IsNull()) << path << ": rerun with LUMVUE_UPDATE_REFERENCES=1";
    ASSERT_EQ(reference->GetWidth(), 320);
    // The mean runs over 320 × 200 × 3 = 192000 channel values, on a scale of 0 to 255.
    EXPECT_LE(texttest::MeanAbsoluteDifference(target, reference), 2.0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Records, TextLooks,
    ::testing::Values(LookRow{"plain", [](TextOverlayDrawParams&) {}},
                      LookRow{"box-border",
                              [](TextOverlayDrawParams& r) {
                                  r.box.bFill = 1, r.box.nFillOpacity = 60, r.box.crFill = RGB(30, 30, 60);
                                  r.box.bBorder = 1, r.box.nBorderOpacity = 100, r.box.nBorderThickness = 3;
                                  r.box.crBorder = RGB(255, 255, 255);
                              }},
                      LookRow{"shadowed",
                              [](TextOverlayDrawParams& r) {
                                  // Text and box each cast a shadow of their own, with different
                                  // offsets and blurs, over a fill light enough to let the
                                  // gradient through.
                                  r.text.shadow = {1, 4, 4, 80, 3};
                                  r.box.bFill = 1, r.box.nFillOpacity = 40, r.box.crFill = RGB(0, 0, 0);
                                  r.box.shadow = {1, 6, 6, 100, 5};
                              }},
                      LookRow{"bevelled",
                              [](TextOverlayDrawParams& r) {
                                  r.text.bevel = {1, 135, 40, 15, 3};
                                  r.box.bFill = 1, r.box.nFillOpacity = 70, r.box.crFill = RGB(90, 60, 30);
                                  r.box.bevel = {1, 135, 40, 15, 4};
                              }},
                      LookRow{"swirl", [](TextOverlayDrawParams& r) { r.text.effect = {1, 7, 40, 0, 315, 0}; }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may not hold dashes, so "box-border" becomes box_border while its file keeps
        // the dash.
        for (char& c : name) if (c == '-') c = '_';
        return name;
    });

// ---- against ImageMagick ------------------------------------------------------------------

// DejaVu Sans's cell (ascent 1901 and descent 483 of 2048 units) at a height of 40 pixels is an
// em of 40 × 2048 / 2384 pixels; ImageMagick sets labels at 72 dots an inch, a point a pixel.
TEST(TextOverlayRenderer, MeasuredWidthMatchesImageMagicksLabel) {
    // Without the tool the test is reported as skipped, not as failed.
    if (ToolOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // 40 × 2048 / 2384 is about 34.36, the point size at which the label's cell is as high as
    // ours.
    const double em = 40.0 * 2048 / 2384;
    char command[256];
    std::snprintf(command, sizeof command,
                  "convert -density 72 -font DejaVu-Sans -pointsize %.3f label:'Lumvue 2026' -format %%w info: "
                  "2>/dev/null",
                  em);
    const std::string answer = ToolOutput(command);
    ASSERT_FALSE(answer.empty());
    const int magick = std::stoi(answer);
    // The text may spread over 2000 × 200 pixels. The record's own 10 × 10 box does not limit the
    // measurement, or the words would wrap and the height would exceed one cell.
    const SIZE ours = CTextOverlayRenderer::MeasureTextBlock(2000, 200, Record(L"Lumvue 2026", 40, {0, 0, 10, 10}));
    EXPECT_NEAR(ours.cx, magick, magick * 0.03) << "ImageMagick " << magick;
    EXPECT_EQ(ours.cy, 40) << "one line is one cell high";
}

}  // namespace
}  // namespace
}  // namespace TextOverlayRendererTest_cpp
