/*
 * Turns a size into the grid of a one-month sheet and turns points and pictures into places on it.
 * CalendarExpandedLayoutFor settles the integer rows, columns and header edges; the title boxes,
 * the day cells and the hit test then work from that one layout, so a change to its fields moves
 * them together. The functions keep no state of their own. Only CalendarDroppedPicture goes beyond
 * arithmetic, asking the data manager about a file.
 */
#include "BrowserCalendar/CalendarMonthExpanded.h"

#include <algorithm>

#include "BrowserCalendar/CalendarGrid.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"

namespace {

constexpr int kPictureInset = 3;

// The right and bottom edges are outside, so a point on the line between title, weekday header and
// days belongs to only one of them.
bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

RECT Shrunk(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

CalendarExpandedLayout CalendarExpandedLayoutFor(int width, int height, int cellWidth) {
    CalendarExpandedLayout l;
    if (width >= kCalendarExpandedLargeWidth && height >= kCalendarExpandedLargeHeight) {
        // With 1010 by 620 in this branch, e is 1000 and h is 610; 750 is more than 610, so e
        // becomes 811. Columns are then 115 wide, rows 87 high, and the grid starts at x 99.
        int e = width - 10, h = height - 10;
        // A 4:3 sheet: the longer side is cut to the other's ratio.
        if (e * 0.75 > h) e = int(h * 1.33);
        else h = int(e * 0.75);
        l.RowCount = 7;
        l.ColumnWidth = e / 7;
        l.RowHeight = h / 7;
        l.GridLeft = (width - e) / 2;
        l.GridTop = (height - h) / 2;
        // The title takes two thirds of the first row, the weekday header its last third.
        l.HeaderTop = l.GridTop + 2 * (h / 21);
        l.HeaderBottom = l.GridTop + l.RowHeight;
        // Title and weekdays share row 0, which leaves six week rows, as many as the eight-row
        // layout below has.
        l.FirstDayRow = 1;
        l.CellInset = 2;
        return l;
    }
    // The sheet is square and never narrower than cellWidth, even if that exceeds the window and
    // makes GridLeft negative. 300 by 200 with a cellWidth of 100 gives 190: columns of 27, rows
    // of 23.
    const int b = std::max({std::min(width, height) - 10, cellWidth, 0});
    l.RowCount = 8;
    l.ColumnWidth = b / 7;
    l.RowHeight = b / 8;
    l.GridLeft = (width - b) / 2;
    l.GridTop = (height - b) / 2;
    l.HeaderTop = l.GridTop + l.RowHeight;
    l.HeaderBottom = l.GridTop + 2 * l.RowHeight;
    l.FirstDayRow = 2;
    l.CellInset = 1;
    return l;
}

CalendarExpandedTitleBoxes CalendarExpandedBoxesFor(const CalendarExpandedLayout& layout, int widestTitle) {
    const int gr = layout.Right();
    // t is the margin on either side of a centred title of the widest width, so the arrows stay
    // put while titles of other lengths are shown. A grid 800 wide and a title of 300 give 250:
    // Previous starts 216 from the left edge, Next 560.
    const int t = ((gr - layout.GridLeft) - widestTitle) / 2;
    const int y = layout.GridTop + (layout.HeaderTop - layout.GridTop) / 2 - kCalendarExpandedArrowSize / 2;
    const int size = kCalendarExpandedArrowSize;
    CalendarExpandedTitleBoxes boxes;
    boxes.Previous = RECT{layout.GridLeft + t - 34, y, layout.GridLeft + t - 34 + size, y + size};
    boxes.Next = RECT{gr - t + 10, y, gr - t + 10 + size, y + size};
    boxes.CountBox = RECT{gr - size, y, gr, y + size};
    return boxes;
}

// row counts weeks from 0, not grid rows. The inset is taken off the left and top only; the hit
// test reports the cell without it.
RECT CalendarExpandedDayCell(const CalendarExpandedLayout& l, int row, int column) {
    const int top = l.GridTop + (l.FirstDayRow + row) * l.RowHeight;
    return RECT{l.GridLeft + column * l.ColumnWidth + l.CellInset, top + l.CellInset,
                l.GridLeft + (column + 1) * l.ColumnWidth, top + l.RowHeight};
}

CalendarMonthHit CalendarExpandedHitTest(const CalendarExpandedSheet& s, int x, int y) {
    CalendarMonthHit hit;
    const CalendarExpandedLayout& l = s.Layout;
    const int gr = l.Right(), sb = l.Bottom();
    const int year = s.First.year, month = s.First.month;
    // Guards the divisions below as well as the month arithmetic, which needs a set date.
    if (l.RowCount > 0 && l.ColumnWidth > 0 && l.RowHeight > 0 && IsCalendarDateSet(s.First)) {
        // The day number of the top left cell, below 1 when the month starts later in the week. At
        // -2, column 3 of the first week is day 1 and column 0 of the second is day 5.
        const int d0 = CalendarMonthFirstCellDay(year, month, s.StartOfWeek);
        const int days = CalDateTime::GetDaysInMonth(year, month);
        const int column = (x - l.GridLeft) / l.ColumnWidth;
        if (InRect(RECT{l.GridLeft, l.HeaderBottom, gr, sb}, x, y)) {
            const int row = (y - l.GridTop) / l.RowHeight;
            const int day = d0 + 7 * (row - l.FirstDayRow) + column;
            const bool inYears = year >= s.Earliest.year && year <= s.Latest.year;
            // Cells before day 1 or after the last day give an empty hit at once, without a look
            // at the strip.
            if (row < l.FirstDayRow || row >= l.RowCount || day < 1 || day > days || !inYears) return hit;
            hit.Kind = kCalendarHitDay;
            hit.HasDate = hit.HasRect = true;
            hit.Date = CalDateTime(year, month, day, 0, 0, 0);
            const int left = l.GridLeft + column * l.ColumnWidth, top = l.GridTop + row * l.RowHeight;
            hit.Rect = RECT{left, top, left + l.ColumnWidth, top + l.RowHeight};
            return hit;
        }
        if (InRect(RECT{l.GridLeft, l.GridTop, gr, l.HeaderTop}, x, y)) {
            hit.Kind = kCalendarHitTitle;
            hit.HasDate = hit.HasRect = true;
            hit.Date = CalDateTime(year, month, 1, 0, 0, 0);
            hit.Rect = RECT{l.GridLeft, l.GridTop, gr, l.HeaderTop};
            // On the large sheet an arrow or the count box replaces kind and rectangle, but the
            // date stays the first of the shown month.
            if (!l.IsLarge()) return hit;
            const CalendarExpandedTitleBoxes boxes = CalendarExpandedBoxesFor(l, s.WidestTitle);
            if (InRect(boxes.Previous, x, y)) hit.Kind = kCalendarHitPreviousArrow, hit.Rect = boxes.Previous;
            else if (InRect(boxes.Next, x, y)) hit.Kind = kCalendarHitNextArrow, hit.Rect = boxes.Next;
            else if (s.MonthHasItems && InRect(boxes.CountBox, x, y)) hit.Kind = kCalendarHitCountBox, hit.Rect = boxes.CountBox;
            return hit;
        }
        if (InRect(RECT{l.GridLeft, l.HeaderTop, gr, l.HeaderBottom}, x, y)) {
            hit.Kind = kCalendarHitWeekdays;
            int day = d0 + column;
            if (day < 1) day += 7;  // the column's first day of the month, as the month control's header
            hit.HasDate = true;
            hit.Date = CalDateTime(year, month, day, 0, 0, 0);
            return hit;
        }
    }
    // Tested last, so the grid wins where the two overlap; also reached when the layout or the
    // date is unusable.
    if (InRect(s.Strip, x, y)) hit.Kind = kCalendarHitStrip;
    return hit;
}

// Scales up or down to the largest centred size that keeps the ratio. A cell of 106 by 86 leaves
// 100 by 80; a picture of 400 by 200 becomes 100 by 50, moved down by 15. On false, target is
// untouched.
bool CalendarFitPicture(const RECT& cell, int width, int height, RECT* target) {
    RECT t = Shrunk(cell, kPictureInset);
    const int tw = t.right - t.left, th = t.bottom - t.top;
    if (width <= 0 || height <= 0 || tw <= 0 || th <= 0) return false;
    const double q = double(width) / height;
    if (q > double(tw) / th) {
        const int h = int(tw / q + 0.5);
        t.top += int((th - h) * 0.5 + 0.5);
        t.bottom = t.top + h;
    } else {
        const int w = int(q * th + 0.5);
        t.left += int((tw - w) * 0.5 + 0.5);
        t.right = t.left + w;
    }
    if (t.right <= t.left || t.bottom <= t.top) return false;  // a sliver of no pixels
    *target = t;
    return true;
}

// Nothing is scaled: a picture larger than the cell runs over its edges on both sides.
RECT CalendarCentredPicture(const RECT& cell, int width, int height) {
    const RECT t = Shrunk(cell, kPictureInset);
    const int left = t.left + ((t.right - t.left) - width) / 2, top = t.top + ((t.bottom - t.top) - height) / 2;
    return RECT{left, top, left + width, top + height};
}

// Gives an empty pointer unless exactly one file is dropped, dayCount is positive, and the entry
// found is an image without a media type.
DirEntryRefCountPtr CalendarDroppedPicture(CDataManager* manager, const std::vector<std::wstring>& files,
                                           int dayCount) {
    if (!manager || files.size() != 1 || dayCount <= 0) return {};
    DirEntryRefCountPtr item = manager->GetDirEntry(files.front());
    if (!item || item->IsFolder() || !manager->IsImageFile(item->GetName()) || itemquery::HasMediaType(*item.GetPointer()))
        return {};
    return item;
}
