// The update records the viewer frame sends: the item it now shows, items added, changed or
// refreshed or deleted, a catalog asset that changed, and changed options. Each record owns its handles
// and tables; observers copy what they keep.
#pragma once

#include <cstdint>

#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"

class COptions;
class IBrowser;

// Kinds 11 and 12: the sender stores the kind and the item.
struct FolderChangedUT : UpdateType {
    DirEntryRefCountPtr entry;
};

// Kind 13.
struct DirEntriesAddedUT : UpdateType {
    DirEntryRefCountPtr folder;
    CDirRefTable entries;
    int32_t flag = 0;
};

// Kind 14: the items that were deleted.
struct DirEntriesDeletedUT : UpdateType {
    CDirRefTable entries;
};

// Kinds 15 and 17.
struct DirEntriesChangedUT : UpdateType {
    CDirRefTable entries;
};

// Kind 35: the asset notification's value, never 0.
struct DatabaseAssetUpdatedUT : UpdateType {
    int32_t value = 0;
};

// Kind 36: the change flags of the options dialog; crosses to the other mode frame of the catalog.
struct OptionsUpdatedUT : CrossModeUpdate {
    OptionsUpdatedUT() = default;
    OptionsUpdatedUT(uint32_t changedFlags, COptions* options, IBrowser* frame)
        : changedFlags(changedFlags), options(options), frame(frame) {
        kind = kUpdateOptions;
    }
    CrossModeUpdate* Clone() const override { return new OptionsUpdatedUT(changedFlags, options, frame); }

    uint32_t changedFlags = 0;
    COptions* options = nullptr;  // not owned
    IBrowser* frame = nullptr;    // the sender, not owned; null when there is none
};
// The folder tree options changed.
inline constexpr uint32_t kOptionsChangedFolderTree = 0x20;
// The flags the viewer adds to what it sends of its own.
inline constexpr uint32_t kOptionsChangedUiColours = 0x40;
inline constexpr uint32_t kOptionsChangedColourManagement = 0x20000;
inline constexpr uint32_t kOptionsChangedByViewer = 0x2000000;

// The record class of each kind that names one here, checked against the table.
template <class Record>
struct RecordKinds;
template <> struct RecordKinds<FolderChangedUT> { static constexpr const char* name = "FolderChangedUT"; };
template <> struct RecordKinds<DirEntriesAddedUT> { static constexpr const char* name = "DirEntriesAddedUT"; };
template <> struct RecordKinds<DirEntriesDeletedUT> { static constexpr const char* name = "DirEntriesDeletedUT"; };
template <> struct RecordKinds<DirEntriesChangedUT> { static constexpr const char* name = "DirEntriesChangedUT"; };
template <> struct RecordKinds<DatabaseAssetUpdatedUT> { static constexpr const char* name = "DatabaseAssetUpdatedUT"; };
template <> struct RecordKinds<OptionsUpdatedUT> { static constexpr const char* name = "OptionsUpdatedUT"; };

constexpr bool SameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
// True when `kind` is in the table with the class `Record`.
template <class Record>
constexpr bool KindNamesRecord(int32_t kind) {
    for (const UpdateKindRow& row : kUpdateKindRows)
        if (row.kind == kind) return SameName(row.recordClass, RecordKinds<Record>::name);
    return false;
}
static_assert(KindNamesRecord<FolderChangedUT>(kUpdateCurrentItemChanged));
static_assert(KindNamesRecord<FolderChangedUT>(kUpdateFolderChanged));
static_assert(KindNamesRecord<DirEntriesAddedUT>(kUpdateDirEntriesAdded));
static_assert(KindNamesRecord<DirEntriesDeletedUT>(kUpdateDirEntriesDeleted));
static_assert(KindNamesRecord<DirEntriesChangedUT>(kUpdateDirEntriesChanged));
static_assert(KindNamesRecord<DirEntriesChangedUT>(kUpdateDirEntriesRefreshed));
static_assert(KindNamesRecord<DatabaseAssetUpdatedUT>(kUpdateDatabaseAsset));
static_assert(KindNamesRecord<OptionsUpdatedUT>(kUpdateOptions));
