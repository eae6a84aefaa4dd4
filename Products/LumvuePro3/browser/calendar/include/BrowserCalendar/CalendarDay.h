// The day control's arithmetic without windows: where a day's title, AM and PM labels and 24 hour
// cells fall in its cell, what a client point hits, the first dates its scrolling, clamping, menu
// and selection moves give, and the hours a drag in progress shows. The control
// (CCalendarDayCtrl) keeps the fields and calls these with them; the hit kinds, the grid's fields
// and the selection rule are the month control's.
#pragma once

#include <string>

#include "BrowserCalendar/CalendarMonth.h"

// The 24-hour layout: the setting on, or a locale whose AM designator is empty (de_DE).
inline bool CalendarDayUses24Hours(bool use24HourClock, const std::wstring& amDesignator) {
    return use24HourClock || amDesignator.empty();
}
// The hour in column k (0-3), row r (0-5) of a day's block: the columns hold 0-5, 6-11, 12-17, 18-23.
inline int CalendarDayHourAt(int column, int row) { return 6 * column + row; }
// An hour's text: "00" … "23" in the 24-hour layout, else 12, 1, …, 11 in each half.
std::wstring CalendarDayHourText(int hour, bool twentyFour);

// The parts of a painted day cell of width × height, relative to the cell.
struct CalendarDayPaintLayout {
    int LineHeight = 0;   // h = (H - 2) / 8
    int HourWidth = 0;    // c = (W - 2) / 4
    int GridRight = 0;    // 1 + 8 · ((W - 2) / 8)
    int GridBottom = 0;   // 1 + 8h
    RECT Title{};         // two lines in the 24-hour layout
    RECT AmLabel{};       // 12-hour layout only
    RECT PmLabel{};
    RECT Hours[24]{};
};
CalendarDayPaintLayout CalendarDayPaintLines(int width, int height, bool twentyFour);

// The hit of a client point: 1 a title (hour 0), 3 the AM label (hour 0), 4 the PM label (hour
// 12), 5 an hour cell, 6 the strip. Days of years outside the collection's years hit nothing.
CalendarMonthHit CalendarDayHitTest(const CalendarMonthGrid& grid, bool twentyFour, int x, int y);
// Whether a drag of `dragKind` follows a hit of `hitKind`: the AM and PM labels extend each
// other (a half-day drag may cross from AM to PM), titles and hours need their own kind.
bool CalendarDayDragFollows(int dragKind, int hitKind);

// The visible range: from 00:00:00 of the first day to the last second of the last cell's day.
CalendarRange CalendarDayVisibleRange(const CalDateTime& first, int cells);
// The range the hour counts are asked for: the visible range, its end no later than `latest`.
CalendarRange CalendarDayCountRange(const CalDateTime& first, int cells, const CalDateTime& latest);
// The first day a scroll position stands for. Position 0 with fewer days than the grid's rows
// (vertical) or columns (horizontal) ends the grid on the latest day.
CalDateTime CalendarDayScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                  const CalDateTime& earliest, const CalDateTime& latest);
// The first day kept within the collection, compared by days: the last visible day no later than
// the latest date's, the first no earlier than the earliest's. True when it moved.
bool ClampCalendarDayFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest, const CalDateTime& latest);
// The first day that brings the selection into view: nothing when it is empty or some range
// overlaps the visible range; else its first range's start's day first (before) or last (after).
bool CalendarDayFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                      CalDateTime* moved);
// The first day after a pick in a title's menu: the pressed cell comes to show the chosen day, as
// far as the collection allows. `pressed` is the title's day.
CalDateTime CalendarDayFirstDateAfterPick(const CalDateTime& chosen, const CalDateTime& pressed,
                                          const CalDateTime& first, int cells, const CalDateTime& earliest,
                                          const CalDateTime& latest);

// Whether an hour (from its first second) lies in the range of the day control's drag preview:
// titles whole days, labels half days, hours whole hours.
bool CalendarDayDragContains(const CalendarDragPreview& drag, const CalDateTime& hourStart);
