/*
 * Holds the list as one flat vector in which a header (type 2) is followed by its items (type 1),
 * gives the shown rows rectangles in content coordinates, and tracks scrolling, the visible range
 * and the selection. Focus, anchors, the selected set and an item's group are row numbers into
 * that vector, so insertions and deletions have to renumber them. Layout comes before scroll bars
 * and these before the visible range, since content height decides the bars and their position
 * decides the range. Selection lives in a flag bit, in m_selectedRows and in the header's
 * selectedCount, which must change together.
 */
#include "Controls/grouping/GroupingListModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT RectOf(const Item_Tag& t) { return {t.left, t.top, t.right, t.bottom}; }

}  // namespace

CGroupingListModel::CGroupingListModel() {
    for (auto& s : m_cellSize) s = {75, 75};
    // A width of -1 in slot 2 means that the labels are still to be measured, which LayoutColumns
    // does on its next pass. Slot 6 gets its real width from Layout.
    m_cellSize[2] = {-1, -1};
    m_cellSize[6] = {1, 60};
}

int CGroupingListModel::GetLabelWidth(int row) {
    m_rows[size_t(row)].labelWidth = 35;
    return 35;
}

int CGroupingListModel::HitTestItemPart(POINT pt, int row) {
    if (m_nViewMode != 0 && m_nViewMode != 5) return 2;
    const Item_Tag& t = Row(row);
    RECT hot = {m_rcItemHotArea.left + t.left, m_rcItemHotArea.top + t.top, m_rcItemHotArea.right + t.left,
                m_rcItemHotArea.bottom + t.top};
    return Contains(hot, pt) ? 3 : 2;
}

int CGroupingListModel::HitTestGroupPart(POINT pt, int row) {
    const Item_Tag& t = Row(row);
    return Contains(RECT{t.right - 25, t.top + 5, t.right - 5, t.bottom - 5}, pt) ? 1 : 0;
}

// ---------------------------------------------------------------- filling

void CGroupingListModel::DeleteAllRows() {
    // Resets the state that refers to rows; view mode, grouping and spacing stay. The zero content
    // height tells Relayout that nothing is laid out yet.
    m_rows.clear();
    m_nRowCount = m_nItemCount = m_nGroupCount = 0;
    m_nContentHeight = 0;
    m_nCellsPerLine = 0;
    m_nLinesPerColumn = 0;
    m_cellSize[2] = {-1, -1};
    m_nDropTargetRow = -1;
    m_nFirstVisibleRow = m_nLastVisibleRow = -1;
    m_selectedRows.clear();
    m_dirtyRows.clear();
    m_bandBaseSelection.clear();
    m_nFocusedRow = -1;
    m_nHotRow = -1;
    m_nAnchorRow = m_nColumnAnchorRow = 0;
    m_bBandActive = false;
    m_ptBandStart = {-1, -1};
    m_rcBand = {};
}

void CGroupingListModel::SetRows(std::vector<Item_Tag> rows, bool grouping) {
    DeleteAllRows();
    m_rows = std::move(rows);
    m_bGrouping = grouping;
    m_nRowCount = int(m_rows.size());
    m_nGroupCount = int(std::count_if(m_rows.begin(), m_rows.end(), [](const Item_Tag& t) { return t.type == 2; }));
    m_nItemCount = m_nRowCount - m_nGroupCount;
    SetFocusedRow(0);
    m_dirtyRows.clear();
    if (m_cx > 0 && m_cy > 0) {
        const bool changed = IsColumnMode() ? (m_nLinesPerColumn = -1, LayoutColumns(m_cx, m_cy)) : Relayout(m_cx, m_cy, true);
        if (changed) {
            UpdateScrollBars();
            ComputeVisibleRange(0, true);
            InvalidateList();
        }
    }
}

// record.group must already name the header's row as numbered after the insertion, because the
// existing rows are renumbered before the record goes in.
void CGroupingListModel::InsertRow(int position, const Item_Tag& record) {
    position = std::clamp(position, 0, m_nRowCount);
    // With position 3, row 3 becomes 4 and row 2 stays. The unset value -1 is below any position
    // and is left alone.
    auto shift = [position](int& row) {
        if (row >= position) ++row;
    };
    auto shiftSet = [position](std::set<int>& s) {
        std::set<int> moved;
        for (int r : s) moved.insert(r >= position ? r + 1 : r);
        s.swap(moved);
    };
    shiftSet(m_selectedRows);
    shiftSet(m_dirtyRows);
    shiftSet(m_bandBaseSelection);
    shift(m_nFocusedRow);
    shift(m_nHotRow);
    shift(m_nAnchorRow);
    shift(m_nColumnAnchorRow);
    if (m_nDropTargetRow >= 0) shift(m_nDropTargetRow);
    if (m_bGrouping)
        for (auto& t : m_rows)
            if (t.type == 1 && t.group >= position) ++t.group;
    m_rows.insert(m_rows.begin() + position, record);
    Item_Tag& added = m_rows[size_t(position)];
    if (m_bGrouping && added.type == 1 && IsValidRow(added.group) && m_rows[size_t(added.group)].type == 2) {
        Item_Tag& header = m_rows[size_t(added.group)];
        ++header.itemCount;
        if (added.flags & 2) ++header.selectedCount;
    }
    if (added.flags & 2) m_selectedRows.insert(position);
    ++m_nRowCount;
    if (added.type == 2)
        ++m_nGroupCount;
    else
        ++m_nItemCount;
    if (IsColumnMode()) {
        m_nLinesPerColumn = -1;
        LayoutColumns(m_cx, m_cy);
    } else {
        Layout(0, LayoutStartY());
    }
    if (position >= m_nFirstVisibleRow && position <= m_nLastVisibleRow + 1) {
        ComputeVisibleRange(std::max(m_nFirstVisibleRow, 0), true);
        InvalidateList();
    }
}

