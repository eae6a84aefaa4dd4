/*
 * Lays out, hit-tests and scrolls a calendar view whose grid cells are whole years, each split
 * into a title band and three rows of four months. The functions hold no state: the caller passes
 * in the first shown date, the collection's limits and the selection. A cell's year is the first
 * year plus its index, so mostly just the year of the first date matters. The span of shown years,
 * computed in one place, also bounds the count request and decides whether a selection is out of
 * view.
 */
#include "BrowserCalendar/CalendarYear.h"

#include <algorithm>
#include <string_view>

#include "BrowserCalendar/CalendarDateCounts.h"
#include "BrowserCalendar/CalendarGrid.h"
#include "BrowserCalendar/CalendarSelectionOps.h"

namespace {

CalDateTime YearStart(int year) { return CalDateTime(year, 1, 1, 0, 0, 0); }

// Right and bottom edges are outside, so of two bands sharing an edge only one claims a point on
// it.
bool InRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The numerals a Chinese month name starts with ("一月" ... "十二月", or digits).
bool IsNumeral(wchar_t c) {
    return (c >= L'0' && c <= L'9') || std::wstring_view(L"〇一二三四五六七八九十").find(c) != std::wstring_view::npos;
}

}  // namespace

CalendarYearBlock CalendarYearBlockIn(const RECT& cell) {
    const int w = cell.right - cell.left, h = cell.bottom - cell.top;
    CalendarYearBlock block;
    // Eight units fill the height: two for the title and two for each month row. A cell 100 wide
    // and 82 high at the origin gives Unit 10, ColumnWidth 23 and Right 99; tiny cells give 0, not
    // negative sizes.
    block.Unit = std::max(0, (h - 2) / 8);
    block.ColumnWidth = std::max(0, (w - 10) / 4 + 1);
    block.Left = cell.left + 1;
    block.Right = std::max(0, (w - 2) / 7) * 7 + cell.left + 1;
    block.Top = cell.top + 1;
    block.CellRight = cell.right;
    block.Header = RECT{block.Left, block.Top, block.Right, block.Top + 2 * block.Unit};
    return block;
}

// With that 100 by 82 cell, month 7 is row 1, column 2: left 47, top 42, right 70, bottom 61.
RECT CalendarYearMonthRect(const CalendarYearBlock& b, int month) {
    const int row = (month - 1) / 4, column = (month - 1) % 4;
    const int top = b.Top + 2 * b.Unit + 1 + row * 2 * b.Unit;
    return RECT{b.Left + column * b.ColumnWidth, top,
                std::min(b.Left + (column + 1) * b.ColumnWidth, b.CellRight - 5), top + 2 * b.Unit - 1};
}

// Divides the cell by itself instead of using CalendarYearBlockIn, so a layout change there does
// not reach the hit areas.
CalendarMonthHit CalendarYearHitTest(const CalendarMonthGrid& g, int x, int y) {
    CalendarMonthHit hit;
    RECT cell;
    const int index = CalendarGridCellOrStrip(g, x, y, &cell, &hit);
    // No year cell here; the result is returned as the grid call left it.
    if (index < 0) return hit;
    const int year = g.First.year + index;
    if (year < g.Earliest.year || year > g.Latest.year) return hit;  // drawn as background: nothing
    const int d = (cell.bottom - cell.top) / 8, e = (cell.right - cell.left) / 4;
    // Cells under 8 high or 4 wide have no areas to hit, and e is a divisor below.
    if (d <= 0 || e <= 0) return hit;
    const RECT header{cell.left, cell.top, std::min(cell.left + 4 * e, cell.right - 5), cell.top + 2 * d};
    if (InRect(header, x, y)) {
        hit.Kind = kCalendarHitTitle;
        hit.HasDate = hit.HasRect = true;
        hit.Date = YearStart(year);
        hit.Rect = header;
        return hit;
    }
    for (int k = 1; k <= 3; ++k) {
        const RECT band{cell.left, cell.top + 2 * d * k, cell.right - 5, cell.top + 2 * d * (k + 1)};
        if (!InRect(band, x, y)) continue;
        // The band ends 5 short of the cell, more than the remainder of the division by 4 can be,
        // so column stays within 0 to 3. Column 2 in band 2 is month 7.
        const int column = (x - cell.left) / e;
        hit.Kind = kCalendarHitDay;
        hit.HasDate = hit.HasRect = true;
        hit.Date = CalDateTime(year, column + 4 * (k - 1) + 1, 1, 0, 0, 0);
        hit.Rect = RECT{cell.left + column * e, band.top, std::min(cell.left + (column + 1) * e, band.right),
                        band.bottom};
        return hit;
    }
    return hit;
}

CalendarRange CalendarYearVisibleRange(const CalDateTime& first, int cells) {
    return {YearStart(first.year), CalDateTime(first.year + std::max(cells, 1) - 1, 12, 31, 23, 59, 59)};
}

