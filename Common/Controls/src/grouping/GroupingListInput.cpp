// Hit testing, the mouse, band selection and the keyboard of the grouping list.
#include "Controls/grouping/GroupingListModel.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// Converts pt to content coordinates in place, hit or miss, so a caller that goes on using pt
// holds a content point. A miss gives row -1 with type and part 0. Part 0 also stands for a header
// hit outside its button, so tell a miss by the row and not by the return value.
int CGroupingListModel::HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) {
    pt = ContentToClient(pt, true);
    int hitRow = -1, hitType = 0, hitPart = 0;
    if (m_nRowCount > 0 && m_nFirstVisibleRow >= 0) {
        const int margin = GetCellMargin();
        for (int i = m_nFirstVisibleRow; i <= m_nLastVisibleRow && i < m_nRowCount; ++i) {
            const Item_Tag& t = Row(i);
            // Rows of a collapsed group keep the rectangle of their last layout and would be hit
            // at places they no longer occupy.
            if (!t.laidOut) continue;
            RECT r{t.left, t.top, t.right, t.bottom};
            // With a margin of 5, an item spanning 0..75 is hit from 5 through 69, and the gap
            // between cells counts as empty space. Headers keep their full rectangle.
            if (t.type == 1 && !ignoreMargin) r = {r.left + margin, r.top + margin, r.right - margin, r.bottom - margin};
            if (!Contains(r, pt)) continue;
            hitRow = i;
            hitType = t.type;
            hitPart = t.type == 1 ? HitTestItemPart(pt, i) : HitTestGroupPart(pt, i);
            break;
        }
    }
    if (row) *row = hitRow;
    if (rowType) *rowType = hitType;
    if (part) *part = hitPart;
    return hitPart;
}

bool CGroupingListModel::IsBandVisible() const {
    return m_bBandActive && (m_rcBand.right - m_rcBand.left > 3 || m_rcBand.bottom - m_rcBand.top > 3);
}

// ---------------------------------------------------------------- mouse

void CGroupingListModel::LButtonDown(POINT pt, bool ctrl, bool shift) {
    // Kept in client coordinates, before HitTest turns pt into a content point; MouseMove measures
    // the drag distance against client points.
    m_ptMouseDown = pt;
    m_bCtrlAtDown = ctrl;
    m_bShiftAtDown = shift;
    int row, type, part;
    HitTest(pt, &row, &type, &part, false);
    if (row < 0) {
        BeginBand(pt, ctrl, shift);
        return;
    }
    m_dirtyRows.clear();
    if (type == 1) {
        ClickItem(row);
        m_bDragPending = true;
        m_nDragRow = row;
    } else if (part == 1) {
        ToggleGroup(row);
    } else {
        SelectGroup(row);
        RedrawDirtyRows();
        Notify(WM_GL_SELCHANGED, -1, 1, true);
    }
}

// Does the part of a click that belongs to the press. A plain press on an unselected row selects
// it alone, Shift replaces the selection with the range from the anchor, Ctrl+Shift adds that
// range, and Ctrl alone leaves the selection to LButtonUp, which toggles the row.
void CGroupingListModel::ClickItem(int row) {
    if (IsRowSelected(row) && !m_bCtrlAtDown && !m_bShiftAtDown) {
        // A multi-selection survives the press so that it can be dragged.
        SetFocusedRow(row);
        RedrawDirtyRows();
        return;
    }
    if (m_bCtrlAtDown) {
        if (m_bShiftAtDown) SelectRange(m_nAnchorRow, row, false, false);
    } else {
        DeselectAll();
        if (m_bShiftAtDown) {
            // The anchor stays put, so successive Shift clicks pivot on it: with anchor 4, a click
            // on 9 selects 4 to 9 and a following click on 2 selects 2 to 4.
            SelectRange(m_nAnchorRow, row, false, false);
        } else {
            SetFocusedRow(row);
            SelectRow(row, true, true);
        }
    }
    if (!EnsureRowVisible(row, false)) RedrawDirtyRows();
    Notify(WM_GL_SELCHANGED, -1, 1, true);
}

