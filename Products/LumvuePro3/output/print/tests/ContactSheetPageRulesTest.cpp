// The contact-sheet format page's rules: lengths shown, spun and typed in both kinds and under
// the locales' separators, the scroll steps and their bounds, the preset names the list leaves
// out, the caption positions and the line count of the printed texts.
#include <gtest/gtest.h>

#include <locale.h>

#include <optional>
#include <string>

#include "Print/ContactSheetPageRules.h"
#include "Print/PrintDialogRules.h"

namespace ContactSheetPageRulesTest_cpp {
namespace {

// Checks the page's free rule functions on tables of hand-worked values, without a window or a
// printer. Lengths go both ways: FormatSheetLength multiplies the stored value by a unit factor
// for display, SpinSheetLength works on the shown text, and ReadSheetLength divides typed text by
// the factor again. The decimal separator is passed in as text, so the process locale is not
// changed. The scrolling, preset, caption and line count tests share no state with these and can
// run in any order.
TEST(SheetLengths, AreShownInTheKindsUnitAndSpunByOneStepNeverBelowZero) {
    EXPECT_EQ(FormatSheetLength(0.5, kPrintContactSheet, 25.4, L"."), L"12.70");
    EXPECT_EQ(FormatSheetLength(0.5, kPrintContactSheet, 1.0, L","), L"0,50");
    // Pixels are whole and never scaled.
    EXPECT_EQ(FormatSheetLength(29.9, kPrintContactSheetOutput, 25.4, L"."), L"29");
    // A length moves by 0.1 in the shown unit and a pixel count by 1. Stepping 0.05 down would
    // give -0.05, which is held at 0.00. An empty text counts as zero, so one step up gives 1. The
    // separator is both read and written, as 12,70 to 12,80 shows.
    const struct {
        const wchar_t* shown;
        bool up;
        int kind;
        const wchar_t* separator;
        const wchar_t* want;
    } cases[] = {
        {L"0.25", true, kPrintContactSheet, L".", L"0.35"},
        {L"0.25", false, kPrintContactSheet, L".", L"0.15"},
        {L"0.00", false, kPrintContactSheet, L".", L"0.00"},
        {L"0.05", false, kPrintContactSheet, L".", L"0.00"},
        {L"12,70", true, kPrintContactSheet, L",", L"12,80"},
        {L"29", true, kPrintContactSheetOutput, L".", L"30"},
        {L"0", false, kPrintContactSheetOutput, L".", L"0"},
        {L"", true, kPrintContactSheetOutput, L".", L"1"},
    };
    for (const auto& c : cases) {
        // Wide text goes through PrintToString because the trace message is a narrow string.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.shown)) + (c.up ? " up" : " down"));
        EXPECT_EQ(SpinSheetLength(c.shown, c.up, c.kind, c.separator), c.want);
    }
    EXPECT_EQ(ZeroSheetLength(kPrintContactSheet, L"."), L"0.00");
    EXPECT_EQ(ZeroSheetLength(kPrintContactSheetOutput, L"."), L"0");
}

// A lone minus, an empty text, a negative number and trailing characters give no value instead of
// zero. The point is accepted under the German locale as well as the comma, while the comma is
// refused where the point is the separator. With factor 25.4, a typed 12.7 is stored as 12.7 /
// 25.4 = 0.5.
TEST(SheetLengths, ATypedLengthIsStoredOverTheUnitFactorOrRefusedUnderEachLocale) {
    const struct {
        const char* locale;
        const wchar_t* text;
        double factor;
        std::optional<double> want;
    } cases[] = {
        {"C", L"-", 1.0, std::nullopt},
        {"C", L"1,5", 1.0, std::nullopt},
        {"C", L"", 1.0, std::nullopt},
        {"C", L"-2", 1.0, std::nullopt},
        {"C", L"12.7", 25.4, 0.5},
        {"en_US.UTF-8", L"1,5", 1.0, std::nullopt},
        {"en_US.UTF-8", L"1.5", 1.0, 1.5},
        {"de_DE.UTF-8", L"1,5", 1.0, 1.5},
        {"de_DE.UTF-8", L"1.5", 1.0, 1.5},
        {"de_DE.UTF-8", L"2x", 1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + testing::PrintToString(std::wstring(c.text)));
        // The probe only finds out whether the system has the locale and is released at once.
        // GTEST_SKIP returns from the test body, so the rows after a missing locale are not run,
        // though those before it have been checked.
        locale_t probe = newlocale(LC_ALL_MASK, c.locale, locale_t(0));
        if (!probe) GTEST_SKIP() << c.locale << " is not installed";
        freelocale(probe);
        const std::optional<double> got = ReadSheetLength(c.text, c.factor, PrintLocaleOf(c.locale).decimalSeparator);
        // Stopping here on a mismatch keeps the dereference of c.want below valid, since both then
        // hold a value or neither does.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_NEAR(*got, *c.want, 1e-9);
        }
    }
}

// The range is the page height less the client height: 400 - 300 = 100 gives a line step of 100 /
// 20 = 5 and a page step of 100 / 10 = 10, and 2000 - 300 = 1700 gives 85 and 170.
TEST(SheetScrolling, StepsAreATwentiethAndATenthOfTheRangeAtLeastFivePixelsAndPositionsStayInIt) {
    const SheetScrollSteps small = SheetScrollStepsOf(400, 300);
    EXPECT_EQ(small.range, 100);
    EXPECT_EQ(small.line, 5);
    EXPECT_EQ(small.page, 10);
    const SheetScrollSteps tall = SheetScrollStepsOf(2000, 300);
    EXPECT_EQ(tall.line, 85);
    EXPECT_EQ(tall.page, 170);
    // A client taller than the page leaves nothing to scroll.
    EXPECT_EQ(SheetScrollStepsOf(300, 400).range, 0);
    // All rows use the range of 100 from above. A line down from 98 would reach 103 and stops at
    // 100, and a page up from 3 stops at 0. A thumb request ignores the old position and takes the
    // thumb's, held within 0 to 100; the other requests pass 0 as the thumb.
    const struct {
        int position;
        SheetScroll request;
        int thumb, want;
    } cases[] = {
        {0, SheetScroll::LineDown, 0, 5},   {0, SheetScroll::LineUp, 0, 0},     {98, SheetScroll::LineDown, 0, 100},
        {95, SheetScroll::PageDown, 0, 100}, {3, SheetScroll::PageUp, 0, 0},     {50, SheetScroll::Thumb, 120, 100},
        {50, SheetScroll::Thumb, -4, 0},     {50, SheetScroll::Thumb, 42, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " request " << int(c.request));
        EXPECT_EQ(SheetScrollPosition(c.position, small, c.request, c.thumb), c.want);
    }
}

// The comparison takes the whole name, so a leading space or a further letter makes it a different
// name. A backslash would split the name into two levels of a key path, and a name that is empty
// or all blanks is refused too.
TEST(SheetPresets, DefaultInAnyCaseIsNoListedNameAndANameIsOneKey) {
    for (const wchar_t* name : {L"Default", L"default", L"DEFAULT", L"dEfAuLt"}) EXPECT_TRUE(IsDefaultPresetName(name));
    for (const wchar_t* name : {L"Defaults", L"Studio", L"", L" Default"}) EXPECT_FALSE(IsDefaultPresetName(name));
    EXPECT_TRUE(IsPresetKeyName(L"Grid 3x4"));
    EXPECT_FALSE(IsPresetKeyName(L"a\\b"));
    EXPECT_FALSE(IsPresetKeyName(L"   "));
    EXPECT_FALSE(IsPresetKeyName(L""));
}

// The alignment values number a grid of three columns row by row, and the middle row, 3 to 5, has
// no entry. The bottom row therefore sits three lower in the list: value 7 is entry 4. Each pair
// is checked in both directions so that the two functions stay inverse.
TEST(CaptionPositions, TheSixEntriesAreTheTopAndBottomRowsOfTheGrid) {
    const struct {
        int capAlign, index;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {6, 3}, {7, 4}, {8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capAlign);
        EXPECT_EQ(CaptionPositionIndex(c.capAlign), c.index);
        EXPECT_EQ(CaptionPositionValue(c.index), c.capAlign);
    }
}

TEST(LineCounts, UpRaisesDownLowersAndNothingGoesBelowZero) {
    EXPECT_EQ(SpinLineCount(1, true), 2);
    EXPECT_EQ(SpinLineCount(1, false), 0);
    EXPECT_EQ(SpinLineCount(0, false), 0);
    // Both -2 and the empty text count as 0, but only the negative one asks for the text to be
    // rewritten; an emptied field is left as it is.
    const struct {
        const wchar_t* text;
        int value;
        bool rewrite;
    } cases[] = {{L"3", 3, false}, {L"-2", 0, true}, {L"", 0, false}, {L"0", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const LineCount got = ReadLineCount(c.text);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.rewrite, c.rewrite);
    }
}

}  // namespace
}  // namespace ContactSheetPageRulesTest_cpp