// ---------------------------------------------------------------- modes and layout

int CGroupingListModel::GetCellMargin() const {
    // The margin lies inside the cell's rectangle, so it narrows what HitTest and SelectByBand
    // react to without moving a cell.
    switch (m_nViewMode) {
    case 1:
    case 2:
    case 4:
        return 0;
    case 3:
        return 5;
    default:
        return m_nSpacing;
    }
}

int CGroupingListModel::SetViewMode(int mode) {
    if (mode < 0 || mode > 6) return -1;
    const int previous = m_nViewMode;
    if (mode == previous) return previous;
    m_nViewMode = mode;
    m_bShowHeader = mode == 1 || mode == 4;
    m_nContentHeight = 0;
    // LayoutColumns gives up early when the line count is unchanged; -1 cannot equal a real count,
    // which is at least 1, and so forces the pass.
    m_nLinesPerColumn = -1;
    const bool changed = IsColumnMode() ? LayoutColumns(m_cx, m_cy) : Relayout(m_cx, m_cy, true);
    // Both layouts return false for an empty list, yet bars left over from the former mode still
    // have to be updated.
    if (changed || m_nRowCount == 0) {
        UpdateScrollBars();
        ComputeVisibleRange(0, true);
        InvalidateList();
    }
    return previous;
}

// Modes 1 and 4 take their width from the columns and not from the argument, and mode 1 also has a
// fixed row height. Modes 2, 3 and 6 are not touched.
void CGroupingListModel::SetThumbnailSize(int width, int height) {
    m_cellSize[0] = {width, height};
    m_cellSize[1] = {m_nColumnsWidth, kListRowHeight};
    m_cellSize[4] = {m_nColumnsWidth, height};
    m_cellSize[5] = {width, height};
}

bool CGroupingListModel::SetCellSize(SIZE size) {
    if (m_nViewMode >= 1 && m_nViewMode <= 3) return false;
    if (size.cx <= 0 || size.cy <= 0) return false;
    SetThumbnailSize(size.cx, size.cy);
    m_nContentHeight = 0;
    if (IsColumnMode()) {
        m_nLinesPerColumn = -1;
        LayoutColumns(m_cx, m_cy);
    } else {
        Relayout(m_cx, m_cy, true);
    }
    UpdateScrollBars();
    ComputeVisibleRange(0, true);
    Notify(WM_GL_CELLSIZECHANGED, 0, 0, false);
    Notify(WM_GL_REPAINT, 0, 0, true);
    return true;
}

// A spacing out of range is ignored. No layout pass follows, since the spacing lies inside the
// cells and leaves their rectangles as they are.
void CGroupingListModel::SetSpacing(int spacing) {
    if (spacing < kMinSpacing || spacing > kMaxSpacing) return;
    m_nSpacing = spacing;
    Notify(WM_GL_CELLSIZECHANGED, 0, 0, false);
    Notify(WM_GL_REPAINT, 0, 0, true);
}

void CGroupingListModel::ApplyColumnWidths() {
    SetThumbnailSize(m_cellSize[0].cx, m_cellSize[0].cy);
    const int width = m_cellSize[m_nViewMode].cx;
    for (auto& t : m_rows)
        if (t.type == 1) t.right = t.left + width;
    ResizeGroupHeaders();
}

int CGroupingListModel::LinesForHeight(int height) const {
    const int h = m_cellSize[m_nViewMode].cy;
    return std::max(1, h > 0 ? height / h : 1);
}

int CGroupingListModel::CellsForWidth(int width) const {
    if (m_nViewMode == 1 || m_nViewMode == 4 || m_nViewMode == 6) return 1;
    const int w = m_cellSize[m_nViewMode].cx;
    return std::max(1, w > 0 ? width / w : 1);
}

int CGroupingListModel::GetMaxLabelWidth() {
    int widest = 110;
    for (int i = 0; i < m_nRowCount; ++i) widest = std::max(widest, GetLabelWidth(i));
    return widest;
}

void CGroupingListModel::ToggleGrouping() {
    m_bGrouping = !m_bGrouping;
    if (m_cx <= 0 || m_cy <= 0) return;
    m_nContentHeight = 0;
    if (IsColumnMode()) {
        m_nLinesPerColumn = -1;
        LayoutColumns(m_cx, m_cy);
    } else {
        Relayout(m_cx, m_cy, true);
    }
    UpdateScrollBars();
    ComputeVisibleRange(0, true);
    InvalidateList();
}

