// A grouped list for the list controller's tests and benchmarks: rows from the group table (a
// rebuild forgets the selection and puts the focus mark on the first row), one focus, any number
// of selected rows, and a record of what the controller asked.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "Data/GroupTable.h"
#include "FileList/AdvancedFileListView.h"

// Stands in for the real list view by keeping its state in plain members that a test can set
// before a call and read after it. Building from a group table fills the rows, and the item, group
// and state queries then answer from those rows, the selected set and the focused index. Selection
// and focus are row indexes, so they mean something only for the rows of the latest build. Calls
// that would paint, scroll or notify do nothing, or just add to a counter or a list.
class FakeList : public IAdvancedFileListView {
public:
    // IFileListView.
    int GetItemCount() override { return int(rows.size()); }
    int GetView() override { return view; }
    int GetTopIndex() override { return 0; }
    int FindNearestItem(POINT) override { return 0; }
    int GetItemsPerRow() override { return 4; }
    int GetRowsPerPage() override { return 3; }
    // Both bits are worked out first and the mask applied last: a selected, focused row asked with
    // kSelected alone answers kSelected.
    uint32_t GetItemState(int index, uint32_t mask) override {
        return ((selected.count(index) ? kSelected : 0) | (focused == index ? kFocused : 0)) & mask;
    }
    // Only bits named in the mask change. Focus can be moved here but not taken away: kFocused in
    // the mask without it in the state leaves the focused row as it was.
    void SetItemState(int index, uint32_t state, uint32_t mask) override {
        if (index < 0 || index >= int(rows.size())) return;
        if (mask & kSelected) {
            if (state & kSelected)
                selected.insert(index);
            else
                selected.erase(index);
        }
        if ((mask & kFocused) && (state & kFocused)) focused = index;
    }
    int GetSelectedCount() override { return int(selected.size()); }
    // Searches strictly past the given row, so -1 starts a walk. With rows 1 and 4 selected, -1
    // gives 1, 1 gives 4, and 4 gives -1, the end.
    int GetNextSelected(int after) override {
        const auto it = selected.upper_bound(after);
        return it == selected.end() ? -1 : *it;
    }
    int GetFocusedItem() override { return focused; }
    void EnsureVisible(int index) override { visible.push_back(index); }
    int GetSelectionMark() override { return -1; }
    void SetSelectionMark(int) override {}
    int GetSelectionAnchor() override { return anchor; }
    void SetSelectionAnchor(int index) override { anchor = index; }
    void RedrawItemNow(int index) override { redrawn.push_back(index); }
    void RedrawItems(int first, int) override { redrawn.push_back(first); }
    void RedrawAll() override {}
    // Bounded by the rectangles a test supplied, not by the rows: with none supplied it fails even
    // for a listed row and leaves the output untouched.
    bool GetItemRect(int index, RECT* rect) override {
        if (!rect || index < 0 || size_t(index) >= rects.size()) return false;
        *rect = rects[size_t(index)];
        return true;
    }
    RECT GetClientRect() override { return RECT{0, 0, 100, 100}; }
    int HeaderHitTest(POINT) override { return header; }
    int GetItemSpacing() override { return 100; }
    void ShowMarker(const std::vector<RECT>& r, bool shown) override { markers.emplace_back(r, shown); }
    bool IsEditingLabel() override { return false; }
    bool HasFocus() override { return false; }
    void SetFocus() override {}

