#include "BrowserCalendar/CalendarGrid.h"

#include <algorithm>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarRange.h"

namespace {

bool BothSet(const CalDateTime& earliest, const CalDateTime& latest) {
    return IsCalendarDateSet(earliest) && IsCalendarDateSet(latest);
}

RECT MakeRect(int x, int y, int width, int height) {
    return RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
}

}  // namespace

int CalendarLayoutUnits(int kind, const CalDateTime& earliest, const CalDateTime& latest) {
    const int years = latest.year - earliest.year + 1;
    switch (kind) {
        case kCalendarYearCtrl: return years;
        case kCalendarMonthCtrl: return years * 12;
        case kCalendarDayCtrl:
            // The days of the whole years (366 in a leap year), from their day numbers.
            if (years <= 0) return 0;
            return DayNumberOfFields(latest.year + 1, 1, 1) - DayNumberOfFields(earliest.year, 1, 1);
        default: return 1;
    }
}

int CalendarScrollUnits(int kind, const CalDateTime& earliest, const CalDateTime& latest) {
    switch (kind) {
        case kCalendarYearCtrl: return latest.year - earliest.year + 1;
        case kCalendarMonthCtrl:
        case kCalendarExpandedCtrl:
            return (latest.year - earliest.year) * 12 + latest.month - earliest.month + 1;
        case kCalendarDayCtrl: return CalDateTimeToDayNumber(latest) - CalDateTimeToDayNumber(earliest) + 1;
        default: return 1;
    }
}

CalendarGridSize CalendarLayoutGrid(int kind, const CalDateTime& earliest, const CalDateTime& latest, int width,
                                    int height, int cellWidth, int cellHeight) {
    CalendarGridSize grid;
    if (!BothSet(earliest, latest)) return grid;
    if (kind == kCalendarExpandedCtrl) return {1, 1};
    const int units = CalendarLayoutUnits(kind, earliest, latest);
    const int across = cellWidth > 0 ? width / cellWidth : 0;
    const int down = cellHeight > 0 ? height / cellHeight : 0;
    grid.Columns = std::min(units, across);
    grid.Rows = grid.Columns != 0 ? std::min((units + grid.Columns - 1) / grid.Columns, down) : 0;
    grid.Rows = std::max(grid.Rows, 1);
    grid.Columns = std::max(grid.Columns, 1);
    return grid;
}

int CalendarVScrollOffset(int height, int cellHeight, int offset) {
    if (height >= cellHeight) return 0;
    const int d = cellHeight - height - 1;
    const int e = d != 0 ? d : 1;
    return offset >= e ? d : offset;
}

CalendarScrollInfo CalendarScrollBarInfo(int kind, const CalDateTime& earliest, const CalDateTime& latest, int rows,
                                         int columns) {
    const int units = CalendarScrollUnits(kind, earliest, latest);
    CalendarScrollInfo info;
    const bool set = BothSet(earliest, latest);
    info.UnitCount = set ? units : 0;
    info.Maximum = units - 1;
    info.Page = set ? std::min(std::max(units, 1), std::max(rows * columns, 1)) : 1;
    return info;
}

int CalendarScrollPosition(int kind, const CalDateTime& first, const CalDateTime& earliest, const CalDateTime& latest) {
    if (!BothSet(earliest, latest)) return 0;
    switch (kind) {
        case kCalendarYearCtrl: return first.year - earliest.year;
        case kCalendarDayCtrl: return CalDateTimeToDayNumber(first) - CalDateTimeToDayNumber(earliest);
        case kCalendarMonthCtrl:
        case kCalendarExpandedCtrl:
            return (first.year - earliest.year) * 12 + first.month - earliest.month;
        default: return 0;
    }
}

CalDateTime CalendarDateAtPosition(int kind, const CalDateTime& earliest, int position) {
    switch (kind) {
        case kCalendarYearCtrl: return CalDateTime(earliest.year + position, 1, 1, 0, 0, 0);
        case kCalendarDayCtrl:
            return CalendarAddDays(CalDateTime(earliest.year, earliest.month, earliest.day, 0, 0, 0), position);
        default: return CalendarAddMonths(CalDateTime(earliest.year, earliest.month, 1, 0, 0, 0), position);
    }
}

bool CalendarFirstDateOf(int kind, const CalDateTime& date, CalDateTime* first) {
    switch (kind) {
        case kCalendarYearCtrl: *first = CalDateTime(date.year, 1, 1, 0, 0, 0); return true;
        case kCalendarMonthCtrl:
        case kCalendarExpandedCtrl: *first = CalDateTime(date.year, date.month, 1, 0, 0, 0); return true;
        case kCalendarDayCtrl: *first = CalDateTime(date.year, date.month, date.day, 0, 0, 0); return true;
        default: return false;
    }
}

CalDateTime CalendarAddMonths(const CalDateTime& monthStart, int months) {
    // Months counted from year 0, so that the division rounds towards minus infinity.
    const int index = monthStart.year * 12 + monthStart.month - 1 + months;
    const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return CalDateTime(year, index - year * 12 + 1, 1, 0, 0, 0);
}

