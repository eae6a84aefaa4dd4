// The month control's arithmetic without windows: where the days of a month fall, what points of
// a cell hit, the first dates of scrolling, clamping, bringing the selection into view and the
// title's menu, the days a drag shows while it runs, and the weekday columns a header drag
// selects, checked against day sets built one day at a time.
#include "BrowserCalendar/CalendarMonth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"
#include "CalendarTestDates.h"
#include "CalendarTestFixtures.h"

namespace CalendarMonthTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Days;
using calendar_test::Text;

// The days of a week row and column of a month as painting places them, 0 for an empty cell.
int DayAt(int year, int month, int startOfWeek, int row, int column) {
    // CalendarMonthFirstCellDay gives the day number of the top left cell, which is zero or
    // negative when the 1st lies further right. March 2008 with Sunday first has its 1st in column
    // 6, so the first cell is -5 and row 5 begins at -5 + 35 = 30.
    const int day = CalendarMonthFirstCellDay(year, month, startOfWeek) + 7 * row + column;
    return day >= 1 && day <= CalDateTime::GetDaysInMonth(year, month) ? day : 0;
}

// The table pins the first and sixth rows, where empty cells occur, and the sweep below it covers
// the rows between. February 2009 is the short extreme: 28 days from column 0 fill rows 0 to 3, so
// row 5 holds only zeros.
TEST(CalendarMonth, DaysFallInTheirWeekdayColumns) {
    struct Row {
        const char* what;
        int year, month, startOfWeek;
        // Grid row 0, and below it grid row 5, with 0 for a cell that has no day.
        int firstRow[7];
        int lastRow[7];
    } rows[] = {
        // 1 March 2008 is a Saturday: the 1st in the last column and the 31st in the sixth row.
        {"a month whose 1st is in the last column needs six rows", 2008, 3, 0, {0, 0, 0, 0, 0, 0, 1},
         {30, 31, 0, 0, 0, 0, 0}},
        // 1 June 2008 is a Sunday.
        {"Monday first, a month from a Sunday: day 1 in the last column", 2008, 6, 1, {0, 0, 0, 0, 0, 0, 1},
         {30, 0, 0, 0, 0, 0, 0}},
        {"Sunday first, the same month from the first column", 2008, 6, 0, {1, 2, 3, 4, 5, 6, 7},
         {0, 0, 0, 0, 0, 0, 0}},
        // February 2009 starts on a Sunday and has four whole weeks.
        {"four weeks leave the last two rows empty", 2009, 2, 0, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0}},
        {"Saturday first", 2008, 3, 6, {1, 2, 3, 4, 5, 6, 7}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        for (int column = 0; column < 7; ++column) {
            EXPECT_EQ(DayAt(r.year, r.month, r.startOfWeek, 0, column), r.firstRow[column]) << r.what << " column " << column;
            EXPECT_EQ(DayAt(r.year, r.month, r.startOfWeek, 5, column), r.lastRow[column]) << r.what << " column " << column;
        }
    }
    // Every day of a year lands once in the six rows, in its weekday's column.
    for (int startOfWeek = 0; startOfWeek < 7; ++startOfWeek) {
        for (int month = 1; month <= 12; ++month) {
            int seen = 0;
            for (int row = 0; row < 6; ++row) {
                for (int column = 0; column < 7; ++column) {
                    const int day = DayAt(2010, month, startOfWeek, row, column);
                    if (!day) continue;
                    ++seen;
                    // The column worked out from the date must agree with the one the cell
                    // arithmetic put the day in.
                    EXPECT_EQ(CalendarWeekdayColumn(At(2010, month, day), startOfWeek), column);
                }
            }
            // The 42 cells carry 42 different numbers, so no day can be counted twice; a full
            // count therefore means that no day fell outside the six rows.
            EXPECT_EQ(seen, CalDateTime::GetDaysInMonth(2010, month)) << month << " from weekday " << startOfWeek;
        }
    }
}

// Two months of 142 × 130 side by side: lines of 19 × 16 pixels.
using calendar_test::TwoCells;