void CGroupingListModel::SetAllGroupsExpanded(bool expanded) {
    bool changed = false;
    for (auto& t : m_rows)
        if (t.type == 2 && t.expanded != int(expanded)) {
            t.expanded = expanded;
            changed = true;
        }
    if (!changed) return;
    m_nContentHeight = 0;
    Relayout(m_cx, m_cy, true);
    UpdateScrollBars();
    ComputeVisibleRange(0, true);
    InvalidateList();
}

// Places the rows from firstRow on, starting at y, and leaves the final y as the content height.
// With 3 cells of 75 by 75 to a line, 7 items from y 0 take lines at 0, 75 and 150 and end at 225;
// the item of index 4 lands at left 75, top 75.
void CGroupingListModel::Layout(int firstRow, int y) {
    // Reads the current bar flag, so Relayout sets it to the state it plans for before calling.
    int w = m_cx - (m_vScroll.visible ? m_cxVScroll : 0);
    SIZE cell = m_cellSize[m_nViewMode];
    // Mode 6 rows fill the view, and the width is written back because ContentWidth and
    // ResizeGroupHeaders read it from m_cellSize.
    if (m_nViewMode == 6) m_cellSize[6].cx = cell.cx = std::max(w, 150);
    if (m_nViewMode == 1 || m_nViewMode == 4) w = std::max(w, int(cell.cx));
    const int perLine = std::max(1, m_nCellsPerLine);
    auto layItems = [&](int from, int to) {
        int column = 0;
        for (int i = from; i < to; ++i) {
            Item_Tag& t = m_rows[size_t(i)];
            // Wrapping before a cell is placed, not after, keeps a full last line from opening an
            // empty one; the step after the loop closes the last line.
            if (column == perLine) {
                column = 0;
                y += cell.cy;
            }
            t.left = column * cell.cx;
            t.top = y;
            t.right = t.left + cell.cx;
            t.bottom = y + cell.cy;
            t.laidOut = 1;
            ++column;
        }
        if (to > from) y += cell.cy;
    };
    firstRow = std::clamp(firstRow, 0, m_nRowCount);
    if (m_bGrouping) {
        const int headerWidth = m_nViewMode == 6 ? std::max(m_cx - (m_vScroll.visible ? m_cxVScroll : 0), 150) : w;
        int i = firstRow;
        while (i < m_nRowCount) {
            Item_Tag& h = m_rows[size_t(i)];
            if (h.type != 2) {  // rows before the first header of the range: lay them as items
                int end = i;
                while (end < m_nRowCount && m_rows[size_t(end)].type != 2) ++end;
                layItems(i, end);
                i = end;
                continue;
            }
            h.left = 0;
            h.top = y;
            h.right = headerWidth;
            h.bottom = y + kGroupHeaderHeight;
            h.laidOut = 1;
            y += kGroupHeaderHeight;
            const int end = std::min(ItemsEnd(i), m_nRowCount);
            if (h.expanded) {
                layItems(i + 1, end);
            } else {
                // The flag is cleared but the old rectangles stay, so code that reads a rectangle
                // for hit testing or drawing a range has to check laidOut first.
                for (int k = i + 1; k < end; ++k) m_rows[size_t(k)].laidOut = 0;
            }
            i = end;
        }
    } else {
        layItems(firstRow, m_nRowCount);
    }
    m_nContentHeight = y;
}

bool CGroupingListModel::BarWouldChange() const {
    // Content exactly as high as the view already needs the bar. UpdateVerticalScrollBar has to
    // use the same limit, or the layout would be made for the wrong width.
    const bool show = m_nContentHeight >= m_cy;
    return show != m_vScroll.visible;
}

// Solves a circle: the bar narrows the view, the width sets the cells per line, and these set the
// height that decides on the bar. Say the view is 300 by 200, the bar 17 wide, and 10 ungrouped
// items of 75 by 75 start at y 0. Four per line make 225, which needs a bar; 283 then holds three
// per line, and the height becomes 300.
bool CGroupingListModel::Relayout(int cx, int cy, bool force) {
    m_cx = cx;
    m_cy = cy;
    if (m_nRowCount == 0) return false;
    if (IsColumnMode()) return LayoutColumns(cx, cy);
    bool result = false;
    int n = CellsForWidth(cx - (m_vScroll.visible ? m_cxVScroll : 0));
    // Zero means not laid out yet; a first pass is needed before BarWouldChange has a height to
    // judge.
    if (m_nContentHeight == 0) {
        m_nCellsPerLine = n;
        Layout(0, LayoutStartY());
        result = true;
    }
    // A bar that would come or go changes the width the cells share.
    bool bar = m_vScroll.visible;
    if (BarWouldChange()) {
        bar = !bar;
        n = CellsForWidth(cx - (bar ? m_cxVScroll : 0));
    }
    // With the same number of cells per line the item rectangles stand, except in mode 6, whose
    // cells stretch with the view.
    if (n == m_nCellsPerLine && !force && m_nViewMode != 6) return result;
    const bool saved = m_vScroll.visible;
    m_vScroll.visible = bar;  // layout measures against the width it will have
    m_nCellsPerLine = n;
    Layout(0, LayoutStartY());
    // The new flow can itself tip the decision the other way. At most one more pass follows, as
    // two widths that keep undoing each other would never settle in a loop.
    const bool finalBar = m_nContentHeight >= m_cy;
    if (finalBar != bar) {
        const int again = CellsForWidth(cx - (finalBar ? m_cxVScroll : 0));
        if (again != n) {
            m_vScroll.visible = finalBar;
            m_nCellsPerLine = again;
            Layout(0, LayoutStartY());
        }
    }
    // Put back because UpdateVerticalScrollBar makes the real switch and compares with the old
    // state to see whether the headers need a new width.
    m_vScroll.visible = saved;
    return true;
}

