// The rich-text markup: tokens, entities, the style stack, colours, sizes and the style sheet.
#include "Controls/richtext/RichTextMarkup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ToolOutput.h"

namespace RichTextMarkupTest_cpp {
namespace {
namespace {

// Holds the style by value, so tags applied later in the walk cannot change a run already
// recorded.
struct StyledRun {
    std::wstring text;
    RichTextStyle style;
};

// Going by the unit cases in ParseSize, the three numbers are the pixels of one ex, of one em and
// of one inch.
const RichSizeMetrics kMetrics{8, 16, 96};

// The text runs of `text` with the style each is drawn in; single tags show as "[name]".
std::vector<StyledRun> Runs(const CRichTextMarkup& markup, std::wstring_view text, RichStyleState state = {}) {
    // Tokens are cut from the prepared string, so `pos` below counts in that string and not in
    // `text`. `state` came in by value: the tags applied here leave the caller's copy as it was.
    const std::wstring prepared = markup.Prepare(text);
    std::vector<StyledRun> runs;
    RichToken token;
    for (size_t pos = 0; NextRichToken(prepared, pos, token);) {
        // A token carries the text in front of its tag, so that text is recorded before ApplyTag
        // changes the style. Adjacent tags such as "<b><i>" have nothing between them and add no
        // empty run.
        if (!token.text.empty())
            runs.push_back({token.text, state.current});
        // A null result or a tag with a style name adds no run. A tag without one leaves its name,
        // so "a\nb" gives three runs: "a", "[br]" and "b".
        if (const RichTag* tag = markup.ApplyTag(token, state, kMetrics); tag && tag->styleName.empty())
            runs.push_back({L"[" + token.name + L"]", state.current});
    }
    return runs;
}

// Joining the runs hides where they split, so a comparison against this string checks the visible
// text and single tags but no styles.
std::wstring Shown(const CRichTextMarkup& markup, std::wstring_view text) {
    std::wstring out;
    for (const StyledRun& r : Runs(markup, text))
        out += r.text;
    return out;
}

}  // namespace

TEST(RichTextMarkup, TokensAndEntitiesShowAsText) {
    const CRichTextMarkup markup;
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"a<<b", L"a<b"},               // "<<" is a literal "<"
        {L"a<>b", L"a>b"},               // "<>" is no tag, its ">" stays
        {L"a<b", L"ab"},                 // a "<" without ">" is dropped
        {L"<B>x</B>", L"x"},             // capitals name no tag and do nothing
        {L"<unknown a=1>x", L"x"},
        {L"&amp;lt;", L"<"},             // an earlier entity's result is replaced again
        {L"&lt;b&gt;", L"<b>"},          // the tag shows as text
        {L"&copy;&trade;&nbsp;&quot;", L"\u00A9\u2122 \""},
        {L"a\r\nb\tc", L"a[br]b[t]c"},  // escape sequences
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(markup, c.text), c.shown) << c.text;

    CRichTextMarkup plain;
    // With escape sequences off, the newline and the tab vanish instead of turning into "[br]" and
    // "[t]".
    plain.SetEscapeSequences(false);
    EXPECT_EQ(Shown(plain, L"a\nb\tc"), L"abc");
}

TEST(RichTextMarkup, EscapedOutsideTextShowsLiterally) {
    const CRichTextMarkup markup;
    // Each piece would change if it were read as markup: the anchor would become a link, the
    // entities would be replaced, "<<" would shrink to "<" and the lone "<" would be lost.
    const std::wstring outside = L"<a href=\"x\">file</a> &lt; &amp; << <\n";
    const auto runs = Runs(markup, EscapeRichText(outside));
    std::wstring shown;
    for (const StyledRun& r : runs) {
        shown += r.text;
        // A link kind of 0 is text outside a link, which shows that the anchor was never applied
        // as a tag.
        EXPECT_EQ(r.style.linkKind, 0);
    }
    // The newline is the one part that still acts after escaping; it comes back as a line break.
    EXPECT_EQ(shown, L"<a href=\"x\">file</a> &lt; &amp; << <[br]");
}

