// Measuring and wrapping with a fixed-width fake (every character 10 pixels wide, a line 20
// pixels high), fitting sizes, the device fonts, and the soft shadow against a plain loop over
// its formula.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Print/PrintDlgCore.h"
#include "Print/PrintText.h"
#include "Print/SoftShadow.h"
#include "FixedWidthMeasure.h"

namespace PrintTextTest_cpp {
namespace {

using printtest::FixedWidth;

// Cuts each line back out of the text by its start and length, so trailing spaces show in the
// result, and a character that belongs to no line, such as a line feed, is missing from it.
std::vector<std::wstring> LinesOf(std::wstring_view text, const std::vector<TextLine>& lines) {
    std::vector<std::wstring> out;
    for (const TextLine& l : lines) out.emplace_back(text.substr(l.start, l.length));
    return out;
}

// The margin is taken from the width once, not on both sides: 200 - 10 = 190 pixels hold 19
// characters, which splits 40 into 19, 19 and 2. In a height of 40 the lines start at 0 and 20,
// and a third would start at 40, outside the rectangle. With width 10 and margin 10 no character
// fits, and the answer is an empty list.
TEST(PrintTextTest, NamesWithoutSpacesBreakAtAnyCharacterAndStopAtTheRectangle) {
    const std::wstring name(40, L'n');
    const struct {
        const char* name;
        int width, height, margin;
        std::vector<size_t> lengths;
    } cases[] = {
        {"a 40-character name under a 20-character cell", 200, 200, 0, {20, 20}},
        {"the margin narrows the line", 200, 200, 10, {19, 19, 2}},
        {"no third line below the rectangle", 200, 40, 10, {19, 19}},
        {"nothing without room", 10, 200, 10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedWidth measure;
        const std::vector<TextLine> lines = WrapTextByCharacters(measure, name, c.width, c.height, c.margin);
        // Must stop the test on a mismatch, because the loop below indexes the expected lengths by
        // the number of lines returned.
        ASSERT_EQ(lines.size(), c.lengths.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].length, c.lengths[i]);
            // Tops count from 0 in steps of 20 pixels; the margin does not move them.
            EXPECT_EQ(lines[i].top, int(i) * FixedWidth::kLine);
        }
    }
}

// At 80 pixels a line holds 8 characters. A space stays at the end of the line it closes, so "aaa
// bbb " fills the first line exactly and "ccc" starts the next. The line feed ends a line and is
// part of neither. Without breakWords a 12-character word runs past the width on a line of its
// own; with it the word is cut into 8 and 4.
TEST(PrintTextTest, WordBreaksEndLinesBeforeTheWordThatPassesTheWidth) {
    const struct {
        const char* name;
        std::wstring text;
        bool breakWords;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"words", L"aaa bbb ccc", false, {L"aaa bbb ", L"ccc"}},
        {"a line feed", L"aa\nbb", false, {L"aa", L"bb"}},
        {"a long word stands alone", L"a bbbbbbbbbbbb c", false, {L"a ", L"bbbbbbbbbbbb ", L"c"}},
        {"an edit control cuts it", L"bbbbbbbbbbbb", true, {L"bbbbbbbb", L"bbbb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedWidth measure;
        EXPECT_EQ(LinesOf(c.text, WrapWords(measure, c.text, 80, c.breakWords)), c.lines);
    }
}

// The smaller of the two ratios decides, and a picture smaller than the box grows: 100 x 100 in
// 300 x 150 becomes 150 x 150, while 400 x 300 in 200 x 200 is halved to 200 x 150.
TEST(PrintTextTest, FitSizeKeepsTheAspectInTheBox) {
    const struct {
        int w, h, boxW, boxH, outW, outH;
    } cases[] = {{400, 300, 200, 200, 200, 150}, {300, 400, 200, 200, 150, 200}, {100, 100, 300, 150, 150, 150}};
    for (const auto& c : cases) {
        // FitSize changes its first two arguments in place, so copies are passed and the case
        // keeps the original size for the failure message.
        int w = c.w, h = c.h;
        FitSize(w, h, c.boxW, c.boxH);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

// Points become pixels as points x dpi / 72: 12 x 600 / 72 = 100 and 12 x 96 / 72 = 16. The result
// is negative because a negative lfHeight asks for the character height, a positive one for the
// cell height.
TEST(PrintTextTest, PrintFontsGetTheDevicesPixelHeight) {
    LOGFONTW font;
    font.lfHeight = 12;
    EXPECT_EQ(PrintFontAtResolution(font, 600).lfHeight, -100);
    // Holds only if the call before left the font's height at 12 and gave its result in a copy.
    EXPECT_EQ(PrintFontAtResolution(font, 96).lfHeight, -16);
    font.lfHeight = 10;
    EXPECT_EQ(PrintFontAtResolution(font, 300).lfHeight, -42);  // 41.67 rounded
}

// Starts each test as a full-page print with a header on a page 200 pixels wide, which is 20
// characters of the fake font. The header then wraps to "one two three four " and "five six
// seven", two lines.
class MeasureTest : public testing::Test {
protected:
    void SetUp() override {
        dlg.m_printKind = kPrintFullPage;
        dlg.m_fullPageSettings.fUseHeader = 1;
        dlg.m_fullPageSettings.strHdrText = L"one two three four five six seven";  // 33 characters
    }
    CPrintDlgCore dlg;
    FixedWidth measure;
    RECT page{0, 0, 200, 1000};
    // The caption height starts at -1, so a 0 found after measuring shows that the call wrote it.
    int remaining = 1000, caption = -1;
};

// With the fixed flag at 0 the text decides the height and the line count of 1 is ignored: two
// wrapped lines, 40 pixels. With the flag at 1 the count decides alone, so 3 lines take 60 pixels
// for a text of two, and 1 line takes 20 although the text needs more. Alignments 0, 1 and 2 give
// left, centre and right.
TEST_F(MeasureTest, AHeaderTakesItsWrappedLinesOrExactlyItsFixedLines) {
    const struct {
        const char* name;
        int fixed, lines, align;
        int height;
        UINT flags;
    } cases[] = {
        {"wrapped on 200 pixels", 0, 1, 1, 2 * 20, kDrawCenter},
        {"fixed at 3 lines however long", 1, 3, 2, 3 * 20, kDrawRight},
        {"fixed at 1 line", 1, 1, 0, 20, kDrawLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.m_fullPageSettings.bHeaderNumLines = c.fixed;
        dlg.m_fullPageSettings.HeaderNumLines = c.lines;
        dlg.m_fullPageSettings.hdrAlign = int8_t(c.align);
        // The call shrinks the rectangle and the remaining height in place, so each case works on
        // copies of the untouched page.
        RECT p = page;
        int left = remaining;
        ASSERT_EQ(dlg.MeasureHeaderFooter(measure, p, left, caption), 1);
        EXPECT_EQ(dlg.m_headerHeight, c.height);
        EXPECT_EQ(p.top, c.height);
        EXPECT_EQ(left, 1000 - c.height);
        EXPECT_EQ(caption, 0);
        EXPECT_EQ(dlg.m_headerFormat, c.flags | kDrawNoPrefix | kDrawWordBreak | kDrawExternalLeading);
    }
}

// The 11 characters fit one line, so the footer lifts the bottom from 1000 to 980 and leaves the
// top alone.
TEST_F(MeasureTest, AFooterMovesTheBottomUpAndAnUnusedTextTakesNothing) {
    // The fixture switches the header on; it has to be off here, or the top would move and a
    // second font would be selected.
    dlg.m_fullPageSettings.fUseHeader = 0;
    dlg.m_fullPageSettings.fUseFooter = 1;
    dlg.m_fullPageSettings.strFtrText = L"page [page]";
    dlg.MeasureHeaderFooter(measure, page, remaining, caption);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(page.bottom, 980);
    EXPECT_EQ(remaining, 980);
    EXPECT_EQ(measure.selected, std::vector<PrintTextFont>{PrintTextFont::kFooter});
}

// Some alignments also decide the caption's side and some leave it as it was: 4 keeps both 0 and
// 1, 7 and 6 turn 0 into 1, and 2 turns 1 into 0. The side is therefore set before the call as
// well as read after it. The caption wraps at the thumbnail frame's 120 pixels, not at the page
// width.
TEST_F(MeasureTest, TheCaptionsAlignmentSetsItsFlagsAndItsSide) {
    dlg.m_printKind = kPrintContactSheet;
    CPrintDlgCore::ContactSheetSettingsStruct& sheet = dlg.m_contactSheetSettings;
    sheet.fUseCaption = 1;
    sheet.strCaptionText = L"<File:Name> and more words";  // 26 characters
    sheet.siThumbFrame = {120, 120};
    const struct {
        int capAlign, sideBefore, side;
        UINT align;
    } cases[] = {{7, 0, 1, kDrawCenter}, {4, 0, 0, kDrawCenter}, {4, 1, 1, kDrawCenter}, {2, 1, 0, kDrawRight},
                 {6, 0, 1, kDrawLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capAlign);
        sheet.capAlign = int8_t(c.capAlign);
        sheet.captionSide = int8_t(c.sideBefore);
        RECT p = page;
        int left = remaining;
        dlg.MeasureHeaderFooter(measure, p, left, caption);
        EXPECT_EQ(sheet.captionSide, c.side);
        EXPECT_EQ(dlg.m_captionFormat,
                  c.align | kDrawNoPrefix | kDrawEditControl | kDrawWordBreak | kDrawExternalLeading);
        // 12 characters a line: "<File:Name> ", "and more ", "words".
        EXPECT_EQ(caption, 3 * 20);
        EXPECT_EQ(sheet.captionHeight, 3 * 20);
        EXPECT_EQ(left, remaining);  // captions take no room from the page
    }
}

// The header is still switched on by the fixture, so the untouched page and the empty list of
// selected fonts show that the print kind alone stops the measuring.
TEST_F(MeasureTest, TheLayoutKindMeasuresNothing) {
    dlg.m_printKind = kPrintLayout;
    dlg.MeasureHeaderFooter(measure, page, remaining, caption);
    EXPECT_EQ(page.top, 0);
    EXPECT_EQ(remaining, 1000);
    EXPECT_TRUE(measure.selected.empty());
}

// The page number comes from the argument and the count from m_pageCount. Every occurrence is
// replaced, and text without a placeholder comes back unchanged.
TEST(PrintTextTest, PlaceholdersBecomeThePageNumberAndThePageCount) {
    CPrintDlgCore dlg;
    dlg.m_pageCount = 12;
    EXPECT_EQ(dlg.ExpandPageNumbers(L"[page] of [pages], [page]", 3), L"3 of 12, 3");
    EXPECT_EQ(dlg.ExpandPageNumbers(L"no placeholder", 3), L"no placeholder");
}

// The shorter side rules: d is a twentieth of it, held between 6 and 100, e is d / 7 and g is (100
// / d) / 100, with whole-number divisions. For 300 x 200, d = 10, e = 1 and g = 0.10; for 50 x
// 2000, 50 / 20 = 2 is raised to 6, so e = 0 and g = 16 / 100.
TEST(SoftShadowTest, TheBandsWidthStripAndStepFollowTheObjectsSize) {
    const struct {
        int width, height, d, e;
        double g;
    } cases[] = {{100, 80, 6, 0, 0.16}, {4000, 3000, 100, 14, 0.01}, {300, 200, 10, 1, 0.10}, {50, 2000, 6, 0, 0.16}};
    for (const auto& c : cases) {
        const SoftShadowSize s = ShadowSize(c.width, c.height);
        EXPECT_EQ(s.d, c.d) << c.width << "x" << c.height;
        EXPECT_EQ(s.e, c.e) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(s.g, c.g) << c.width << "x" << c.height;
    }
}

// A canvas of 3 or 4 bytes a pixel over a varied background; the fourth byte is a mark.
struct Canvas {
    Canvas(int w, int h, int bytes = 3) : width(w), height(h), bpp(bytes), bits(size_t(w) * h * bytes) {
        // Colour bytes lie between 150 and 249, above every channel of the shadow colours used
        // below, so a shadowed pixel cannot pass for background.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < bpp; ++c)
                    bits[(size_t(y) * w + x) * bpp + c] = uint8_t(c == 3 ? 77 : 150 + (x * 3 + y * 5 + c * 11) % 100);
    }
    // The view points into this canvas's own bytes with no padding between rows, so the canvas
    // must outlive it and drawing through it changes the canvas.
    PixelCanvas View() { return {bits.data(), ptrdiff_t(width) * bpp, width, height, bpp, 0, 0}; }
    const uint8_t* At(int x, int y) const { return &bits[(size_t(y) * width + x) * bpp]; }
    int width, height, bpp;
    std::vector<uint8_t> bits;
};

// What each pixel becomes, from its place alone: -1 keeps it, 2 the shadow colour, else the
// background's weight.
double ExpectedWeight(int x, int y, int l, int t, int r, int b, int d, int e, double g) {
    // Weight at a rounded corner: g for each whole pixel of distance from the centre, capped at 1,
    // where only background is left. With g = 0.16, an offset of 3 and 4 is distance 5 and gives
    // 0.8; distance 7 would give 1.12 and becomes 1.
    auto round = [&](int cx, int cy) { return std::min(1.0, g * std::round(std::sqrt(double((x - cx) * (x - cx) + (y - cy) * (y - cy))))); };
    // The object's right and bottom edges count as part of it, so the shadow starts at r + 1. When
    // e is 0 both solid strips are empty and the soft band touches the object.
    if (x > r && x <= r + e && y >= t + d && y <= b) return 2;                 // right strip
    if (y > b && y <= b + e && x >= l + d && x <= r) return 2;                 // bottom strip
    // The band fades outwards over d - 1 columns, from g beside the strip to g x (d - 1) at its
    // edge.
    if (x > r + e && x <= r + e + d - 1 && y >= t + d && y <= b) return g * (x - r - e);
    if (y > b + e && y <= b + e + d - 1 && x >= l + d && x <= r) return g * (y - b - e);
    // The right band's upper end is rounded about (r + e, t + d) and starts d / 2 below the
    // object's top; the bottom band's left end mirrors it further down.
    if (x > r && x < r + d + e && y >= t + d / 2 && y < t + d) return round(r + e, t + d);
    if (x > r && x < r + d + e && y > b && y < b + d + e) return x < r + e && y < b + e ? 2 : round(r + e, b + e);
    if (x >= l + d / 2 && x < l + d && y > b && y < b + d + e) return round(l + d, b + e);
    return -1;
}

TEST(SoftShadowTest, EveryPixelOfTheSoftShadowMixesAsItsPlaceSays) {
    const struct {
        int left, top, right, bottom, bytes;
    } objects[] = {{10, 10, 110, 90, 3}, {5, 8, 305, 208, 3}, {10, 10, 110, 90, 4}, {7, 3, 1207, 803, 4}};
    const COLORREF shadow = RGB(40, 60, 90);
    const uint8_t bgr[3] = {90, 60, 40};
    for (const auto& o : objects) {
        SCOPED_TRACE(testing::Message() << o.right - o.left << " wide, " << o.bytes << " bytes a pixel");
        // The copy has pixels of its own, so drawing on it leaves the reference intact. For the
        // 1200 x 800 object d + e is 45, more than the 40 pixels of border, so its shadow also has
        // to be clipped at the canvas edge.
        Canvas before(o.right + 40, o.bottom + 40, o.bytes), after = before;
        PixelCanvas view = after.View();
        DrawSoftShadow(view, o.left, o.top, o.right, o.bottom, shadow, false);
        // Worked out here again instead of calling ShadowSize, so an error there cannot hide in
        // the expectation.
        const int d = std::max(6, std::min(100, std::min(o.right - o.left, o.bottom - o.top) / 20));
        const int e = d / 7;
        const double g = (100 / d) / 100.0;
        int mixed = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                const double w = ExpectedWeight(x, y, o.left, o.top, o.right, o.bottom, d, e, g);
                for (int c = 0; c < 3; ++c) {
                    const int old = before.At(x, y)[c];
                    // The weight belongs to the background, so 0.8 keeps 80 percent of the old
                    // byte. The value 2 is a marker for plain shadow colour, told from real
                    // weights by the 1.5 limit.
                    const int want = w < 0 ? old : w > 1.5 ? bgr[c] : int(old * w + bgr[c] * (1 - w));
                    ASSERT_NEAR(after.At(x, y)[c], want, 1) << x << "," << y << " channel " << c;
                }
                if (o.bytes == 4) {
                    ASSERT_EQ(after.At(x, y)[3], 77) << x << "," << y;
                }
                // Counts the pixels expected to change, so that a formula that placed no shadow
                // could not pass unnoticed.
                mixed += w >= 0;
            }
        EXPECT_GT(mixed, 0);
    }
    // The last soft column of a 100 x 80 object keeps a fifth of the shadow.
    Canvas before(150, 120), after = before;
    PixelCanvas view = after.View();
    DrawSoftShadow(view, 10, 10, 110, 90, shadow, false);
    // Right edge, plus e = 0, plus the fifth and last soft column: weight 5 x 0.16 = 0.8. The blue
    // background there is 245, so the result is 245 x 0.8 + 90 x 0.2 = 214. One column further on
    // nothing may change.
    const int x = 110 + 0 + 1 + 4;
    EXPECT_NEAR(after.At(x, 50)[0], before.At(x, 50)[0] * 0.8 + bgr[0] * 0.2, 1);
    EXPECT_EQ(after.At(x + 1, 50)[0], before.At(x + 1, 50)[0]);
}

TEST(SoftShadowTest, TheFlatShadowFillsTwoRectanglesInADarkerColour) {
    Canvas canvas(200, 200);
    PixelCanvas view = canvas.View();
    DrawSoftShadow(view, 10, 10, 110, 90, RGB(200, 100, 50), true);
    const uint8_t dark[3] = {30, 60, 120};  // blue, green, red times 0.6
    // With d = 6 and e = 0 the right rectangle runs from (111, 13) to (116, 96) and the lower one
    // starts at (13, 91). Column 116 is filled here, though the soft shadow of the same object
    // ends at 115.
    for (const auto& p : {std::pair{111, 13}, std::pair{116, 96}, std::pair{13, 91}, std::pair{110, 96}})
        EXPECT_EQ(std::vector<uint8_t>(canvas.At(p.first, p.second), canvas.At(p.first, p.second) + 3),
                  std::vector<uint8_t>(dark, dark + 3))
            << p.first << "," << p.second;
    EXPECT_NE(canvas.At(117, 50)[0], 30);  // past right + d + e
    EXPECT_NE(canvas.At(111, 12)[0], 30);  // above top + d / 2
}

}  // namespace
}  // namespace PrintTextTest_cpp
