// The calendar menu's rows, limits, scrolling, picking and placement, without its window.
#include "BrowserCalendar/CalendarMenu.h"

#include <gtest/gtest.h>

#include <optional>

namespace CalendarMenuTest_cpp {
namespace {

CalDateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return CalDateTime(y, m, d, h, mi, s); }

// Inputs of Begin and the state it must leave. Level 0 lists years, 1 months and 2 days; lower and
// upper are the limits after rounding out to whole units of that level.
struct BeginRow {
    const char* name;
    CalDateTime current;
    int level;
    CalDateTime earliest, latest;
    CalDateTime anchor, lower, upper;
    int blankRows;
};

// The anchor is the first row, four units before the current date once that date is brought inside
// the limits. For 1990 with an earliest year of 2000 the start is 2000 - 4 = 1996, so 1996 to 1999
// are blank. For May 2012 with a latest month of February 2010 the start is October 2009, and
// March to June 2010 are blank.
const BeginRow kBegins[] = {
    {"years around 2008", D(2008, 6, 15, 10), 0, D(2000, 5, 1), D(2010, 2, 3), D(2004, 6, 15, 10), D(2000, 1, 1),
     D(2010, 12, 31, 23, 59, 59), 2},
    {"years before the earliest", D(1990, 6, 15), 0, D(2000, 5, 1), D(2010, 2, 3), D(1996, 6, 15), D(2000, 1, 1),
     D(2010, 12, 31, 23, 59, 59), 4},
    {"years of a leap day", D(2008, 2, 29), 0, D(2000, 5, 1), D(2010, 2, 3), D(2004, 2, 29), D(2000, 1, 1),
     D(2010, 12, 31, 23, 59, 59), 2},
    {"months from a first", D(2008, 6, 1), 1, D(2000, 5, 9), D(2010, 2, 3), D(2008, 2, 1), D(2000, 5, 1),
     D(2010, 2, 28, 23, 59, 59), 0},
    {"months from a 31st", D(2008, 3, 31), 1, D(2000, 5, 9), D(2010, 2, 3), D(2007, 11, 30), D(2000, 5, 1),
     D(2010, 2, 28, 23, 59, 59), 0},
    {"months after the latest", D(2012, 5, 1), 1, D(2000, 5, 9), D(2010, 2, 3), D(2009, 10, 1), D(2000, 5, 1),
     D(2010, 2, 28, 23, 59, 59), 4},
    {"days over a month's end", D(2008, 3, 2, 7), 2, D(2000, 5, 9), D(2010, 2, 3), D(2008, 2, 27, 7), D(2000, 5, 9),
     D(2010, 2, 3, 23, 59, 59), 0},
};

}  // namespace

// Limits are widened to the level's unit: for months, 9 May 2000 becomes 1 May and 3 February 2010
// becomes the last second of 28 February. Otherwise a row in the same month as a limit could fall
// outside it merely because of its day.
TEST(CalendarMenu, BeginCentresTheCurrentDateInsideTheLimits) {
    for (const BeginRow& row : kBegins) {
        SCOPED_TRACE(row.name);
        CalendarMenuModel menu;
        menu.Begin(row.current, row.level, CalendarMenuModel::kRightButton, row.earliest, row.latest);
        EXPECT_EQ(menu.Anchor, row.anchor);
        EXPECT_EQ(menu.Lower, row.lower);
        EXPECT_EQ(menu.Upper, row.upper);
        int blank = 0;
        // IsRowBlank adds 0 or 1, so the sum is the number of rows drawn without a date.
        for (int i = 0; i < CalendarMenuModel::kRows; ++i) blank += menu.IsRowBlank(i);
        EXPECT_EQ(blank, row.blankRows);
    }
}