bool CGroupingListModel::LayoutColumns(int cx, int cy) {
    m_cx = cx;
    m_cy = cy;
    if (m_nRowCount == 0) return false;
    if (m_nViewMode == 5) {
        m_nLinesPerColumn = 1;
        const SIZE cell = m_cellSize[5];
        for (int i = 0; i < m_nRowCount; ++i) {
            Item_Tag& t = m_rows[size_t(i)];
            t.left = i * cell.cx;
            t.top = 0;
            t.right = (i + 1) * cell.cx;
            t.bottom = cell.cy;
            t.laidOut = 1;
        }
        m_nContentHeight = cell.cy;
        return true;
    }
    const int lines = std::max(1, cy / kListRowHeight);
    if (lines == m_nLinesPerColumn) return false;
    m_nLinesPerColumn = lines;
    if (m_cellSize[2].cx < 0) m_cellSize[2] = {GetMaxLabelWidth() + 18, kListRowHeight};
    const int cw = m_cellSize[2].cx;
    for (int i = 0; i < m_nRowCount; ++i) {
        Item_Tag& t = m_rows[size_t(i)];
        const int x = (i / lines) * cw;
        const int y = (i % lines) * kListRowHeight;
        t.left = x;
        t.top = y;
        // The rectangle ends with the row's own label and can be narrower than the column, so a
        // click to the right of a short label hits empty space.
        t.right = x + t.labelWidth + 18;
        t.bottom = y + kListRowHeight;
        t.laidOut = 1;
    }
    m_nContentHeight = std::min(m_nRowCount, lines) * kListRowHeight;
    return true;
}

int CGroupingListModel::ContentWidth() const {
    const SIZE cell = m_cellSize[m_nViewMode];
    switch (m_nViewMode) {
    case 0:
    case 3:  // the grids scroll sideways only when one cell is wider than the client
    case 1:
    case 4:
    case 6:
        return cell.cx + (m_vScroll.visible ? m_cxVScroll : 0);
    case 2:
    case 5: {
        if (m_nRowCount == 0 || cell.cx <= 0) return 0;
        const int lines = std::max(1, m_nLinesPerColumn);
        int width = (m_nRowCount + lines - 1) / lines * cell.cx;
        // The remainder makes the scroll range a whole number of cells: five columns of 128 in a
        // view of 300 give 640 + 44 = 684, and 684 - 300 is exactly 3 columns.
        if (width > m_cx) width += m_cx % cell.cx;
        return width;
    }
    default:
        return 0;
    }
}

void CGroupingListModel::UpdateScrollBars() {
    // Vertical first, because ContentWidth adds the width of the vertical bar when that is
    // visible.
    UpdateVerticalScrollBar();
    UpdateHorizontalScrollBar();
}

void CGroupingListModel::UpdateVerticalScrollBar() {
    const bool wasVisible = m_vScroll.visible;
    if (IsColumnMode() || m_nRowCount == 0 || m_nContentHeight < m_cy) {
        m_vScroll = {};
    } else {
        m_vScroll.max = m_nContentHeight;
        m_vScroll.page = m_cy;
        m_vScroll.visible = true;
        m_vScroll.pos = std::clamp(m_vScroll.pos, 0, m_vScroll.Limit());
    }
    ScrollBarsChanged();
    if (wasVisible != m_vScroll.visible) ResizeGroupHeaders();
}

void CGroupingListModel::UpdateHorizontalScrollBar() {
    const int width = ContentWidth();
    if (width > m_cx) {
        m_hScroll.max = width;
        m_hScroll.page = m_cx;
        m_hScroll.visible = true;
    } else {
        m_hScroll = {};
    }
    m_hScroll.pos = std::clamp(m_hScroll.pos, 0, m_hScroll.Limit());
    ScrollBarsChanged();
}

void CGroupingListModel::ResizeGroupHeaders() {
    if (IsColumnMode()) return;
    int width = m_cx - (m_vScroll.visible ? m_cxVScroll : 0);
    width = std::max(width, int(m_cellSize[m_nViewMode].cx));
    for (auto& t : m_rows)
        if (t.type == 2) t.right = t.left + width;
    InvalidateList();
}

