// The grid's arithmetic without windows: units by kind, rows and columns, the scroll bar's
// range and page, positions and the first dates they stand for, the rectangles of the grid, its
// cells and the strip, and the scroll and wheel steps.
#include "BrowserCalendar/CalendarGrid.h"

#include <gtest/gtest.h>

#include <chrono>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "CalendarTestDates.h"

namespace CalendarGridTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Text;

// Two unit counts are checked against each other here: the layout counts whole calendar years,
// while the bar counts from the first date to the last. For 10 March 2007 to 2 February 2008 the
// day layout has 365 + 366 = 731 units, but the bar has 297 days in 2007 and 33 in 2008, so 330.
TEST(CalendarGrid, LayoutAndScrollRangeFollowTheKind) {
    struct Row {
        const char* what;
        int kind;
        CalDateTime earliest, latest;
        int width, height;
        CalendarGridSize grid;
        int layoutUnits, scrollUnits, page;
        bool disabled;
    } rows[] = {
        {"one year in the year control", kCalendarYearCtrl, At(2008, 1, 1), At(2008, 12, 31, 23, 59, 59), 500, 500,
         {1, 1}, 1, 1, 1, true},
        {"two years of days, whole years both ways", kCalendarDayCtrl, At(2007, 1, 1), At(2008, 12, 31, 23, 59, 59),
         500, 500, {4, 3}, 731, 731, 12, false},
        {"the day control counts Julian days for the bar", kCalendarDayCtrl, At(2007, 3, 10), At(2008, 2, 2), 128, 121,
         {1, 1}, 731, 330, 1, false},
        {"months of three years", kCalendarMonthCtrl, At(2006, 5, 1), At(2008, 2, 1), 400, 250, {2, 3}, 36, 22, 6,
         false},
        {"1900 is no leap year, 2000 is", kCalendarDayCtrl, At(1900, 1, 1), At(1900, 12, 31), 0, 0, {1, 1}, 365, 365,
         1, false},
        {"2000 is a leap year", kCalendarDayCtrl, At(2000, 1, 1), At(2000, 12, 31), 0, 0, {1, 1}, 366, 366, 1, false},
        {"the expanded month is one cell", kCalendarExpandedCtrl, At(2006, 1, 1), At(2008, 12, 31), 900, 900, {1, 1},
         1, 36, 1, false},
        {"no range yet: no grid, one page of one unit", kCalendarMonthCtrl, CalDateTime(), CalDateTime(), 500, 500,
         {0, 0}, 12, 1, 1, true},
        {"a grid smaller than one cell still has one", kCalendarMonthCtrl, At(2008, 1, 1), At(2008, 12, 31), 10, 10,
         {1, 1}, 12, 12, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cells are 128 by 121. A 500 by 500 area fits 500 / 128 = 3 columns and 500 / 121 = 4
        // rows, so the two-year day case pages by 12. The single-year case has the same area but
        // one unit, and its grid shrinks to one cell.
        const CalendarGridSize grid =
            CalendarLayoutGrid(row.kind, row.earliest, row.latest, row.width, row.height, 128, 121);
        EXPECT_EQ(grid.Rows, row.grid.Rows);
        EXPECT_EQ(grid.Columns, row.grid.Columns);
        // The expanded kind's layoutUnits entry is a filler that is never compared; its layout is
        // covered by the one-cell grid above.
        if (row.kind != kCalendarExpandedCtrl) {
            EXPECT_EQ(CalendarLayoutUnits(row.kind, row.earliest, row.latest), row.layoutUnits);
        }
        const CalendarScrollInfo bar = CalendarScrollBarInfo(row.kind, row.earliest, row.latest, grid.Rows, grid.Columns);
        EXPECT_EQ(bar.Minimum, 0);
        // The maximum is the last position, not a count: 22 months from May 2006 to February 2008
        // give positions 0 to 21.
        EXPECT_EQ(bar.Maximum, row.scrollUnits - 1);
        EXPECT_EQ(bar.Page, row.page);
        // Only UnitCount separates an unset range from a range of one unit. Both have maximum 0
        // and page 1, and both disable the bar.
        EXPECT_EQ(bar.UnitCount, IsCalendarDateSet(row.earliest) ? row.scrollUnits : 0);
        EXPECT_EQ(bar.Disabled(), row.disabled);
    }
}

TEST(CalendarGrid, PositionsAndFirstDatesAreInverse) {
    struct Row {
        int kind;
        CalDateTime first;
        int position;
    } rows[] = {
        {kCalendarYearCtrl, At(2009, 1, 1), 3},
        {kCalendarMonthCtrl, At(2007, 2, 1), 10},
        {kCalendarExpandedCtrl, At(2008, 12, 1), 32},
        {kCalendarDayCtrl, At(2008, 3, 1), 700},  // over 29 February 2008
    };
    // The range starts in April, so positions count from the unit that holds the earliest date,
    // not from January. February 2007 is 12 + 2 − 4 = 10, and December 2008 is 24 + 12 − 4 = 32.
    const CalDateTime earliest = At(2006, 4, 1), latest = At(2010, 12, 31, 23, 59, 59);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(CalendarScrollPosition(row.kind, row.first, earliest, latest), row.position);
        // The way back yields the start of a unit: year position 3 gives 1 January 2009 although
        // the range begins on 1 April. The round trip therefore holds only for dates that begin a
        // unit.
        EXPECT_EQ(Text(CalendarDateAtPosition(row.kind, earliest, row.position)), Text(row.first));
    }
    EXPECT_EQ(CalendarScrollPosition(kCalendarMonthCtrl, At(2008, 1, 1), CalDateTime(), latest), 0) << "unset range";
}

