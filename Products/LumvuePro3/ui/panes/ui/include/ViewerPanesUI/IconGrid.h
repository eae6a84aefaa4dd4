// The suite's virtual thumbnail list used ungrouped as an owner-drawn icon grid: a count of equal
// cells, single or multiple selection, a focus item, keys, hit testing and the redraw of one
// item come from the grouping list; the page view and the thumbnail view control draw their
// cells through the virtuals below (wxGTK's list control has no custom draw).
#pragma once

#include <vector>

#include "ControlsUI/grouping/GroupingListCtrl.h"

class CIconGrid : public CGroupingListCtrl {
public:
    CIconGrid(wxWindow* parent, wxWindowID id);

    void SetItemCount(int count);
    int GetItemCount() const { return Model().ItemCount(); }
    // The spacing of the cells; the items are drawn inside it.
    void SetCellSize(const wxSize& size);
    wxSize GetCellSize() const;
    void SetMultipleSelection(bool on) { m_multiple = on; }
    void SetBackColour(COLORREF colour);

    // The item under the client point, or -1.
    int HitTest(const wxPoint& point) const;
    // The item's cell in client coordinates (empty when it is outside the items).
    wxRect GetItemRect(int item) const;
    int GetTopItem() const;
    void RefreshItem(int item);
    void EnsureVisible(int item);

    bool IsSelected(int item) const { return Model().IsRowSelected(item); }
    // The first selected item, or -1.
    int GetFirstSelected() const;
    std::vector<int> GetSelectedItems() const;
    void SelectItem(int item, bool on);
    void ClearSelection();
    int GetFocusItem() const { return Model().GetFocusedRow(); }
    // Moves the focus (and the selection, without `keepSelection`) and tells the subclass.
    void SetFocusItem(int item, bool keepSelection = false);

protected:
    virtual void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {}
    // The focus moved, or the focused item became selected or unselected.
    virtual void OnFocusChanged(int item) {}
    // A click; item -1 when it is outside every item. Return false to keep the list from acting.
    virtual bool OnItemClick(int item, const wxPoint& point, bool right) { return true; }
    virtual void OnItemDoubleClick(int item, const wxPoint& point) {}

    void DrawRow(wxDC& dc, const wxRect& rect, int row) override;

private:
    void OnMouseDown(wxMouseEvent& event);
    void FollowFocus();

    bool m_multiple = false;
    int m_lastFocus = -1;
    bool m_lastFocusSelected = false;
};