TEST(CalendarMonth, PointsOfACellHitTheirTitleHeaderDayOrNothing) {
    struct Row {
        const char* what;
        CalDateTime first;
        int x, y;
        int kind;
        // For a weekday header this is the first day of the month in that column. In March 2008
        // Saturday's header gives the 1st but Tuesday's gives the 4th, because the first week has
        // no Tuesday.
        const char* date;  // null: none
        RECT rect;         // kinds 1 and 5
    } rows[] = {
        {"the title of March", At(2008, 3, 1), 10, 5, kCalendarHitTitle, "2008-03-01 00:00:00", {2, 1, 135, 17}},
        {"the title of April, the next cell", At(2008, 3, 1), 150, 5, kCalendarHitTitle, "2008-04-01 00:00:00",
         {144, 1, 277, 17}},
        {"Tuesday's header: the first Tuesday", At(2008, 3, 1), 2 + 2 * 19 + 4, 1 + 16 + 4, kCalendarHitWeekdays,
         "2008-03-04 00:00:00", {}},
        {"Saturday's header: the 1st", At(2008, 3, 1), 2 + 6 * 19 + 4, 1 + 16 + 4, kCalendarHitWeekdays,
         "2008-03-01 00:00:00", {}},
        {"the first week's Saturday", At(2008, 3, 1), 2 + 6 * 19 + 1, 1 + 2 * 16 + 1, kCalendarHitDay,
         "2008-03-01 00:00:00", {116, 33, 135, 49}},
        {"the sixth week's Monday", At(2008, 3, 1), 2 + 19 + 1, 1 + 7 * 16 + 1, kCalendarHitDay, "2008-03-31 00:00:00",
         {21, 113, 40, 129}},
        {"an empty cell before the 1st", At(2008, 3, 1), 2 + 1, 1 + 2 * 16 + 1, kCalendarHitNothing, nullptr, {}},
        {"the cell's right margin", At(2008, 3, 1), 2 + 7 * 19 + 1, 1 + 3 * 16, kCalendarHitNothing, nullptr, {}},
        {"below the grid, outside every cell", At(2008, 3, 1), 60, 140, kCalendarHitNothing, nullptr, {}},
        {"the strip", At(2008, 3, 1), 40, 150, kCalendarHitStrip, nullptr, {}},
        {"a month of a year before the collection", At(2007, 12, 1), 10, 5, kCalendarHitNothing, nullptr, {}},
        {"a day of a year before the collection", At(2007, 12, 1), 2 + 19 * 3, 1 + 3 * 16, kCalendarHitNothing,
         nullptr, {}},
        {"its neighbour in the collection", At(2007, 12, 1), 150, 5, kCalendarHitTitle, "2008-01-01 00:00:00",
         {144, 1, 277, 17}},
    };
    for (const Row& r : rows) {
        // The grid starts at the row's month while the collection starts on 1 January 2008. That
        // is why December 2007 in the first cell hits nothing and January 2008 beside it still
        // hits its title.
        const CalendarMonthHit hit = CalendarMonthHitTest(TwoCells(r.first, At(2008, 1, 1)), r.x, r.y);
        EXPECT_EQ(hit.Kind, r.kind) << r.what;
        EXPECT_EQ(hit.HasDate, r.date != nullptr) << r.what;
        // The dates are compared only when the hit has one; a missing date has already been
        // reported by the check above.
        if (r.date && hit.HasDate) {
            EXPECT_EQ(Text(hit.Date), r.date) << r.what;
        }
        if (r.kind == kCalendarHitTitle || r.kind == kCalendarHitDay) {
            // Stops the test here, since the four edges below mean nothing without a rectangle.
            // Headers carry no expected rectangle in the table and are left out.
            ASSERT_TRUE(hit.HasRect) << r.what;
            EXPECT_EQ(hit.Rect.left, r.rect.left) << r.what;
            EXPECT_EQ(hit.Rect.top, r.rect.top) << r.what;
            EXPECT_EQ(hit.Rect.right, r.rect.right) << r.what;
            EXPECT_EQ(hit.Rect.bottom, r.rect.bottom) << r.what;
        }
    }
    // Before the collection's range is known nothing but the strip is hit.
    CalendarMonthGrid unknown = TwoCells(At(2008, 3, 1), CalDateTime());
    // The same point hits March's title in the table above, so the result here depends only on the
    // collection's start being a default date.
    EXPECT_EQ(CalendarMonthHitTest(unknown, 10, 5).Kind, kCalendarHitNothing);
    EXPECT_EQ(CalendarMonthHitTest(unknown, 40, 150).Kind, kCalendarHitStrip);
}

