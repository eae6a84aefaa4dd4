// The operations the manage-mode file list controller asks of its grouped list window beyond
// those of every file list. The advanced file list control implements them over the grouping
// list; the controller's tests use one of their own, so its rules run without a display.
//
// Rows: a grouped listing has one header row per group followed by the group's item rows; an
// ungrouped listing has only item rows, row i showing item i of group 0. The row numbers are
// those of IFileListView (GetItemCount is the row count, item states are row states).
#pragma once

#include <cstdint>

#include "Data/DirRefTable.h"
#include "FileList/FileListView.h"
#include "Win/WinTypes.h"

class CGroupTable;

class IAdvancedFileListView : public IFileListView {
public:
    // Styles: the layout kind of the view style the controller reports, the cell size for the
    // picture styles; the options changed (gamma, then the style again); the cell size again
    // after a change of the thumbnail size.
    virtual void ApplyStyle() = 0;
    virtual void OnOptionsChanged() = 0;
    virtual void RefreshCellSize() = 0;
    virtual void SetListAnimations(bool on) = 0;

    // Rows from the controller's group table (the list keeps no items). Collapsed groups are
    // those remembered by name with RememberCollapsedGroups.
    virtual void BuildRows(CGroupTable* groups) = 0;
    virtual void ClearRows() = 0;
    virtual void RememberCollapsedGroups() = 0;
    // Window redraw off and on around a rebuild; UpdateNow paints the invalid area at once.
    virtual void SetRedraw(bool on) = 0;
    virtual void InvalidateAll(bool erase) = 0;
    virtual void UpdateNow() = 0;

    // True for an item row within the row count, with its group and position in the group;
    // false for a header row or a row outside the list.
    virtual bool GetItemAtRow(int row, int* group, int* position) = 0;
    // The group number of the row's group (a header row's own), -1 outside the list.
    virtual int GetGroupOfRow(int row) = 0;
    virtual bool IsRowSelected(int row) = 0;
    virtual bool IsRowDropHighlighted(int row) = 0;
    // Whether the row lies (partly) in the visible part of the list.
    virtual bool IsRowVisible(int row) = 0;
    // Focus, select and scroll to the row; the keyboard steps of the selection (1, 2, 0).
    virtual void FocusRow(int row) = 0;
    virtual void SelectRowByStep(int step) = 0;
    virtual void DeselectAll() = 0;

    // Posted requests, served on the user-interface thread in their order: repaint one row;
    // re-evaluate the selection and deliver its change (with the row or -1 for all, and whether
    // the rows changed); lay out and repaint everything; report the visible ranges again
    // (`sendNow` serves it before returning).
    virtual void PostRedrawRow(int row) = 0;
    virtual void PostSelectionChanged(int row, bool rowsChanged) = 0;
    virtual void PostRefresh() = 0;
    virtual void RequestVisibleRanges(bool sendNow) = 0;

    // The item positions in view (numbered through all groups without headers), for the
    // thumbnail thread and the folder scan: true with a copy when they changed since that
    // reader's last call. Callable from any thread; the list guards the ranges with its own lock.
    enum RangeReader { kFetcherRanges = 0, kScanRanges = 1 };
    virtual bool TakeChangedRanges(CVisibleRangeArray& ranges, int reader = kFetcherRanges) = 0;

    // The column header: the items again (`recreate`) or only their formats, widths and sort
    // mark; all items again; the stored order.
    virtual void UpdateColumns(bool recreate) = 0;
    virtual void InsertColumns() = 0;
    virtual void DeleteColumns() = 0;
    virtual void SetColumnOrder(int count, const int* order) = 0;
    virtual void SaveColumnOrder() = 0;
    virtual void AutoFitColumns() = 0;

    // The text of an empty list: a string id (1319 until set), its argument (a string id, a
    // category, or -1 for none) and whether the icon shows.
    virtual void StoreListMessage(int stringID, int argument, int iconFlag) = 0;
    // The running bar below the header while a listing or a search is built.
    virtual void ShowBusy(bool show) = 0;
    virtual bool IsBusyShown() = 0;

    // The in-list drop position: the mark at `row`, before or after it.
    virtual void RedrawInsertionMark(int row, bool after) = 0;
    // The row that shows the drop highlight (-1: none); the list repaints the changed rows.
    virtual void SetDropHighlightRow(int row) = 0;
    // An in-place label edit ends (committed or not).
    virtual void EndLabelEdit(bool commit) = 0;

    // Whether the window is shown on screen, and its rectangle in screen coordinates (the
    // fader covers it). Named apart from the window's own so a window class can implement them.
    virtual bool IsListShown() = 0;
    virtual RECT GetListScreenRect() = 0;
    // The controller is about to let the window go: timers stop, the label edit is dropped and
    // no more requests are posted to the controller.
    virtual void Shutdown() = 0;
};
