// The kinds of the update notifications (UpdateType::kind). Every kind has its number here
// and nowhere else; a subsystem that sends a new kind adds it to this table.
#pragma once

#include <cstdint>
#include <iterator>

enum UpdateKind : int32_t {
    kUpdateTreeNodeAdded = 1,         // TreeUT: a node was added under a parent
    kUpdateTreeNodesAdded = 2,        // TreeUT: several nodes were added under a parent
    kUpdateTreeNodeLoaded = 3,        // TreeUT: a node's children are complete
    kUpdateTreeNodeRemoving = 4,      // TreeUT: a node leaves the tree with its subtree
    kUpdateTreeBrowseFinished = 5,    // BrowseFinishedTreeUT: the path to a node is built
    kUpdateTreeNodeChanged = 6,       // TreeUT: a node's expand button was settled
    kUpdateTreeJobEnded = 7,          // TreeUT: a background job ended without a node
    kUpdateTreeNodeReannounced = 8,   // TreeUT: an existing node is announced again
    kUpdateTreeNodesChanged = 9,      // TreeUT: the nodes' items changed
    kUpdateTreeSelectNodes = 10,      // TreeUT: select these nodes' items
    kUpdateCurrentItemChanged = 11,   // FolderChangedUT: the viewer or the file list shows another item
    kUpdateFolderChanged = 12,        // FolderChangedUT: the browser frame lists another folder
    kUpdateDirEntriesAdded = 13,      // DirEntriesAddedUT: items were added to a folder
    kUpdateDirEntriesDeleted = 14,    // DirEntriesDeletedUT: items were deleted
    kUpdateDirEntriesChanged = 15,    // DirEntriesChangedUT: items changed (the frame's copy)
    kUpdateDirEntrySwapped = 16,      // DirEntrySwappedUT: one item stands for another
    kUpdateDirEntriesRefreshed = 17,  // DirEntriesChangedUT: items were refreshed (the frame's copy)
    kUpdateFoldersUpdated = 18,       // FoldersUpdatedUT: the view filter lists other folders
    kUpdateFoldersRefresh = 19,       // FoldersRefreshUT: the folder trees are reread
    kUpdateBrowseFinished = 20,       // plain: the browser frame has refilled its file list
    kUpdateHistoryInvoked = 21,       // HistoryInvokedUT: a history item (or the restored state) is current
    kUpdateCalendarMonthCounts = 22,  // CalendarDateCountSetUT: item counts per month (the year control)
    kUpdateCalendarDayCounts = 23,    // CalendarDateCountSetUT: item counts per day (the month controls)
    kUpdateCalendarHourCounts = 24,   // CalendarDateCountSetUT: item counts per hour (the day control)
    kUpdateCalendarCollectionRange = 25,  // CalendarDateRangeUT: the collection's first to last date
    kUpdateCalendarSelDateRanges = 26,  // CalendarSelDateRangesUpdatedUT: the calendar source's ranges
    kUpdateCalendarDateRangePicked = 27,  // CalendarSelDateRangesUpdatedUT: one range was picked
    kUpdateCalendarDayInfo = 28,      // CalendarDateRangeUT: the information of one day changed
    kUpdateSearch = 29,               // SearchUpdatedUT: the search pane starts a search
    kUpdateSimpleSearch = 30,         // SimpleSearchUT: the quick-search text changed
    kUpdateSearchResults = 31,        // SearchResultsUT: a batch of search results
    kUpdateListFilterReset = 32,      // plain: the list's filter was reset (ends a search too)
    kUpdateSearchFinished = 33,       // SearchResultsUT: the search ended with these results
    kUpdateFolderScanStarted = 34,    // plain: the browser frame started a folder scan from its filters
    kUpdateDatabaseAsset = 35,        // DatabaseAssetUpdatedUT: a catalog asset changed
    kUpdateOptions = 36,              // OptionsUpdatedUT: option groups changed (crosses modes)
    kUpdateKind37 = 37,               // plain: IBrowser::NotifyKind37
    kUpdateKind38 = 38,               // plain: IBrowser::NotifyKind38
    kUpdateFileListRefresh = 39,      // plain: the file list is refreshed
    kUpdateSearchTextCleared = 40,    // plain: the frame's search text was emptied
    kUpdateCategoriesRemoved = 41,    // CategoriesUpdatedUT: categories left the view filter's selection
    kUpdateCategoriesBrowsed = 42,    // CategoriesUpdatedUT: the view filter lists another category selection
    kUpdateCategoriesRefresh = 43,    // CategoriesRefreshUT: the category trees are reread
    kUpdateRefresh = 44,              // plain: the frame asks its panes to refresh
    kUpdateKind45 = 45,               // plain: the second of IBrowser::NotifyKinds46And45
    kUpdateKind46 = 46,               // plain: the first of IBrowser::NotifyKinds46And45
    kUpdateSavedSearch = 47,          // SavedSearchUT: saved searches were saved, renamed or deleted
    kUpdateFilterObject = 48,         // plain: a filter object was given to the view filter
    // 49 to 60, COnlineChangeParms: the online frame, one kind per change of its folders and transfers.
    kUpdateOnlineChangeFirst = 49,
    kUpdateOnlineChange50 = 50,
    kUpdateOnlineChange51 = 51,
    kUpdateOnlineChange52 = 52,
    kUpdateOnlineChange53 = 53,
    kUpdateOnlineChange54 = 54,
    kUpdateOnlineChange55 = 55,
    kUpdateOnlineChange56 = 56,
    kUpdateOnlineChange57 = 57,
    kUpdateOnlineChange58 = 58,
    kUpdateOnlineChange59 = 59,
    kUpdateOnlineChangeLast = 60,
    kUpdateFileListSync = 61,         // FileListSyncUT: copy one frame's file-list settings
    kUpdateCalendarDescriptionSync = 62,  // CalendarDescriptionSyncUT: an event's description changed
    kUpdateFolderTreeExpansionSync = 63,  // FolderTreeExpansionSyncUT: a folder tree expanded or collapsed a folder
    kUpdateFileListLayout = 64,       // plain: the file list's layout is to be redone
    kUpdateTreeExpandNodes = 65,      // TreeUT: expand these nodes' items
    kUpdateTreeMarkNodesSelected = 66,  // TreeUT: mark these nodes' items selected
    kUpdateTreeCaretNode = 67,        // TreeUT: make this node's item the caret
    kUpdateBatchThumbnailFocus = 68,  // BPThumbnailUT: the batch wizard's files tab focused a file
};

