// The narrow sides of a frame that IBrowser's callers reach: its items and selection, what its
// file list lists, its focus among the panes, and the updates it tells its observers of. A frame
// hands out the part that owns each subject (IBrowser::SelectionSide and kin) and IBrowser's
// operations of that subject go to it; a frame without the part keeps IBrowser's defaults.
// The toolkit is never included here: windows are only named.
#pragma once

#include <string>
#include <vector>

#include "Data/DateRange.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"

class CHistoryItem;
class CQuerySource;
class SearchUpdatedUT;
class UpdateType;
class wxWindow;
struct CalendarDateRecord;

// The items of the frame's lists, their selection and the current folder.
class IBrowserSelectionSide {
public:
    virtual ~IBrowserSelectionSide() = default;
    // The items of a SelectionSource, all or the selected ones, and their count.
    virtual void GetItems(int source, CDirRefTable& items, bool selected) = 0;
    virtual void GetItemCount(int source, int& count) = 0;
    virtual void GetFocusedItem(DirEntryRefCountPtr& item, int source) = 0;
    // True and the item when exactly one item is selected in the file list.
    virtual bool GetSingleSelectedItem(DirEntryRefCountPtr& item) = 0;
    // The file list's selection replaces the content of `selection`.
    virtual void GetSelection(CDirRefTable& selection) = 0;
    virtual void OnSelectionChanged(const CDirRefTable& selected) = 0;
    // The selection the next listing takes, and the summary the command rules read.
    virtual void SetPendingSelection(const CDirRefTable& items) = 0;
    virtual void EvaluateSelection(const CDirRefTable& items) = 0;
    virtual void GetCurrentFolder(DirEntryRefCountPtr& item) = 0;
    virtual void SetCurrentFolder(const DirEntryRefCountPtr& item) = 0;
};

// What the frame's file list lists, the browse work behind it and the watch of its folders.
class IBrowserListingSide {
public:
    virtual ~IBrowserListingSide() = default;
    // A recorded selection again (the view filter's steps).
    virtual void BrowseFolder(const CHistoryItem& item) = 0;
    virtual void BrowseItems(const CDirRefTable& items, int, int) = 0;
    virtual void BrowseQuery(CQuerySource* source) = 0;
    virtual void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control) = 0;
    // 1 while the view filter lists items by calendar dates.
    virtual int IsFilteringByCalendarDates() = 0;
    virtual void RunQuickSearch(const std::wstring& text) = 0;
    virtual void ShowQuickSearchOptions() = 0;
    virtual void StartSearch(SearchUpdatedUT* search) = 0;
    virtual void StopSearch() = 0;
    virtual void ClearSearchText() = 0;
    virtual void SelectAfterBrowse(const std::wstring& path) = 0;
    // The shown folders listed again.
    virtual void RefreshView() = 0;
    virtual void ResumeBrowsing() = 0;
    // The frame's own writes happen with the watch stopped; the calls nest.
    virtual int StopFolderWatchers() = 0;
    virtual void StartFolderWatchers() = 0;
};

// The frame's focus among its panes.
class IBrowserFocusSide {
public:
    virtual ~IBrowserFocusSide() = default;
    virtual wxWindow* GetFocusedPaneWnd() = 0;
    // Tab and Shift+Tab: the next shown pane in the frame's order.
    virtual void CycleFocus(bool forward) = 0;
};

// The updates the frame tells its observers of, and the file-list syncs it sends other frames.
class IBrowserUpdateSide {
public:
    virtual ~IBrowserUpdateSide() = default;
    virtual void RefreshFolders(int value) = 0;
    virtual void RefreshCategories(int value) = 0;
    virtual void PostUpdate(UpdateType* update) = 0;
    virtual void OnDirEntriesUpdated(const CDirRefTable& items) = 0;
    virtual void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) = 0;
    virtual void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) = 0;
    virtual void RemoveDirEntries(const CDirRefTable& items) = 0;
    virtual void OnDirEntriesChanged(const CDirRefTable& items) = 0;
    virtual void NotifyAndRelist(UpdateType* update) = 0;
    virtual void NotifyKind32AndRelist() = 0;
    // The plain notices of kinds 38, 37 and 44 (a refresh), and 46 then 45.
    virtual void NotifyKind38() = 0;
    virtual void NotifyKind37() = 0;
    virtual void NotifyKind44() = 0;
    virtual void NotifyKinds46And45() = 0;
    virtual void OnOptionsUpdated(int value, bool refresh) = 0;
    virtual void RefreshFileList() = 0;
    virtual void PostFileListSync(int flags) = 0;
    virtual void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) = 0;
    // A long change of many items runs between SetBatchUpdating(1) and (0); nested.
    virtual void SetBatchUpdating(int on) = 0;
    virtual bool IsBatchUpdating() = 0;
};
