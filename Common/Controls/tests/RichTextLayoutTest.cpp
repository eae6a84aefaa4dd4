// The measure pass of text blocks on a fake surface: 10 pixels a character, ascent 12, descent 4.
#include "Controls/richtext/RichTextLayout.h"

#include <gtest/gtest.h>

namespace RichTextLayoutTest_cpp {
namespace {
namespace {

class FakeSurface : public IRichSurface {
public:
    void SelectFont(const RichTextStyle&) override {}
    RichFontMetrics FontMetrics() override { return {12, 4, 16, 8}; }
    int TextWidth(std::wstring_view text) override { return int(text.size()) * 10; }
};

struct Measured {
    RichSize size;
    std::vector<int> widths;
    std::vector<bool> justified;
};

Measured MeasureText(std::wstring_view text, int wrapWidth) {
    const CRichTextMarkup markup;
    FakeSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.SetWrapWidth(wrapWidth);
    Measured m{layout.Measure(text), {}, {}};
    for (const RichLine& line : layout.Lines()) {
        m.widths.push_back(line.width);
        m.justified.push_back(line.justify);
    }
    return m;
}

}  // namespace

TEST(RichTextLayout, LinesAndBreaking) {
    const struct {
        const wchar_t* text;
        int wrap;
        std::vector<int> widths;
    } cases[] = {
        {L"aaa bbb ccc", 0, {110}},                // no wrap width: nothing wraps
        {L"abcdefgh", 50, {50, 30}},               // a long word at line start breaks between characters
        {L"ab<b>cdefgh</b>", 50, {20, 50, 10}},    // elsewhere it moves whole to the next line
        {L"aaa bbb ccc", 75, {70, 30}},            // the space stays but is trimmed
        {L"-abc-def", 60, {50, 30}},               // a break after the hyphen
        {L"-abcdefgh", 30, {30, 30, 30}},          // never at the first position
        {L"a<br>b", 0, {10, 10}},
        {L"a\nb\n", 0, {10, 10}},
        {L"<t>a", 0, {42}},                        // at x = left a tab moves a whole stop
        {L"abcde<t>a", 0, {74}},                   // between stops it moves to the next one
        {L"a<t 2>", 0, {64}},
        {L"<hr width=40>", 0, {40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasureText(c.text, c.wrap).widths, c.widths) << c.text;
}

TEST(RichTextLayout, MeasureSizes) {
    EXPECT_EQ(MeasureText(L"", 100).size, (RichSize{0, 0}));
    EXPECT_EQ(MeasureText(L"<b></b>", 100).size, (RichSize{0, 0}));
    EXPECT_EQ(MeasureText(L"abc", 0).size, (RichSize{31, 17}));
    EXPECT_EQ(MeasureText(L"<hr width=300>", 200).size.cx, 201);  // wider than the wrap width
    EXPECT_EQ(MeasureText(L"a<br 3>b", 0).size.cy, 16 * 3 + 16 + 1);
    EXPECT_EQ(MeasureText(L"a<br=3>b", 0).size.cy, 16 * 3 + 16 + 1);
    EXPECT_EQ(MeasureText(L"a<br 99999999>b", 0).size.cy, 16 * kMaxRichBreaks + 16 + 1);  // counts are capped
    EXPECT_EQ(MeasureText(L"<hr size=3>", 0).size.cy, 3 + 8 + 1);
}

TEST(RichTextLayout, OnlyWrappedLinesAreJustified) {
    const Measured m = MeasureText(L"<justify>aaa bbb ccc<br>ddd eee</justify>", 75);
    EXPECT_EQ(m.justified, (std::vector<bool>{true, false, false}));
    const CRichTextMarkup markup;
    FakeSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.SetWrapWidth(75);
    layout.Measure(L"<justify>aaa bbb ccc</justify>");
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_EQ(layout.Lines()[0].align, 3);
    EXPECT_EQ(layout.Lines()[0].spaces, 1);
}

TEST(RichTextLayout, PercentRulesTakeTheBlockWidth) {
    const Measured m = MeasureText(L"abcdefghij<br><hr width=50%>", 0);
    ASSERT_EQ(m.widths.size(), 2u);
    EXPECT_EQ(m.widths[1], 1 + 50);  // its place plus half the block
}

namespace {

std::vector<RichTableLayout> MeasureTables(std::wstring_view text) {
    const CRichTextMarkup markup;
    FakeSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.Measure(text);
    return layout.Tables();
}

}  // namespace

TEST(RichTextLayout, SpansWidenTheirColumnsAndRows) {
    // The colspan cell is 5 pixels wider than its columns: the odd pixel goes to the second.
    auto t = MeasureTables(L"<table cellpadding=0><tr><td colspan=2 width=25>a</td></tr>"
                           L"<tr><td>a</td><td width=10>b</td></tr></table>");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].columnWidths, (std::vector<int>{12, 13}));
    EXPECT_EQ(t[0].fixedColumns, (std::vector<bool>{true, true}));
    // The rowspan cell is 5 pixels taller than its rows: the odd pixel goes to the first.
    t = MeasureTables(L"<table cellpadding=0><tr><td rowspan=2 height=37>a</td><td>b</td></tr>"
                      L"<tr><td>c</td></tr></table>");
    EXPECT_EQ(t[0].rowHeights, (std::vector<int>{19, 18}));
    EXPECT_EQ(t[0].fixedColumns, (std::vector<bool>{false, false}));
    // Size: spacing around and between the cells, one pixel between columns, the frame twice;
    // the cells inherit the frame at width 1.
    t = MeasureTables(L"<table cellpadding=0 cellspacing=3 border=2><tr><td>ab</td><td>c</td></tr></table>");
    EXPECT_EQ(t[0].size, (RichSize{3 * 3 + 1 + 22 + 12 + 4, 3 * 2 + 18 + 4}));
}

TEST(RichTextLayout, SpannedPositionsAreCovered) {
    const auto t = MeasureTables(L"<table><tr><td colspan=2 rowspan=2>x</td><td>y</td></tr>"
                                 L"<tr><td>zzz</td></tr></table>");
    RichTableLayout layout = t.at(0);
    ASSERT_EQ(layout.columns, 3);
    ASSERT_EQ(layout.rows, 2);
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(layout.At(r, c).colspan, -1) << r << c;
    EXPECT_EQ(layout.At(0, 0).colspan, 2);
    EXPECT_EQ(layout.At(1, 2).contentWidth, 30);  // the next row's cell starts after them
}

TEST(RichTextLayout, TablesStayWithinTheirGridAndDepth) {
    // Cells pushed past the last column by a rowspan, and spans reaching past the grid, are cut.
    auto t = MeasureTables(L"<table><tr><td rowspan=3>a</td><td>b</td><td>c</td></tr>"
                           L"<tr><td>d</td><td>e</td><td>f</td><td>g</td><td>hh</td></tr>"
                           L"<tr><td>g</td><td>h</td><td>i</td><td colspan=2 rowspan=9>j</td></tr></table>");
    ASSERT_EQ(t.at(0).columns, 5);
    EXPECT_EQ(t[0].At(1, 4).contentWidth, 10);  // "g"; "h" fell outside
    EXPECT_EQ(t[0].At(2, 4).colspan, 1);
    EXPECT_EQ(t[0].At(2, 4).rowspan, 1);

    std::wstring nested;
    for (int i = 0; i < 40; ++i)
        nested += L"<table><tr><td>x";
    for (int i = 0; i < 40; ++i)
        nested += L"</td></tr></table>";
    t = MeasureTables(nested);
    EXPECT_EQ(t.size(), size_t(kMaxRichTableDepth));
    EXPECT_EQ(t.back().At(0, 0).contentWidth, 90);  // its own "x" and the deeper tables' as plain text

    t = MeasureTables(L"<table><tr><td colspan=99999999>a</td></tr></table>");
    EXPECT_EQ(t.at(0).columns, kMaxRichColumns);
}

namespace {

// Records what the draw pass draws.
class RecordingSurface : public FakeSurface {
public:
    struct Piece {
        int x, y;
        std::wstring text;
        int extra;
    };
    void DrawText(int x, int y, std::wstring_view text, int extra, const RichTextStyle&) override {
        pieces.push_back({x, y, std::wstring(text), extra});
    }
    void DrawRule(int x, int y, int width, int thickness, COLORREF) override { rules.push_back({x, y, width, thickness}); }
    std::vector<Piece> pieces;
    std::vector<std::vector<int>> rules;
};

}  // namespace

TEST(RichTextLayout, DrawPassPlacesLines) {
    const CRichTextMarkup markup;
    RecordingSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.SetWrapWidth(75);
    layout.Measure(L"<justify>aaa bbb ccc</justify><br><center>dd</center><right>e</right>");
    layout.Paint(10, 100, 75);
    ASSERT_EQ(surface.pieces.size(), 4u);
    // Only the wrapped line is stretched: its 5 spare pixels go to its one space.
    EXPECT_EQ(surface.pieces[0].text, L"aaa bbb");
    EXPECT_EQ(surface.pieces[0].extra, 5);
    EXPECT_EQ(surface.pieces[0].y, 100);
    EXPECT_EQ(surface.pieces[1].text, L"ccc");
    EXPECT_EQ(surface.pieces[1].extra, 0);
    EXPECT_EQ(surface.pieces[1].y, 116);
    // The last piece of a line sets its alignment: "dd" and "e" go right.
    EXPECT_EQ(surface.pieces[2].x, 10 + 75 - 30);
    EXPECT_EQ(surface.pieces[2].y, 132);
    EXPECT_EQ(surface.pieces[3].x, 10 + 75 - 10);

    RecordingSurface rules;
    CRichTextLayout ruled(markup, rules);
    ruled.Measure(L"<hr width=50% size=3>");
    ruled.Paint(0, 0, 200);
    ASSERT_EQ(rules.rules.size(), 1u);
    EXPECT_EQ(rules.rules[0], (std::vector<int>{0, 5, 100, 3}));  // half of 200, centred in its 11-pixel line

    RecordingSurface empty;
    CRichTextLayout nothing(markup, empty);
    EXPECT_EQ(nothing.Measure(L""), (RichSize{0, 0}));
    nothing.Paint(0, 0, 100);
    EXPECT_TRUE(empty.pieces.empty());
}

TEST(RichTextLayout, HoverNotifiesOrdinalChangesOnly) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    RecordingSurface surface;
    CRichTextLayout layout(markup, surface);
    std::vector<int> sent;
    layout.SetHotAreaNotify([&sent](int ordinal) { sent.push_back(ordinal); });
    layout.Measure(L"<a href=\"http://x\">aa</a> <a msg=\"go\">bb</a> <a>cc</a>");
    layout.Paint(0, 0, 200);
    const auto& areas = layout.LinkAreas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[1].kind, 2);
    EXPECT_EQ(areas[1].target, L"go");  // a message link carries its text
    EXPECT_EQ(areas[2].ordinal, 2);