TEST(RichTextMarkup, TokenSplitsNameParametersAndClosing) {
    RichToken token;
    // NextRichToken moves `pos` past what it has read, so it goes back to 0 before each new
    // string.
    size_t pos = 0;
    ASSERT_TRUE(NextRichToken(L"x<font   color=red size=3>", pos, token));
    EXPECT_EQ(token.text, L"x");
    EXPECT_EQ(token.name, L"font");
    // The run of spaces between name and parameters belongs to neither.
    EXPECT_EQ(token.params, L"color=red size=3");
    EXPECT_FALSE(token.closing);
    pos = 0;
    ASSERT_TRUE(NextRichToken(L"</b>", pos, token));
    EXPECT_TRUE(token.closing);
    EXPECT_EQ(token.name, L"b");
    pos = 0;
    ASSERT_TRUE(NextRichToken(L"<br=2>", pos, token));
    EXPECT_EQ(token.name, L"br");
    // An equals sign ends the name as a space does, but it stays at the front of the parameters.
    EXPECT_EQ(token.params, L"=2");
    // `pos` still stands at the end from the call before, so nothing is left to read. This false
    // result is what ends the loop in Runs.
    EXPECT_FALSE(NextRichToken(L"<br=2>", pos, token));
}

TEST(RichTextMarkup, AttributesAndDeclarations) {
    // Spaces around the equals sign are skipped, either kind of quote keeps the space in a value,
    // and a name without a value is stored with an empty one.
    const RichAttributes attributes = ReadRichAttributes(L"face = 'Arial Black' size=3 bold color=\"#ff0000\" x=");
    const RichAttributes expected = {
        {L"face", L"Arial Black"}, {L"size", L"3"}, {L"bold", L""}, {L"color", L"#ff0000"}, {L"x", L""}};
    EXPECT_EQ(attributes, expected);

    // Only the blanks before a value are dropped: " Red " becomes "red " with its trailing space.
    // The Colours test shows the effect, as "red " names no colour.
    const RichAttributes declarations = ReadRichDeclarations(L"Font-Family:\"Courier New\"; COLOR : Red ;weight");
    const RichAttributes lowered = {{L"font-family", L"courier new"}, {L"color", L"red "}, {L"weight", L""}};
    EXPECT_EQ(declarations, lowered);
}

TEST(RichTextMarkup, ClosingTagsPopOnlyTheirOwnStyle) {
    const CRichTextMarkup markup;
    const auto runs = Runs(markup, L"<b><i>x</b>y</i>z");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style.weight, 800);
    EXPECT_TRUE(runs[0].style.italic);
    EXPECT_EQ(runs[1].style.weight, 800);  // the closing "b" is ignored: "italic" is on top
    EXPECT_TRUE(runs[1].style.italic);
    EXPECT_EQ(runs[2].style.weight, 800);
    EXPECT_FALSE(runs[2].style.italic);

    // Nested "b" tags build on the current weight: 400 becomes 800, then 900.
    EXPECT_EQ(Runs(markup, L"<b><b>x").back().style.weight, 900);
    // With nothing on the stack to pop, a closing tag leaves the starting weight of 400.
    EXPECT_EQ(Runs(markup, L"</b>x").back().style.weight, 400);
    // A "b" left open outlives the block that holds it.
    const auto open = Runs(markup, L"<body>a<b>b</body>c");
    EXPECT_EQ(open.back().text, L"c");
    EXPECT_EQ(open.back().style.weight, 800);
}