void CGroupingListModel::OnSize(int cx, int cy) {
    if (cx <= 0 || cy <= 0) {
        m_cx = std::max(cx, 0);
        m_cy = std::max(cy, 0);
        return;
    }
    const bool changed = IsColumnMode() ? LayoutColumns(cx, cy) : Relayout(cx, cy, false);
    UpdateScrollBars();
    if (changed || m_vScroll.pos < m_vScroll.Limit()) {
        ComputeVisibleRange(0, true);
    } else {
        ComputeVisibleRange(std::max(m_nLastVisibleRow, 0), false);
    }
    // When the cells were not placed again, the headers still have to follow the new width.
    if (!changed) ResizeGroupHeaders();
    if (IsValidRow(m_nFocusedRow))
        EnsureRowVisible(m_nFocusedRow, false);
    else
        ScrollRowToTop(0, false, false);
    InvalidateList();
}

// ---------------------------------------------------------------- visible range

void CGroupingListModel::ComputeVisibleRange(int start, bool down) {
    // The scan stops at the first row past the view, which works because rows are ordered along
    // the scrolling axis. Going down, start has to lie at or before the first visible row; going
    // up, at or after the last. A start further in would cut the range short.
    if (start < 0 || m_nRowCount == 0) return;
    start = std::min(start, m_nRowCount - 1);
    m_nFirstVisibleRow = m_nLastVisibleRow = -1;
    const bool columns = IsColumnMode();
    // The area along the scrolling axis, in content coordinates.
    const int nearEdge = columns ? m_hScroll.pos : m_vScroll.pos + ListTop();
    const int farEdge = columns ? m_hScroll.pos + m_cx : m_vScroll.pos + m_cy;
    auto lo = [columns](const Item_Tag& t) { return columns ? t.left : t.top; };
    auto hi = [columns](const Item_Tag& t) { return columns ? t.right : t.bottom; };
    if (down) {
        for (int i = start; i < m_nRowCount; ++i) {
            const Item_Tag& t = m_rows[size_t(i)];
            // A row that just touches an edge is outside: with the edges at 150 and 550, rows
            // 75..150 and 550..625 are both left out. Hidden rows of collapsed groups can still
            // lie between the first and the last row found, which is why HitTest tests laidOut
            // within the range.
            if (!t.laidOut || hi(t) <= nearEdge) continue;
            if (lo(t) >= farEdge) break;
            if (m_nFirstVisibleRow < 0) m_nFirstVisibleRow = i;
            m_nLastVisibleRow = i;
        }
    } else {
        for (int i = start; i >= 0; --i) {
            const Item_Tag& t = m_rows[size_t(i)];
            if (!t.laidOut || lo(t) >= farEdge) continue;
            if (hi(t) <= nearEdge) break;
            if (m_nLastVisibleRow < 0) m_nLastVisibleRow = i;
            m_nFirstVisibleRow = i;
        }
    }
    UpdateNavigationState();
    Notify(WM_GL_VISIBLERANGE, 0, 0, false);
    Notify(WM_GL_VISIBLERANGEPOSTED, 0, 0, true);
}

void CGroupingListModel::UpdateNavigationState() {
    if (!m_bGrouping || m_nRowCount == 0 || m_nFirstVisibleRow < 0 || m_nLastVisibleRow < 0) return;
    const int last = m_nLastVisibleRow;
    const Item_Tag& first = Row(m_nFirstVisibleRow);
    // For the group at the top, 1 means that its header is in view and its items run past the
    // bottom, 4 that the header is in view with nothing left below. With the header scrolled off,
    // 3 means that items run past the bottom and 2 that the group ends in view.
    if (first.type == 2) {
        m_nTocFirstGroup = first.groupOrdinal;
        m_nTocFirstState = first.expanded && ItemsEnd(m_nFirstVisibleRow) - 1 > last ? 1 : 4;
    } else if (IsValidRow(first.group)) {
        m_nTocFirstGroup = Row(first.group).groupOrdinal;
        m_nTocFirstState = ItemsEnd(first.group) - 1 > last ? 3 : 2;
    }
    const Item_Tag& lastRow = Row(last);
    if (lastRow.type == 2) {
        m_nTocLastGroup = lastRow.groupOrdinal;
        m_nTocLastState = lastRow.expanded ? 1 : 4;
    } else if (IsValidRow(lastRow.group)) {
        m_nTocLastGroup = Row(lastRow.group).groupOrdinal;
        m_nTocLastState = last == ItemsEnd(lastRow.group) - 1 ? 4 : 1;
    }
    NavigationChanged(m_nFirstVisibleRow > 0, !IsLastGroupInView());
}

int CGroupingListModel::GetFirstVisibleRow() {
    if (m_nFirstVisibleRow < 0 && m_nRowCount > 0) ComputeVisibleRange(0, true);
    return m_nFirstVisibleRow;
}

int CGroupingListModel::GetFirstVisibleItemRow() const {
    if (m_nFirstVisibleRow < 0) return m_nLastVisibleRow;
    for (int i = m_nFirstVisibleRow; i < m_nLastVisibleRow; ++i)
        if (Row(i).type == 1 && Row(i).laidOut) return i;
    return m_nLastVisibleRow;
}