// Completes what the press left open, going by the keys held at the press. Ctrl toggles the row
// under the pointer. A plain release on a selected row reduces a multi-selection, which ClickItem
// kept for dragging, to that one row.
void CGroupingListModel::LButtonUp(POINT pt) {
    m_bDragPending = false;
    m_nDragRow = -1;
    if (m_bBandActive) {
        EndBand();
        return;
    }
    int row, type, part;
    HitTest(pt, &row, &type, &part, false);
    if (m_bShiftAtDown || row < 0 || type != 1) return;
    if (m_bCtrlAtDown) {
        SetFocusedRow(row);
        if (IsRowSelected(row)) {
            SetAnchorRow(row);
            DeselectRow(row);
            RedrawDirtyRows();
            Notify(WM_GL_SELCHANGED, row, 0, true);
        } else {
            SelectRow(row, true, true);
            RedrawDirtyRows();
            Notify(WM_GL_SELCHANGED, -1, 1, true);
        }
        return;
    }
    if (IsRowSelected(row)) {
        DeselectAll();
        SetAnchorRow(row);
        SelectRow(row, false, false);
        RedrawDirtyRows();
        Notify(WM_GL_SELCHANGED, -1, 1, true);
    }
}

// A press on a selected row keeps the whole selection, and one on an unselected row replaces it
// without moving the anchors. With Ctrl or Shift held, a press on a row leaves selection and focus
// alone.
void CGroupingListModel::RButtonDown(POINT pt, bool ctrl, bool shift) {
    m_ptMouseDown = pt;
    int row, type, part;
    HitTest(pt, &row, &type, &part, false);
    if (row < 0) {
        m_bCtrlAtDown = ctrl;
        m_bShiftAtDown = shift;
        BeginBand(pt, ctrl, shift);
        return;
    }
    if (ctrl || shift) return;
    if (type == 1) {
        if (!IsRowSelected(row)) {
            DeselectAll();
            SelectRow(row, false, false);
            RedrawDirtyRows();
            Notify(WM_GL_SELCHANGED, -1, 1, true);
        }
        SetFocusedRow(row);
        m_bDragPending = true;
        m_nDragRow = row;
    }
    if (!EnsureRowVisible(row, false)) RedrawDirtyRows();
}

void CGroupingListModel::RButtonUp() {
    m_bDragPending = false;
    m_nDragRow = -1;
    if (m_bBandActive) EndBand();
}

// An active band takes the movement first, then an armed drag; hot tracking runs when neither is
// going on. A move without a button disarms the drag.
void CGroupingListModel::MouseMove(POINT pt, bool buttonHeld) {
    if (!buttonHeld) {
        m_bDragPending = false;
        m_nDragRow = -1;
    }
    if (m_nRowCount == 0) return;
    if (m_bBandActive) {
        UpdateBand(pt);
        return;
    }
    if (m_bDragPending) {
        if (std::abs(pt.x - m_ptMouseDown.x) > kDragDistance || std::abs(pt.y - m_ptMouseDown.y) > kDragDistance) {
            Notify(WM_GL_BEGINDRAG, m_nDragRow, 0, false);
            m_bDragPending = false;
            m_nDragRow = -1;
        }
        return;
    }
    int row, type, part;
    // Ignoring the margin makes adjoining cells touch, so the hot row does not drop to -1 while
    // the pointer crosses the gap between two items.
    HitTest(pt, &row, &type, &part, true);
    Notify(WM_GL_HOTROW, row, 0, false);
}

// ---------------------------------------------------------------- band selection

void CGroupingListModel::BeginBand(POINT contentPt, bool ctrl, bool shift) {
    SetBandCapture(true);
    m_bBandActive = true;
    // A content point, so the start stays on the same spot of the list while the view scrolls.
    m_ptBandStart = contentPt;
    m_rcBand = {contentPt.x, contentPt.y, contentPt.x, contentPt.y};
    // Ctrl wins when both keys are held. Without a key the mode stays 0 and the remembered set
    // stays empty, as EndBand left them, so the band replaces the selection.
    if (ctrl || shift) {
        m_nBandMode = ctrl ? 1 : 2;
        m_bandBaseSelection = m_selectedRows;
    }
}