    // IAdvancedFileListView.
    void ApplyStyle() override { ++styles; }
    void OnOptionsChanged() override { ++optionsChanged; }
    void RefreshCellSize() override {}
    void SetListAnimations(bool) override {}
    void BuildRows(CGroupTable* groups) override { BuildFakeRows(groups); }
    // In a grouped table a header row precedes the items of its group. Groups of 2 and 1 items
    // give (0,-1), (0,0), (0,1), (1,-1), (1,0); ungrouped, the two -1 rows are absent. The table
    // must not be null, and the anchor survives the build.
    void BuildFakeRows(CGroupTable* groups) {
        ++builds;
        rows.clear();
        selected.clear();
        const bool grouped = groups->IsGrouped();
        for (int g = 0; g < groups->GetGroupCount(); ++g) {
            if (grouped) rows.emplace_back(g, -1);
            for (int i = 0; i < groups->GetItemCount(g, true); ++i) rows.emplace_back(g, i);
        }
        focused = rows.empty() ? -1 : 0;
    }
    void ClearRows() override { rows.clear(); }
    void RememberCollapsedGroups() override {}
    void SetRedraw(bool) override {}
    void InvalidateAll(bool) override { ++invalidated; }
    void UpdateNow() override {}
    // Header rows fail like rows out of range, and the outputs are then not written. GetGroupOfRow
    // does answer for a header.
    bool GetItemAtRow(int row, int* group, int* position) override {
        if (row < 0 || row >= int(rows.size()) || rows[size_t(row)].second < 0) return false;
        *group = rows[size_t(row)].first;
        *position = rows[size_t(row)].second;
        return true;
    }
    int GetGroupOfRow(int row) override { return row < 0 || row >= int(rows.size()) ? -1 : rows[size_t(row)].first; }
    bool IsRowSelected(int row) override { return selected.count(row) != 0; }
    bool IsRowDropHighlighted(int) override { return false; }
    bool IsRowVisible(int row) override { return row >= 0 && row < 5; }
    // Moves the focus without a range check and leaves the selection alone.
    void FocusRow(int row) override { focused = row; }
    void SelectRowByStep(int) override {}
    void DeselectAll() override { selected.clear(); }
    void PostRedrawRow(int row) override { redrawn.push_back(row); }
    void PostSelectionChanged(int, bool) override {}
    void PostRefresh() override { ++refreshes; }
    void RequestVisibleRanges(bool) override { ++rangeRequests; }
    bool TakeChangedRanges(CVisibleRangeArray& out, int reader = kFetcherRanges) override {
        // Each reader has its own flag over the shared ranges, so one taking a change does not
        // hide it from the other.
        bool& flag = reader == kScanRanges ? scanRangesChanged : rangesChanged;
        if (reader != kScanRanges) ++taken;
        // Runs before the flag is read, so a change the hook makes is delivered by this same call.
        if (onTake) onTake();
        const bool changed = flag;
        if (changed) out = ranges;
        flag = false;
        return changed;
    }
    void UpdateColumns(bool) override { ++columnUpdates; }
    void InsertColumns() override {}
    void DeleteColumns() override {}
    void SetColumnOrder(int, const int*) override {}
    void SaveColumnOrder() override {}
    void AutoFitColumns() override {}
    void StoreListMessage(int stringID, int argument, int iconFlag) override { message = {stringID, argument, iconFlag}; }
    void ShowBusy(bool show) override { busy = show; }
    bool IsBusyShown() override { return busy; }
    void RedrawInsertionMark(int row, bool after) override { marks.emplace_back(row, after); }
    void SetDropHighlightRow(int row) override { dropHighlight = row; }
    void EndLabelEdit(bool) override {}
    bool IsListShown() override { return shown; }
    RECT GetListScreenRect() override { return RECT{0, 0, 100, 100}; }
    void Shutdown() override { ++shutdowns; }

    std::set<int> Selected() const { return selected; }

    // Group and position within it, with -1 as the position of a header; the index here is the row
    // number.
    std::vector<std::pair<int, int>> rows;
    // The set's ascending order is what GetNextSelected relies on.
    std::set<int> selected;
    int focused = -1, anchor = -1;
    std::vector<int> visible, redrawn;
    int styles = 0, optionsChanged = 0, builds = 0, invalidated = 0, columnUpdates = 0, rangeRequests = 0;
    int shutdowns = 0, refreshes = 0;
    int header = -1;  // the header column every point hits
    // Atomic, so one thread can watch the count while another takes ranges.
    std::atomic<int> taken{0};
    std::function<void()> onTake;
    CVisibleRangeArray ranges;
    bool rangesChanged = false;
    bool scanRangesChanged = false;
    std::array<int, 3> message{1319, -1, 0};
    bool busy = false, shown = true;
    // The layout kind, the rows' rectangles (none beyond), the marks asked in order and the drop
    // highlight.
    int view = 0;
    std::vector<RECT> rects;
    std::vector<std::pair<int, bool>> marks;
    std::vector<std::pair<std::vector<RECT>, bool>> markers;
    int dropHighlight = -1;
};