bool CGroupingListModel::AreAllGroupsInView() const {
    return !m_bGrouping || (m_nTocFirstGroup == 0 && IsLastGroupInView());
}

bool CGroupingListModel::GetRowRect(int row, RECT* rect, bool clientCoordinates) const {
    if (!IsValidRow(row) || !rect) return false;
    *rect = RectOf(Row(row));
    if (clientCoordinates) *rect = ContentToClient(*rect, false);
    return true;
}

POINT CGroupingListModel::ContentToClient(POINT pt, bool toContent) const {
    // Works both ways, whatever the name says: scrolled down by 200, client y 30 becomes content y
    // 230 with toContent, and 230 becomes 30 without it.
    const int sign = toContent ? 1 : -1;
    return {pt.x + sign * m_hScroll.pos, pt.y + sign * m_vScroll.pos};
}

RECT CGroupingListModel::ContentToClient(RECT rc, bool toContent) const {
    const POINT a = ContentToClient(POINT{rc.left, rc.top}, toContent);
    const POINT b = ContentToClient(POINT{rc.right, rc.bottom}, toContent);
    return {a.x, a.y, b.x, b.y};
}

bool CGroupingListModel::IsRowFullyVisible(int row) const {
    if (!IsValidRow(row)) return true;
    const RECT r = ContentToClient(RectOf(Row(row)), false);
    const int top = ListTop();
    const int right = m_cx - (m_vScroll.visible ? m_cxVScroll : 0);
    const bool vertical = r.top >= top && r.bottom <= m_cy;
    const bool horizontal = r.left >= 0 && r.right <= right;
    // Rows of modes 1 and 4 can be wider than the view and then could not fit sideways, so the
    // vertical fit alone counts.
    if (m_nViewMode == 1 || m_nViewMode == 4) return vertical;
    if (m_nViewMode == 2) return horizontal;
    return vertical && horizontal;
}

// Takes the visible rows line by line, where a line is a run of rows with the same top, and picks
// the line by y alone. A point outside the visible lines gives m_nRowCount, the position after the
// last row.
int CGroupingListModel::InsertionRowFromPoint(POINT pt) const {
    if (m_nRowCount == 0) return 0;
    pt = ContentToClient(pt, true);
    if (m_nFirstVisibleRow < 0) return m_nRowCount;
    int i = m_nFirstVisibleRow;
    while (i <= m_nLastVisibleRow) {
        const int top = Row(i).top;
        int end = i;
        while (end + 1 <= m_nLastVisibleRow && Row(end + 1).top == top) ++end;
        const bool lastLine = end >= m_nLastVisibleRow;
        if (pt.y >= top && pt.y < Row(i).bottom) return lastLine ? m_nRowCount : end;
        i = end + 1;
    }
    return m_nRowCount;
}

// Returns a bar 2 pixels thick and a cap for each end, in client coordinates: horizontal in modes
// 1, 2 and 4, upright in the others. The position after the last row has no rectangle of its own
// and is drawn at the far edge of the last row.
std::vector<RECT> CGroupingListModel::InsertionMarkRects(int position, bool after) const {
    if (position < 0 || position > m_nRowCount || m_nRowCount == 0) return {};
    const bool past = position == m_nRowCount;
    RECT r;
    GetRowRect(past ? m_nRowCount - 1 : position, &r, true);
    if (m_nViewMode == 1 || m_nViewMode == 2 || m_nViewMode == 4) {
        const int y = past || after ? r.bottom : r.top;
        return {{r.left + 2, y - 1, r.right - 2, y + 1}, {r.left, y - 2, r.left + 2, y + 2}, {r.right - 2, y - 2, r.right, y + 2}};
    }
    const int x = past || after ? r.right : r.left;
    return {{x - 1, r.top, x + 1, r.bottom}, {x - 2, r.top - 2, x + 2, r.top}, {x - 2, r.bottom, x + 2, r.bottom + 2}};
}

// ---------------------------------------------------------------- selection

void CGroupingListModel::MarkDirty(int row) {
    if (IsValidRow(row)) m_dirtyRows.insert(row);
}

void CGroupingListModel::SetFocusedRow(int row) {
    if (row == m_nFocusedRow) return;
    Notify(WM_GL_FOCUSCHANGING, row, 0, false);
    if (IsValidRow(m_nFocusedRow)) {
        Row(m_nFocusedRow).flags &= ~1;
        MarkDirty(m_nFocusedRow);
    }
    if (IsValidRow(row)) {
        Row(row).flags |= 1;
        MarkDirty(row);
    }
    m_nFocusedRow = row;
}

void CGroupingListModel::SetHotRow(int row) {
    if (IsValidRow(m_nHotRow)) {
        Row(m_nHotRow).flags &= ~4;
        MarkDirty(m_nHotRow);
    }
    if (IsValidRow(row) && Row(row).type == 1) {
        Row(row).flags |= 4;
        MarkDirty(row);
    }
    m_nHotRow = row;
}

