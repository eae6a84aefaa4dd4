// The kinds of the update notifications (UpdateType::kind). Every kind has its number here
// and nowhere else; a subsystem that sends a new kind adds it to this table.
#pragma once

#include <cstdint>
#include <iterator>

enum UpdateKind : int32_t {
    kUpdateSearch = 29,  // SearchUpdatedUT: the search pane starts a search

    // What the viewer frame sends and hears.
    kUpdateCurrentItemChanged = 11,   // FolderChangedUT: the viewer or browser shows another item
    kUpdateFolderChanged = 12,        // FolderChangedUT: the browser frame lists another folder
    kUpdateDirEntriesAdded = 13,      // DirEntriesAddedUT: items were added to a folder
    kUpdateDirEntriesChanged = 15,    // DirEntriesChangedUT: items changed
    kUpdateDirEntriesRefreshed = 17,  // DirEntriesChangedUT: items were refreshed
    kUpdateDatabaseAsset = 35,        // DatabaseAssetUpdatedUT: a catalog asset changed
    kUpdateOptions = 36,              // OptionsUpdatedUT: option groups changed (crosses modes)
    kUpdateCategoriesRefresh = 43,    // CategoriesRefreshUT: the categories were refreshed
    kUpdateRefresh = 44,              // UpdateType: the frame asks its panes to refresh
};

// No kind is numbered above this; a record sent without a kind of the table uses a number above it.
inline constexpr int32_t kLastUpdateKind = 67;

// The table's rows with the record class of each kind, for the checks of the table.
struct UpdateKindRow {
    int32_t kind;
    const char* recordClass;
};
inline constexpr UpdateKindRow kUpdateKindRows[] = {
    {kUpdateSearch, "SearchUpdatedUT"},

    // The viewer's kinds.
    {kUpdateCurrentItemChanged, "FolderChangedUT"},
    {kUpdateFolderChanged, "FolderChangedUT"},
    {kUpdateDirEntriesAdded, "DirEntriesAddedUT"},
    {kUpdateDirEntriesChanged, "DirEntriesChangedUT"},
    {kUpdateDirEntriesRefreshed, "DirEntriesChangedUT"},
    {kUpdateDatabaseAsset, "DatabaseAssetUpdatedUT"},
    {kUpdateOptions, "OptionsUpdatedUT"},
    {kUpdateCategoriesRefresh, "CategoriesRefreshUT"},
    {kUpdateRefresh, "UpdateType"},
};

// Every kind is in 1..kLastUpdateKind and appears once.
constexpr bool UpdateKindsAreSound() {
    for (size_t i = 0; i < std::size(kUpdateKindRows); ++i) {
        if (kUpdateKindRows[i].kind < 1 || kUpdateKindRows[i].kind > kLastUpdateKind) return false;
        for (size_t j = i + 1; j < std::size(kUpdateKindRows); ++j)
            if (kUpdateKindRows[i].kind == kUpdateKindRows[j].kind) return false;
    }
    return true;
}
static_assert(UpdateKindsAreSound(), "an update kind is out of range or numbered twice");