// Kinds 1 to this are all taken and none is numbered above it; a record sent without a kind of
// the table uses a number above it.
inline constexpr int32_t kLastUpdateKind = 68;

// The kinds whose records derive from CrossModeUpdate: they cross to the other mode frame of a catalog.
constexpr bool IsCrossModeKind(int32_t kind) {
    return kind == kUpdateOptions || kind == kUpdateFileListSync || kind == kUpdateCalendarDescriptionSync ||
           kind == kUpdateFolderTreeExpansionSync;
}

// The table's rows with the record class of each kind, for the checks of the table.
struct UpdateKindRow {
    int32_t kind;
    const char* recordClass;
};
inline constexpr UpdateKindRow kUpdateKindRows[] = {
    {kUpdateTreeNodeAdded, "TreeUT"},
    {kUpdateTreeNodesAdded, "TreeUT"},
    {kUpdateTreeNodeLoaded, "TreeUT"},
    {kUpdateTreeNodeRemoving, "TreeUT"},
    {kUpdateTreeBrowseFinished, "BrowseFinishedTreeUT"},
    {kUpdateTreeNodeChanged, "TreeUT"},
    {kUpdateTreeJobEnded, "TreeUT"},
    {kUpdateTreeNodeReannounced, "TreeUT"},
    {kUpdateTreeNodesChanged, "TreeUT"},
    {kUpdateTreeSelectNodes, "TreeUT"},
    {kUpdateCurrentItemChanged, "FolderChangedUT"},
    {kUpdateFolderChanged, "FolderChangedUT"},
    {kUpdateDirEntriesAdded, "DirEntriesAddedUT"},
    {kUpdateDirEntriesDeleted, "DirEntriesDeletedUT"},
    {kUpdateDirEntriesChanged, "DirEntriesChangedUT"},
    {kUpdateDirEntrySwapped, "DirEntrySwappedUT"},
    {kUpdateDirEntriesRefreshed, "DirEntriesChangedUT"},
    {kUpdateFoldersUpdated, "FoldersUpdatedUT"},
    {kUpdateFoldersRefresh, "FoldersRefreshUT"},
    {kUpdateBrowseFinished, "UpdateType"},
    {kUpdateHistoryInvoked, "HistoryInvokedUT"},
    {kUpdateCalendarMonthCounts, "CalendarDateCountSetUT"},
    {kUpdateCalendarDayCounts, "CalendarDateCountSetUT"},
    {kUpdateCalendarHourCounts, "CalendarDateCountSetUT"},
    {kUpdateCalendarCollectionRange, "CalendarDateRangeUT"},
    {kUpdateCalendarSelDateRanges, "CalendarSelDateRangesUpdatedUT"},
    {kUpdateCalendarDateRangePicked, "CalendarSelDateRangesUpdatedUT"},
    {kUpdateCalendarDayInfo, "CalendarDateRangeUT"},
    {kUpdateSearch, "SearchUpdatedUT"},
    {kUpdateSimpleSearch, "SimpleSearchUT"},
    {kUpdateSearchResults, "SearchResultsUT"},
    {kUpdateListFilterReset, "UpdateType"},
    {kUpdateSearchFinished, "SearchResultsUT"},
    {kUpdateFolderScanStarted, "UpdateType"},
    {kUpdateDatabaseAsset, "DatabaseAssetUpdatedUT"},
    {kUpdateOptions, "OptionsUpdatedUT"},
    {kUpdateKind37, "UpdateType"},
    {kUpdateKind38, "UpdateType"},
    {kUpdateFileListRefresh, "UpdateType"},
    {kUpdateSearchTextCleared, "UpdateType"},
    {kUpdateCategoriesRemoved, "CategoriesUpdatedUT"},
    {kUpdateCategoriesBrowsed, "CategoriesUpdatedUT"},
    {kUpdateCategoriesRefresh, "CategoriesRefreshUT"},
    {kUpdateRefresh, "UpdateType"},
    {kUpdateKind45, "UpdateType"},
    {kUpdateKind46, "UpdateType"},
    {kUpdateSavedSearch, "SavedSearchUT"},
    {kUpdateFilterObject, "UpdateType"},
    {kUpdateOnlineChangeFirst, "COnlineChangeParms"},
    {kUpdateOnlineChange50, "COnlineChangeParms"},
    {kUpdateOnlineChange51, "COnlineChangeParms"},
    {kUpdateOnlineChange52, "COnlineChangeParms"},
    {kUpdateOnlineChange53, "COnlineChangeParms"},
    {kUpdateOnlineChange54, "COnlineChangeParms"},
    {kUpdateOnlineChange55, "COnlineChangeParms"},
    {kUpdateOnlineChange56, "COnlineChangeParms"},
    {kUpdateOnlineChange57, "COnlineChangeParms"},
    {kUpdateOnlineChange58, "COnlineChangeParms"},
    {kUpdateOnlineChange59, "COnlineChangeParms"},
    {kUpdateOnlineChangeLast, "COnlineChangeParms"},
    {kUpdateFileListSync, "FileListSyncUT"},
    {kUpdateCalendarDescriptionSync, "CalendarDescriptionSyncUT"},
    {kUpdateFolderTreeExpansionSync, "FolderTreeExpansionSyncUT"},
    {kUpdateFileListLayout, "UpdateType"},
    {kUpdateTreeExpandNodes, "TreeUT"},
    {kUpdateTreeMarkNodesSelected, "TreeUT"},
    {kUpdateTreeCaretNode, "TreeUT"},
    {kUpdateBatchThumbnailFocus, "BPThumbnailUT"},
};