CalDateTime CalendarAddDays(const CalDateTime& day, int days) {
    CalDateTime out;
    DayNumberToCalDateTime(CalDateTimeToDayNumber(day) + days, &out);
    out.hour = 0;
    return out;
}

CalDateTime CalendarFirstDateShowingAtEnd(int kind, const CalDateTime& date, int cells) {
    const int back = cells - 1;
    switch (kind) {
        case kCalendarYearCtrl: return CalDateTime(date.year - back, 1, 1, 0, 0, 0);
        case kCalendarMonthCtrl: return CalendarAddMonths(CalDateTime(date.year, date.month, 1, 0, 0, 0), -back);
        case kCalendarDayCtrl: return CalendarAddDays(CalDateTime(date.year, date.month, date.day, 0, 0, 0), -back);
        default: return CalDateTime(date.year, date.month, 1, 0, 0, 0);
    }
}

RECT CalendarContentRect(int clientWidth, int clientHeight, bool vertical, int strip, int hscrollHeight) {
    int width = clientWidth, height = clientHeight;
    if (vertical) {
        width -= strip;
        if (width < 20) height -= hscrollHeight;
    } else {
        height -= strip;
    }
    return MakeRect(0, 0, width, height);
}

RECT CalendarGridRect(int clientWidth, int clientHeight, bool vertical, int strip, int hscrollHeight, int cellWidth,
                      int cellHeight) {
    RECT rect = CalendarContentRect(clientWidth, clientHeight, vertical, strip, hscrollHeight);
    rect.right = std::max<LONG>(rect.right, cellWidth);
    rect.bottom = std::max<LONG>(rect.bottom, cellHeight);
    return rect;
}

RECT CalendarCellRect(int column, int row, int gridWidth, int gridHeight, int cellWidth, int cellHeight, int columns,
                      int rows, int vScrollOffset) {
    const int left = column * cellWidth + (gridWidth - cellWidth * columns) / 2;
    const int top = row * cellHeight + (gridHeight - cellHeight * rows) / 2 - vScrollOffset;
    return RECT{left + 1, top, left + cellWidth - 1, top + cellHeight};
}

CalendarStripLayout LayoutCalendarStrip(int width, int height, bool vertical, int strip, int hscrollHeight) {
    CalendarStripLayout out;
    const int d = strip;
    constexpr int kModes = 5;
    if (vertical) {
        const int x = width - d;
        height -= hscrollHeight;
        for (int i = 0; i < kModes; ++i) out.ModeButtons[i] = MakeRect(x, i * d, d, d);
        out.ScrollBar = MakeRect(x, kModes * d, d, height - (kModes + 2) * d);
        out.Previous = MakeRect(x, height - 2 * d, d, d);
        out.Next = MakeRect(x, height - d, d, d);
        out.GridWidth = std::max(width, CalendarMinimumWidth(d - 3)) - d;
        out.GridHeight = height;
    } else {
        const int y = height - d;
        for (int i = 0; i < kModes; ++i) out.ModeButtons[i] = MakeRect(i * d, y, d, d);
        out.ScrollBar = MakeRect(kModes * d, y, width - (kModes + 2) * d, d);
        out.Previous = MakeRect(width - 2 * d, y, d, d);
        out.Next = MakeRect(width - d, y, d, d);
        out.GridWidth = width;
        out.GridHeight = height - d;
    }
    return out;
}

int CalendarScrollTarget(CalendarScrollAction action, int position, int thumb, int maximum, int page) {
    int target = position;
    switch (action) {
        case kCalendarLineUp: target = position - 1; break;
        case kCalendarLineDown: target = position + 1; break;
        case kCalendarPageUp: target = position - page; break;
        case kCalendarPageDown: target = position + page; break;
        case kCalendarTop: target = 0; break;
        case kCalendarBottom: target = maximum; break;
        case kCalendarThumb: target = thumb; break;
    }
    return std::clamp(target, 0, std::max(maximum, 0));
}

int CalendarGridScrollMaximum(bool vertical, int unitCount, int rows, int columns) {
    return std::max(unitCount - (vertical ? rows : rows * columns), 0);
}

int CalendarWheelMaximum(bool vertical, int unitCount, int rows, int columns) {
    return unitCount - (vertical ? rows : columns);
}

int CalendarWheelPosition(int position, int maximum, int delta) {
    if (maximum <= 0) return 0;
    if (delta > 0) return std::max(position - 1, 0);
    if (delta < 0) return std::min(position + 1, maximum);
    return position;
}

int CalendarWheelViewMode(int kind, bool up) {
    switch (kind) {
        case kCalendarYearCtrl: return up ? kCalendarMonthViewMode : kCalendarEventsMode;
        case kCalendarMonthCtrl: return up ? kCalendarDayViewMode : kCalendarYearViewMode;
        case kCalendarDayCtrl: return up ? kCalendarExpandedViewMode : kCalendarMonthViewMode;
        case kCalendarExpandedCtrl: return up ? kCalendarEventsMode : kCalendarDayViewMode;
        default: return -1;
    }
}