TEST(CalendarMenu, YearListOf2008PicksOnlyInsideTheCollection) {
    CalendarMenuModel menu;
    menu.Begin(D(2008, 6, 15), 0, CalendarMenuModel::kRightButton, D(2000, 1, 1), D(2010, 12, 31));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(menu.RowDate(i).year, 2004 + i);
    EXPECT_FALSE(menu.IsRowBlank(6));
    EXPECT_TRUE(menu.IsRowBlank(7));
    EXPECT_TRUE(menu.IsRowBlank(8));
    // The refused picks run on a copy, so the successful pick below starts from the state that
    // Begin left.
    CalendarMenuModel blank = menu;
    EXPECT_FALSE(blank.Pick(8));  // 2012: the caller keeps its date
    EXPECT_FALSE(blank.Pick(-1));
    // A successful pick moves Anchor to the chosen row's date, which is where the caller reads the
    // result: row 5 is 2004 + 5 = 2009, with month and day kept.
    EXPECT_TRUE(menu.Pick(5));
    EXPECT_EQ(menu.Anchor, D(2009, 6, 15));
    // Only the button given to Begin may pick.
    EXPECT_TRUE(menu.MayPick(CalendarMenuModel::kRightButton));
    EXPECT_FALSE(menu.MayPick(CalendarMenuModel::kLeftButton));
}

// Starting from a 31st is the hard case: adding months without limiting the day would turn 31
// February into a date in March and lose a row.
TEST(CalendarMenu, MonthRowsAreAMonthApartWithoutSkippingShortMonths) {
    CalendarMenuModel menu;
    menu.Begin(D(2008, 3, 31), 1, CalendarMenuModel::kRightButton, D(2000, 1, 1), D(2010, 12, 31));
    const int months[9][2] = {{2007, 11}, {2007, 12}, {2008, 1}, {2008, 2}, {2008, 3},
                              {2008, 4},  {2008, 5},  {2008, 6}, {2008, 7}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const CalDateTime row = menu.RowDate(i);
        EXPECT_EQ(row.year, months[i][0]);
        EXPECT_EQ(row.month, months[i][1]);
        EXPECT_LE(row.day, CalDateTime::GetDaysInMonth(row.year, row.month));
    }
    ASSERT_TRUE(menu.ScrollUp());
    // The anchor was already limited to 30 November, and scrolling works from that date. October
    // therefore shows the 30th although it has a 31st.
    EXPECT_EQ(menu.Anchor, D(2007, 10, 30));
    ASSERT_TRUE(menu.ScrollDown());
    ASSERT_TRUE(menu.ScrollDown());
    EXPECT_EQ(menu.Anchor.month, 12);
}

// The wait between scroll steps is 200 less the distance and never below 10: a distance of 50
// gives 150, while 190 and 300 both give 10.
TEST(CalendarMenu, ScrollIntervalsGrowFasterFartherAway) {
    const int cases[][2] = {{0, 200}, {50, 150}, {190, 10}, {300, 10}};
    for (const auto& c : cases) EXPECT_EQ(CalendarMenuModel::ScrollInterval(c[0]), c[1]) << c[0];
}

TEST(CalendarMenu, ScrollingStopsAtTheLimits) {
    CalendarMenuModel menu;
    menu.Begin(D(2008, 6, 15), 0, CalendarMenuModel::kRightButton, D(2000, 1, 1), D(2010, 12, 31));
    // Down: the row after the last must lie before Upper, so 2010 stays the last year shown.
    int down = 0;
    while (menu.ScrollDown()) ++down;
    // The anchor is 2004, so the row after the last is 2004 + 9 = 2013. It lies past the upper
    // limit, and not even the first step is taken.
    EXPECT_EQ(down, 0);  // 2013 is past 2010
    menu.Begin(D(2003, 6, 15), 0, CalendarMenuModel::kRightButton, D(2000, 1, 1), D(2020, 12, 31));
    while (menu.ScrollDown()) ASSERT_LT(menu.Anchor.year, 2020);
    // Scrolling stops with the anchor at 2012: row 9 would be 2021, past the limit, and row 8 is
    // 2020. The assertion inside the loop ends the test if scrolling never stops.
    EXPECT_EQ(menu.RowDate(9).year, 2021);
    EXPECT_EQ(menu.RowDate(8).year, 2020);
    // Up: steps while the first row is after Lower, so one blank row shows at the top.
    while (menu.ScrollUp()) ASSERT_GT(menu.Anchor.year, 1998);
    // From 15 June 2000, which is still after the lower limit of 1 January 2000, one more step is
    // taken. At 1999 the first row is before the limit and scrolling ends.
    EXPECT_EQ(menu.Anchor, D(1999, 6, 15));
    EXPECT_TRUE(menu.IsRowBlank(0));
    EXPECT_FALSE(menu.IsRowBlank(1));
}

