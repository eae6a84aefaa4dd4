// The expanded month's arithmetic without windows: the sheet a paint lays out in the client area
// (a small layout of eight rows, or from 361 × 271 pixels the large one whose first row holds the
// title, the arrows, the count box and the weekday header), what a client point hits on it, a
// day's cell, the picture fitted into a cell, and which dropped file becomes a day's picture.
// The control (CCalendarMonthExpandedCtrl) keeps the layout of its last paint and calls these.
#pragma once

#include <string>
#include <vector>

#include "BrowserCalendar/CalendarMonth.h"
#include "BrowserCalendar/CalendarTexts.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Win/WinTypes.h"

class CDataManager;

// The sheet's fields, in the control's order. CellInset tells the layouts apart: 1 small, 2 large.
struct CalendarExpandedLayout {
    int RowCount = 0;
    int ColumnWidth = 0;
    int RowHeight = 0;
    int GridLeft = 0;
    int GridTop = 0;
    int HeaderTop = 0;
    int HeaderBottom = 0;
    int FirstDayRow = 0;
    int CellInset = 0;

    bool IsLarge() const { return CellInset == 2; }
    int Right() const { return GridLeft + 7 * ColumnWidth; }
    int Bottom() const { return GridTop + RowCount * RowHeight; }
};
// The large layout from this size on.
inline constexpr int kCalendarExpandedLargeWidth = 361, kCalendarExpandedLargeHeight = 271;
inline constexpr int kCalendarExpandedArrowSize = 24;

// The sheet over a client area of width × height. Small: a square of side min - 10 (at least
// `cellWidth`) in eight rows; large: a 4:3 sheet of seven rows, e = width - 10 and l = height - 10
// with the longer one cut to the other's ratio (1.33 or 0.75, truncated).
CalendarExpandedLayout CalendarExpandedLayoutFor(int width, int height, int cellWidth);

// The large layout's boxes in the title, placed from the widest title's width so that they stay
// put from month to month: the previous and next arrows beside it and the count box at the end.
struct CalendarExpandedTitleBoxes {
    RECT Previous{};
    RECT Next{};
    RECT CountBox{};
};
CalendarExpandedTitleBoxes CalendarExpandedBoxesFor(const CalendarExpandedLayout& layout, int widestTitle);

// The cell of week row `row` (0 to 5) and column `column` inside the grid lines.
RECT CalendarExpandedDayCell(const CalendarExpandedLayout& layout, int row, int column);

// What a hit test reads besides the layout.
struct CalendarExpandedSheet {
    CalendarExpandedLayout Layout;
    int WidestTitle = 0;  // the large title's extent (the base's LayoutRect)
    int StartOfWeek = 0;
    CalDateTime First;  // the shown month
    CalDateTime Earliest;
    CalDateTime Latest;
    bool MonthHasItems = false;  // the count box is only there with a count
    RECT Strip{};  // the scroll strip's vertical form
};
// Kinds 5 (a day), 1 (the title), 7, 8, 9 (the large layout's arrows and count box), 2 (the
// weekday header, dated on that column's first day of the month), 6 (the strip), else 0.
CalendarMonthHit CalendarExpandedHitTest(const CalendarExpandedSheet& sheet, int x, int y);

// The rectangle a picture of width × height is drawn into in `cell`: the cell shrunk by 3, the
// picture's ratio kept and the rest shared on both sides. False, and nothing to draw, for a
// picture without pixels (a damaged entry of height 0) or a cell too small to hold one.
bool CalendarFitPicture(const RECT& cell, int width, int height, RECT* target);
// A picture of width × height centred in the cell shrunk by 3 (the placeholder), unscaled.
RECT CalendarCentredPicture(const RECT& cell, int width, int height);

// The item a drop of `files` makes a day's picture: exactly one file, on a day with items, that
// the data manager resolves to an image file (no folder, sound or film). Empty when refused.
DirEntryRefCountPtr CalendarDroppedPicture(CDataManager* manager, const std::vector<std::wstring>& files,
                                           int dayCount);
