/*
 * A grid of equal cells on top of the grouping list control, with items numbered from 0 and drawn
 * by a subclass. A left or right press passes through OnItemClick first, and the base list sees
 * only those it lets through. Focus changes from clicks, keys and calls meet in FollowFocus, which
 * compares them with the last known state and calls OnFocusChanged on a difference.
 */
#include "ViewerPanesUI/IconGrid.h"

#include <algorithm>

namespace {

wxRect Wx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

CIconGrid::CIconGrid(wxWindow* parent, wxWindowID id) : CGroupingListCtrl(parent, id) {
    SetViewMode(0);
    Model().SetSpacing(0);
    Bind(wxEVT_LEFT_DOWN, &CIconGrid::OnMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CIconGrid::OnMouseDown, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { OnItemDoubleClick(HitTest(e.GetPosition()), e.GetPosition()); });
    // Clicks and keys move the focus inside the list; the subclass hears of it afterwards.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
        e.Skip();
        // Deferred to the event loop, so that focus and selection are read after the list has
        // finished with the event. If one click sends two messages, the second call finds nothing
        // changed.
        if (e.Message() == WM_GL_SELCHANGED || e.Message() == WM_GL_FOCUSCHANGING) CallAfter([this] { FollowFocus(); });
    });
}

void CIconGrid::SetItemCount(int count) {
    std::vector<Item_Tag> rows(size_t(std::max(0, count)));
    for (size_t i = 0; i < rows.size(); ++i) rows[i].index = int(i);
    SetRows(std::move(rows), false);
    // Where a new list starts is no move of the user's.
    m_lastFocus = GetFocusItem();
    m_lastFocusSelected = IsSelected(m_lastFocus);
}

void CIconGrid::SetCellSize(const wxSize& size) {
    Model().SetCellSize(SIZE{std::max(1, size.x), std::max(1, size.y)});
    InvalidateList();
}

wxSize CIconGrid::GetCellSize() const {
    const SIZE size = Model().GetCellSize(0);
    return {int(size.cx), int(size.cy)};
}

void CIconGrid::SetBackColour(COLORREF colour) { SetColors(colour, TextColor(), HotColor(), HighlightColor()); }

// Tries only the rows the model reports as visible; -1 means the point lies on none of them.
int CIconGrid::HitTest(const wxPoint& point) const {
    for (int row = std::max(0, Model().FirstVisibleRow()); row <= Model().LastVisibleRow(); ++row)
        if (GetItemRect(row).Contains(point)) return row;
    return -1;
}

wxRect CIconGrid::GetItemRect(int item) const {
    RECT r;
    return Model().GetRowRect(item, &r, true) ? Wx(r) : wxRect();
}

int CIconGrid::GetTopItem() const { return std::max(0, Model().FirstVisibleRow()); }

void CIconGrid::RefreshItem(int item) {
    const wxRect rect = GetItemRect(item);
    if (!rect.IsEmpty()) RefreshRect(rect, false);
}

void CIconGrid::EnsureVisible(int item) {
    if (Model().IsValidRow(item)) {
        Model().EnsureRowVisible(item, false);
        Refresh();
    }
}

int CIconGrid::GetFirstSelected() const {
    const auto& rows = Model().SelectedRows();
    return rows.empty() ? -1 : *rows.begin();
}

std::vector<int> CIconGrid::GetSelectedItems() const {
    const auto& rows = Model().SelectedRows();
    return {rows.begin(), rows.end()};
}

// Without multiple selection the old selection goes first, so selecting an item leaves it the only
// one.
void CIconGrid::SelectItem(int item, bool on) {
    if (!Model().IsValidRow(item) || IsSelected(item) == on) return;
    if (on && !m_multiple) ClearSelection();
    if (on)
        Model().SelectRow(item, false, false);
    else
        Model().DeselectRow(item);
    RefreshItem(item);
}

void CIconGrid::ClearSelection() {
    // The loop runs over a copy, because DeselectRow changes the model's own set of selected rows.
    for (int item : GetSelectedItems()) {
        Model().DeselectRow(item);
        RefreshItem(item);
    }
}

// Unless the selection is kept, the item becomes the only selected one and the anchor. FollowFocus
// is called directly, so OnFocusChanged runs before this returns; a caller can therefore hold a
// guard flag around the call.
void CIconGrid::SetFocusItem(int item, bool keepSelection) {
    if (!Model().IsValidRow(item)) return;
    if (!keepSelection) {
        ClearSelection();
        SelectItem(item, true);
        Model().SetAnchorRow(item);
    }
    const int old = GetFocusItem();
    Model().SetFocusedRow(item);
    RefreshItem(old);
    RefreshItem(item);
    FollowFocus();
}

// Also reports when the focus stays on an item but its selection flips. The new state is stored
// before the call, so a handler that gets back here does not cause the same report again.
void CIconGrid::FollowFocus() {
    const int focus = GetFocusItem();
    const bool selected = IsSelected(focus);
    if (focus == m_lastFocus && selected == m_lastFocusSelected) return;
    m_lastFocus = focus;
    m_lastFocusSelected = selected;
    if (focus >= 0) OnFocusChanged(focus);
}

void CIconGrid::OnMouseDown(wxMouseEvent& event) {
    const int item = HitTest(event.GetPosition());
    // On false the base list never sees the press, so it only gets the keyboard focus. The item is
    // -1 for a press beside the cells.
    if (!OnItemClick(item, event.GetPosition(), event.RightDown())) {
        SetFocus();
        return;  // swallowed
    }
    event.Skip();
}

void CIconGrid::DrawRow(wxDC& dc, const wxRect& rect, int row) {
    DrawItem(dc, rect, row, IsSelected(row), Model().IsRowFocused(row));
}
