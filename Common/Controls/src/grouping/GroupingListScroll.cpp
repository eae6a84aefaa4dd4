// Scrolling, page moves, the wheel and group navigation of the grouping list.
#include "Controls/grouping/GroupingListModel.h"

#include <algorithm>
#include <cmath>

// Moves the position alone: the bars and the visible range still hold old values, so callers
// follow with ScrollBarsChanged and then a range computation.
void CGroupingListModel::SetVPos(int pos) { m_vScroll.pos = std::clamp(pos, 0, m_vScroll.Limit()); }

void CGroupingListModel::RowsChanged() {
    UpdateScrollBars();
    ComputeVisibleRange(0, true);
    InvalidateList();
}

// Scrolling down cannot bring back rows above the old first visible row, so the search runs
// forward from it; scrolling up runs backward from the old last row for the same reason. The
// position must already be updated when this is called.
void CGroupingListModel::RefreshAfterScroll(bool down, bool /*vertical*/) {
    if (down)
        ComputeVisibleRange(std::max(m_nFirstVisibleRow, 0), true);
    else
        ComputeVisibleRange(m_nLastVisibleRow >= 0 ? m_nLastVisibleRow : m_nRowCount - 1, false);
    // A range not computed yet: start over from the matching end.
    if (m_nFirstVisibleRow < 0) ComputeVisibleRange(down ? 0 : m_nRowCount - 1, down);
    InvalidateList();
}

// With `smooth`, SmoothScrollTo refreshes bars and range at each step, so nothing is left to do
// here. `repaint` matters just when the position is already right; a real move repaints anyway.
void CGroupingListModel::ScrollRowToTop(int row, bool repaint, bool smooth) {
    if (!IsValidRow(row)) return;
    const int limit = m_vScroll.Limit();
    const int wanted = Row(row).top - ListTop();
    const int target = std::clamp(wanted, 0, limit);
    if (target == m_vScroll.pos) {
        if (repaint) InvalidateList();
        return;
    }
    if (smooth) {
        SmoothScrollTo(target);
        return;
    }
    m_vScroll.pos = target;
    ScrollBarsChanged();
    // At the end of the scroll range the row may stay below the top, so the range is taken
    // backward from the last row instead of forward from row 0.
    if (wanted >= limit)
        ComputeVisibleRange(m_nRowCount - 1, false);
    else
        ComputeVisibleRange(0, true);
    InvalidateList();
}

// Aligns the row's bottom with the view's bottom. The first pass finds the last visible row; the
// second rebuilds the range backward from it, which is what PageMove relies on when it reads
// m_nFirstVisibleRow.
void CGroupingListModel::ScrollRowToBottom(int row) {
    if (!IsValidRow(row)) return;
    SetVPos(Row(row).bottom - m_cy);
    ScrollBarsChanged();
    ComputeVisibleRange(0, true);
    if (m_nLastVisibleRow >= 0) ComputeVisibleRange(m_nLastVisibleRow, false);
    InvalidateList();
}

void CGroupingListModel::ApplyHPos(int pos) {
    m_hScroll.pos = std::clamp(pos, 0, m_hScroll.Limit());
    ScrollBarsChanged();
}

void CGroupingListModel::ScrollRowToLeft(int row) {
    if (!IsValidRow(row)) return;
    ApplyHPos(Row(row).left);
    ComputeVisibleRange(0, true);
    // Second pass, started at the first visible row that the pass from row 0 has just found.
    if (m_nFirstVisibleRow >= 0) ComputeVisibleRange(m_nFirstVisibleRow, true);
    InvalidateList();
}

