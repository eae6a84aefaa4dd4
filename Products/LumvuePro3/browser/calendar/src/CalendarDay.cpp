/*
 * Lays out, hit-tests and scrolls a calendar whose cells are single days, split into four columns
 * of six hours. CalendarDayPaintLines gives the rectangles to draw in one cell, and
 * CalendarDayHitTest divides a cell of the grid in a similar way to turn a point into a date and
 * hour. Further functions work on the first visible day: the range it shows, how far it may scroll
 * and where it goes after a selection or a pick. They keep no state between calls.
 */
#include "BrowserCalendar/CalendarDay.h"

#include <algorithm>
#include <cwchar>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"

namespace {

const CalTimeSpan kOneSecond(0, 0, 0, 1);

CalDateTime DayStart(const CalDateTime& date) { return CalDateTime(date.year, date.month, date.day, 0, 0, 0); }

// The right and bottom edges are outside, so a point on the border of two neighbouring hours hits
// just one of them.
bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool InYears(int year, const CalDateTime& earliest, const CalDateTime& latest) {
    return year >= earliest.year && year <= latest.year;
}

}  // namespace

// On the 12-hour clock both 0 and 12 give "12", and 15 gives "3". The 24-hour form pads to two
// digits, so 5 gives "05".
std::wstring CalendarDayHourText(int hour, bool twentyFour) {
    wchar_t text[8];
    if (twentyFour) std::swprintf(text, 8, L"%02d", hour);
    else std::swprintf(text, 8, L"%d", hour % 12 == 0 ? 12 : hour % 12);
    return text;
}

// A cell has eight lines: two for the title and the AM/PM labels, six for hours. At 102 by 82 a
// line is 10 high and an hour 25 wide. The last column would end at 101, but the limit of width -
// 5 stops it at 97. On the 24-hour clock the title takes the label line as well.
CalendarDayPaintLayout CalendarDayPaintLines(int width, int height, bool twentyFour) {
    CalendarDayPaintLayout out;
    const int h = std::max(0, (height - 2) / 8), c = std::max(0, (width - 2) / 4);
    out.LineHeight = h;
    out.HourWidth = c;
    out.GridRight = 1 + 8 * std::max(0, (width - 2) / 8);
    out.GridBottom = 1 + 8 * h;
    out.Title = RECT{1, 1, out.GridRight - 1, 1 + h + (twentyFour ? h - 1 : 0)};
    if (!twentyFour) {
        out.AmLabel = RECT{1, 1 + h, 1 + 2 * c, 1 + 2 * h};
        out.PmLabel = RECT{1 + 2 * c, 1 + h, out.GridRight, 1 + 2 * h};
    }
    for (int k = 0; k < 4; ++k) {
        for (int r = 0; r < 6; ++r) {
            out.Hours[CalendarDayHourAt(k, r)] =
                RECT{1 + k * c, 1 + (2 + r) * h, std::min(1 + (k + 1) * c, width - 5), 1 + (3 + r) * h};
        }
    }
    return out;
}

CalendarMonthHit CalendarDayHitTest(const CalendarMonthGrid& g, bool twentyFour, int x, int y) {
    CalendarMonthHit hit;
    RECT cell;
    const int index = CalendarGridCellOrStrip(g, x, y, &cell, &hit);
    if (index < 0) return hit;
    const CalDateTime day = CalendarAddDays(DayStart(g.First), index);
    const int gw = (cell.right - cell.left) / 4, l = (cell.bottom - cell.top) / 8;
    if (gw <= 0 || l <= 0 || !InYears(day.year, g.Earliest, g.Latest)) return hit;  // margin: nothing
    const auto right = [&](int edge) { return std::min<int>(edge, cell.right - 5); };
    const int top = cell.top, left = cell.left;
    const auto found = [&](int kind, int hour, const RECT& rect) {
        hit.Kind = kind;
        hit.HasDate = hit.HasRect = true;
        hit.Date = CalDateTime(day.year, day.month, day.day, hour, 0, 0);
        hit.Rect = rect;
        return hit;
    };
    const RECT title{left, top, right(left + 4 * gw), top + (twentyFour ? 2 : 1) * l};
    if (InRect(title, x, y)) return found(kCalendarHitTitle, 0, title);
    if (!twentyFour) {
        const RECT am{left, top + l, right(left + 2 * gw), top + 2 * l};
        const RECT pm{left + 2 * gw, top + l, right(left + 4 * gw), top + 2 * l};
        if (InRect(am, x, y)) return found(kCalendarHitAmLabel, 0, am);
        if (InRect(pm, x, y)) return found(kCalendarHitPmLabel, 12, pm);
    }
    // Division rounds towards zero, so a point just above the hours would also give row 0. The y
    // test in the loop keeps it out, and r < 6 drops the pixels left over below the last row.
    const int r = (y - top - 2 * l) / l;
    for (int k = 0; y >= top + 2 * l && r < 6 && k < 4; ++k) {
        if (x < left + k * gw || x >= right(left + (k + 1) * gw)) continue;
        const RECT hour{left + k * gw, top + (2 + r) * l, right(left + (k + 1) * gw), top + (3 + r) * l};
        return found(kCalendarHitDay, CalendarDayHourAt(k, r), hour);
    }
    return hit;
}

