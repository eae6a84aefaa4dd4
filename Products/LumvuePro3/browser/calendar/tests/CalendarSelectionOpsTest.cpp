// The selection's arithmetic without windows: the unit of each kind, the visible period a
// selected date brings into view, the keyboard's steps, where "P" and "N" ask from, the ranges of
// finished drags and how they change the selection, the clipping to the collection's range, and
// the selection the browser's notifications give back.
#include "BrowserCalendar/CalendarSelectionOps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "CalendarTestDates.h"

namespace CalendarSelectionOpsTest_cpp {
namespace {

using calendar_test::At;
using calendar_test::Days;
using calendar_test::Text;

// The date carries odd minutes and seconds, so a start that was not rounded down would show at
// once. Ranges are inclusive: each ends on the last second of its unit, not on the first of the
// next.
TEST(CalendarSelectionOps, TheUnitOfEachKind) {
    const CalDateTime d = At(2008, 2, 9, 13, 25, 7);
    // February 2008 has 29 days, so the end also proves that the month's length is taken from the
    // date's own year.
    EXPECT_EQ(Text({CalendarUnitRange(kCalendarYearCtrl, d)}), "[2008-02-01 00:00:00..2008-02-29 23:59:59]");
    EXPECT_EQ(Text({CalendarUnitRange(kCalendarMonthCtrl, d)}), "[2008-02-09 00:00:00..2008-02-09 23:59:59]");
    EXPECT_EQ(Text({CalendarUnitRange(kCalendarDayCtrl, d)}), "[2008-02-09 13:00:00..2008-02-09 13:59:59]");
    EXPECT_EQ(Text({CalendarUnitRange(kCalendarExpandedCtrl, d)}), "[2008-02-09 00:00:00..2008-02-09 23:59:59]");
}

// A date before the view makes its own period the first one; a date after it makes its period the
// last. With three months from March, 1 June gives June - 2 = April, so the view moves no further
// than needed. A date in the view leaves it alone, up to the last second of the last period.
TEST(CalendarSelectionOps, ASelectedDateIsBroughtIntoView) {
    struct Row {
        const char* what;
        int kind;
        CalDateTime first, date;
        // Counts the periods on show, which are larger than the selectable units: years in the
        // year control, months in the month and expanded controls, days in the day control. Two
        // cells from 2006 therefore reach to the end of 2007.
        int cells;
        bool moves;
        CalDateTime moved;
    } rows[] = {
        {"month inside", kCalendarMonthCtrl, At(2008, 3, 1), At(2008, 5, 31, 23), 3, false, {}},
        {"month before", kCalendarMonthCtrl, At(2008, 3, 1), At(2008, 2, 29), 3, true, At(2008, 2, 1)},
        {"month after", kCalendarMonthCtrl, At(2008, 3, 1), At(2008, 6, 1), 3, true, At(2008, 4, 1)},
        {"expanded after", kCalendarExpandedCtrl, At(2008, 3, 1), At(2008, 6, 1), 3, true, At(2008, 4, 1)},
        {"year after", kCalendarYearCtrl, At(2006, 1, 1), At(2008, 1, 1), 2, true, At(2007, 1, 1)},
        {"year last second", kCalendarYearCtrl, At(2006, 1, 1), At(2007, 12, 31, 23, 59, 59), 2, false, {}},
        {"day before", kCalendarDayCtrl, At(2008, 3, 1), At(2008, 2, 28, 23), 4, true, At(2008, 2, 28)},
        {"day after", kCalendarDayCtrl, At(2008, 2, 27), At(2008, 3, 2, 5), 3, true, At(2008, 2, 29)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalDateTime moved;
        EXPECT_EQ(CalendarFirstDateToShow(row.kind, row.first, row.date, row.cells, &moved), row.moves);
        // The moved date is compared only when a move is reported; nothing is promised here about
        // the output after a false return.
        if (row.moves) {
            EXPECT_EQ(Text(moved), Text(row.moved));
        }
    }
}

// Only firsts of months are stepped. Going back from 1 March has to cross the 29 days of February
// 2008, and the January and December steps have to carry into the neighbouring year.
TEST(CalendarSelectionOps, MonthsStepThroughTheirLengths) {
    EXPECT_EQ(Text(CalendarMonthBack(At(2008, 3, 1))), "2008-02-01 00:00:00");
    EXPECT_EQ(Text(CalendarMonthBack(At(2008, 1, 1))), "2007-12-01 00:00:00");
    EXPECT_EQ(Text(CalendarMonthForward(At(2008, 2, 1))), "2008-03-01 00:00:00");
    EXPECT_EQ(Text(CalendarMonthForward(At(2008, 12, 1))), "2009-01-01 00:00:00");
}

// Left and right move six hours, one day or one month in the day, month and year controls; up and
// down move one hour, one week or four months. A step that would leave the range from earliest to
// latest is refused, not shortened: October 2008 plus four months is February 2009, so nothing is
// selected.
TEST(CalendarSelectionOps, KeyboardSteps) {
    const CalDateTime earliest = At(2008, 1, 1), latest = At(2008, 12, 31, 23, 59, 59);
    // A zero year, month and day stand for no focus, even though the hour is 12. The rows that use
    // it also mark the selection as empty.
    const CalDateTime none(0, 0, 0, 12, 0, 0);
    struct Row {
        const char* what;
        int kind;
        CalendarStepKind step;
        CalDateTime focus;
        // Three starting points follow from this flag and the focus. Without a focus the first
        // date itself is selected and the step is not applied. With a focus but an empty selection
        // the step is taken from the first date, so right gives 2 April although the focus is 9
        // September. Otherwise it is taken from the focus.
        bool empty;
        bool selects;
        CalDateTime selected;
    } rows[] = {
        {"day: left from 06:00 is 00:00 the same day", kCalendarDayCtrl, kCalendarStepLeft, At(2008, 5, 3, 6), false,
         true, At(2008, 5, 3, 0)},
        {"day: left at the earliest first hour does nothing", kCalendarDayCtrl, kCalendarStepLeft, At(2008, 1, 1, 0),
         false, false, {}},
        {"day: up is an hour back", kCalendarDayCtrl, kCalendarStepUp, At(2008, 5, 3, 0), false, true,
         At(2008, 5, 2, 23)},
        {"day: right is six hours on", kCalendarDayCtrl, kCalendarStepRight, At(2008, 5, 3, 20), false, true,
         At(2008, 5, 4, 2)},
        {"year: down from May is September", kCalendarYearCtrl, kCalendarStepDown, At(2008, 5, 1), false, true,
         At(2008, 9, 1)},
        {"year: down from October passes the latest date", kCalendarYearCtrl, kCalendarStepDown, At(2008, 10, 1),
         false, false, {}},
        {"year: up from March is November before: too early", kCalendarYearCtrl, kCalendarStepUp, At(2008, 3, 1), false,
         false, {}},
        {"year: left from March is February", kCalendarYearCtrl, kCalendarStepLeft, At(2008, 3, 1), false, true,
         At(2008, 2, 1)},
        {"month: up is a week back", kCalendarMonthCtrl, kCalendarStepUp, At(2008, 3, 5), false, true, At(2008, 2, 27)},
        {"month: down is a week on", kCalendarMonthCtrl, kCalendarStepDown, At(2008, 2, 27), false, true,
         At(2008, 3, 5)},
        {"month: down past the latest", kCalendarMonthCtrl, kCalendarStepDown, At(2008, 12, 28), false, false, {}},
        {"no focus: the first date", kCalendarMonthCtrl, kCalendarStepDown, none, true, true, At(2008, 4, 1)},
        {"no focus: left selects the first date's unit", kCalendarMonthCtrl, kCalendarStepLeft, none, true, true,
         At(2008, 4, 1)},
        {"an empty selection steps from the first date", kCalendarMonthCtrl, kCalendarStepRight, At(2008, 9, 9), true,
         true, At(2008, 4, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalendarStepFrom from;
        from.Focus = row.focus;
        // Each row gets the same first visible date, which is why the rows without a usable focus
        // end on 1 or 2 April.
        from.First = At(2008, 4, 1);
        from.Earliest = earliest;
        from.Latest = latest;
        from.SelectionEmpty = row.empty;
        CalDateTime selected;
        EXPECT_EQ(CalendarStepDate(row.kind, row.step, from, &selected), row.selects);
        if (row.selects) {
            EXPECT_EQ(Text(selected), Text(row.selected));
        }
    }
}

// The two directions start from different ends. Next starts at the last second of the focused
// unit, so the rest of that unit is already behind it; previous starts at the focus itself. For an
// empty selection next starts one second before the first visible date, which leaves that date
// still ahead.
TEST(CalendarSelectionOps, PreviousAndNextAreAskedFromTheFocusOrTheFirstDate) {
    const CalDateTime first = At(2008, 4, 1), focus = At(2008, 5, 3, 6);
    EXPECT_EQ(Text(CalendarNextDateFrom(kCalendarMonthCtrl, true, focus, first)), "2008-03-31 23:59:59")
        << "an empty selection: one second before the first visible date";
    EXPECT_EQ(Text(CalendarNextDateFrom(kCalendarMonthCtrl, false, focus, first)), "2008-05-03 23:59:59");
    // The focus is 3 May 06:00 in each of these calls; only the control's kind decides whether the
    // hour, the day or the whole month is passed over.
    EXPECT_EQ(Text(CalendarNextDateFrom(kCalendarYearCtrl, false, focus, first)), "2008-05-31 23:59:59");
    EXPECT_EQ(Text(CalendarNextDateFrom(kCalendarDayCtrl, false, focus, first)), "2008-05-03 06:59:59");
    // Previous takes no kind and does no rounding: the focus comes back with its 06:00 intact.
    EXPECT_EQ(Text(CalendarPreviousDateFrom(false, focus, first)), Text(focus));
    EXPECT_EQ(Text(CalendarPreviousDateFrom(true, focus, first)), Text(first));
    // The selection is not marked empty here, so it is the zero date alone that sends the question
    // to the first visible date.
    EXPECT_EQ(Text(CalendarPreviousDateFrom(false, CalDateTime(0, 0, 0, 12, 0, 0), first)), Text(first));
}

// The anchor and the end may come in either order. The earlier one gives the start, and the later
// one is extended to the last second of its unit: titles dragged from February back to January
// 2008 give 1 January to 29 February.
TEST(CalendarSelectionOps, FinishedDragsAndTheirRanges) {
    struct Row {
        const char* what;
        // The same drag kind covers different units by control. Kind 1 takes whole months in the
        // month control, whole years in the year control and whole days in the day control, while
        // kind 5 takes days, months and hours.
        int kind, dragKind;
        CalDateTime anchor, end;
        const char* range;  // null: no range
    } rows[] = {
        {"days dragged backwards", kCalendarMonthCtrl, 5, At(2008, 5, 3), At(2008, 5, 1),
         "[2008-05-01 00:00:00..2008-05-03 23:59:59]"},
        {"month titles: whole months", kCalendarMonthCtrl, 1, At(2008, 2, 1), At(2008, 1, 1),
         "[2008-01-01 00:00:00..2008-02-29 23:59:59]"},
        {"year titles: whole years", kCalendarYearCtrl, 1, At(2007, 1, 1), At(2008, 1, 1),
         "[2007-01-01 00:00:00..2008-12-31 23:59:59]"},
        {"year cells: whole months", kCalendarYearCtrl, 5, At(2008, 4, 1), At(2008, 2, 1),
         "[2008-02-01 00:00:00..2008-04-30 23:59:59]"},
        {"day titles: whole days", kCalendarDayCtrl, 1, At(2008, 5, 1), At(2008, 5, 2),
         "[2008-05-01 00:00:00..2008-05-02 23:59:59]"},
        {"PM label: half days", kCalendarDayCtrl, 4, At(2008, 5, 1, 12), At(2008, 5, 1, 12),
         "[2008-05-01 12:00:00..2008-05-01 23:59:59]"},
        {"hours", kCalendarDayCtrl, 5, At(2008, 5, 1, 9), At(2008, 5, 1, 7), "[2008-05-01 07:00:00..2008-05-01 09:59:59]"},
        {"AM label outside the day control", kCalendarMonthCtrl, 3, At(2008, 5, 1), At(2008, 5, 1), nullptr},
        {"weekday headers are the subclass's", kCalendarMonthCtrl, 2, At(2008, 5, 1), At(2008, 5, 1), nullptr},
        {"no drag", kCalendarMonthCtrl, 0, At(2008, 5, 1), At(2008, 5, 1), nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalendarRange range;
        const bool made = CalendarDragRange(row.kind, row.dragKind, row.anchor, row.end, &range);
        EXPECT_EQ(made, row.range != nullptr);
        // Both conditions are needed. The expectation above does not stop the test on a mismatch,
        // and a null text must not reach the string comparison.
        if (made && row.range) {
            EXPECT_EQ(Text({range}), row.range);
        }
    }
}

// Ranges that touch are joined as well as ranges that overlap: 1 May ends at 23:59:59 and 2 May
// starts one second later, so they become one. The texts list the ranges in stored order, so the
// order is checked too. Taking 7 May out of 4 to 10 May leaves the later piece first and the
// earlier one after it.
TEST(CalendarSelectionOps, ADragAddsOrTakesAwayAndMerges) {
    struct Row {
        const char* what;
        CalendarRangeList before;
        CalendarRange range;
        bool remove;
        const char* after;
    } rows[] = {
        {"Ctrl-click beside a selected day joins it", {Days(2008, 5, 1, 1)}, Days(2008, 5, 2, 2), false,
         "[2008-05-01 00:00:00..2008-05-02 23:59:59]"},
        {"Ctrl-click inside a selected week splits it", {Days(2008, 5, 4, 10)}, Days(2008, 5, 7, 7), true,
         "[2008-05-08 00:00:00..2008-05-10 23:59:59][2008-05-04 00:00:00..2008-05-06 23:59:59]"},
        {"inserted in order before the first later range", {Days(2008, 5, 1, 1), Days(2008, 5, 9, 9)},
         Days(2008, 5, 5, 5), false,
         "[2008-05-01 00:00:00..2008-05-01 23:59:59][2008-05-05 00:00:00..2008-05-05 23:59:59]"
         "[2008-05-09 00:00:00..2008-05-09 23:59:59]"},
        {"a gap filled merges all three, over repeated passes",
         {Days(2008, 5, 1, 1), Days(2008, 5, 3, 3), Days(2008, 5, 5, 5)}, Days(2008, 5, 2, 4), false,
         "[2008-05-01 00:00:00..2008-05-05 23:59:59]"},
        {"appended after every range", {Days(2008, 5, 1, 1)}, Days(2008, 6, 1, 1), false,
         "[2008-05-01 00:00:00..2008-05-01 23:59:59][2008-06-01 00:00:00..2008-06-01 23:59:59]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The operation changes the list in place, so it works on a copy and the row keeps its
        // starting value.
        CalendarRangeList selection = row.before;
        ApplyCalendarDragRange(selection, row.range, row.remove);
        EXPECT_EQ(Text(selection), row.after);
    }
}

// Both limits are inclusive. A range wholly outside them is removed, and one that crosses a limit
// is cut to it: 20 February to 2 March becomes 1 to 2 March. Removal shifts the later ranges down,
// so the rows put unwanted ranges next to each other and at the end of the list.
TEST(CalendarSelectionOps, ClippingKeepsInsideTheCollection) {
    const CalDateTime earliest = At(2008, 3, 1), latest = At(2008, 8, 31, 23, 59, 59);
    struct Row {
        const char* what;
        CalendarRangeList before;
        const char* after;
    } rows[] = {
        {"two before in a row: the second takes the first's place and goes too",
         {Days(2008, 1, 1, 2), Days(2008, 2, 1, 2), Days(2008, 4, 1, 2)}, "[2008-04-01 00:00:00..2008-04-02 23:59:59]"},
        {"the last range goes without a read past the end", {Days(2008, 4, 1, 2), Days(2008, 9, 1, 2)},
         "[2008-04-01 00:00:00..2008-04-02 23:59:59]"},
        {"every range goes", {Days(2008, 1, 1, 2), Days(2008, 9, 1, 2), Days(2008, 10, 1, 2)}, ""},
        {"ranges reaching out are cut at both ends",
         {{At(2008, 2, 20), At(2008, 3, 2, 23, 59, 59)}, {At(2008, 8, 30), At(2008, 9, 2, 23, 59, 59)}},
         "[2008-03-01 00:00:00..2008-03-02 23:59:59][2008-08-30 00:00:00..2008-08-31 23:59:59]"},
        {"one over the whole collection", {{At(2007, 1, 1), At(2009, 1, 1)}},
         "[2008-03-01 00:00:00..2008-08-31 23:59:59]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CalendarRangeList selection = row.before;
        ClipCalendarSelection(selection, earliest, latest);
        EXPECT_EQ(Text(selection), row.after);
    }
}

// Builds the browser's form of a range through the same conversion that the daylight saving test
// below examines, so the inputs have the form the calendar itself hands over.
CCalendarDateRange CatalogRange(const CalDateTime& start, const CalDateTime& end) {
    return ToCalendarDateRange(CalendarRange(start, end));
}

TEST(CalendarSelectionOps, TheBrowsersRangesComeBackWithoutEmptyOnes) {
    // This 2001 range must be gone afterwards: the table replaces the old selection and is not
    // added to it.
    CalendarRangeList selection{Days(2001, 1, 1, 1)};
    CCalendarDateRange open = CatalogRange(At(2008, 5, 1), At(2008, 5, 1));
    // The range starts out complete and then has its end overwritten with a default timestamp, so
    // the missing end alone makes it count as empty.
    open.SetEndDate(CDBTimestamp());
    CalendarSelectionFromTable(selection, {CatalogRange(At(2008, 5, 1), At(2008, 5, 2, 23, 59, 59)), open,
                                           CatalogRange(At(2008, 5, 9), At(2008, 5, 9, 23, 59, 59))});
    EXPECT_EQ(Text(selection), "[2008-05-01 00:00:00..2008-05-02 23:59:59][2008-05-09 00:00:00..2008-05-09 23:59:59]");

    // The return value tells whether anything was taken away. The empty-ended range leaves both
    // ranges in place, while the exact match for 9 May removes that range whole.
    EXPECT_FALSE(SubtractCalendarDateRange(selection, open)) << "a range with an empty end takes nothing";
    EXPECT_EQ(selection.GetSize(), 2);
    EXPECT_TRUE(SubtractCalendarDateRange(selection, CatalogRange(At(2008, 5, 9), At(2008, 5, 9, 23, 59, 59))));
    EXPECT_EQ(Text(selection), "[2008-05-01 00:00:00..2008-05-02 23:59:59]");
}

// A day of a month whose clocks change is handed over as exactly its calendar fields: the
// timestamps are 86,399 seconds apart and read back as 00:00:00 and 23:59:59 in any zone.
TEST(CalendarSelectionOps, ADayInADaylightSavingMonthKeepsItsFields) {
    const char* old = std::getenv("TZ");
    // The value is copied before the environment changes, because setenv may invalidate the
    // pointer from getenv. From then on the pointer serves only to tell whether the variable was
    // set.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);  // clocks went forward on 30 March 2008
    tzset();
    const CalendarRange day = CalendarUnitRange(kCalendarMonthCtrl, At(2008, 3, 30, 14));
    const CCalendarDateRange handed = ToCalendarDateRange(day);
    CDBTimestamp start, end;
    handed.GetStartDate(start);
    handed.GetEndDate(end);
    // A FILETIME holds a count of 100-nanosecond ticks in two 32-bit halves. They are joined into
    // one 64-bit number so that the two times can be subtracted.
    const auto ticks = [](const CDBTimestamp& t) {
        const FILETIME f = t.GetFileTime();
        return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    // That day lasted only 23 hours in Berlin, so real elapsed time would give 82,799 seconds. The
    // expected 86,399 shows that the calendar fields are carried over without a zone conversion.
    EXPECT_EQ(ticks(end) - ticks(start), 86399ull * 10000000ull);
    EXPECT_EQ(Text({FromCalendarDateRange(handed)}), "[2008-03-30 00:00:00..2008-03-30 23:59:59]");
    // An unset variable is not the same as an empty one, so it is removed again if it was not
    // there before. The second tzset makes the C library read the restored zone for the tests that
    // follow in this process.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace CalendarSelectionOpsTest_cpp