// The strip is 15 + 3 = 18 pixels broad and ends 36 pixels short of the control's far end. A
// vertical one in 300 × 400 therefore starts at 300 - 18 = 282 and ends at 364. At a width of 30
// it would start at 12, which is under 20, and the bottom moves up to 349.
TEST(CalendarMonth, TheStripFollowsTheLayout) {
    const RECT vertical = CalendarMonthStripRect(300, 400, true, 15);
    EXPECT_EQ(vertical.left, 282);
    EXPECT_EQ(vertical.right, 300);
    EXPECT_EQ(vertical.bottom, 400 - 36);
    // So narrow that the strip starts left of 20: it loses one more bar's breadth at the bottom.
    EXPECT_EQ(CalendarMonthStripRect(30, 400, true, 15).bottom, 400 - 36 - 15);
    // With the layout flag false the strip lies along the bottom: the breadth now comes off the
    // height, 200 - 18 = 182, and the 36 pixels off the width.
    const RECT horizontal = CalendarMonthStripRect(300, 200, false, 15);
    EXPECT_EQ(horizontal.top, 182);
    EXPECT_EQ(horizontal.right, 300 - 36);
}

// Three related calculations share one collection from 10 March to 20 May 2008. Both ends carry a
// day and a time on purpose, which shows where a result is rounded to the first of a month and
// where the exact date is kept.
TEST(CalendarMonth, ScrollPositionsClampingAndTheCountedRange) {
    const CalDateTime earliest = At(2008, 3, 10, 9, 30, 0), latest = At(2008, 5, 20, 18, 0, 0);
    struct Scroll {
        const char* what;
        // The position counts months, not rows: 14 from March 2008 gives May 2009 even in a grid
        // with two columns. When the grid has more cells than there are months, it is aligned to
        // the latest month instead, so four cells ending on May 2008 start in February.
        int position, unitCount, rows, columns;
        bool vertical;
        const char* first;
    } scrolls[] = {
        {"three months, four rows: the grid ends on the latest month", 0, 3, 4, 1, true, "2008-02-01 00:00:00"},
        {"the same across four columns", 0, 3, 1, 4, false, "2008-02-01 00:00:00"},
        {"enough rows for the months: from the earliest", 0, 3, 3, 1, true, "2008-03-01 00:00:00"},
        {"a later position counts from the earliest month", 14, 40, 2, 2, true, "2009-05-01 00:00:00"},
    };
    for (const Scroll& s : scrolls) {
        EXPECT_EQ(Text(CalendarMonthScrollDate(s.position, s.unitCount, s.rows, s.columns, s.vertical, earliest, latest)),
                  s.first)
            << s.what;
    }

    struct Clamp {
        const char* what;
        // With two cells from May 2008 the last would show June, so the start goes back to April.
        // Twelve cells ending on May 2008 would start in June 2007, before the collection, so the
        // earliest date wins over filling the grid to its end.
        CalDateTime first;
        int cells;
        bool moved;
        const char* clamped;
    } clamps[] = {
        {"inside: unchanged", At(2008, 4, 1), 2, false, "2008-04-01 00:00:00"},
        {"past the latest month: back until the last cell shows it", At(2008, 5, 1), 2, true, "2008-04-01 00:00:00"},
        {"before the earliest date: the earliest date itself", At(2008, 1, 1), 1, true, "2008-03-10 09:30:00"},
        {"a grid larger than the collection starts at the earliest date", At(2008, 4, 1), 12, true,
         "2008-03-10 09:30:00"},
    };
    for (const Clamp& c : clamps) {
        // The function changes the date through its pointer, so each row works on a copy.
        CalDateTime first = c.first;
        EXPECT_EQ(ClampCalendarMonthFirstDate(&first, c.cells, earliest, latest), c.moved) << c.what;
        EXPECT_EQ(Text(first), c.clamped) << c.what;
    }
    CalDateTime untouched = At(2001, 1, 1);
    // A default earliest date means that there is nothing to clamp against, and the function must
    // report no move.
    EXPECT_FALSE(ClampCalendarMonthFirstDate(&untouched, 4, CalDateTime(), latest)) << "no range known yet";

    // Three months from April would end on 30 June, so the latest date cuts the range short. Three
    // months from January end on 31 March, before the latest date, and run to the last second of
    // that day.
    const CalendarRange counted = CalendarMonthCountRange(At(2008, 4, 1), 3, latest);
    EXPECT_EQ(Text(counted.Start), "2008-04-01 00:00:00");
    EXPECT_EQ(Text(counted.End), "2008-05-20 18:00:00") << "no later than the latest date";
    EXPECT_EQ(Text(CalendarMonthCountRange(At(2008, 1, 1), 3, latest).End), "2008-03-31 23:59:59");
}

