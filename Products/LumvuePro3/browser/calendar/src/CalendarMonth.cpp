#include "BrowserCalendar/CalendarMonth.h"

#include <algorithm>
#include <utility>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarDay.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"

namespace {

const CalTimeSpan kOneDay(1, 0, 0, 0);
const CalTimeSpan kLastSecondOfDay(0, 23, 59, 59);

CalDateTime MonthStart(const CalDateTime& date) { return CalDateTime(date.year, date.month, 1, 0, 0, 0); }

bool InYears(int year, const CalDateTime& earliest, const CalDateTime& latest) {
    return year >= earliest.year && year <= latest.year;
}

bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool SameMonth(const CalDateTime& a, const CalDateTime& b) { return a.year == b.year && a.month == b.month; }

// F and L of a weekday drag: ordered by year, month and column.
std::pair<CalDateTime, CalDateTime> OrderedColumns(const CalDateTime& anchor, const CalDateTime& end, int startOfWeek) {
    const bool anchorFirst =
        anchor.year < end.year || (anchor.year == end.year && anchor.month < end.month) ||
        (SameMonth(anchor, end) && CalendarWeekdayColumn(anchor, startOfWeek) <= CalendarWeekdayColumn(end, startOfWeek));
    return anchorFirst ? std::pair{anchor, end} : std::pair{end, anchor};
}

}  // namespace

CalendarMonthLines CalendarMonthPaintLines(int width, int height) {
    return {std::max(0, (width - 2) / 7), std::max(0, (height - 2) / 8)};
}

int CalendarMonthFirstCellDay(int year, int month, int startOfWeek) {
    const int first = FirstWeekdayOfMonth(year, month);
    int d0 = startOfWeek - (first < 0 ? 0 : first) + 1;
    if (d0 > 1) d0 -= 7;
    return d0;
}

int CalendarWeekdayColumn(const CalDateTime& date, int startOfWeek) {
    const int first = FirstWeekdayOfMonth(date.year, date.month);
    const int weekday = ((first < 0 ? 0 : first) + date.day - 1) % 7;
    return ((weekday - startOfWeek) % 7 + 7) % 7;
}

RECT CalendarMonthStripRect(int clientWidth, int clientHeight, bool vertical, int cy) {
    if (vertical) {
        RECT strip{clientWidth - cy - 3, 0, clientWidth, clientHeight - 2 * (cy + 3)};
        if (strip.left < 20) strip.bottom -= cy;
        return strip;
    }
    return RECT{0, clientHeight - cy - 3, clientWidth - 2 * (cy + 3), clientHeight};
}

int CalendarGridCellAt(const CalendarMonthGrid& g, int x, int y, RECT* out) {
    if (!IsCalendarDateSet(g.Earliest) || !IsCalendarDateSet(g.Latest)) return -1;
    for (int row = 0; row < g.Rows; ++row) {
        for (int column = 0; column < g.Columns; ++column) {
            RECT cell = CalendarCellRect(column, row, g.GridWidth, g.GridHeight, g.CellWidth, g.CellHeight, g.Columns,
                                         g.Rows, g.VScrollOffset);
            cell.left += 1, cell.top += 1, cell.right -= 1, cell.bottom -= 1;
            if (!InRect(cell, x, y)) continue;
            *out = cell;
            return row * g.Columns + column;
        }
    }
    return -1;
}

int CalendarGridCellOrStrip(const CalendarMonthGrid& g, int x, int y, RECT* cell, CalendarMonthHit* hit) {
    const int index = CalendarGridCellAt(g, x, y, cell);
    if (index < 0 && InRect(g.Strip, x, y)) hit->Kind = kCalendarHitStrip;
    return index;
}