bool CalendarDayDragFollows(int dragKind, int hitKind) {
    const auto label = [](int kind) { return kind == kCalendarHitAmLabel || kind == kCalendarHitPmLabel; };
    // A drag begun on AM may carry on over PM and the other way round. Other drags follow only the
    // kind they began on.
    return label(dragKind) ? label(hitKind) : dragKind == hitKind;
}

CalendarRange CalendarDayVisibleRange(const CalDateTime& first, int cells) {
    const CalDateTime start = DayStart(first);
    // The end is the last second shown: 3 cells from 10 March end on 12 March at 23:59:59.
    return {start, CalendarAddDays(start, std::max(cells, 0)) - kOneSecond};
}

CalendarRange CalendarDayCountRange(const CalDateTime& first, int cells, const CalDateTime& latest) {
    const CalendarRange visible = CalendarDayVisibleRange(first, cells);
    return {visible.Start, std::min(visible.End, latest)};
}

CalDateTime CalendarDayScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                  const CalDateTime& earliest, const CalDateTime& latest) {
    const int across = vertical ? rows : columns;
    if (position != 0) return CalendarDateAtPosition(kCalendarDayCtrl, earliest, position);
    // With fewer units than cells, the latest day goes into the last cell: a latest date of 20
    // March and 5 cells across start on 16 March.
    if (unitCount < across) return CalendarAddDays(DayStart(latest), 1 - across);
    return DayStart(earliest);
}

bool ClampCalendarDayFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest, const CalDateTime& latest) {
    if (!first || !IsCalendarDateSet(earliest) || !IsCalendarDateSet(latest)) return false;
    // By days: a first day at 00:00 on the earliest day is not before an earliest date of 10:00.
    const int earliestDay = CalDateTimeToDayNumber(earliest), latestDay = CalDateTimeToDayNumber(latest);
    const int firstDay = CalDateTimeToDayNumber(*first);
    const int lastDay = firstDay + std::max(cells, 1) - 1;
    int moved = std::max(lastDay - latestDay, 0);
    // The earliest day wins when both limits can't be met. With days 100 to 110, a first day of
    // 108 and 5 cells moves back 2 to 106; with 20 cells it stops at 100. A first day of 95 makes
    // `moved` -5, which shifts the view forward to 100.
    if (firstDay - moved < earliestDay) moved = firstDay - earliestDay;
    if (moved == 0 && firstDay >= earliestDay) return false;
    *first = CalendarAddDays(*first, -moved);
    return true;
}

bool CalendarDayFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                      CalDateTime* moved) {
    // A selection that is partly in view doesn't scroll. Otherwise the start of its first range
    // decides where to go.
    if (selection.GetSize() == 0 || CalendarSelectionMeets(selection, CalendarDayVisibleRange(first, cells)))
        return false;
    return CalendarFirstDateToShow(kCalendarDayCtrl, first, selection.GetAt(0).Start, cells, moved);
}

CalDateTime CalendarDayFirstDateAfterPick(const CalDateTime& chosen, const CalDateTime& pressed,
                                          const CalDateTime& first, int cells, const CalDateTime& earliest,
                                          const CalDateTime& latest) {
    return CalendarFirstDateAfterPick(kCalendarDayCtrl, DayStart(chosen), DayStart(pressed), DayStart(first), cells,
                                      earliest, latest);
}

bool CalendarDayDragContains(const CalendarDragPreview& drag, const CalDateTime& hourStart) {
    CalendarRange range;
    // `range` is read only once CalendarDragRange has succeeded in filling it.
    return CalendarDragRange(kCalendarDayCtrl, drag.Kind, drag.Anchor, drag.End, &range) && range.Contains(hourStart);
}
