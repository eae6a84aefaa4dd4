/*
 * Does the date arithmetic behind moving through and selecting in the calendar controls, and keeps
 * the list of selected ranges in order. The control's kind sets the unit: a month for the year
 * control, an hour for the day control, a day otherwise. Ranges include both ends and finish on
 * the last second of a unit, so neighbours lie one second apart, which is what merging looks for.
 * Drags pass through CalendarDragRange to become whole units before ApplyCalendarDragRange adds or
 * removes them. No state is kept here; callers pass in the focus, limits and list.
 */
#include "BrowserCalendar/CalendarSelectionOps.h"

#include <utility>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"

namespace {

const CalTimeSpan kOneSecond(0, 0, 0, 1);

CalDateTime LastOfMonth(const CalDateTime& date) {
    return CalDateTime(date.year, date.month, CalDateTime::GetDaysInMonth(date.year, date.month), 23, 59, 59);
}

// n steps of a month back or forward.
CalDateTime MoveMonths(CalDateTime p, int months) {
    // At most one loop runs, since the sign of months fails the other's test at once.
    for (int i = 0; i < months; ++i) p = CalendarMonthForward(p);
    for (int i = 0; i < -months; ++i) p = CalendarMonthBack(p);
    return p;
}

// One step from p by kind: months (year control), days (month controls), hours (day control).
CalDateTime Step(int kind, const CalDateTime& p, CalendarStepKind step) {
    const bool back = step == kCalendarStepLeft || step == kCalendarStepUp;
    const bool big = step == kCalendarStepUp || step == kCalendarStepDown;
    const int sign = back ? -1 : 1;
    switch (kind) {
        case kCalendarYearCtrl: return MoveMonths(p, sign * (big ? 4 : 1));
        // The day control reverses the sizes: up and down move one hour, left and right six.
        case kCalendarDayCtrl: return p + CalTimeSpan(0, sign * (big ? 1 : 6), 0, 0);
        default: return p + CalTimeSpan(sign * (big ? 7 : 1), 0, 0, 0);
    }
}

}  // namespace

// For 14 March 15:20 this gives 1 March 00:00 in the year control, 15:00 in the day control and 14
// March 00:00 in the others.
CalDateTime CalendarUnitStart(int kind, const CalDateTime& d) {
    switch (kind) {
        case kCalendarYearCtrl: return CalDateTime(d.year, d.month, 1, 0, 0, 0);
        case kCalendarDayCtrl: return CalDateTime(d.year, d.month, d.day, d.hour, 0, 0);
        default: return CalDateTime(d.year, d.month, d.day, 0, 0, 0);
    }
}

// The last second of the same unit, so 15:20 in the day control gives 15:59:59.
CalDateTime CalendarUnitEnd(int kind, const CalDateTime& d) {
    switch (kind) {
        case kCalendarYearCtrl: return LastOfMonth(d);
        case kCalendarDayCtrl: return CalDateTime(d.year, d.month, d.day, d.hour, 59, 59);
        default: return CalDateTime(d.year, d.month, d.day, 23, 59, 59);
    }
}

// Scrolls no further than needed: an earlier date becomes the first cell, a later one the last. A
// year control showing 2010 to 2013 in four cells and asked for 2015 moves to 2012. When the date
// is already in view the result is false and moved is untouched. A cell here is a whole year, day
// or month, one size above the selectable unit.
bool CalendarFirstDateToShow(int kind, const CalDateTime& first, const CalDateTime& date, int cells,
                             CalDateTime* moved) {
    CalDateTime start, end, before, after;
    switch (kind) {
        case kCalendarYearCtrl:
            start = CalDateTime(first.year, 1, 1, 0, 0, 0);
            end = CalDateTime(first.year + cells, 1, 1, 0, 0, 0) - kOneSecond;
            before = CalDateTime(date.year, 1, 1, 0, 0, 0);
            after = CalDateTime(date.year - cells + 1, 1, 1, 0, 0, 0);
            break;
        case kCalendarDayCtrl:
            start = CalDateTime(first.year, first.month, first.day, 0, 0, 0);
            end = CalendarAddDays(start, cells) - kOneSecond;
            before = CalDateTime(date.year, date.month, date.day, 0, 0, 0);
            after = CalendarAddDays(before, 1 - cells);
            break;
        default:
            start = CalDateTime(first.year, first.month, 1, 0, 0, 0);
            end = CalendarAddMonths(start, cells) - kOneSecond;
            before = CalDateTime(date.year, date.month, 1, 0, 0, 0);
            after = CalendarAddMonths(before, 1 - cells);
            break;
    }
    if (date < start) *moved = before;
    else if (date > end) *moved = after;
    else return false;
    return true;
}

