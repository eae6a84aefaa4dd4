// The kinds of the update notifications (UpdateType::kind). Every kind has its number here
// and nowhere else; a subsystem that sends a new kind adds it to this table.
#pragma once

#include <cstdint>

enum UpdateKind : int32_t {
    kUpdateFocusedItem = 11,          // DirEntryUT: the file list's focused item changed
    kUpdateCurrentFolder = 12,        // DirEntryUT: the frame's current folder changed
    kUpdateDirEntriesUpdated = 15,    // DirEntriesUT: items were updated (the frame's copy)
    kUpdateDirEntrySwapped = 16,      // DirEntrySwappedUT: one item stands for another
    kUpdateDirEntriesChanged = 17,    // DirEntriesUT: items changed (the frame's copy)
    kUpdateFoldersRefresh = 19,       // FoldersRefreshUT: the folder trees are reread
    kUpdateCalendarSelDateRanges = 26,  // CalendarSelDateRangesUpdatedUT: the calendar source's ranges
    kUpdateCalendarDateRangePicked = 27,  // CalendarSelDateRangesUpdatedUT: one range was picked
    kUpdateSearch = 29,               // SearchUpdatedUT: the search pane starts a search
    kUpdateSimpleSearch = 30,         // SimpleSearchUT: the quick-search text changed
    kUpdateSearchResults = 31,        // SearchResultsUT: a batch of search results
    kUpdateListFilterReset = 32,      // plain: the list's filter was reset (ends a search too)
    kUpdateSearchFinished = 33,       // SearchResultsUT: the search ended with these results
    kUpdateOptionsChanged = 36,       // OptionsUpdatedUT: the options of a frame changed
    kUpdateKind37 = 37,               // plain: IBrowser::NotifyKind37
    kUpdateKind38 = 38,               // plain: IBrowser::NotifyKind38
    kUpdateFileListRefresh = 39,      // plain: the file list is refreshed
    kUpdateSearchTextCleared = 40,    // plain: the frame's search text was emptied
    kUpdateCategoriesRefresh = 43,    // CategoriesRefreshUT: the category trees are reread
    kUpdateKind44 = 44,               // plain: IBrowser::NotifyKind44
    kUpdateKind45 = 45,               // plain: the second of IBrowser::NotifyKinds46And45
    kUpdateKind46 = 46,               // plain: the first of IBrowser::NotifyKinds46And45
    kUpdateFilterObject = 48,         // plain: a filter object was given to the view filter
    kUpdateFileListSync = 61,         // FileListSyncUT: copy one frame's file-list settings
    kUpdateCalendarDescriptionSync = 62,  // CalendarDescriptionSyncUT: an event's description changed
};