// With nine rows of 12 the menu is 80 by 108, so the point (500, 400) gives 500 - 40 = 460 and 400
// - 54 = 346. Near an edge the menu is moved, not shrunk: at x 1020 the left side becomes 1024 -
// 80 = 944.
TEST(CalendarMenu, PlacementCentresOnThePointAndStaysInTheWorkArea) {
    const CalendarMenuRect screen{0, 0, 1024, 768};
    struct Row {
        int x, y;
        CalendarMenuRect expected;
    } rows[] = {
        {500, 400, {460, 346, 80, 108}},
        {1020, 400, {944, 346, 80, 108}},
        {10, 5, {0, 0, 80, 108}},
        {500, 767, {460, 660, 80, 108}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        EXPECT_EQ(CalendarMenuModel::Place(row.x, row.y, 80, 12, screen), row.expected);
    }
    // An empty work area means no limits, so the menu stays centred at 1020 - 40 = 980 and may run
    // past the screen.
    EXPECT_EQ(CalendarMenuModel::Place(1020, 400, 80, 12, CalendarMenuRect{}), (CalendarMenuRect{980, 346, 80, 108}));
    EXPECT_EQ(CalendarMenuModel::Width(0, 8, 100, 200), 64);
    EXPECT_EQ(CalendarMenuModel::Width(1, 8, 100, 200), 132);
    EXPECT_EQ(CalendarMenuModel::RowHeight(2, 10, 12, 14), 14);
}

// The menu's own font rule: Singapore's Chinese falls in the traditional group, and a Gregorian
// variant keeps the GUI font's size for every language.
TEST(CalendarMenu, FontRowFollowsTheMenusOwnLanguageGroups) {
    // The second flag is needed for Singapore, which sets both the simplified Chinese flag and its
    // own. Checking simplified Chinese first would give the GB2312 charset instead of Big5.
    struct Row {
        const char* name;
        int gregorian;
        int CalendarLocaleFacts::*flag;
        int CalendarLocaleFacts::*second;
        CalendarFontRow expected;
    } rows[] = {
        {"ja", 0, &CalendarLocaleFacts::Japanese, nullptr, {12, 400, kCalendarShiftJisCharset, L"MS Gothic"}},
        {"zh_TW", 0, &CalendarLocaleFacts::ChineseTraditional, nullptr, {12, 400, kCalendarBig5Charset, nullptr}},
        {"zh_SG", 0, &CalendarLocaleFacts::ChineseSimplified, &CalendarLocaleFacts::SingaporeChinese,
         {12, 400, kCalendarBig5Charset, nullptr}},
        {"zh_CN", 0, &CalendarLocaleFacts::ChineseSimplified, nullptr, {12, 400, kCalendarGb2312Charset, nullptr}},
        {"zh_CN variant", 1, &CalendarLocaleFacts::ChineseSimplified, nullptr, {0, 400, kCalendarDefaultCharset, nullptr}},
        {"fr", 1, &CalendarLocaleFacts::French, nullptr, {0, 400, kCalendarDefaultCharset, nullptr}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CalendarLocaleFacts facts;
        facts.GregorianVariant = row.gregorian;
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // facts.*(row.flag).
        facts.*row.flag = 1;
        if (row.second) facts.*row.second = 1;
        EXPECT_EQ(CalendarMenuFontRow(facts), row.expected);
    }
    const std::optional<CalendarLocaleFacts> singapore = CalendarLocaleFactsFor("zh_SG.UTF-8");
    // Checked only where the locale is installed; the table above needs no system locale.
    if (singapore) {
        EXPECT_TRUE(singapore->ChineseSimplified && singapore->SingaporeChinese);
    }
}

}  // namespace CalendarMenuTest_cpp