CalendarMonthHit CalendarMonthHitTest(const CalendarMonthGrid& g, int x, int y) {
    CalendarMonthHit hit;
    const auto stripHit = [&] {
        if (InRect(g.Strip, x, y)) hit.Kind = kCalendarHitStrip;
        return hit;
    };
    RECT cell;
    const int index = CalendarGridCellAt(g, x, y, &cell);
    if (index < 0) return stripHit();
    const CalDateTime month = CalendarAddMonths(MonthStart(g.First), index);
    const int w = (cell.right - cell.left) / 7, h = (cell.bottom - cell.top) / 8;
    if (w <= 0 || h <= 0) return stripHit();
    // Seven columns at most, and never the frame's margin at the right.
    const int right = std::min(cell.left + 7 * w, cell.right - 5);
    if (x >= right) return stripHit();
    const int line = (y - cell.top) / h;
    if (line > 7) return stripHit();
    if (!InYears(month.year, g.Earliest, g.Latest)) return hit;  // drawn as margin: nothing
    const int c = (x - cell.left) / w;
    const int d0 = CalendarMonthFirstCellDay(month.year, month.month, g.StartOfWeek);
    const int days = CalDateTime::GetDaysInMonth(month.year, month.month);
    if (line == 0) {
        hit.Kind = kCalendarHitTitle;
        hit.HasDate = hit.HasRect = true;
        hit.Date = month;
        hit.Rect = RECT{cell.left, cell.top, right, cell.top + h};
        return hit;
    }
    if (line == 1) {
        int day = d0 + c;
        if (day < 1) day += 7;  // the same weekday in the second week
        hit.Kind = kCalendarHitWeekdays;
        hit.HasDate = true;
        hit.Date = CalDateTime(month.year, month.month, day, 0, 0, 0);
        return hit;
    }
    const int day = d0 + 7 * (line - 2) + c;
    if (day < 1 || day > days) return hit;
    hit.Kind = kCalendarHitDay;
    hit.HasDate = hit.HasRect = true;
    hit.Date = CalDateTime(month.year, month.month, day, 0, 0, 0);
    const int top = cell.top + line * h;
    hit.Rect = RECT{cell.left + c * w, top, cell.left + (c + 1) * w, top + h};
    return hit;
}

CalendarRange CalendarMonthVisibleRange(const CalDateTime& first, int cells) {
    const CalDateTime start = MonthStart(first);
    return {start, CalendarAddMonths(start, std::max(cells, 0)) - CalTimeSpan(0, 0, 0, 1)};
}

CalendarRange CalendarMonthCountRange(const CalDateTime& first, int cells, const CalDateTime& latest) {
    CalendarRange range = CalendarMonthVisibleRange(first, cells);
    if (range.End > latest) range.End = latest;
    return range;
}

CalDateTime CalendarMonthScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                    const CalDateTime& earliest, const CalDateTime& latest) {
    const int across = vertical ? rows : columns;
    if (position == 0 && unitCount < across) return CalendarAddMonths(MonthStart(latest), 1 - across);
    return CalendarAddMonths(MonthStart(earliest), position);
}

bool ClampCalendarMonthFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest,
                                 const CalDateTime& latest) {
    if (!first || !IsCalendarDateSet(earliest) || !IsCalendarDateSet(latest)) return false;
    bool moved = false;
    CalDateTime last = CalendarAddMonths(MonthStart(*first), std::max(cells, 1) - 1);
    // The loop stops at the earliest month too, so that a grid larger than the collection ends.
    while (last > latest && *first > earliest) {
        last = CalendarMonthBack(last);
        *first = CalendarMonthBack(MonthStart(*first));
        moved = true;
    }
    if (*first < earliest) {
        *first = earliest;
        moved = true;
    }
    return moved;
}

bool CalendarMonthFirstDateShowing(const CalDateTime& first, int cells, const CalDateTime& date, CalDateTime* moved) {
    const CalendarRange visible = CalendarMonthVisibleRange(first, cells);
    if (date < visible.Start) *moved = MonthStart(date);
    else if (date > visible.End) *moved = CalendarAddMonths(MonthStart(date), 1 - std::max(cells, 1));
    else return false;
    return true;
}

bool CalendarSelectionMeets(const CalendarRangeList& selection, const CalendarRange& visible) {
    for (const CalendarRange& range : selection.Ranges()) {
        if (visible.Contains(range.Start) || visible.Contains(range.End) || range.Contains(visible.Start) ||
            range.Contains(visible.End))
            return true;
    }
    return false;
}

bool CalendarMonthFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                        CalDateTime* moved) {
    if (selection.GetSize() == 0 || CalendarSelectionMeets(selection, CalendarMonthVisibleRange(first, cells)))
        return false;
    return CalendarMonthFirstDateShowing(first, cells, selection.GetAt(0).Start, moved);
}