// The view is April to July 2008, and a selection that touches it at all leaves the grid alone.
// Otherwise the grid moves only as far as needed: an earlier month becomes the first cell, a later
// one the last. February 2009 as the fourth cell gives November 2008 as the first.
TEST(CalendarMonth, TheSelectionIsBroughtIntoViewFromEitherSide) {
    struct Row {
        const char* what;
        CalendarRangeList selection;
        bool moves;
        const char* first;
    } rows[] = {
        {"empty", {}, false, ""},
        {"one day in view", {Days(2008, 5, 3, 3)}, false, ""},
        {"a range reaching over the whole view", {{At(2007, 1, 1), At(2009, 1, 1)}}, false, ""},
        {"a range that ends in view", {{At(2008, 1, 1), At(2008, 4, 2)}}, false, ""},
        {"earlier: its month comes first", {Days(2007, 11, 5, 9)}, true, "2007-11-01 00:00:00"},
        {"later: its month comes last of the four", {Days(2009, 2, 5, 9), Days(2007, 1, 1, 1)}, true,
         "2008-11-01 00:00:00"},
    };
    for (const Row& r : rows) {
        // A date that no row expects, so a moving row passes only if the function has written its
        // result.
        CalDateTime moved = At(1, 1, 1);
        // Four months from April 2008.
        EXPECT_EQ(CalendarMonthFirstDateForSelection(r.selection, At(2008, 4, 1), 4, &moved), r.moves) << r.what;
        if (r.moves) {
            EXPECT_EQ(Text(moved), r.first) << r.what;
        }
    }
}

// The grid moves by the distance between the pressed title's month and the chosen one, not to the
// chosen month itself. Picking August on May's title is three months, so a grid from April starts
// in July. At the early end the result is 1 January 2007, the first of the month, although the
// collection starts on the 5th.
TEST(CalendarMonth, APickInTheTitlesMenuMovesTheGridAsFarAsTheCollectionAllows) {
    const CalDateTime earliest = At(2007, 1, 5), latest = At(2008, 12, 20);
    struct Row {
        const char* what;
        CalDateTime chosen, pressed, first;
        const char* moved;
    } rows[] = {
        {"three months on: the grid moves three months", At(2007, 8, 1), At(2007, 5, 1), At(2007, 4, 1),
         "2007-07-01 00:00:00"},
        {"two months back", At(2007, 3, 1), At(2007, 5, 1), At(2007, 4, 1), "2007-02-01 00:00:00"},
        {"back past the earliest month: stops at it", At(2006, 1, 1), At(2007, 3, 1), At(2007, 2, 1),
         "2007-01-01 00:00:00"},
        {"on past the latest month: the last cell shows it", At(2009, 6, 1), At(2008, 9, 1), At(2008, 8, 1),
         "2008-09-01 00:00:00"},
        {"the same month: unchanged", At(2007, 5, 1), At(2007, 5, 1), At(2007, 4, 1), "2007-04-01 00:00:00"},
    };
    for (const Row& r : rows) {
        // A grid of four months.
        EXPECT_EQ(Text(CalendarMonthFirstDateAfterPick(r.chosen, r.pressed, r.first, 4, earliest, latest)), r.moved)
            << r.what;
    }
}

// The day numbers of a selection, one by one.
std::set<int> DayNumbers(const CalendarRangeList& selection) {
    std::set<int> days;
    for (const CalendarRange& r : selection.Ranges()) {
        // Both end days count whole, whatever their times. The set drops repeats, so overlapping
        // ranges cannot be noticed through this function.
        for (int n = CalDateTimeToDayNumber(r.Start); n <= CalDateTimeToDayNumber(r.End); ++n) days.insert(n);
    }
    return days;
}