    EXPECT_TRUE(layout.UpdateHover(5, 5));    // first link: its ordinal
    EXPECT_TRUE(layout.UpdateHover(15, 5));   // within it: nothing
    EXPECT_TRUE(layout.UpdateHover(35, 5));   // the second link
    EXPECT_FALSE(layout.UpdateHover(25, 5));  // the space between: none
    EXPECT_FALSE(layout.UpdateHover(65, 5));  // no target: counted, but no cursor
    EXPECT_FALSE(layout.UpdateHover(500, 5));
    EXPECT_EQ(sent, (std::vector<int>{0, 1, -2, 2, -2}));
    EXPECT_EQ(layout.LinkAt(65, 5)->target, L"");
}

TEST(RichTextLayout, BodyRuleOverridesCellRules) {
    // Each piece of cell content is a block of its own, so "body" sets the colour back.
    class ColourSurface : public FakeSurface {
    public:
        void SelectFont(const RichTextStyle& style) override { colour = style.textColor; }
        int TextWidth(std::wstring_view text) override {
            colours.push_back(colour);
            return FakeSurface::TextWidth(text);
        }
        COLORREF colour = 0;
        std::vector<COLORREF> colours;
    };
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0) + L"td {color:red}");
    ColourSurface surface;
    CRichTextLayout layout(markup, surface);
    layout.Measure(L"<table><tr><td>a</td><td><font color=red>b</font></td></tr></table>");
    ASSERT_FALSE(surface.colours.empty());
    EXPECT_EQ(surface.colours.front(), RGB(0, 0, 0));  // "a"
    EXPECT_EQ(surface.colours.back(), RGB(255, 0, 0));  // "b"
}