TEST(CalendarGrid, FirstDatesOfAGridThatEndsWithADate) {
    struct Row {
        int kind;
        CalDateTime date;
        int cells;
        CalDateTime first;
    } rows[] = {
        {kCalendarYearCtrl, At(2008, 7, 9, 13), 3, At(2006, 1, 1)},
        {kCalendarMonthCtrl, At(2008, 2, 9, 13), 3, At(2007, 12, 1)},
        {kCalendarMonthCtrl, At(2008, 2, 9), 1, At(2008, 2, 1)},
        {kCalendarDayCtrl, At(2008, 3, 2, 13), 3, At(2008, 2, 29)},
        {kCalendarExpandedCtrl, At(2008, 2, 9, 13), 3, At(2008, 2, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // The date's own unit takes the last cell, so the first lies cells − 1 units earlier:
        // February 2008 with three cells starts at December 2007. The expanded kind ignores the
        // cell count and stays in the date's month.
        EXPECT_EQ(Text(CalendarFirstDateShowingAtEnd(row.kind, row.date, row.cells)), Text(row.first));
    }
    CalDateTime first;
    // A kind outside the known ones is reported by the return value, so a caller has to check it
    // before using the date.
    EXPECT_FALSE(CalendarFirstDateOf(7, At(2008, 1, 1), &first));
    ASSERT_TRUE(CalendarFirstDateOf(kCalendarDayCtrl, At(2008, 1, 9, 13, 5, 6), &first));
    EXPECT_EQ(Text(first), "2008-01-09 00:00:00");
    // Going back 13 months from January has to borrow across two year boundaries.
    EXPECT_EQ(Text(CalendarAddMonths(At(2008, 1, 1), -13)), "2006-12-01 00:00:00");
}

TEST(CalendarGrid, TheGridIsCentredAndNarrowed) {
    // Grid width 500, cells of 128, three columns: (500 − 384) / 2 = 58 before the narrowing.
    const RECT first = CalendarCellRect(0, 0, 500, 300, 128, 121, 3, 2, 0);
    // The narrowing takes one pixel from the left and one from the right, leaving 126 of 128; the
    // height stays the full 121.
    EXPECT_EQ(first.left, 58 + 1);
    EXPECT_EQ(first.right, 58 + 128 - 1);
    EXPECT_EQ(first.top, (300 - 242) / 2);
    EXPECT_EQ(first.bottom - first.top, 121);
    const RECT moved = CalendarCellRect(2, 1, 500, 300, 128, 121, 3, 2, 7);
    // The first argument is the column and the second the row. The offset of 7 affects the top
    // alone, giving 121 + 29 − 7 = 143.
    EXPECT_EQ(moved.left, 2 * 128 + 58 + 1);
    EXPECT_EQ(moved.top, 121 + 29 - 7) << "moved up by the pixel offset";
}

TEST(CalendarGrid, GridAndContentRectsLeaveTheStrip) {
    struct Row {
        const char* what;
        int width, height;
        bool vertical;
        RECT content, grid;
    } rows[] = {
        {"vertical: the strip at the right", 300, 400, true, {0, 0, 282, 400}, {0, 0, 282, 400}},
        {"vertical and too narrow: the bar below too", 30, 400, true, {0, 0, 12, 385}, {0, 0, 128, 385}},
        {"horizontal: the strip at the bottom", 300, 100, false, {0, 0, 300, 82}, {0, 0, 300, 121}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The content is what remains visible beside the strip: 30 − 18 = 12 wide, and 400 − 15 =
        // 385 high once the lower bar appears.
        EXPECT_EQ(CalendarContentRect(row.width, row.height, row.vertical, 18, 15), row.content);
        // The grid never gets smaller than one cell, so it may reach past the content: 128 wide
        // over 12, or 121 high over 82.
        EXPECT_EQ(CalendarGridRect(row.width, row.height, row.vertical, 18, 15, 128, 121), row.grid);
    }
}

TEST(CalendarGrid, TheStripHoldsTheBarThenPreviousAndNext) {
    const CalendarStripLayout vertical = LayoutCalendarStrip(300, 400, true, 18, 0);
    EXPECT_EQ(vertical.Next, (RECT{282, 382, 300, 400}));
    EXPECT_EQ(vertical.Previous, (RECT{282, 364, 300, 382}));
    // The bar fills what the buttons leave: it starts at 90, five breadths of 18 from the top, and
    // ends where Previous begins.
    EXPECT_EQ(vertical.ScrollBar, (RECT{282, 90, 300, 364}));
    EXPECT_EQ(vertical.ModeButtons[0], (RECT{282, 0, 300, 18}));
    EXPECT_EQ(vertical.GridWidth, 282);
    EXPECT_EQ(vertical.GridHeight, 400);
    // Narrower than the bar's breadth + 23: the grid keeps that width (scrolled by pixels).
    const CalendarStripLayout narrow = LayoutCalendarStrip(30, 400, true, 18, 15);
    // This width has its own floor, so the same 30 by 400 control gives 20 here but 12 from
    // CalendarContentRect.
    EXPECT_EQ(narrow.GridWidth, 20) << "(15 + 23) − 18";
    EXPECT_EQ(narrow.GridHeight, 385);
    const CalendarStripLayout horizontal = LayoutCalendarStrip(300, 200, false, 18, 0);
    EXPECT_EQ(horizontal.ScrollBar, (RECT{90, 182, 264, 200}));
    EXPECT_EQ(horizontal.Previous, (RECT{264, 182, 282, 200}));
    EXPECT_EQ(horizontal.Next, (RECT{282, 182, 300, 200}));
    EXPECT_EQ(horizontal.GridWidth, 300);
    EXPECT_EQ(horizontal.GridHeight, 182);
}

// A control lower than one cell scrolls by pixels: the offset stays below the part cut off.
TEST(CalendarGrid, ALowControlKeepsAPixelOffset) {
    struct Row {
        int height, offset, expected;
    } rows[] = {
        {121, 40, 0}, {200, 5, 0}, {100, 5, 5}, {100, 20, 20}, {100, 25, 20}, {120, 0, 0}, {120, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.height << " " << row.offset);
        // At height 100 a cell of 121 loses 21 pixels, so the largest offset is 20 and 25 is cut
        // to it. At height 120 one pixel is lost, which leaves only 0.
        EXPECT_EQ(CalendarVScrollOffset(row.height, 121, row.offset), row.expected);
    }
}

TEST(CalendarGrid, ScrollStepsStayInRange) {
    struct Row {
        CalendarScrollAction action;
        int position, thumb, maximum, page, expected;
    } rows[] = {
        {kCalendarLineUp, 0, 0, 10, 3, 0},     {kCalendarLineDown, 4, 0, 10, 3, 5},
        {kCalendarLineDown, 10, 0, 10, 3, 10}, {kCalendarPageUp, 4, 0, 10, 3, 1},
        {kCalendarPageDown, 9, 0, 10, 3, 10},  {kCalendarTop, 7, 0, 10, 3, 0},
        {kCalendarBottom, 2, 0, 10, 3, 10},    {kCalendarThumb, 2, 14, 10, 3, 10},
        {kCalendarThumb, 2, 6, 10, 3, 6},      {kCalendarPageDown, 0, 0, 90, kCalendarPixelPage, 32},
        {kCalendarLineDown, 0, 0, 0, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.action) << " from " << row.position);
        // Each result is held between 0 and the maximum: a page down from 9 by 3 would be 12 and
        // stops at 10, as does a thumb at 14. The thumb value matters only for kCalendarThumb.
        EXPECT_EQ(CalendarScrollTarget(row.action, row.position, row.thumb, row.maximum, row.page), row.expected);
    }
    // With true, 3 comes off the 24 units; with false the whole grid of 3 × 2 = 6 does.
    EXPECT_EQ(CalendarGridScrollMaximum(true, 24, 3, 2), 21);
    EXPECT_EQ(CalendarGridScrollMaximum(false, 24, 3, 2), 18);
    // Four units fit in six cells, so the difference of −2 becomes 0 and no scrolling is left.
    EXPECT_EQ(CalendarGridScrollMaximum(false, 4, 3, 2), 0);
}

TEST(CalendarGrid, TheWheelStepsOneUnitOrChangesTheView) {
    // A positive wheel delta moves towards the start, a negative one towards the end, and both
    // stop at the ends of the range.
    EXPECT_EQ(CalendarWheelPosition(3, 10, 120), 2);
    EXPECT_EQ(CalendarWheelPosition(0, 10, 120), 0);
    EXPECT_EQ(CalendarWheelPosition(10, 10, -120), 10);
    EXPECT_EQ(CalendarWheelPosition(4, 10, -120), 5);
    EXPECT_EQ(CalendarWheelPosition(4, 0, -120), 0) << "nothing to scroll: back to the start";
    EXPECT_EQ(CalendarWheelMaximum(true, 24, 3, 2), 21);
    // The wheel's limit differs from CalendarGridScrollMaximum when the flag is false: 24 − 2 = 22
    // here against 18 there. The two are not interchangeable.
    EXPECT_EQ(CalendarWheelMaximum(false, 24, 3, 2), 22);
    struct Row {
        int kind, up, down;
    } rows[] = {
        {kCalendarYearCtrl, kCalendarMonthViewMode, kCalendarEventsMode},
        {kCalendarMonthCtrl, kCalendarDayViewMode, kCalendarYearViewMode},
        {kCalendarDayCtrl, kCalendarExpandedViewMode, kCalendarMonthViewMode},
        {kCalendarExpandedCtrl, kCalendarEventsMode, kCalendarDayViewMode},
        {9, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Up and down run opposite ways round one ring: year, month, day, expanded, events. The
        // events list closes it, reached by up from expanded and by down from year. An unknown
        // kind gives −1 both ways.
        EXPECT_EQ(CalendarWheelViewMode(row.kind, true), row.up);
        EXPECT_EQ(CalendarWheelViewMode(row.kind, false), row.down);
    }
}

}  // namespace
}  // namespace CalendarGridTest_cpp