// The ranges in the order of their starts.
std::string SortedText(const CalendarRangeList& selection) {
    std::vector<CalendarRange> ranges = selection.Ranges();
    // Sorts a copy. Merging does not order the list, so comparing it unsorted would tie the test
    // to the order in which the columns were produced.
    std::sort(ranges.begin(), ranges.end(), [](const CalendarRange& a, const CalendarRange& b) { return a.Start < b.Start; });
    CalendarRangeList sorted;
    for (const CalendarRange& r : ranges) sorted.Add(r);
    return Text(sorted);
}

TEST(CalendarMonth, AWeekdayDragSelectsItsColumnsMonthByMonth) {
    // Tuesday's header in March 2008 (the 4th) to Thursday's in May (the 1st), Sunday first.
    std::set<int> expected;
    // The expected days come from a plain walk over the calendar: March from Tuesday's column on,
    // all of April, and May up to Thursday's column.
    for (CalDateTime d = At(2008, 3, 1); d < At(2008, 6, 1); d += CalTimeSpan(1, 0, 0, 0)) {
        const int column = CalendarWeekdayColumn(d, 0);
        if ((d.month == 3 && column >= 2) || d.month == 4 || (d.month == 5 && column <= 4))
            expected.insert(CalDateTimeToDayNumber(d));
    }
    // Guards the expectation itself. March gives the 1st plus four runs of five days, 21; May
    // gives the same count from its 1st and four runs of five.
    ASSERT_EQ(expected.size(), 21u + 30u + 21u);
    struct Row {
        const char* what;
        CalDateTime anchor, end;
    } rows[] = {
        {"forwards", At(2008, 3, 4), At(2008, 5, 1)},
        {"backwards", At(2008, 5, 1), At(2008, 3, 4)},
    };
    for (const Row& r : rows) {
        CalendarRangeList selection;
        CompleteCalendarWeekdayColumns(selection, r.anchor, r.end, 0, false);
        // The columns are added day by day, 72 ranges in all, which is why a merge has to follow.
        EXPECT_EQ(selection.GetSize(), int(expected.size())) << r.what << ": one range per day before the merge";
        // Joins ranges that lie one second apart. All of April and 1 May become a single range
        // this way, because 1 May 2008 is a Thursday and belongs to the last selected column.
        MergeCalendarRangesFully(selection);
        EXPECT_EQ(DayNumbers(selection), expected) << r.what;
        EXPECT_EQ(SortedText(selection),
                  "[2008-03-01 00:00:00..2008-03-01 23:59:59][2008-03-04 00:00:00..2008-03-08 23:59:59]"
                  "[2008-03-11 00:00:00..2008-03-15 23:59:59][2008-03-18 00:00:00..2008-03-22 23:59:59]"
                  "[2008-03-25 00:00:00..2008-03-29 23:59:59][2008-04-01 00:00:00..2008-05-01 23:59:59]"
                  "[2008-05-04 00:00:00..2008-05-08 23:59:59][2008-05-11 00:00:00..2008-05-15 23:59:59]"
                  "[2008-05-18 00:00:00..2008-05-22 23:59:59][2008-05-25 00:00:00..2008-05-29 23:59:59]")
            << r.what;

        // While the drag runs, the same days show selected.
        const CalendarDragPreview drag{kCalendarHitWeekdays, r.anchor, r.end, true, false, 0};
        // Starts a month before the drag and ends a month after it, so days wrongly shown outside
        // the dragged months are caught as well.
        for (CalDateTime d = At(2008, 2, 1); d < At(2008, 7, 1); d += CalTimeSpan(1, 0, 0, 0)) {
            EXPECT_EQ(CalendarMonthDragContains(drag, d), expected.count(CalDateTimeToDayNumber(d)) == 1)
                << r.what << " " << Text(d);
        }
    }

    // Within one month from Thursday back to Monday (Monday first): Monday to Thursday of March.
    CalendarRangeList within;
    // With Monday first the anchor is in column 3 and the end in column 0, so the columns have to
    // be put in order. 31 March is a Monday and stands alone, since the drag does not reach into
    // April.
    CompleteCalendarWeekdayColumns(within, At(2008, 3, 6), At(2008, 3, 3), 1, false);
    MergeCalendarRangesFully(within);
    EXPECT_EQ(SortedText(within),
              "[2008-03-03 00:00:00..2008-03-06 23:59:59][2008-03-10 00:00:00..2008-03-13 23:59:59]"
              "[2008-03-17 00:00:00..2008-03-20 23:59:59][2008-03-24 00:00:00..2008-03-27 23:59:59]"
              "[2008-03-31 00:00:00..2008-03-31 23:59:59]");

    // Ctrl from a selected column takes the columns out again.
    CalendarRangeList all{{At(2008, 3, 1), At(2008, 5, 31, 23, 59, 59)}};
    // The last argument takes the columns out instead of adding them. Of the 92 days from March to
    // May, 72 go and 20 stay.
    CompleteCalendarWeekdayColumns(all, At(2008, 3, 4), At(2008, 5, 1), 0, true);
    MergeCalendarRangesFully(all);
    std::set<int> rest;
    for (int n = CalDateTimeToDayNumber(At(2008, 3, 1)); n <= CalDateTimeToDayNumber(At(2008, 5, 31)); ++n)
        if (!expected.count(n)) rest.insert(n);
    EXPECT_EQ(DayNumbers(all), rest);
}

