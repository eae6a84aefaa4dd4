// The month control's arithmetic without windows: where a month's days fall in its cell, what a
// client point hits, the first dates its scrolling, clamping and selection moves give, the days
// a drag in progress shows, and the weekday columns a header drag selects at its release. The
// control (CCalendarMonthCtrl) keeps the fields and calls these with them; the day and
// expanded-month controls share the hit kinds and the selection rule.
#pragma once

#include "BrowserCalendar/CalendarRange.h"
#include "Win/WinTypes.h"

// What a client point hits in the month group of controls.
enum CalendarHitKind : int {
    kCalendarHitNothing = 0,
    kCalendarHitTitle = 1,
    kCalendarHitWeekdays = 2,
    kCalendarHitAmLabel = 3,  // the day control's
    kCalendarHitPmLabel = 4,
    kCalendarHitDay = 5,
    kCalendarHitStrip = 6,
};

// The eight lines of a month cell (title, weekday header, six weeks) over seven columns.
struct CalendarMonthLines {
    int ColumnWidth = 0;  // w
    int LineHeight = 0;   // h
};
// The lines of a painted cell of width × height: w = (W - 2) / 7, h = (H - 2) / 8.
CalendarMonthLines CalendarMonthPaintLines(int width, int height);

// The day in a month's first cell (row 0, column 0), 1 or less: the 1st sits in column 1 - d0.
int CalendarMonthFirstCellDay(int year, int month, int startOfWeek);
// The column of a date's weekday with the week starting on `startOfWeek` (0 Sunday).
int CalendarWeekdayColumn(const CalDateTime& date, int startOfWeek);

// The strip the grid's scroll bar and buttons sit in, from the client size and the bar's
// breadth `cy`: down the right edge in the vertical layout, along the bottom otherwise.
RECT CalendarMonthStripRect(int clientWidth, int clientHeight, bool vertical, int cy);

// The fields of a month control a hit test reads; a cell's rectangle comes from the base's
// geometry (CalendarCellRect) over these.
struct CalendarMonthGrid {
    int Rows = 0;
    int Columns = 0;
    int GridWidth = 0;
    int GridHeight = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    int VScrollOffset = 0;
    int StartOfWeek = 0;
    CalDateTime First;
    CalDateTime Earliest;
    CalDateTime Latest;
    RECT Strip{};
};
// The cell (counted row by row) whose rectangle, shrunk by a pixel on every side, holds the
// point, and that rectangle; -1 when none does or the collection's range is not known yet.
int CalendarGridCellAt(const CalendarMonthGrid& grid, int x, int y, RECT* cell);
struct CalendarMonthHit {
    int Kind = kCalendarHitNothing;
    bool HasDate = false;  // kinds 1, 2 and 5
    CalDateTime Date;
    bool HasRect = false;  // kinds 1 and 5
    RECT Rect{};
};
// CalendarGridCellAt, and where no cell holds the point, the strip's kind in `hit` when the
// strip does.
int CalendarGridCellOrStrip(const CalendarMonthGrid& grid, int x, int y, RECT* cell, CalendarMonthHit* hit);
// The hit of a client point. Months of years outside the collection's years hit nothing, and a
// column past the seventh (a cell's right margin) is no day.
CalendarMonthHit CalendarMonthHitTest(const CalendarMonthGrid& grid, int x, int y);

// The visible range: from the first visible month's 1st to the second before the month after
// the last visible one.
CalendarRange CalendarMonthVisibleRange(const CalDateTime& first, int cells);
// The range the counts are asked for: the visible range, its end no later than `latest`.
CalendarRange CalendarMonthCountRange(const CalDateTime& first, int cells, const CalDateTime& latest);
// The first date a scroll position stands for. Position 0 with fewer months than the grid's
// rows (vertical) or columns (horizontal) ends the grid on the latest month.
CalDateTime CalendarMonthScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                    const CalDateTime& earliest, const CalDateTime& latest);
// The first date kept within the collection: the last visible month no later than the latest
// date's, the first no earlier than the earliest date. True when it moved.
bool ClampCalendarMonthFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest,
                                 const CalDateTime& latest);
// The first date that shows `date`: its month first when it lies before the visible range, last
// when after; false when it is visible.
bool CalendarMonthFirstDateShowing(const CalDateTime& first, int cells, const CalDateTime& date, CalDateTime* moved);
// The first date that brings the selection into view: nothing when it is empty or some range
// overlaps the visible range; else as CalendarMonthFirstDateShowing for its first range's start.
bool CalendarMonthFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                        CalDateTime* moved);
// Whether some range of the selection meets the visible range (an end of one inside the other).
bool CalendarSelectionMeets(const CalendarRangeList& selection, const CalendarRange& visible);
// The first date after a pick in the title's menu: the clicked cell comes to show the chosen
// month, as far as the collection allows. `pressed` is the title's month.
CalDateTime CalendarMonthFirstDateAfterPick(const CalDateTime& chosen, const CalDateTime& pressed,
                                            const CalDateTime& first, int cells, const CalDateTime& earliest,
                                            const CalDateTime& latest);
// The same walk for a control of `kind` by its unit: years (the year control), months (the month
// controls) or days (the day control); the dates are those units' starts.
CalDateTime CalendarFirstDateAfterPick(int kind, const CalDateTime& chosen, const CalDateTime& pressed,
                                       const CalDateTime& first, int cells, const CalDateTime& earliest,
                                       const CalDateTime& latest);

// A drag in progress as painting sees it.
struct CalendarDragPreview {
    int Kind = 0;  // 1 titles, 2 weekday columns, 5 days; others preview nothing
    CalDateTime Anchor;
    CalDateTime End;
    bool Adding = true;
    bool Control = false;  // Ctrl at the last move
    int StartOfWeek = 0;
    int ControlKind = 1;  // the day control (2) drags over titles, half days (3, 4) and hours
};
// Whether a day (from its first second) lies in the drag's range.
bool CalendarMonthDragContains(const CalendarDragPreview& drag, const CalDateTime& dayStart);
// Whether a day or hour [start, end] is shown selected: by the selection, unless a drag in
// progress covers it, which shows it selected while adding and unselected for a Ctrl removal.
bool CalendarShownSelected(const CalendarRangeList& selection, const CalendarDragPreview* drag,
                           const CalDateTime& start, const CalDateTime& end);

// The weekday columns of a header drag from `anchor` to `end` (the dates its hits gave), month by
// month, as one-day ranges: added (inserted before the first range that does not start earlier
// than the column's first day) or, with `remove`, taken out. The caller merges them.
void CompleteCalendarWeekdayColumns(CalendarRangeList& selection, const CalDateTime& anchor, const CalDateTime& end,
                                    int startOfWeek, bool remove);