// Returns for a row already selected before the anchors are set, so a caller that wants them moved
// has to deselect first or use SetAnchorRow. The header is marked dirty along with the row because
// its count changes.
void CGroupingListModel::SelectRow(int row, bool setAnchor, bool setColumnAnchor) {
    if (!IsValidRow(row) || Row(row).type != 1 || (Row(row).flags & 2)) return;
    if (setAnchor) m_nAnchorRow = row;
    if (setColumnAnchor) m_nColumnAnchorRow = row;
    Item_Tag& t = Row(row);
    t.flags |= 2;
    m_selectedRows.insert(row);
    if (t.laidOut) MarkDirty(row);
    if (m_bGrouping && IsValidRow(t.group) && Row(t.group).type == 2) {
        ++Row(t.group).selectedCount;
        MarkDirty(t.group);
    }
}

void CGroupingListModel::DeselectRow(int row) {
    if (!IsValidRow(row) || !(Row(row).flags & 2)) return;
    Item_Tag& t = Row(row);
    t.flags &= ~2;
    m_selectedRows.erase(row);
    MarkDirty(row);
    if (m_bGrouping && IsValidRow(t.group) && Row(t.group).type == 2) {
        Item_Tag& h = Row(t.group);
        h.selectedCount = std::max(0, h.selectedCount - 1);
        MarkDirty(t.group);
    }
}

// The ends may come in either order, and the anchors, when asked for, move to b. The range adds to
// the selection, passes over headers and takes in the items of collapsed groups.
void CGroupingListModel::SelectRange(int a, int b, bool setAnchor, bool setColumnAnchor) {
    if (setAnchor) m_nAnchorRow = b;
    if (setColumnAnchor) m_nColumnAnchorRow = b;
    const int from = std::max(0, std::min(a, b));
    const int to = std::min(m_nRowCount - 1, std::max(a, b));
    for (int i = from; i <= to; ++i)
        if (Row(i).type == 1) SelectRow(i, false, false);
}

void CGroupingListModel::DeselectAll() {
    // Clears the flags by hand, since DeselectRow would erase from the very set this loop is
    // walking.
    for (int row : m_selectedRows) {
        Item_Tag& t = Row(row);
        t.flags &= ~2;
        MarkDirty(row);
        if (m_bGrouping && IsValidRow(t.group) && Row(t.group).type == 2) {
            Row(t.group).selectedCount = 0;
            MarkDirty(t.group);
        }
    }
    m_selectedRows.clear();
}

void CGroupingListModel::SelectAll() {
    DeselectAll();
    for (int i = 0; i < m_nRowCount; ++i) SelectRow(i, false, false);
    m_dirtyRows.clear();
    Notify(WM_GL_SELCHANGED, -1, 1, true);
    InvalidateList();
}

void CGroupingListModel::InvertSelection() {
    std::set<int> selected;
    for (int i = 0; i < m_nRowCount; ++i) {
        Item_Tag& t = Row(i);
        if (t.type == 2) t.selectedCount = 0;  // its items follow it
        if (t.type != 1) continue;
        t.flags ^= 2;
        if (!(t.flags & 2)) continue;
        selected.emplace_hint(selected.end(), i);  // rows come in order: each insert is at the end
        if (m_bGrouping && IsValidRow(t.group) && Row(t.group).type == 2) ++Row(t.group).selectedCount;
    }
    m_selectedRows.swap(selected);
    m_dirtyRows.clear();
    InvalidateList();
}

void CGroupingListModel::SelectGroup(int headerRow) {
    if (!IsValidRow(headerRow) || Row(headerRow).type != 2) return;
    const int end = std::min(ItemsEnd(headerRow), m_nRowCount);
    // Must be read before DeselectAll sets selectedCount to 0. Calling this for a fully selected
    // group thus ends with it deselected; with Ctrl, the rows of other groups keep their state.
    const bool all = Row(headerRow).selectedCount >= Row(headerRow).itemCount;
    if (!m_bCtrlAtDown) DeselectAll();
    if (!all) {
        MarkDirty(headerRow);
        for (int i = headerRow + 1; i < end; ++i) SelectRow(i, false, false);
        Row(headerRow).selectedCount = Row(headerRow).itemCount;
    } else if (m_bCtrlAtDown) {
        for (int i = headerRow + 1; i < end; ++i) DeselectRow(i);
    }
}

void CGroupingListModel::SelectRowAndNotify(int row, bool notify) {
    SelectRow(row, false, false);
    if (notify) {
        RedrawDirtyRows();
        Notify(WM_GL_SELCHANGED, -1, 1, true);
    }
}

void CGroupingListModel::SetAnchorRow(int row) {
    if (!IsValidRow(row)) return;
    m_nAnchorRow = m_nColumnAnchorRow = row;
}

// Walks the selection in row order: pass -1 first and then each result, until -1 comes back. A
// selection of 2, 5 and 9 gives 2, 5, 9, -1. The row passed in need not be selected any more.
int CGroupingListModel::GetNextSelectedRow(int after, int* groupKey, int* index) const {
    if (m_selectedRows.empty()) return -1;
    auto it = after < 0 ? m_selectedRows.begin() : m_selectedRows.upper_bound(after);
    if (it == m_selectedRows.end()) return -1;
    if (groupKey) *groupKey = GetGroupKeyOfRow(*it);
    if (index) *index = Row(*it).index;
    return *it;
}