TEST(RichTextLayout, TablesArePaintedAcrossTheArea) {
    const CRichTextMarkup markup;
    RecordingSurface surface;
    CRichTextLayout layout(markup, surface);
    const RichSize measured =
        layout.Measure(L"x<table cellpadding=0><tr><td width=30>a</td><td>b</td><td>c</td></tr></table>y");
    EXPECT_EQ(measured, (RichSize{30 + 10 + 10 + 2 + 1, 16 + 16 + 16 + 1}));
    layout.Paint(5, 0, 101);
    // The 49 spare pixels go to the columns without a width, in order: 24, then 25.
    EXPECT_EQ(layout.Tables()[0].columnWidths, (std::vector<int>{30, 34, 35}));
    ASSERT_EQ(surface.pieces.size(), 5u);
    EXPECT_EQ(surface.pieces[1].text, L"a");
    EXPECT_EQ(surface.pieces[1].x, 5);
    EXPECT_EQ(surface.pieces[1].y, 16);
    EXPECT_EQ(surface.pieces[2].x, 5 + 31);
    EXPECT_EQ(surface.pieces[3].x, 5 + 31 + 35);
    EXPECT_EQ(surface.pieces[4].text, L"y");  // below the table
    EXPECT_EQ(surface.pieces[4].y, 32);
}

}  // namespace
}  // namespace RichTextLayoutTest_cpp