// Returns false when the row is invalid or already fully visible, and true otherwise, even if
// clamping leaves the position where it was.
bool CGroupingListModel::EnsureRowVisible(int row, bool smooth) {
    if (!IsValidRow(row) || IsRowFullyVisible(row)) return false;
    const Item_Tag& t = Row(row);
    if (IsColumnMode()) {
        ApplyHPos(t.left < m_hScroll.pos ? t.left : t.right - m_cx);
        ComputeVisibleRange(0, true);
        InvalidateList();
        return true;
    }
    const int old = m_vScroll.pos;
    const int top = t.top - ListTop();
    // Takes the shorter move: a row above the view is aligned to the top, any other to the bottom.
    // With ListTop 20, m_cy 300 and position 100, a row from 500 to 540 has top 480, so the
    // position becomes 240.
    const int pos = top < old ? top : t.bottom - m_cy;
    if (smooth) {
        SmoothScrollTo(std::clamp(pos, 0, m_vScroll.Limit()));
        return true;
    }
    SetVPos(pos);
    ScrollBarsChanged();
    RefreshAfterScroll(m_vScroll.pos > old, true);
    return true;
}

// Returns absolute positions that speed up to the middle and slow down after it, ending at `to`.
// From 0 to 200 this gives 19, 67, 100, 133, 182, 200. Equal ends give an empty list, and 7 pixels
// or less a single jump.
std::vector<int> CGroupingListModel::SmoothScrollSteps(int from, int to) {
    const int d = std::abs(to - from);
    if (d == 0) return {};
    if (d <= 7) return {to};
    const int sign = to > from ? 1 : -1;
    std::vector<int> positions;
    int travelled = 0;
    auto move = [&](int by) {
        travelled += by;
        positions.push_back(from + sign * travelled);
    };
    double s = 10;
    const int half = d / 2;
    for (;;) {
        s = std::pow(s, 1.3);
        const int step = int(s);
        // Breaks with `s` one power beyond the last step used, so the first root taken in the
        // slowing loop gives that last step again.
        if (travelled + step > half) break;
        move(step);
    }
    // The remainder up to the middle is walked twice, once on each side, which keeps the two
    // halves symmetric. It can be 0, and then the same position is listed twice more.
    const int rest = half - travelled;
    move(rest);
    move(rest);
    // `g` adds truncated steps while the moves use rounded ones, so `g` decides when to stop and
    // the cap at d - travelled keeps a move from overshooting.
    int g = travelled;
    for (;;) {
        s = std::pow(s, 1 / 1.3);
        g += int(s);
        if (g >= d) break;
        move(std::min(int(s + 0.5), d - travelled));
    }
    // The slowing loop usually stops short of the target; for 200 it ends at 182, and this adds
    // the final 200.
    if (positions.empty() || positions.back() != to) positions.push_back(to);
    return positions;
}

// Runs all steps before returning. An empty step list, when the target is the current position,
// refreshes nothing.
void CGroupingListModel::SmoothScrollTo(int target) {
    const int from = m_vScroll.pos;
    for (int pos : SmoothScrollSteps(from, target)) {
        // The direction must be read before the position is overwritten, because it decides from
        // which end the range is recomputed.
        const bool down = pos > m_vScroll.pos;
        m_vScroll.pos = std::clamp(pos, 0, m_vScroll.Limit());
        ScrollBarsChanged();
        RefreshAfterScroll(down, true);
    }
}