// Every kind is in 1..kLastUpdateKind and appears once, and every number of that range is taken.
constexpr bool UpdateKindsAreSound() {
    if (std::size(kUpdateKindRows) != size_t(kLastUpdateKind)) return false;
    for (size_t i = 0; i < std::size(kUpdateKindRows); ++i) {
        if (kUpdateKindRows[i].kind < 1 || kUpdateKindRows[i].kind > kLastUpdateKind) return false;
        for (size_t j = i + 1; j < std::size(kUpdateKindRows); ++j)
            if (kUpdateKindRows[i].kind == kUpdateKindRows[j].kind) return false;
    }
    return true;
}
static_assert(UpdateKindsAreSound(), "an update kind is out of range or numbered twice");

// The import session's own kinds, sent only to the session's observers (the import dialog, the
// progress window), never to a frame's: they share numbers with no kind above, as a session is
// no frame.
//   0 ImportProgressUT     the bytes done of the bytes to move (SetProgress)
//   1 ImportFinishedUT     the run has ended (SetFinished)
//   2 ImportCurrentItemUT  the controller index of the item about to be imported (NotifyCurrentItem)
enum ImportSessionUpdateKind : int32_t {
    kImportUpdateProgress = 0,
    kImportUpdateFinished = 1,
    kImportUpdateCurrentItem = 2,
};
