// The year control's arithmetic without windows: where a year block's header and twelve month
// cells fall, what a client point hits, the first years its scrolling, clamping, selection and
// header menu give, the months a drag in progress shows, and the month labels by locale. The
// control (CCalendarYearCtrl) keeps the fields and calls these with them; it shares the month
// control's hit kinds and grid fields.
#pragma once

#include <array>
#include <string>

#include "BrowserCalendar/CalendarLocale.h"
#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendar/CalendarRange.h"
#include "Win/WinTypes.h"

// A painted year block in a cell rectangle: a header two units high, then three rows of four
// month cells two units high each. All divisions are integer ones, so odd sizes keep their
// margins at the right and bottom.
struct CalendarYearBlock {
    int Unit = 0;         // u = (h - 2) / 8
    int ColumnWidth = 0;  // c = (w - 10) / 4 + 1
    int Left = 0;         // x0
    int Right = 0;        // x1, the header's right edge
    int Top = 0;          // y0
    int CellRight = 0;    // the cell's right edge
    RECT Header{};
};
CalendarYearBlock CalendarYearBlockIn(const RECT& cell);
// Month 1 to 12's cell of a block: row (m - 1) / 4, column (m - 1) % 4, never into the frame's
// margin of 5 pixels at the right.
RECT CalendarYearMonthRect(const CalendarYearBlock& block, int month);

// The hit of a client point: a header (kind 1, the year's January), a month cell (kind 5) or the
// scroll strip (kind 6). Years outside the collection's years hit nothing.
CalendarMonthHit CalendarYearHitTest(const CalendarMonthGrid& grid, int x, int y);

// From the first shown year's 1 January to the last one's 31 December, 23:59:59.
CalendarRange CalendarYearVisibleRange(const CalDateTime& first, int cells);
// The range the counts are asked for: the visible range, its end no later than `latest`.
CalendarRange CalendarYearCountRange(const CalDateTime& first, int cells, const CalDateTime& latest);
// The first year a scroll position stands for. Position 0 with fewer years than the grid's rows
// (vertical) or columns (horizontal) ends the grid on the latest year.
CalDateTime CalendarYearScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                   const CalDateTime& earliest, const CalDateTime& latest);
// The first year kept within the collection: the last shown year no later than the latest date,
// the first no earlier than the earliest date. True when it moved.
bool ClampCalendarYearFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest, const CalDateTime& latest);
// The first year that brings the selection into view: nothing when it is empty or some range
// meets the shown years; else its first range's start year first (when before) or last.
bool CalendarYearFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                       CalDateTime* moved);
// The first year after a pick in a header's menu: the clicked block comes to show the chosen
// year, one year at a time, as far as the collection allows.
CalDateTime CalendarYearFirstDateAfterPick(const CalDateTime& chosen, const CalDateTime& pressed,
                                           const CalDateTime& first, int cells, const CalDateTime& earliest,
                                           const CalDateTime& latest);

// Whether a month [start, end] is shown selected: by a range holding both ends, unless the drag
// in progress (kind 1 years, 5 months) covers it, which shows it selected while adding and
// unselected for a Ctrl removal.
bool CalendarYearShownSelected(const CalendarRangeList& selection, const CalendarDragPreview* drag,
                               const CalDateTime& start, const CalDateTime& end);

// A month cell's label: the full name in Japanese with the Gregorian calendar and in Korean, the
// number and the full name without its numeral in Chinese with the Gregorian calendar, else the
// short name.
std::wstring CalendarYearMonthLabel(const CalendarLocaleFacts& facts, const std::array<std::wstring, 12>& fullNames,
                                    const std::array<std::wstring, 12>& shortNames, int month);