// One second back lands in the previous month, whose length is then known and taken off. 1 March
// 2023 goes to 28 February 23:59:59, then 31 January 23:59:59, and the second put back gives 1
// February.
CalDateTime CalendarMonthBack(const CalDateTime& monthStart) {
    CalDateTime p = monthStart - kOneSecond;
    p -= CalTimeSpan(CalDateTime::GetDaysInMonth(p.year, p.month), 0, 0, 0);
    return p + kOneSecond;
}

// Needs the first of a month: from 31 January, 31 days more is 3 March in a common year, and
// February would be skipped.
CalDateTime CalendarMonthForward(const CalDateTime& monthStart) {
    return monthStart + CalTimeSpan(CalDateTime::GetDaysInMonth(monthStart.year, monthStart.month), 0, 0, 0);
}

bool CalendarStepDate(int kind, CalendarStepKind step, const CalendarStepFrom& from, CalDateTime* select) {
    const bool focusSet = IsCalendarDateSet(from.Focus);
    // With an empty selection the walk starts from First, even if a focus is set.
    const CalDateTime start = !from.SelectionEmpty && focusSet ? from.Focus : from.First;
    const CalDateTime p = CalendarUnitStart(kind, start);
    // Rounded down to its unit, so that the unit holding Earliest can still be reached.
    const CalDateTime earliest = CalendarUnitStart(kind, from.Earliest);
    switch (step) {
        case kCalendarStepLeft: {
            // A focus inside a unit moves to that unit's start first; only the next step left
            // leaves the unit.
            if (!focusSet || p < from.Focus) {
                *select = p;
                return true;
            }
            const CalDateTime back = Step(kind, p, step);
            if (back < earliest) return false;
            *select = back;
            return true;
        }
        case kCalendarStepUp: {
            if (!focusSet) {
                *select = from.First;
                return true;
            }
            const CalDateTime back = Step(kind, p, step);
            if (back < earliest) return false;
            *select = back;
            return true;
        }
        case kCalendarStepRight:
        case kCalendarStepDown: {
            if (!focusSet) {
                *select = from.First;
                return true;
            }
            const CalDateTime forward = Step(kind, p, step);
            // A unit that starts exactly at Latest is refused; select then keeps its old value.
            if (!(forward < from.Latest)) return false;
            *select = forward;
            return true;
        }
    }
    return false;
}

CalDateTime CalendarPreviousDateFrom(bool selectionEmpty, const CalDateTime& focus, const CalDateTime& first) {
    return !selectionEmpty && IsCalendarDateSet(focus) ? focus : first;
}

// One second before first, so that first itself still counts as later; otherwise the end of the
// focused unit, so that nothing within that unit does.
CalDateTime CalendarNextDateFrom(int kind, bool selectionEmpty, const CalDateTime& focus, const CalDateTime& first) {
    // A selection without a focus (a history entry's) is asked from the grid's start as well.
    if (selectionEmpty || !IsCalendarDateSet(focus)) return first - kOneSecond;
    return CalendarUnitEnd(kind, focus);
}