CalendarRange CalendarYearCountRange(const CalDateTime& first, int cells, const CalDateTime& latest) {
    const CalendarRange range = CalendarYearVisibleRange(first, cells);
    return {range.Start, std::min(range.End, latest)};
}

CalDateTime CalendarYearScrollDate(int position, int unitCount, int rows, int columns, bool vertical,
                                   const CalDateTime& earliest, const CalDateTime& latest) {
    const int across = vertical ? rows : columns;
    // Too few years to fill the line: the latest one goes in the last cell. Latest 2010 with 4
    // across starts at 2007, even if that precedes the earliest year.
    if (position == 0 && unitCount < across) return YearStart(latest.year - across + 1);
    return YearStart(earliest.year + position);
}

bool ClampCalendarYearFirstDate(CalDateTime* first, int cells, const CalDateTime& earliest, const CalDateTime& latest) {
    if (!first || !IsCalendarDateSet(earliest) || !IsCalendarDateSet(latest)) return false;
    bool moved = false;
    // The loop stops at the earliest year too, so that a grid larger than the collection ends.
    while (first->year + std::max(cells, 1) - 1 > latest.year && first->year > earliest.year) {
        *first = YearStart(first->year - 1);
        moved = true;
    }
    // Compares full dates, so a first date of 1 January in the earliest year moves on to the
    // earliest date itself, and that counts as a move.
    if (*first < earliest) {
        *first = earliest;
        moved = true;
    }
    return moved;
}

bool CalendarYearFirstDateForSelection(const CalendarRangeList& selection, const CalDateTime& first, int cells,
                                       CalDateTime* moved) {
    if (selection.GetSize() == 0) return false;
    const CalendarRange visible = CalendarYearVisibleRange(first, cells);
    if (CalendarSelectionMeets(selection, visible)) return false;
    // Scrolls no further than needed: an earlier start goes to the first cell, a later one to the
    // last. With 2005 to 2008 shown, a start in 2010 gives 2007. The collection's limits are not
    // applied here.
    const CalDateTime& start = selection.GetAt(0).Start;
    *moved = start < visible.Start ? YearStart(start.year) : YearStart(start.year - std::max(cells, 1) + 1);
    return true;
}

CalDateTime CalendarYearFirstDateAfterPick(const CalDateTime& chosen, const CalDateTime& pressed,
                                           const CalDateTime& first, int cells, const CalDateTime& earliest,
                                           const CalDateTime& latest) {
    return CalendarFirstDateAfterPick(kCalendarYearCtrl, YearStart(chosen.year), YearStart(pressed.year),
                                      YearStart(first.year), cells, earliest, latest);
}

bool CalendarYearShownSelected(const CalendarRangeList& selection, const CalendarDragPreview* drag,
                               const CalDateTime& start, const CalDateTime& end) {
    bool dragged = false;
    if (drag && drag->Kind == kCalendarHitTitle) {
        // Whole years, whichever months the ends name.
        const auto [from, to] = std::minmax(drag->Anchor.year, drag->End.year);
        dragged = start.year >= from && start.year <= to;
    } else if (drag && drag->Kind == kCalendarHitDay) {
        CalendarRange months;
        // months is filled in by the call, so the call must come before Contains.
        dragged = CalendarDragRange(kCalendarYearCtrl, drag->Kind, drag->Anchor, drag->End, &months) &&
                  months.Contains(start);
    }
    // Under the drag its outcome overrides the selection: a Control drag that is not adding shows
    // even selected months as unselected.
    if (dragged) return drag->Adding || !drag->Control;
    for (const CalendarRange& range : selection.Ranges()) {
        // One range must hold both ends; two ranges holding one end each do not count.
        if (range.Contains(start) && range.Contains(end)) return true;
    }
    return false;
}

std::wstring CalendarYearMonthLabel(const CalendarLocaleFacts& facts, const std::array<std::wstring, 12>& fullNames,
                                    const std::array<std::wstring, 12>& shortNames, int month) {
    const size_t index = size_t(std::clamp(month, 1, 12) - 1);
    // glibc pads some names to a common width (Japanese " 1月"); a centred label has no use for it.
    const auto trimmed = [](const std::wstring& name) {
        const size_t first = name.find_first_not_of(L' ');
        // A blank name has to be caught here, since substr throws when given npos as its start.
        return first == std::wstring::npos ? std::wstring() : name.substr(first, name.find_last_not_of(L' ') - first + 1);
    };
    if ((facts.Japanese && facts.GregorianVariant) || facts.Korean || facts.KoreanJohab) return trimmed(fullNames[index]);
    const bool chinese = facts.ChineseTraditional || facts.ChineseSimplified;
    if (!chinese || !facts.GregorianVariant) return trimmed(shortNames[index]);
    // The number stands for the name's own numeral: "一月" shows as "1月".
    const std::wstring name = trimmed(fullNames[index]);
    // Counts every leading numeral, so "十二月" loses two characters and becomes "12月".
    size_t cut = 0;
    while (cut < name.size() && IsNumeral(name[cut])) ++cut;
    return std::to_wstring(month) + name.substr(cut);
}