// The preview while dragging and the list after the release must agree, so the same Ctrl-drag from
// 12 back to 10 March is checked both ways. Days are hidden only when the fourth drag value is
// false and the fifth true; either one changed shows them selected.
TEST(CalendarMonth, ADragShowsItsDaysAsTheReleaseWillLeaveThem) {
    const CalendarRangeList march{Days(2008, 3, 1, 31)};
    struct Row {
        const char* what;
        CalendarRangeList selection;
        CalendarDragPreview drag;
        // Counts on past the end of March: 62 is 1 March plus 61 days, which is 1 May, the first
        // day after a title drag over March and April.
        int day;
        bool shown;
    } rows[] = {
        {"a Ctrl-drag from a selected day shows its days unselected", march,
         {kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), false, true, 0}, 11, false},
        {"... its ends too", march, {kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), false, true, 0}, 12, false},
        {"... and leaves the others", march, {kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), false, true, 0}, 13,
         true},
        {"Ctrl released during the drag: it shows them selected", march,
         {kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), false, false, 0}, 11, true},
        {"a drag that adds shows its days selected", {}, {kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), true, true, 0},
         10, true},
        {"a title drag covers whole months", {}, {kCalendarHitTitle, At(2008, 4, 1), At(2008, 3, 1), true, false, 0},
         30, true},
        {"... not the month after", {}, {kCalendarHitTitle, At(2008, 4, 1), At(2008, 3, 1), true, false, 0}, 62,
         false},
    };
    for (const Row& r : rows) {
        // Days counted from 1 March.
        const CalDateTime day = CalendarAddDays(At(2008, 3, 1), r.day - 1);
        EXPECT_EQ(CalendarShownSelected(r.selection, &r.drag, day, day + CalTimeSpan(0, 23, 59, 59)), r.shown) << r.what;
    }
    // The release of the Ctrl-drag takes the three days out.
    CalendarRangeList selection = march;
    CalendarRange dragged;
    // The drag runs backwards, and the range comes out with its ends in order, from 10 to 12
    // March.
    ASSERT_TRUE(CalendarDragRange(kCalendarMonthCtrl, kCalendarHitDay, At(2008, 3, 12), At(2008, 3, 10), &dragged));
    ApplyCalendarDragRange(selection, dragged, true);
    // Taking days from the middle of a range leaves the later part in its place and puts the
    // earlier part after it, hence the 13th before the 1st.
    EXPECT_EQ(Text(selection), "[2008-03-13 00:00:00..2008-03-31 23:59:59][2008-03-01 00:00:00..2008-03-09 23:59:59]");
    // Without a drag a day is selected when one range holds all of it.
    EXPECT_TRUE(CalendarShownSelected(march, nullptr, At(2008, 3, 31), At(2008, 3, 31, 23, 59, 59)));
    // A range that ends at noon covers only part of the day, so the day does not show as selected.
    EXPECT_FALSE(CalendarShownSelected({{At(2008, 3, 31), At(2008, 3, 31, 12, 0, 0)}}, nullptr, At(2008, 3, 31),
                                       At(2008, 3, 31, 23, 59, 59)));
}

}  // namespace
}  // namespace CalendarMonthTest_cpp