// The two ends may come in either order, but the later one must be the start of its unit, because
// most cases add a fixed length to it. A dragKind that does not suit the control returns false and
// leaves out alone.
bool CalendarDragRange(int kind, int dragKind, const CalDateTime& anchor, const CalDateTime& end, CalendarRange* out) {
    CalDateTime earlier = anchor, later = end;
    if (later < earlier) std::swap(earlier, later);
    const auto wholeMonths = [&] {
        const int days = CalDateTime::GetDaysInMonth(later.year, later.month);
        // From 1 April 00:00 this adds 29 days and 23:59:59, giving 30 April 23:59:59.
        return later + CalTimeSpan(days - 1, 23, 59, 59);
    };
    CalDateTime last;
    switch (dragKind) {
        case 1:
            if (kind == kCalendarYearCtrl) last = CalDateTime(later.year, 12, 31, 23, 59, 59);
            else if (kind == kCalendarDayCtrl) last = later + CalTimeSpan(0, 23, 59, 59);
            else last = wholeMonths();
            break;
        case 3:
        case 4:
            if (kind != kCalendarDayCtrl) return false;
            // Covers twelve hours, so a start at 12:00 ends at 23:59:59.
            last = later + CalTimeSpan(0, 11, 59, 59);
            break;
        case 5:
            if (kind == kCalendarYearCtrl) last = wholeMonths();
            else if (kind == kCalendarDayCtrl) last = later + CalTimeSpan(0, 0, 59, 59);
            else last = later + CalTimeSpan(0, 23, 59, 59);
            break;
        default:
            return false;
    }
    *out = CalendarRange(earlier, last);
    return true;
}

// A single pass does not look again at ranges a grown one has already passed. Days 1, 3, 2 in that
// order first become 1-2 and 3, and need a second pass to join. The loop ends once a pass removes
// nothing, which also covers a merge that ran out of memory.
void MergeCalendarRangesFully(CalendarRangeList& selection) {
    for (int count = selection.GetSize();;) {
        MergeRanges(selection);
        if (selection.GetSize() >= count) return;
        count = selection.GetSize();
    }
}

void ApplyCalendarDragRange(CalendarRangeList& selection, const CalendarRange& range, bool remove) {
    if (remove) {
        // The merge below does not undo the cut: the pieces stop one second before the range and
        // resume one second after it, so they do not touch.
        SubtractRange(selection, range);
    } else {
        // Inserting before the first range that does not start earlier keeps a list sorted by
        // start sorted.
        int at = 0;
        while (at < selection.GetSize() && selection.GetAt(at).Start < range.Start) ++at;
        selection.InsertAt(at, range);
    }
    MergeCalendarRangesFully(selection);
}

void ClipCalendarSelection(CalendarRangeList& selection, const CalDateTime& earliest, const CalDateTime& latest) {
    for (int i = 0; i < selection.GetSize();) {
        const CalendarRange range = selection.GetAt(i);
        // Both ends are tested because a range may run backwards.
        const bool before = range.Start < earliest && range.End < earliest;
        const bool after = range.Start > latest && range.End > latest;
        if (before || after) {
            const int size = selection.GetSize();
            SubtractRange(selection, range);
            // The range that takes its place is examined next; should nothing have gone (it
            // cannot: the range meets itself), the walk moves on rather than stay.
            if (selection.GetSize() >= size) ++i;
            continue;
        }
        if (!(range.Start < earliest) && !(range.End > latest)) {
            ++i;
            continue;
        }
        CalendarRange clipped = range;
        if (clipped.Start < earliest) clipped.Start = earliest;
        if (clipped.End > latest) clipped.End = latest;
        selection.SetAt(i, clipped);
        ++i;
    }
}

// Replaces the selection in table order, without merging. An entry lacking either end is skipped,
// as it would otherwise become a range with an unset date.
void CalendarSelectionFromTable(CalendarRangeList& selection, const std::vector<CCalendarDateRange>& table) {
    selection.RemoveAll();
    for (const CCalendarDateRange& entry : table) {
        CDBTimestamp start, end;
        if (entry.GetStartDate(start).IsEmpty() || entry.GetEndDate(end).IsEmpty()) continue;
        selection.Add(FromCalendarDateRange(entry));
    }
}

// False means an end was missing and nothing was done; true does not tell whether anything
// overlapped.
bool SubtractCalendarDateRange(CalendarRangeList& selection, const CCalendarDateRange& range) {
    CDBTimestamp start, end;
    if (range.GetStartDate(start).IsEmpty() || range.GetEndDate(end).IsEmpty()) return false;
    SubtractRange(selection, FromCalendarDateRange(range));
    return true;
}