void CGroupingListModel::OnVScroll(int code, int trackPos) {
    if (m_nRowCount == 0 || m_nFirstVisibleRow < 0) return;
    int first = m_nFirstVisibleRow;
    switch (code) {
    case GL_LINEUP: {
        if (m_vScroll.pos == 0) return;
        const int top = Row(first).top;
        // If the first row is cut off at the top, `first` stays as it is and the scroll just
        // aligns that row. The previous line is looked up only when the row's top is already in
        // view.
        if (top >= m_vScroll.pos + ListTop()) {
            // The first row of the line that ends at or above this one's top.
            int i = first - 1;
            while (i >= 0 && (!Row(i).laidOut || Row(i).bottom > top)) --i;
            if (i < 0) {
                first = 0;
            } else {
                // The backward search lands on the line's last cell, so this walks to its first
                // one.
                const int lineTop = Row(i).top;
                while (i > 0 && (!Row(i - 1).laidOut || Row(i - 1).top == lineTop)) --i;
                first = i;
            }
        }
        ScrollRowToTop(first, false, false);
        break;
    }
    case GL_LINEDOWN: {
        if (m_vScroll.pos >= m_vScroll.Limit()) return;
        // Cells of the same line start above this bottom, so the loop passes them and stops at the
        // next line. Rows without a layout are passed too.
        const int bottom = Row(first).bottom;
        int i = first + 1;
        while (i < m_nRowCount && (!Row(i).laidOut || Row(i).top < bottom)) ++i;
        if (i >= m_nRowCount) return;
        ScrollRowToTop(i, false, false);
        break;
    }
    case GL_PAGEUP:
    case GL_PAGEDOWN: {
        // PageMove scrolls the list itself while it looks for the target, so the position may have
        // changed even when it returns -1.
        const int r = PageMove(first, code == GL_PAGEDOWN);
        if (r != -1) ScrollRowToTop(r, true, false);
        break;
    }
    case GL_THUMBTRACK: {
        const bool down = trackPos > m_vScroll.pos;
        SetVPos(std::min(trackPos, m_vScroll.max));
        ScrollBarsChanged();
        RefreshAfterScroll(down, true);
        break;
    }
    default:
        break;
    }
}

void CGroupingListModel::OnHScroll(int code, int trackPos) {
    if (IsColumnMode()) {
        if (m_nRowCount == 0 || m_nFirstVisibleRow < 0) return;
        // In column mode a step is a whole column, which is m_nLinesPerColumn row indexes; the
        // guard keeps the step from being 0.
        const int lines = std::max(1, m_nLinesPerColumn);
        int first = m_nFirstVisibleRow;
        switch (code) {
        case GL_LINEUP:
            if (m_hScroll.pos == 0) return;
            // A partly hidden first column is aligned first; the step to the column before it is
            // taken when the left edge is already in view.
            if (Row(first).left >= m_hScroll.pos && first - lines >= 0) first -= lines;
            break;
        case GL_LINEDOWN:
            if (m_hScroll.pos >= m_hScroll.Limit()) return;
            first = std::min(first + lines, m_nRowCount - 1);
            break;
        case GL_PAGEUP:
        case GL_PAGEDOWN: {
            const int r = PageMove(first, code == GL_PAGEDOWN);
            if (r < 0) return;
            first = r;
            break;
        }
        case GL_THUMBTRACK: {
            const int cw = std::max(1, int(m_cellSize[m_nViewMode].cx));
            const int distance = trackPos - m_hScroll.pos;
            // Drags of up to one cell width are ignored, so the list moves by columns and not by
            // pixels. With cells 100 wide, a drag of 150 gives q = 1 and moves 1 column, and one
            // of 250 gives q = 2 and moves 3.
            if (std::abs(distance) <= cw) return;
            const int q = std::abs(distance) / cw;
            const int columns = (q > 1 ? q : 0) + 1;
            first = std::clamp(first + (distance > 0 ? 1 : -1) * columns * lines, 0, m_nRowCount - 1);
            break;
        }
        default:
            return;
        }
        ScrollRowToLeft(first);
        return;
    }
    int pos = m_hScroll.pos;
    switch (code) {
    case GL_LINEUP:
        pos -= 10;
        break;
    case GL_LINEDOWN:
        pos += 10;
        break;
    case GL_PAGEUP:
        pos -= m_hScroll.page;
        break;
    case GL_PAGEDOWN:
        pos += m_hScroll.page;
        break;
    case GL_THUMBTRACK:
        pos = trackPos;
        break;
    default:
        return;
    }
    // Clamping happens in ApplyHPos, so the sums above may run past either end. The visible range
    // is left as it is; a repaint is enough here.
    ApplyHPos(pos);
    InvalidateList();
}

