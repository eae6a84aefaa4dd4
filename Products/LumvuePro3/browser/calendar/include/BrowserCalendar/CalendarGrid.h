// The arithmetic of a calendar control's grid, headless so that it is tested without windows: the
// units a control lays out and scrolls over, rows and columns, the grid and cell rectangles, the
// scroll strip, scroll positions and the first dates they stand for. The control
// (CCalendarBaseCtrl) keeps the fields and calls these with them.
//
// A date is set while its day is not 0. Units: the year control lays out and scrolls by years,
// the month and expanded-month controls by months, the day control by days.
#pragma once

#include "Browser/CalendarViewState.h"
#include "Foundation/CalDateTime.h"
#include "Win/WinTypes.h"

// The view's modes (the setting "CalendarViewMode"), the saved state's (kCalendarEventsMode is
// the events list).
inline constexpr int kCalendarYearViewMode = kCalendarYearMode, kCalendarMonthViewMode = kCalendarMonthMode,
                     kCalendarDayViewMode = kCalendarDayMode, kCalendarExpandedViewMode = kCalendarMonthExpandedMode;

inline bool IsCalendarDateSet(const CalDateTime& date) { return date.day != 0; }

// The units Relayout fills the grid with: years; years × 12; the days of every year from the
// earliest to the latest, whole years (leap years 366). Kind 3 lays out one cell: 1.
int CalendarLayoutUnits(int kind, const CalDateTime& earliest, const CalDateTime& latest);
// The units the grid scroll bar runs over, both ends counted: years; months; Julian days.
// Unset dates give 1 as the formulas do.
int CalendarScrollUnits(int kind, const CalDateTime& earliest, const CalDateTime& latest);

struct CalendarGridSize {
    int Rows = 0;
    int Columns = 0;
    friend bool operator==(const CalendarGridSize&, const CalendarGridSize&) = default;
};
// Rows and columns for a grid area of width × height: as many columns as units and cells fit,
// rows for the rest (at most as many as fit); 0 becomes 1. With an unset date: 0 × 0. A cell size
// of 0 fits no cell.
CalendarGridSize CalendarLayoutGrid(int kind, const CalDateTime& earliest, const CalDateTime& latest, int width,
                                    int height, int cellWidth, int cellHeight);

// The vertical pixel offset after a relayout to `height`: a control lower than one cell keeps an
// offset below CellHeight − height (pulled back to it once it reaches it), a taller one has none.
int CalendarVScrollOffset(int height, int cellHeight, int offset);

// The grid scroll bar's range (0 .. Maximum) and page, and the unit count the control keeps.
struct CalendarScrollInfo {
    int Minimum = 0;
    int Maximum = 0;
    int Page = 1;
    int UnitCount = 0;
    // The whole range is one page: the bar is disabled.
    bool Disabled() const { return Maximum + 1 == Page; }
};
CalendarScrollInfo CalendarScrollBarInfo(int kind, const CalDateTime& earliest, const CalDateTime& latest, int rows,
                                         int columns);
// The position of the first date: units after the earliest date; 0 with an unset date.
int CalendarScrollPosition(int kind, const CalDateTime& first, const CalDateTime& earliest, const CalDateTime& latest);
// The first date that a position stands for (the inverse of CalendarScrollPosition).
CalDateTime CalendarDateAtPosition(int kind, const CalDateTime& earliest, int position);

// The first date of a grid that shows `date`'s layout unit first: (year, 1, 1) for kind 0,
// (year, month, 1) for kinds 1 and 3, the day for kind 2, time 00:00:00. False for another kind.
bool CalendarFirstDateOf(int kind, const CalDateTime& date, CalDateTime* first);
// The first date of a grid of `cells` cells whose last cell shows the date's unit.
CalDateTime CalendarFirstDateShowingAtEnd(int kind, const CalDateTime& date, int cells);
// Adds months to the first of a month (negative: back).
CalDateTime CalendarAddMonths(const CalDateTime& monthStart, int months);
// Adds days to a day at 00:00:00 (negative: back).
CalDateTime CalendarAddDays(const CalDateTime& day, int days);

// The rectangles of the control, from its client size. The strip is the scroll bar's breadth
// + 3; `hscrollHeight` is what the window's own horizontal bar takes in the vertical layout.
RECT CalendarContentRect(int clientWidth, int clientHeight, bool vertical, int strip, int hscrollHeight);
// The content rectangle raised to at least one cell.
RECT CalendarGridRect(int clientWidth, int clientHeight, bool vertical, int strip, int hscrollHeight, int cellWidth,
                      int cellHeight);
// The cell at (column, row) of a grid centred in grid width × height, moved up by the vertical
// pixel offset and narrowed by one pixel on either side.
RECT CalendarCellRect(int column, int row, int gridWidth, int gridHeight, int cellWidth, int cellHeight, int columns,
                      int rows, int vScrollOffset);

// Where the strip's windows go: the grid scroll bar, then "P" and "N", and the size Relayout is
// given. The strip runs down the right edge (vertical) or along the bottom (horizontal); the
// five view-mode buttons, which have no place of their own, lead it.
struct CalendarStripLayout {
    RECT ModeButtons[5]{};
    RECT ScrollBar{};
    RECT Previous{};
    RECT Next{};
    int GridWidth = 0;
    int GridHeight = 0;
};
CalendarStripLayout LayoutCalendarStrip(int width, int height, bool vertical, int strip, int hscrollHeight);
// The width below which the vertical layout scrolls its content sideways by pixels.
inline int CalendarMinimumWidth(int vscrollWidth) { return vscrollWidth + 23; }

// A scroll request of a bar, as its messages name them.
enum CalendarScrollAction : int {
    kCalendarLineUp,
    kCalendarLineDown,
    kCalendarPageUp,
    kCalendarPageDown,
    kCalendarTop,
    kCalendarBottom,
    kCalendarThumb,
};
// The new position, kept inside 0 .. maximum; a thumb past the maximum is the maximum.
int CalendarScrollTarget(CalendarScrollAction action, int position, int thumb, int maximum, int page);
// The page of the pixel scrolling in the other direction.
inline constexpr int kCalendarPixelPage = 32;

// The grid's scroll maximum: the units that do not fit, by the layout's direction.
int CalendarGridScrollMaximum(bool vertical, int unitCount, int rows, int columns);
// The wheel's maximum without Ctrl: the units beyond one row (vertical) or one column.
int CalendarWheelMaximum(bool vertical, int unitCount, int rows, int columns);
// One unit per notch: back for a positive delta (not below 0), forward for a negative one (not past
// the maximum); 0 when the maximum is not positive.
int CalendarWheelPosition(int position, int maximum, int delta);
// The view mode Ctrl with the wheel opens from a control of `kind` (up: a positive delta); -1
// for an unknown kind.
int CalendarWheelViewMode(int kind, bool up);