TEST(RichTextMarkup, TagActions) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(L".note {color:green}");
    // A repeated "u" toggles the underline off. In a font's "style", letters after "-" are
    // switched off until a "+": "bi-u+s" sets bold and italic, clears underline and sets
    // strikeout. Bold set this way weighs 700, not the 800 of a "b" tag.
    const struct {
        const wchar_t* text;
        bool (*check)(const RichTextStyle&);
    } cases[] = {
        {L"<u><s>x", [](const RichTextStyle& s) { return s.underline && s.strikeout; }},
        {L"<u><u>x", [](const RichTextStyle& s) { return !s.underline; }},
        {L"<justify>x", [](const RichTextStyle& s) { return s.hAlign == 3; }},
        {L"<right><left>x", [](const RichTextStyle& s) { return s.hAlign == 0; }},
        {L"<top>x", [](const RichTextStyle& s) { return s.vAlign == 0; }},
        {L"<middle>x", [](const RichTextStyle& s) { return s.vAlign == 1; }},
        {L"<font face=Arial size=7>x", [](const RichTextStyle& s) { return s.face == L"Arial" && s.size == 36; }},
        {L"<font face=\"\">x", [](const RichTextStyle& s) { return s.face == L"Verdana"; }},
        {L"<font style=bi-u+s>x",
         [](const RichTextStyle& s) { return s.weight == 700 && s.italic && !s.underline && s.strikeout; }},
        {L"<b><font style=-b>x", [](const RichTextStyle& s) { return s.weight == 400; }},
        {L"<font weight=bolder>x", [](const RichTextStyle& s) { return s.weight == 900; }},
        {L"<font bkgnd=yellow>x", [](const RichTextStyle& s) { return s.bkOpaque && s.bkColor == RGB(255, 255, 0); }},
        {L"<font bkgnd=yellow><font bkgnd=transparent>x", [](const RichTextStyle& s) { return !s.bkOpaque; }},
        {L"<span class=note>x", [](const RichTextStyle& s) { return s.textColor == RGB(0, 128, 0); }},
    };
    // Every case ends in "x", so the last run carries the style left by all its tags.
    for (const auto& c : cases)
        EXPECT_TRUE(c.check(Runs(markup, c.text).back().style)) << c.text;
}

TEST(RichTextMarkup, Colours) {
    CRichTextMarkup markup;
    // The fallback differs from every real colour in the table, so getting it back means the value
    // was not understood.
    const COLORREF start = RGB(1, 2, 3);
    // "#" takes exactly six hex digits, red first. A plain number is a COLORREF with red in the
    // low byte, so 0xff0000 is blue and 255 is red.
    const struct {
        const wchar_t* value;
        COLORREF expected;
    } cases[] = {
        {L"#0000ff", RGB(0, 0, 255)},  {L"#ff9900", RGB(255, 153, 0)}, {L"0xff0000", RGB(0, 0, 255)},
        {L"255", RGB(255, 0, 0)},      {L"Red", start},                 {L"red ", start},
        {L"red", RGB(255, 0, 0)},      {L"#00f", start},                {L"#00000g", start},
        {L"", start},                  {L"darkseagreen", RGB(143, 188, 139)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup.ParseColor(c.value, start), c.expected) << c.value;

    // Names are matched as written in tags, but rule bodies are lower-cased first.
    EXPECT_EQ(Runs(markup, L"<font color=Red>x").back().style.textColor, RGB(0, 0, 0));
    // The first rule works because "Red" is lower-cased. The second fails because the space before
    // the semicolon stays in the value.
    markup.SetStyleSheet(L"h1 {color:Red} h2 {color:red ;}");
    EXPECT_EQ(Runs(markup, L"<h1>x").back().style.textColor, RGB(255, 0, 0));
    EXPECT_EQ(Runs(markup, L"<h2>x").back().style.textColor, RGB(0, 0, 0));

    const CRichTextMarkup system([](std::wstring_view name) { return name == L"buttonface" ? RGB(9, 9, 9) : 0u; });
    // The lookup answers 0 for this name, and that counts as black rather than as a missing
    // colour, so the fallback is not used.
    EXPECT_EQ(system.GetColorByName(L"threedface", start), RGB(0, 0, 0));
    EXPECT_EQ(system.GetColorByName(L"buttonface", start), RGB(9, 9, 9));
}

// The web names equal the CSS table of python3-webcolors, save the one value the suite has always
// drawn differently.
TEST(RichTextMarkup, WebColoursEqualWebcolors) {
    const std::string table = ToolOutput(
        "/usr/bin/python3 -c 'import webcolors\nfor n, h in sorted(webcolors.CSS3_NAMES_TO_HEX.items()): print(n, h[1:])'");
    ASSERT_FALSE(table.empty()) << "python3-webcolors is missing";
    const CRichTextMarkup markup;
    std::istringstream lines(table);
    // Unknown names are skipped below, so without this count a lookup that knew no names at all
    // would pass.
    int known = 0;
    for (std::string name, hex; lines >> name >> hex;) {
        // CLR_INVALID can serve as the fallback because RGB leaves the top byte zero and so never
        // produces it.
        const COLORREF ours = markup.GetColorByName(std::wstring(name.begin(), name.end()), CLR_INVALID);
        if (ours == CLR_INVALID)
            continue;  // spellings the suite never had ("grey", "rebeccapurple"...)
        ++known;
        // The hex digits run red, green, blue while a COLORREF keeps red lowest, so the bytes are
        // taken apart: ff9900 gives 255, 153, 0.
        const unsigned long rgb = std::stoul(hex, nullptr, 16);
        const COLORREF css = RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb));
        // This name has been counted already, so it is one of the 140.
        if (name == "darkseagreen")
            EXPECT_NE(ours, css);
        else
            EXPECT_EQ(ours, css) << name;
    }
    EXPECT_EQ(known, 140);
}