void CGroupingListModel::UpdateBand(POINT pt) {
    const bool columns = IsColumnMode();
    const int along = columns ? pt.x : pt.y;
    const int extent = columns ? m_cx : m_cy;
    const GroupingScrollInfo& bar = columns ? m_hScroll : m_vScroll;
    // The distance outside the view is the scroll step: in a view 400 high, a pointer at 425
    // scrolls 25 per tick and one at -10 scrolls back 10. The step stays 0 when the bar has
    // nowhere left to go.
    m_nAutoScrollStep = 0;
    if (along < 0 && bar.pos > 0)
        m_nAutoScrollStep = along;
    else if (along > extent && bar.pos < bar.Limit())
        m_nAutoScrollStep = along - extent;
    SetAutoScrollTimer(m_nAutoScrollStep != 0);
    const POINT c = ContentToClient(pt, true);
    if (c == m_ptBandStart) return;
    m_rcBand = {std::min(c.x, m_ptBandStart.x), std::min(c.y, m_ptBandStart.y), std::max(c.x, m_ptBandStart.x),
                std::max(c.y, m_ptBandStart.y)};
    // Tests the visible rows alone; EndBand repeats the pass over the whole list, which picks up
    // rows that have scrolled out of view.
    SelectByBand(std::max(m_nFirstVisibleRow, 0), m_nLastVisibleRow + 1, m_rcBand);
    InvalidateList();
}

void CGroupingListModel::AutoScrollTick() {
    if (!m_bBandActive || m_nAutoScrollStep == 0) {
        SetAutoScrollTimer(false);
        return;
    }
    const bool columns = IsColumnMode();
    GroupingScrollInfo& bar = columns ? m_hScroll : m_vScroll;
    const int old = bar.pos;
    // The band must grow by what was really scrolled: from 480 with a limit of 500, a step of 40
    // becomes 20.
    const int pos = std::clamp(old + m_nAutoScrollStep, 0, bar.Limit());
    const int step = pos - old;
    if (step == 0) {
        SetAutoScrollTimer(false);
        return;
    }
    // The edge that is not the start moves by the step.
    LONG& lo = columns ? m_rcBand.left : m_rcBand.top;
    LONG& hi = columns ? m_rcBand.right : m_rcBand.bottom;
    const int start = columns ? m_ptBandStart.x : m_ptBandStart.y;
    // With the start at 100, a band of 100..110 and a step of -25, the moving edge goes from 110
    // to 85 and the band becomes 85..100, so it can turn over at its start.
    int moving = (lo == start ? hi : lo) + step;
    lo = std::min(start, moving);
    hi = std::max(start, moving);
    bar.pos = pos;
    ScrollBarsChanged();
    RefreshAfterScroll(step > 0, !columns);
    SelectByBand(std::max(m_nFirstVisibleRow, 0), m_nLastVisibleRow + 1, m_rcBand);
}

void CGroupingListModel::EndBand() {
    SetBandCapture(false);
    SetAutoScrollTimer(false);
    m_nAutoScrollStep = 0;
    // Must be taken before m_rcBand is cleared. A band this small counts as a click on empty
    // space, which clears the selection unless Ctrl or Shift was held.
    const bool empty = m_rcBand.right - m_rcBand.left <= 3 && m_rcBand.bottom - m_rcBand.top <= 3;
    if (!empty) {
        SelectByBand(0, m_nRowCount, m_rcBand);
    } else if (m_nBandMode == 0) {
        DeselectAll();
        if (IsValidRow(m_nFocusedRow)) SetAnchorRow(m_nFocusedRow);
    }
    m_nBandMode = 0;
    m_bBandActive = false;
    m_bandBaseSelection.clear();
    m_rcBand = {};
    Notify(WM_GL_SELCHANGED, -1, 1, true);
    InvalidateList();
}