// Reports the wheel as handled in every case, also with Shift or a zero delta, where nothing
// moves. Just the sign of `delta` counts, not its size.
bool CGroupingListModel::OnMouseWheel(int delta, bool shift, int linesPerAction) {
    if (shift || delta == 0) return true;
    const int code = delta < 0 ? GL_LINEDOWN : GL_LINEUP;
    // Without a vertical bar the wheel drives the horizontal scroll, which in column mode means
    // one column per call.
    if (!m_vScroll.visible) {
        OnHScroll(code);
        return true;
    }
    if (m_nViewMode == 1) {
        const int old = m_vScroll.pos;
        // Mode 1 scrolls by pixels: 3 lines of height 18 move the position by 54. The other modes
        // step one line through OnVScroll and do not use linesPerAction.
        const int by = std::max(1, linesPerAction) * m_cellSize[1].cy;
        SetVPos(old + (delta < 0 ? by : -by));
        ScrollBarsChanged();
        RefreshAfterScroll(m_vScroll.pos > old, true);
        return true;
    }
    OnVScroll(code);
    return true;
}

// The type test keeps a row of another type with the same top out of the line. The row must be
// valid, and the walk stops at a neighbour that has no layout.
int CGroupingListModel::LineStart(int row) const {
    const int top = Row(row).top;
    while (row > 0 && Row(row - 1).laidOut && Row(row - 1).top == top && Row(row - 1).type == Row(row).type) --row;
    return row;
}

// The cell of the line starting at `lineRow` whose left edge is x (its last cell when none is), or
// the nearest one at or left of x.
int CGroupingListModel::CellOnLine(int lineRow, int x, bool atOrLeft) const {
    const int top = Row(lineRow).top;
    int best = lineRow;
    for (int i = lineRow; i < m_nRowCount && Row(i).laidOut && Row(i).top == top; ++i) {
        if (Row(i).type != Row(lineRow).type) break;
        // With cells at 0, 100 and 200 and x = 150, this mode ends on the cell at 100, while the
        // exact search finds no match and returns the one at 200.
        if (atOrLeft) {
            if (Row(i).left <= x) best = i;
        } else {
            best = i;
            if (Row(i).left == x) return i;
        }
    }
    return best;
}

// Returns the row a page away, or -1 when there is none, and scrolls as a side effect because it
// reads the answer from the new visible range.
int CGroupingListModel::PageMove(int row, bool down) {
    if (!IsValidRow(row)) return -1;
    if (IsColumnMode()) {
        const int cw = std::max(1, int(m_cellSize[m_nViewMode].cx));
        // Rounds up, so a partly shown column counts: a width of 450 with cells of 200 gives 3
        // columns, and at 10 lines each the target is 30 rows away.
        const int page = (m_cx + cw - 1) / cw;
        const int target = row + (down ? 1 : -1) * page * std::max(1, m_nLinesPerColumn);
        int result = target;
        if (target >= m_nRowCount) {
            // Past either end, the result is the row nearest that end with the same top as the
            // start, so the move stays on its line.
            result = m_nRowCount - 1;
            while (result > 0 && Row(result).top != Row(row).top) --result;
        } else if (target < 0) {
            result = 0;
            while (result < m_nRowCount - 1 && Row(result).top != Row(row).top) ++result;
        }
        ScrollRowToLeft(result);
        return result;
    }
    // Keeps the horizontal place of the anchor row across the move; without a valid anchor the
    // left edge 0 is used.
    const int x = IsValidRow(m_nColumnAnchorRow) ? Row(m_nColumnAnchorRow).left : 0;
    row = LineStart(row);
    if (down) {
        ScrollRowToTop(row, false, false);
        const int last = m_nLastVisibleRow;
        if (last < 0) return -1;
        if (!IsRowFullyVisible(last)) {
            // A cut-off last row that fits in the view becomes the target, so no part of it is
            // skipped. A row as tall as the view or taller could never become fully visible and
            // would hold the move in place, so the next line is taken.
            if (Row(last).bottom - Row(last).top < m_cy) return CellOnLine(LineStart(last), x, true);
            if (last == m_nRowCount - 1) return last;
            const int next = NextLineRow(last);
            return next < 0 ? last : CellOnLine(next, x, false);
        }
        // Searches on for a row of type 1, so a group header, type 2, is not the target.
        int next = last + 1;
        while (next < m_nRowCount && (!Row(next).laidOut || Row(next).type != 1)) ++next;
        if (next >= m_nRowCount) return m_nRowCount - 1;
        return CellOnLine(LineStart(next), x, false);
    }
    ScrollRowToBottom(row);
    const int first = m_nFirstVisibleRow;
    if (first < 0) return -1;
    if (!IsRowFullyVisible(first)) {
        if (Row(first).bottom - Row(first).top < m_cy) return CellOnLine(LineStart(first), x, false);
        if (first == 0) return 0;
        const int previous = PrevLineRow(first);
        return previous < 0 ? first : CellOnLine(previous, x, false);
    }
    int previous = first - 1;
    while (previous >= 0 && (!Row(previous).laidOut || Row(previous).type != 1)) --previous;
    // Nothing above gives -1, unlike the downward case, which settles on the last row.
    if (previous < 0) return -1;
    return CellOnLine(LineStart(previous), x, true);
}

