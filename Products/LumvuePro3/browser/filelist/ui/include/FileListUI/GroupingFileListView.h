// What every file list window on the grouping list answers the same way: the item states, the
// selection walk, the anchor, the redraws and the rectangles of the list view interface, read
// from the grouping list's model. `View` is the interface the window gives its controller
// (IFileListView or one derived from it); the manage mode's list and the plain lists derive
// from this.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "ControlsUI/grouping/GroupingListCtrl.h"
#include "FileList/FileListView.h"

template <class View>
class CGroupingFileListView : public CGroupingListCtrl, public View {
public:
    using CGroupingListCtrl::CGroupingListCtrl;

    uint32_t GetItemState(int index, uint32_t mask) override {
        uint32_t state = 0;
        if (Model().IsRowFocused(index)) state |= IFileListView::kFocused;
        if (Model().IsRowSelected(index)) state |= IFileListView::kSelected;
        return state & mask;
    }
    // `index` -1: every row (selection only).
    void SetItemState(int index, uint32_t state, uint32_t mask) override {
        CGroupingListModel& m = Model();
        const bool select = (state & IFileListView::kSelected) != 0;
        if (index == -1) {
            if (mask & IFileListView::kSelected) select ? m.SelectAll() : m.DeselectAll();
            InvalidateList();
            return;
        }
        if (!m.IsValidRow(index)) return;
        if (mask & IFileListView::kSelected) select ? m.SelectRow(index, false, false) : m.DeselectRow(index);
        if ((mask & IFileListView::kFocused) && (state & IFileListView::kFocused)) m.SetFocusedRow(index);
        m.RedrawDirtyRows();
        RedrawItems(index, index);
    }
    void InvertSelection() override { Model().InvertSelection(); }
    int GetSelectedCount() override { return Model().GetSelectedCount(); }
    int GetNextSelected(int after) override {
        const std::set<int>& rows = Model().SelectedRows();
        const auto it = rows.upper_bound(after);
        return it == rows.end() ? -1 : *it;
    }
    int GetFocusedItem() override { return Model().GetFocusedRow(); }
    int GetSelectionMark() override { return Model().GetAnchorRow(); }
    void SetSelectionMark(int index) override { Model().SetAnchorRow(index); }
    int GetSelectionAnchor() override { return Model().GetAnchorRow(); }
    void SetSelectionAnchor(int index) override { Model().SetAnchorRow(index); }
    void RedrawItemNow(int index) override {
        ForgetRowPicture(index);
        RECT r;
        if (Model().GetRowRect(index, &r, true)) {
            RefreshRect(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top), false);
            Update();
        }
    }
    void RedrawItems(int first, int last) override {
        // Rows out of sight are only forgotten: the toolkit is asked to repaint what shows.
        const wxRect shown(wxPoint(0, 0), GetClientSize());
        for (int row = std::max(0, first); row <= last && Model().IsValidRow(row); ++row) {
            ForgetRowPicture(row);
            RECT r;
            if (!Model().GetRowRect(row, &r, true)) continue;
            const wxRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            if (rect.Intersects(shown)) RefreshRect(rect, false);
        }
    }
    void RedrawAll() override { InvalidateList(); }
    bool GetItemRect(int index, RECT* rect) override { return rect && Model().GetRowRect(index, rect, true); }
    RECT GetClientRect() override {
        const wxRect r = ListRect();
        return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    }
    void SetFocus() override { wxWindow::SetFocus(); }
    int GetItemSpacing() override {
        RECT r{};
        return (Model().GetRowRect(0, &r, true) ? r.right - r.left : 0) + Model().GetSpacing();
    }
    void ShowMarker(const std::vector<RECT>& rects, bool shown) override { ShowMarkerRects(rects, shown); }

protected:
    // A row is about to be painted again: what was kept of its last picture goes.
    virtual void ForgetRowPicture(int /*row*/) {}
};