// Rebuilds the selection from nothing on each pass: rows under the band plus the rows remembered
// from before a Ctrl or Shift band. Starting afresh lets a row drop out again when the band
// shrinks.
bool CGroupingListModel::SelectByBand(int from, int to, const RECT& band) {
    if (band.right - band.left <= 3 && band.bottom - band.top <= 3) return !m_selectedRows.empty();
    DeselectAll();
    const int m = GetCellMargin();
    const bool columns = IsColumnMode();
    const int bandNear = columns ? band.left : band.top;
    const int bandFar = columns ? band.right : band.bottom;
    auto remembered = [this](int i) { return m_bandBaseSelection.count(i) > 0; };
    to = std::min(to, m_nRowCount);
    for (int i = std::max(from, 0); i < to; ++i) {
        const Item_Tag& t = Row(i);
        if (t.type == 2 && !t.expanded) {
            // A collapsed group has no item the band could reach, so its rows skip the geometry
            // test and get back their remembered state.
            const int end = std::min(ItemsEnd(i), m_nRowCount);
            for (int k = i + 1; k < end; ++k)
                if (remembered(k)) SelectRow(k, false, false);
            i = end - 1;
            continue;
        }
        if (!t.laidOut) continue;
        const int nearEdge = columns ? t.left : t.top;
        const int farEdge = columns ? t.right : t.bottom;
        if (farEdge - m < bandNear) {
            if (remembered(i)) SelectRow(i, false, false);
            continue;
        }
        if (nearEdge + m > bandFar) {
            // Rows are laid out in order along the scrolling axis, so nothing further on can meet
            // the band. The remembered rows from here on, even those past the given range, are
            // restored in one go.
            for (auto it = m_bandBaseSelection.lower_bound(i); it != m_bandBaseSelection.end(); ++it)
                SelectRow(*it, false, false);
            break;
        }
        const RECT cell{t.left + m, t.top + m, t.right - m, t.bottom - m};
        if (t.type == 1 && Intersects(cell, band)) {
            // A remembered row under the band is left unselected, which makes a Ctrl band toggle
            // it. A Shift band also forgets the row, so the next pass selects it like a new one.
            if (!remembered(i))
                SelectRow(i, false, false);
            else if (m_nBandMode == 2)
                m_bandBaseSelection.erase(i);
        } else if (remembered(i)) {
            SelectRow(i, false, false);
        }
    }
    return !m_selectedRows.empty();
}

// ---------------------------------------------------------------- keyboard

void CGroupingListModel::AfterKeyMove(int target, bool ctrl, bool shift, bool column, bool follow) {
    if (!IsValidRow(target)) return;
    const bool header = Row(target).type == 2;
    SetFocusedRow(target);
    if (!header) {
        if (shift) {
            if (!ctrl) DeselectAll();
            SelectRange(m_nAnchorRow, target, false, true);
        } else if (!ctrl) {
            DeselectAll();
            // KeyDown sets column for sideways moves alone, so Up and Down keep the remembered
            // column and passing through a short line does not lose the x position.
            SelectRow(target, true, column);
        } else if (column) {
            m_nColumnAnchorRow = target;
        }
    }
    Notify(WM_GL_SELCHANGED, -1, 1, true);
    if (!follow) return;
    // A column mode steps a whole column on once the focus reaches the view's right edge.
    if (IsColumnMode() && Row(target).right > m_hScroll.pos + m_cx) {
        ApplyHPos(target == m_nRowCount - 1 ? m_hScroll.Limit() : m_hScroll.pos + int(m_cellSize[m_nViewMode].cx));
        ComputeVisibleRange(0, true);
        InvalidateList();
    }
    // On the first line of the first group, show its header too.
    if (m_bGrouping && !IsColumnMode() && Row(target).type == 1 && PrevLineRow(LineStart(target)) == 0)
        EnsureRowVisible(0, false);
    if (!EnsureRowVisible(target, false)) RedrawDirtyRows();
}

