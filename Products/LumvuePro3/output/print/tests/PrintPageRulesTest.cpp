// The number rules of the printer and page settings pages: copies, gamma, margins with the unit
// factor and the page side, prints per image, positions, spins and page ranges.
#include <gtest/gtest.h>

#include <string>

#include "Print/PrintDialogRules.h"
#include "Print/PrintPageRules.h"

namespace PrintPageRulesTest_cpp {
namespace {

// What a typed field should give: the value to use, whether the text in the field has to be
// replaced, and whether the user hears a beep.
struct Expected {
    double value;
    bool rewrite, beep;
};

void ExpectTyped(const TypedValue& got, const Expected& want) {
    // Parsing and dividing by the unit factor leave tiny rounding errors, so the values are not
    // compared exactly.
    EXPECT_NEAR(got.value, want.value, 1e-9);
    EXPECT_EQ(got.rewrite, want.rewrite);
    EXPECT_EQ(got.beep, want.beep);
}

// A fraction is cut off without touching the text: "2.7" counts as 2. Only a value outside 1 to
// 999 or an empty text is rewritten, with a beep. Point and comma both work although the separator
// passed is a comma.
TEST(PrintPageRules, CopiesAreTruncatedAndKeptWithinOneTo999) {
    const struct {
        const wchar_t* text;
        Expected want;
    } cases[] = {
        {L"0", {1, true, true}},     {L"1000", {999, true, true}}, {L"2.7", {2, false, false}},
        {L"2,7", {2, false, false}}, {L"", {1, true, true}},       {L"-3", {1, true, true}},
        {L"999", {999, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        ExpectTyped(ReadCopies(c.text, L","), c.want);
    }
}

TEST(PrintPageRules, GammaIsAtLeastATenthAndAtMostThree) {
    const struct {
        const wchar_t* text;
        // This matters for "0": while typing, the text stays and 0.1 is used, and leaving the
        // field rewrites it. "0.05" is rewritten in either case's place at once.
        bool focusLost;
        Expected want;
    } cases[] = {
        {L"0.05", false, {0.1, true, false}},  // at once
        {L"0", false, {0.1, false, false}},    // stays while typing, used as 0.1
        {L"0", true, {0.1, true, false}},
        {L"", false, {0.1, true, false}},
        {L"1a", false, {0.1, true, false}},
        {L"3.5", false, {3.0, true, false}},
        {L"1,8", false, {1.8, false, false}},
        {L"0.1", true, {0.1, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        ExpectTyped(ReadGamma(c.text, L",", c.focusLost), c.want);
    }
    // One step up from 0.1 gives 0.2, shown with two decimals and the separator passed in.
    EXPECT_EQ(FormatTwoDecimals(SpinValue(0.1, true, 0.1), L","), L"0,20");
    EXPECT_EQ(FormatTwoDecimals(SpinValue(1.2, false, 0.1), L"."), L"1.10");
}

TEST(PrintPageRules, MarginsAreShownInTheUnitAndCutToThePageSide) {
    const struct {
        const wchar_t* text;
        // The factor is the number of shown units per inch, and the side is the page's length in
        // inches. A side of 0 means unknown and switches the cut off.
        double factor, side;
        Expected want;  // inches stored
        const wchar_t* shown;  // when rewritten
    } cases[] = {
        {L"25.4", kMetricUnitFactor, 11.0, {1.0, false, false}, nullptr},
        {L"25,4", kMetricUnitFactor, 11.0, {1.0, false, false}, nullptr},
        {L"1,5", 1.0, 11.0, {1.5, false, false}, nullptr},
        {L"1a", 1.0, 11.0, {0.0, true, false}, L"0,00"},
        {L"", 1.0, 11.0, {0.0, true, false}, L"0,00"},
        {L"12", 1.0, 11.0, {11.0, true, false}, L"11,00"},  // the page side, not half of it
        {L"300", kMetricUnitFactor, 11.0, {11.0, true, false}, L"279,40"},
        {L"300", kMetricUnitFactor, 0.0, {300 / kMetricUnitFactor, false, false}, nullptr},  // side unknown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The typed number is divided by the factor before the cut: 300 / 25.4 is about 11.81
        // inches, which an 11-inch side cuts to 11.
        const TypedValue got = ReadMargin(c.text, L",", c.factor, c.side);
        ExpectTyped(got, c.want);
        if (c.shown) {
            // The stored inches go back through the factor for display: 11 * 25.4 gives 279,40.
            EXPECT_EQ(FormatTwoDecimals(got.value * c.factor, L","), c.shown);
        }
    }
    // A stored half inch in millimetres.
    EXPECT_EQ(FormatTwoDecimals(0.5f * kMetricUnitFactor, L"."), L"12.70");
}

TEST(PrintPageRules, PositionsPrintsPerImageAndPageRanges) {
    const struct {
        int stored, shown;
    } positions[] = {{9, 1}, {-1, 1}, {0, 0}, {8, 8}, {4, 4}};
    // Positions 0 to 8 are kept, and a stored value outside them becomes 1, not the nearest end.
    for (const auto& c : positions) EXPECT_EQ(NormalisePrintPosition(c.stored), c.shown) << c.stored;

    const struct {
        const wchar_t* text;
        int count;
    } prints[] = {{L"0", 0}, {L"10000", 0}, {L"9999", 9999}, {L"1", 1}, {L"", 0}, {L"-2", 0}};
    // Counts from 1 to 9999 are taken as typed. Here 0 stands for a text that cannot be used, so
    // 10000 is refused and not cut to 9999.
    for (const auto& c : prints) EXPECT_EQ(ReadPrintsPerImage(c.text), c.count) << testing::PrintToString(std::wstring(c.text));

    const struct {
        int first, last, pages;
        PageRangeFault fault;
    } ranges[] = {
        {2, 1, 3, PageRangeFault::First}, {0, 1, 3, PageRangeFault::First}, {1, 4, 3, PageRangeFault::Last},
        {1, 1, 3, PageRangeFault::None},  {1, 3, 3, PageRangeFault::None},
    };
    // A range that runs backwards, such as 2-1, is blamed on the first page; 1-4 of 3 pages is
    // blamed on the last.
    for (const auto& c : ranges) EXPECT_EQ(CheckPageRange(c.first, c.last, c.pages), c.fault) << c.first << "-" << c.last;
}

}  // namespace
}  // namespace PrintPageRulesTest_cpp