TEST(RichTextMarkup, ParseSize) {
    const RichSizeMetrics m{7, 15, 96};
    // With `html` set, 3 and 7 are font size steps (12 and 36 pixels), while 12 is plain pixels.
    // An empty value returns the 20 passed in, and 50% is taken of it. Fractions are cut off: 10pt
    // is 10 * 96 / 72 = 13.3, so 13, and 1cm is 96 / 2.54 = 37.8, so 37. Prefixes choose the base,
    // making "010" octal 8. Huge values stop at kMaxRichSize in either direction.
    const struct {
        const wchar_t* value;
        bool html;
        int expected;
    } cases[] = {
        {L"3", true, 12},          {L"3", false, 3},         {L"12", true, 12},         {L"10pt", true, 13},
        {L"50%", true, 10},        {L"", true, 20},          {L"2em", true, 30},        {L"2ex", true, 14},
        {L"1in", true, 96},        {L"1cm", true, 37},       {L"10mm", true, 37},       {L"1pc", true, 16},
        {L"-5px", true, 5},        {L"0x10", false, 16},     {L"010", false, 8},        {L"7", true, 36},
        {L"99999999999in", true, kMaxRichSize},              {L"-99999999999%", true, -kMaxRichSize},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRichTextMarkup::ParseSize(c.value, 20, c.html, m), c.expected) << c.value;

    EXPECT_EQ(CRichTextMarkup::ParseBorderWidth(L"thin", 4, m), 3);
    EXPECT_EQ(CRichTextMarkup::ParseBorderWidth(L"thick", 4, m), 5);
    EXPECT_EQ(CRichTextMarkup::ParseBgEffect(L"metal", -1, m), 15);
    // "transparent" gives -1 whatever value is passed in, here 3.
    EXPECT_EQ(CRichTextMarkup::ParseBgEffect(L"transparent", 3, m), -1);
    EXPECT_EQ(CRichTextMarkup::ParseBgEffect(L"7", -1, m), 7);
}