// The first row of the next (previous) laid-out line, -1 when none.
int CGroupingListModel::NextLineRow(int row) const {
    // Comparing with the bottom, not the top, passes over the other cells of the row's own line.
    const int bottom = Row(row).bottom;
    for (int i = row + 1; i < m_nRowCount; ++i)
        if (Row(i).laidOut && Row(i).top >= bottom) return i;
    return -1;
}

int CGroupingListModel::PrevLineRow(int row) const {
    const int top = Row(row).top;
    for (int i = row - 1; i >= 0; --i)
        if (Row(i).laidOut && Row(i).bottom <= top) return LineStart(i);
    return -1;
}

void CGroupingListModel::ToggleGroup(int row) {
    if (!IsValidRow(row) || Row(row).type != 2) return;
    Item_Tag& h = Row(row);
    h.expanded = !h.expanded;
    const bool expanding = h.expanded;
    // Collapsing is animated before Layout, while the rows still have their expanded places;
    // expanding is animated after it, when the new places exist.
    if (!expanding && m_bAnimate) AnimateGroup(row, false);
    Layout(row, Row(row).top);
    if (expanding && m_bAnimate) AnimateGroup(row, true);
    // The scroll limit has to match the new content height before the scroll calls below clamp
    // against it.
    UpdateVerticalScrollBar();
    ComputeVisibleRange(0, true);
    if (!Row(row).expanded) {
        InvalidateList();
        return;
    }
    const int end = std::min(ItemsEnd(row), m_nRowCount);
    const int lastItem = end - 1;
    // A group taller than the view gets its header at the top; a shorter one is moved just far
    // enough to show its last item.
    if (Row(lastItem).bottom - Row(row).top > m_cy - ListTop())
        ScrollRowToTop(row, false, m_bAnimate);
    else
        EnsureRowVisible(lastItem, m_bAnimate);
    InvalidateList();
}

// Height of the area the items take below the header, capped at the view space there. With m_cy
// 600, position 700, header bottom 1000 and the next row at 1200, the strip is 300 and the result
// 200. When no row follows the group, the whole strip is returned.
int CGroupingListModel::GroupAnimationDistance(int row) const {
    if (!IsValidRow(row) || Row(row).type != 2) return 0;
    const int end = std::min(ItemsEnd(row), m_nRowCount);
    const int headerBottom = Row(row).bottom;
    const int strip = std::max(0, m_cy - (headerBottom - m_vScroll.pos));
    int next = m_nContentHeight;
    for (int i = end; i < m_nRowCount; ++i)
        if (Row(i).laidOut) {
            next = Row(i).top;
            break;
        }
    if (end >= m_nRowCount) return strip;
    return std::clamp(next - headerBottom, 0, strip);
}