CalDateTime CalendarFirstDateAfterPick(int kind, const CalDateTime& chosen, const CalDateTime& pressedUnit,
                                       const CalDateTime& firstUnit, int cells, const CalDateTime& earliest,
                                       const CalDateTime& latest) {
    const auto add = [kind](const CalDateTime& unit, int n) {
        if (kind == kCalendarDayCtrl) return CalendarAddDays(unit, n);
        return CalendarAddMonths(unit, kind == kCalendarYearCtrl ? 12 * n : n);
    };
    CalDateTime pressed = pressedUnit, first = firstUnit;
    if (chosen == pressed) return first;
    while (chosen < pressed && earliest < first) {
        pressed = add(pressed, -1);
        first = add(first, -1);
    }
    for (CalDateTime after = add(first, cells); chosen > pressed && after < latest; after = add(first, cells)) {
        pressed = add(pressed, 1);
        first = add(first, 1);
    }
    return first;
}

CalDateTime CalendarMonthFirstDateAfterPick(const CalDateTime& chosenDate, const CalDateTime& pressedMonth,
                                            const CalDateTime& firstMonth, int cells, const CalDateTime& earliest,
                                            const CalDateTime& latest) {
    return CalendarFirstDateAfterPick(kCalendarMonthCtrl, MonthStart(chosenDate), MonthStart(pressedMonth),
                                      MonthStart(firstMonth), cells, earliest, latest);
}

bool CalendarMonthDragContains(const CalendarDragPreview& drag, const CalDateTime& day) {
    switch (drag.Kind) {
        case kCalendarHitTitle: {
            CalendarRange range;
            return CalendarDragRange(kCalendarMonthCtrl, 1, drag.Anchor, drag.End, &range) && range.Contains(day);
        }
        case kCalendarHitDay: {
            const auto [f, l] = std::minmax(drag.Anchor, drag.End);
            return f <= day && day <= l + kLastSecondOfDay;
        }
        case kCalendarHitWeekdays: {
            const auto [f, l] = OrderedColumns(drag.Anchor, drag.End, drag.StartOfWeek);
            const int column = CalendarWeekdayColumn(day, drag.StartOfWeek);
            if (SameMonth(day, f)) {
                return column >= CalendarWeekdayColumn(f, drag.StartOfWeek) &&
                       (!SameMonth(f, l) || column <= CalendarWeekdayColumn(l, drag.StartOfWeek));
            }
            if (SameMonth(day, l)) return column <= CalendarWeekdayColumn(l, drag.StartOfWeek);
            return day > f && day < l;  // the months between: every column
        }
        default:
            return false;
    }
}

bool CalendarShownSelected(const CalendarRangeList& selection, const CalendarDragPreview* drag,
                           const CalDateTime& start, const CalDateTime& end) {
    const bool dragged = drag && (drag->ControlKind == kCalendarDayCtrl ? CalendarDayDragContains(*drag, start)
                                                                        : CalendarMonthDragContains(*drag, start));
    if (dragged) return drag->Adding || !drag->Control;
    for (const CalendarRange& range : selection.Ranges()) {
        if (range.Contains(start) && range.Contains(end)) return true;
    }
    return false;
}

void CompleteCalendarWeekdayColumns(CalendarRangeList& selection, const CalDateTime& anchor, const CalDateTime& end,
                                    int startOfWeek, bool remove) {
    const auto [from, to] = OrderedColumns(anchor, end, startOfWeek);
    CalDateTime p = from;
    // Where the previous column's days went, found for `searched`: nothing before it starts as
    // late as that, so the search for a later column goes on from there (a column of the first
    // week before it searches again).
    int at = 0;
    CalDateTime searched = p;
    const int lastMonth = to.year * 12 + to.month;
    while (true) {
        if (!remove) {
            if (p < searched) at = 0;
            searched = p;
            while (at < selection.GetSize() && selection.GetAt(at).Start < p) ++at;
        }
        for (CalendarRange day(p, p + kLastSecondOfDay); SameMonth(day.End, p);
             day.Set(day.Start + CalTimeSpan(7, 0, 0, 0), day.End + CalTimeSpan(7, 0, 0, 0))) {
            if (remove) SubtractRange(selection, day);
            else selection.InsertAt(at, day);
        }
        // An end that is no first-week day (no hit gives one) ends the walk past its month.
        if (p == to || p.year * 12 + p.month > lastMonth) return;
        const int column = CalendarWeekdayColumn(p, startOfWeek);
        if (column == 6) {
            p += CalTimeSpan(CalDateTime::GetDaysInMonth(p.year, p.month) - p.day + 1, 0, 0, 0);
            const int u = CalendarWeekdayColumn(p, startOfWeek);
            if (u != 0) p += CalTimeSpan(7 - u, 0, 0, 0);
        } else {
            p += kOneDay;
        }
        while (p.day > 7) p -= CalTimeSpan(7, 0, 0, 0);
    }
}