void CGroupingListModel::KeyDown(GroupingKey key, bool ctrl, bool shift) {
    if (m_nRowCount == 0 || !IsValidRow(m_nFocusedRow)) return;
    const int focused = m_nFocusedRow;
    const bool columns = IsColumnMode();
    int target = -1;
    bool column = false;
    switch (key) {
    case GL_KEY_SPACE:
        if (ctrl && shift) {
            SelectRange(m_nAnchorRow, focused, false, true);
            Notify(WM_GL_SELCHANGED, -1, 1, true);
            if (!EnsureRowVisible(focused, false)) RedrawDirtyRows();
        } else if (ctrl) {
            if (IsRowSelected(focused)) {
                DeselectRow(focused);
                RedrawDirtyRows();
                InvalidateList();
            } else {
                SelectRow(focused, false, false);
                RedrawDirtyRows();
                Notify(WM_GL_SELCHANGED, -1, 1, true);
            }
        } else if (shift) {
            DeselectAll();
            SelectRange(m_nAnchorRow, focused, false, true);
            Notify(WM_GL_SELCHANGED, -1, 1, true);
            if (!EnsureRowVisible(focused, false)) RedrawDirtyRows();
        } else {
            SelectRow(focused, false, false);
            RedrawDirtyRows();
            Notify(WM_GL_SELCHANGED, -1, 1, true);
        }
        return;
    case GL_KEY_PRIOR:
    case GL_KEY_NEXT:
        target = PageMove(focused, key == GL_KEY_NEXT);
        break;
    case GL_KEY_HOME:
        if (!m_bGrouping) {
            target = 0;
        } else {
            // Headers are directly followed by their items, so i + 1 is the group's first item;
            // collapsed and empty groups are passed over.
            for (int i = 0; i < m_nRowCount && target < 0; ++i)
                if (Row(i).type == 2 && Row(i).expanded && Row(i).itemCount > 0) target = i + 1;
        }
        break;
    case GL_KEY_END:
        if (!m_bGrouping) {
            target = m_nRowCount - 1;
        } else {
            for (int i = m_nRowCount - 1; i >= 0 && target < 0; --i)
                if (Row(i).type == 1 && Row(i).laidOut) target = i;
        }
        break;
    case GL_KEY_LEFT:
    case GL_KEY_RIGHT: {
        const bool right = key == GL_KEY_RIGHT;
        if (Row(focused).type == 2) {
            if (Row(focused).expanded != int(right)) ToggleGroup(focused);
            return;
        }
        column = true;
        if (columns) {
            // A column holds this many consecutive rows, so adding it moves to the same line of
            // the next column. With 10 lines and 25 rows, Right from 17 would reach 27 and settles
            // on 24; from 22, already in the last column, the target is -1. Left from 3 gives -7,
            // which also means no move.
            const int lines = std::max(1, m_nLinesPerColumn);
            if (!right) {
                target = focused - lines;
            } else {
                target = focused + lines;
                if (target >= m_nRowCount)
                    target = (m_nRowCount - 1) / lines == focused / lines ? -1 : m_nRowCount - 1;
            }
        } else {
            const int step = right ? 1 : -1;
            for (int i = focused + step; i >= 0 && i < m_nRowCount; i += step)
                if (Row(i).laidOut && Row(i).type == 1) {
                    target = i;
                    break;
                }
        }
        if (ctrl && target >= 0) m_nColumnAnchorRow = target;
        break;
    }
    case GL_KEY_UP:
    case GL_KEY_DOWN: {
        const bool down = key == GL_KEY_DOWN;
        if (columns) {
            const int step = down ? 1 : -1;
            for (int i = focused + step; i >= 0 && i < m_nRowCount; i += step)
                if (Row(i).laidOut && Row(i).type == 1) {
                    target = i;
                    break;
                }
            break;
        }
        const int line = down ? NextLineRow(focused) : PrevLineRow(LineStart(focused));
        if (line < 0) break;
        if (Row(line).type == 2) {
            target = line;
            break;
        }
        const int x = IsValidRow(m_nColumnAnchorRow) ? Row(m_nColumnAnchorRow).left : 0;
        target = CellOnLine(line, x, !down);
        break;
    }
    }
    if (target < 0 || target == focused) return;
    AfterKeyMove(target, ctrl, shift, column, true);
}