// Tells how far the parts move when collapsing leaves the content too short for the current
// position. Needs the layout from before the collapse. `above` stays 0 when the position remains
// valid.
CGroupingListModel::CollapseBands CGroupingListModel::GroupCollapseBands(int row) const {
    CollapseBands bands;
    if (!IsValidRow(row) || Row(row).type != 2 || !m_vScroll.visible || m_vScroll.pos <= 0) return bands;
    if (Row(row).top <= Row(0).top) return bands;  // the header is the content's top
    const int end = std::min(ItemsEnd(row), m_nRowCount);
    const int headerBottom = Row(row).bottom;
    int next = m_nContentHeight;
    for (int i = end; i < m_nRowCount; ++i)
        if (Row(i).laidOut) {
            next = Row(i).top;
            break;
        }
    const int items = std::max(0, next - headerBottom);
    // With content 2000, page 600, position 1300, header bottom 1400 and the next row at 1800, the
    // items take 400 and the new limit is 1000. The rows above then move down 300 and those below
    // move up 100, together the 400 removed.
    const int limitAfter = std::max(0, m_nContentHeight - items - m_vScroll.page);
    bands.above = std::max(0, m_vScroll.pos - limitAfter);
    if (bands.above == 0) return bands;
    const int pos = m_vScroll.pos;
    bands.belowStart = std::min(next - pos, m_cy);
    bands.below = std::max(0, bands.belowStart - (headerBottom - pos + bands.above));
    return bands;
}

// Both bands play in step; the shorter sequence holds its last offset until the longer one ends,
// and an empty one counts as 0.
std::vector<std::pair<int, int>> CGroupingListModel::TwoBandOffsets(int above, int below) {
    const std::vector<int> a = AnimationOffsets(above, true), b = AnimationOffsets(below, true);
    std::vector<std::pair<int, int>> frames(std::max(a.size(), b.size()));
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = {a.empty() ? 0 : a[std::min(i, a.size() - 1)], b.empty() ? 0 : b[std::min(i, b.size() - 1)]};
    return frames;
}

// Distance 10 gives 0, 1, 3, 7 when expanding and 10, 9, 7, 3 when collapsing. The end value
// itself is listed only if the steps land on it exactly. A distance of 0 or less gives no frames.
std::vector<int> CGroupingListModel::AnimationOffsets(int distance, bool expanding) {
    std::vector<int> offsets;
    if (distance <= 0) return offsets;
    double v = 1;
    int covered = 0;
    while (covered <= distance) {
        offsets.push_back(expanding ? covered : distance - covered);
        // A step of at least 1 guarantees that the loop ends.
        covered += std::max(1, int(v));
        // Speeds up until three quarters of the distance are covered, then slows down.
        v = covered * 4 < distance * 3 ? v + std::pow(v, 1.1) : std::max(1.0, v - std::pow(v, 1 / 1.3));
    }
    return offsets;
}

// From the middle of a group this goes to that group's own header. Without a header above, it ends
// at row 0.
void CGroupingListModel::PreviousGroup() {
    if (!m_bGrouping) return;
    const int first = GetFirstVisibleRow();
    if (first <= 0) return;
    int i = first - 1;
    while (i > 0 && Row(i).type != 2) --i;
    ScrollRowToTop(i, false, m_bAnimate);
}

void CGroupingListModel::NextGroup() {
    if (!m_bGrouping) return;
    const int first = GetFirstVisibleRow();
    if (first < 0) return;
    for (int i = first + 1; i < m_nRowCount; ++i)
        if (Row(i).type == 2) {
            ScrollRowToTop(i, false, m_bAnimate);
            return;
        }
}

void CGroupingListModel::ScrollToRowFromToc(int row) {
    ScrollRowToTop(row, false, m_bAnimate);
    HideToc();
}
