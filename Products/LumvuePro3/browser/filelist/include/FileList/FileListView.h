// The list operations a file-list controller asks of its list window, in place of list-view
// messages. The list controls implement it over the grouping list; tests use one of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "Win/WinTypes.h"

class IFileListView {
public:
    // Item states (the list view's bits).
    static constexpr uint32_t kFocused = 0x1;
    static constexpr uint32_t kSelected = 0x2;
    // View styles the list answers for GetView (details is 1).
    static constexpr int kDetailsView = 1;

    virtual ~IFileListView() = default;

    virtual int GetItemCount() = 0;
    virtual int GetView() = 0;
    virtual int GetTopIndex() = 0;
    // The item nearest to (0, 0) searching to the right; -1 when there is none.
    virtual int FindNearestItem(POINT point) = 0;
    virtual int GetItemsPerRow() = 0;
    virtual int GetRowsPerPage() = 0;
    virtual uint32_t GetItemState(int index, uint32_t mask) = 0;
    virtual void SetItemState(int index, uint32_t state, uint32_t mask) = 0;
    // Every row, group headers too, flips its selected state; a list with a bulk form of its
    // own answers it so.
    virtual void InvertSelection() {
        const int count = GetItemCount();
        for (int row = 0; row < count; ++row)
            SetItemState(row, GetItemState(row, kSelected) ? 0 : kSelected, kSelected);
    }
    virtual int GetSelectedCount() = 0;
    // The next selected item after `after` (-1: from the start); -1 when there is none.
    virtual int GetNextSelected(int after) = 0;
    virtual int GetFocusedItem() = 0;
    virtual void EnsureVisible(int index) = 0;
    virtual int GetSelectionMark() = 0;
    virtual void SetSelectionMark(int index) = 0;
    virtual int GetSelectionAnchor() = 0;
    virtual void SetSelectionAnchor(int index) = 0;
    // Paints the item at once (thumbnail and tile views); RedrawItems posts a later repaint.
    virtual void RedrawItemNow(int index) = 0;
    virtual void RedrawItems(int first, int last) = 0;
    virtual void RedrawAll() = 0;
    virtual bool GetItemRect(int index, RECT* rect) = 0;
    virtual RECT GetClientRect() = 0;
    // The header column under a client point; -1 for none.
    virtual int HeaderHitTest(POINT point) = 0;
    // The distance between the left edges of two items side by side.
    virtual int GetItemSpacing() = 0;
    // A marker of the controller's (the insertion marker of a drag): the rectangles painted in
    // red from now on (`shown`) or not; either way they are repainted at once.
    virtual void ShowMarker(const std::vector<RECT>& rects, bool shown) = 0;
    virtual bool IsEditingLabel() = 0;
    virtual bool HasFocus() = 0;
    virtual void SetFocus() = 0;
};