int CGroupingListModel::GetFocusedItem(int* groupKey, int* index) const {
    if (groupKey) *groupKey = -1;
    if (index) *index = -1;
    if (!IsValidRow(m_nFocusedRow)) return -1;
    const Item_Tag& t = Row(m_nFocusedRow);
    if (t.type == 2) {
        if (groupKey) *groupKey = t.group;
    } else {
        if (index) *index = t.index;
        if (groupKey) *groupKey = GetGroupKeyOfRow(m_nFocusedRow);
    }
    return m_nFocusedRow;
}

// The group field has two meanings: in a header it holds the key, in an item the row number of its
// header. An item gives -1 when grouping is off or its header is not valid.
int CGroupingListModel::GetGroupKeyOfRow(int row) const {
    if (!IsValidRow(row)) return -1;
    const Item_Tag& t = Row(row);
    if (t.type == 2) return t.group;
    if (!m_bGrouping || !IsValidRow(t.group) || Row(t.group).type != 2) return -1;
    return Row(t.group).group;
}

void CGroupingListModel::RedrawDirtyRows() {
    for (int row : m_dirtyRows) InvalidateRow(row);
    m_dirtyRows.clear();
}

void CGroupingListModel::DeleteSelectedRows() {
    if (m_selectedRows.empty()) return;
    const int oldFocus = m_nFocusedRow;
    int focus = oldFocus;
    const int oldPos = m_vScroll.pos;
    SetFocusedRow(-1);
    if (int(m_selectedRows.size()) >= m_nItemCount) {
        DeleteAllRows();
        UpdateScrollBars();
        InvalidateList();
        return;
    }
    // Both values belong to the old numbering and have to be read before the rows are dropped.
    const int firstRemoved = *m_selectedRows.begin();
    const int firstGroup = m_bGrouping ? Row(firstRemoved).group : 0;
    std::vector<Item_Tag> kept;
    kept.reserve(m_rows.size() - m_selectedRows.size());
    for (int i = 0; i < m_nRowCount; ++i) {
        if (m_selectedRows.count(i)) {
            // With the focus on 6 and rows 2, 4 and 6 removed, the focus becomes 4, which is the
            // row that used to be 7.
            if (i < oldFocus) --focus;
            continue;
        }
        kept.push_back(m_rows[size_t(i)]);
    }
    m_rows.swap(kept);
    if (m_bGrouping) {
        // Walk from the header that held the first removed row and rebuild the groups.
        // Rows before the first removed one kept their places, its header among them.
        const int start = std::clamp(firstGroup, 0, int(m_rows.size()) - 1);
        int current = -1;
        for (int i = start; i < int(m_rows.size());) {
            Item_Tag& t = m_rows[size_t(i)];
            if (t.type == 1) {
                if (current >= 0) {
                    t.group = current;
                    ++m_rows[size_t(current)].itemCount;
                }
                ++i;
                continue;
            }
            // The header just left has lost its items. Nothing stands between it and the next
            // header, so erasing it moves that next header to i - 1.
            if (current >= 0 && m_rows[size_t(current)].itemCount == 0) {
                m_rows.erase(m_rows.begin() + current);
                --m_nGroupCount;
                if (focus > current) --focus;
                --i;
            }
            Item_Tag& header = m_rows[size_t(i)];
            header.itemCount = 0;
            header.selectedCount = 0;
            current = i;
            ++i;
        }
        // The last group has no header behind it to trigger the check above.
        if (current >= 0 && m_rows[size_t(current)].itemCount == 0) {
            m_rows.erase(m_rows.begin() + current);
            --m_nGroupCount;
            if (focus > current) --focus;
        }
        int ordinal = 0;
        for (auto& t : m_rows)
            if (t.type == 2) t.groupOrdinal = ordinal++;
    }
    m_selectedRows.clear();
    m_dirtyRows.clear();
    m_nRowCount = int(m_rows.size());
    m_nItemCount = m_nRowCount - m_nGroupCount;
    for (auto& t : m_rows) t.flags &= ~3;
    m_nFocusedRow = -1;
    // The clamp needs at least one row, which holds because removing all items returned earlier.
    // It also catches a focus that now lies behind the last row.
    SetFocusedRow(std::clamp(focus, 0, m_nRowCount - 1));
    if (IsColumnMode()) {
        m_nLinesPerColumn = -1;
        LayoutColumns(m_cx, m_cy);
    } else {
        Layout(0, LayoutStartY());
    }
    UpdateScrollBars();
    ComputeVisibleRange(0, true);
    m_nAnchorRow = m_nColumnAnchorRow = 0;
    // The old position lies beyond the shorter content, so the view is put at the end and the
    // range is found upward from the last row.
    if (oldPos > m_vScroll.Limit()) {
        m_vScroll.pos = m_vScroll.Limit();
        ComputeVisibleRange(m_nRowCount - 1, false);
    }
    InvalidateList();
}
