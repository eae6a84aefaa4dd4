// The arithmetic of the calendar's selection, headless so that it is tested without windows: the
// unit a control selects and its range, the keyboard's steps, where the next and previous date
// with items are asked from, the range a finished mouse drag stands for and how it changes the
// selection, the clipping to the collection's range, and the selection the browser's
// notifications give back. The controls (CCalendarBaseCtrl) call these with their fields.
//
// The selection is kept in ascending order of Start as the controls add to it and merged so that
// no two ranges overlap or touch.
#pragma once

#include <vector>

#include "BrowserCalendar/CalendarRange.h"
#include "Data/DateRange.h"

// The start of the unit a control selects (the year control a month, the month controls a day,
// the day control an hour), and its last second.
CalDateTime CalendarUnitStart(int kind, const CalDateTime& date);
CalDateTime CalendarUnitEnd(int kind, const CalDateTime& date);
inline CalendarRange CalendarUnitRange(int kind, const CalDateTime& date) {
    return {CalendarUnitStart(kind, date), CalendarUnitEnd(kind, date)};
}

// The first date that brings the date into a grid of `cells` layout units starting at `first`;
// false when it is visible already.
bool CalendarFirstDateToShow(int kind, const CalDateTime& first, const CalDateTime& date, int cells,
                             CalDateTime* moved);

// The first of the month before and after the first of a month, through the months' lengths.
CalDateTime CalendarMonthBack(const CalDateTime& monthStart);
CalDateTime CalendarMonthForward(const CalDateTime& monthStart);

// The four keyboard steps (commands 2476 to 2479).
enum CalendarStepKind : int { kCalendarStepLeft, kCalendarStepRight, kCalendarStepUp, kCalendarStepDown };
struct CalendarStepFrom {
    CalDateTime Focus;  // day 0: none
    CalDateTime First;
    CalDateTime Earliest;
    CalDateTime Latest;
    bool SelectionEmpty = true;
};
// The date a step selects; false when the step goes nowhere (before the earliest or past the
// latest date).
bool CalendarStepDate(int kind, CalendarStepKind step, const CalendarStepFrom& from, CalDateTime* select);

// Where "P" asks for the last date with items before, and "N" for the first after.
CalDateTime CalendarPreviousDateFrom(bool selectionEmpty, const CalDateTime& focus, const CalDateTime& first);
CalDateTime CalendarNextDateFrom(int kind, bool selectionEmpty, const CalDateTime& focus, const CalDateTime& first);

// The range of a finished drag from `anchor` to `end` (either order) of a drag kind (a title 1,
// the day control's AM or PM label 3 or 4, a cell 5); false for a kind that builds none.
bool CalendarDragRange(int kind, int dragKind, const CalDateTime& anchor, const CalDateTime& end, CalendarRange* out);
// A drag's range added to the selection (before the first range that does not start earlier) or,
// with `remove`, taken out of it; then merged until the count no longer falls.
void ApplyCalendarDragRange(CalendarRangeList& selection, const CalendarRange& range, bool remove);
// MergeRanges again and again while it lowers the number of ranges.
void MergeCalendarRangesFully(CalendarRangeList& selection);

// Fits the selection into [earliest, latest]: a range wholly outside goes (and the one taking
// its place is examined next), one reaching out is cut at the ends.
void ClipCalendarSelection(CalendarRangeList& selection, const CalDateTime& earliest, const CalDateTime& latest);

// A history entry's ranges become the selection, in table order; an entry with an empty end
// adds nothing. The times are taken field by field, without a time zone.
void CalendarSelectionFromTable(CalendarRangeList& selection, const std::vector<CCalendarDateRange>& table);
// The range the browser took off its filter leaves the selection; false (nothing done) when
// either of its times is empty.
bool SubtractCalendarDateRange(CalendarRangeList& selection, const CCalendarDateRange& range);