TEST(RichTextMarkup, StyleSheetRules) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    // Selectors match in any case, but the stored body keeps its capitals and spacing;
    // lower-casing shows only once a rule is applied.
    EXPECT_EQ(markup.GetRule(L"H3"), L"font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold");
    EXPECT_NE(DefaultRichStyleSheet(128).find(L"font-family:MS UI Gothic}\r\n"), std::wstring::npos);

    RichTextStyle pre;
    markup.ApplyRule(L"pre", pre, kMetrics);
    EXPECT_EQ(pre.face, L"courier");  // declarations are lower-cased
    EXPECT_EQ(pre.size, 12);
    EXPECT_TRUE(pre.bkOpaque);
    EXPECT_EQ(pre.bkColor, RGB(0xfb, 0xed, 0xbb));

    RichTextStyle cell;
    markup.SetStyleSheet(L"td {border-style:dotted} x {border-width:0; border-style:solid} x{margin:5}");
    markup.ApplyRule(L"td", cell, kMetrics);
    EXPECT_EQ(cell.borderStyle, 3);
    // A border style with no width still gets a border one pixel wide.
    EXPECT_EQ(cell.borderWidth, 1);
    markup.ApplyRule(L"x", cell, kMetrics);  // the later rule of a selector replaces the earlier
    EXPECT_EQ(cell.cellPadding, 5);
    // The dotted style set by "td" is still there. Had the first "x" rule survived, its "solid"
    // would have replaced it.
    EXPECT_EQ(cell.borderStyle, 3);
    markup.RemoveRule(L"X");
    EXPECT_EQ(markup.GetRule(L"x"), L"");

    RichTextStyle decorated;
    markup.SetStyleSheet(L"a {text-decoration:underline,overline} b {text-decoration:}");
    markup.ApplyRule(L"a", decorated, kMetrics);
    EXPECT_TRUE(decorated.underline && decorated.overline && !decorated.strikeout);
    // An empty decoration value is not ignored: it clears what rule "a" set on the same style.
    markup.ApplyRule(L"b", decorated, kMetrics);
    EXPECT_FALSE(decorated.underline || decorated.overline);
}

TEST(RichTextMarkup, LinksTakeHoverStyleByOrdinal) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    RichStyleState state;
    // Link ordinals count from 0, so this hovers the second anchor.
    state.hoverLink = 1;
    const auto runs = Runs(markup, L"<a href=\"http://x\">one</a><a msg=\"go\">two</a><a>three</a>", state);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style.linkKind, 1);
    EXPECT_EQ(runs[0].style.linkTarget, L"http://x");
    EXPECT_FALSE(runs[0].style.underline);
    EXPECT_EQ(runs[1].style.linkKind, 2);
    EXPECT_EQ(runs[1].style.linkTarget, L"go");
    EXPECT_TRUE(runs[1].style.underline);  // the hovered ordinal
    EXPECT_EQ(runs[2].style.linkKind, 2);   // no target: counted, but nothing to open
    EXPECT_EQ(runs[2].style.linkTarget, L"");
    EXPECT_FALSE(runs[2].style.underline);
}

TEST(RichTextMarkup, DisabledModeTakesNoColours) {
    CRichTextMarkup markup;
    markup.SetDisabled(true, RGB(128, 128, 128));
    markup.SetStyleSheet(L"h1 {color:red; background-color:yellow}");
    EXPECT_EQ(markup.GetColorByName(L"red", 0), RGB(128, 128, 128));
    // Hex values still parse to their own colour in disabled mode; the grey comes in when a tag or
    // rule sets a colour, as the last check shows for the same value.
    EXPECT_EQ(markup.ParseColor(L"#ff0000", 0), RGB(255, 0, 0));  // only names and colour settings
    const RichTextStyle h1 = Runs(markup, L"<h1>x").back().style;
    EXPECT_EQ(h1.textColor, RGB(128, 128, 128));
    // A background colour is dropped altogether, not replaced by the grey, which would hide text
    // of that same grey.
    EXPECT_FALSE(h1.bkOpaque);
    EXPECT_EQ(Runs(markup, L"<font color=#ff0000>x").back().style.textColor, RGB(128, 128, 128));
}

}  // namespace
}  // namespace RichTextMarkupTest_cpp
