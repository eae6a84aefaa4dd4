// Records that backup, restore and catalog conversion pass through the request layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Catalog/records/DBTime.h"
#include "Win/WinTypes.h"

// Twenty identifiers that a catalog conversion carries from one step to the next.
class CDBConverterIDs {
public:
    CDBConverterIDs() = default;
    CDBConverterIDs(const CDBConverterIDs&) = default;
    CDBConverterIDs& operator=(const CDBConverterIDs&) = default;
    virtual ~CDBConverterIDs() = default;

    static constexpr int kCount = 20;
    int64_t IDs[kCount] = {};
};
static_assert(sizeof(CDBConverterIDs) == sizeof(void*) + 160);

// One backup set as the catalog knows it (BackupRoot and BackupUnit).
class CBackupInfo {
public:
    CBackupInfo() = default;
    CBackupInfo(const CBackupInfo& other) { CopyFrom(other); }
    CBackupInfo& operator=(const CBackupInfo& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    virtual ~CBackupInfo() = default;

    // Copies every field but Text2, Text3 and Text4, which keep their values.
    void CopyFrom(const CBackupInfo& other);

    std::wstring RootName;
    FILETIME Date{};
    int64_t RootID = 0;
    int64_t UnitID = 0;
    int64_t SpanID = 0;
    int64_t Reserved = 0;
    int32_t RootType = 0;
    std::wstring RootFolder;
    std::wstring Location;  // the root's location followed by the unit's
    int32_t Value1 = 0;
    int32_t Value2 = 0;
    int32_t Serial = 0;
    std::wstring Label;
    std::wstring Text1, Text2, Text3, Text4, Text5;
    int32_t Flag = 1;
    int32_t Value3 = 0;
    void* Pointer = nullptr;  // the backup feature's own, never owned here
    int32_t Value4 = 0;
    // What a unit's set file carries beyond the tables (docs/catalog-maintenance.md has the
    // file's names for every member).
    bool Default = false;  // read from a set file; the backup never sets it
    int32_t UpdateNumber = 1;  // the unit's place in its set, 1 for the first
    bool Master = false;       // the last disc of a backup that took several
    FILETIME FirstDate{};      // the date of the set's first unit
};

// Where a backup path's last component begins: after its last "\\" or "/" (a unit's folder in
// the catalog's form or the file system's); 0 without either.
size_t BackupUnitFolderStart(const std::wstring& backupPath);

// Backup lists: newest first, and by root then unit.
bool BackupInfoNewerFirst(const CBackupInfo& a, const CBackupInfo& b);
bool BackupInfoByRootAndUnit(const CBackupInfo& a, const CBackupInfo& b);

// One file of a backup or a restore.
class CBackupAsset {
public:
    virtual ~CBackupAsset() = default;

    int64_t AssetID = 0;  // 0 for a catalog file
    std::wstring SourcePath;
    std::wstring TargetPath;
    int32_t Flags = 0;  // 0x01 read-only, 0x02 hidden
};

bool BackupAssetLargerIDFirst(const CBackupAsset& a, const CBackupAsset& b);
// Order of source paths, folder by folder (`\`-separated, without regard to case): the
// folder part before the last backslash is compared component by component, a folder
// that is a prefix of the other comes first, and equal folders fall back to the whole
// paths. Paths whose last backslash stands before their third character (or that have
// none) come after all others, and empty paths come last. A strict weak order: sort
// with std::stable_sort to keep equal paths in their order.
int CompareBackupPaths(const std::wstring& a, const std::wstring& b);
// A path with what that order needs of it found once, for sorting many of them; the
// separator is "\\" in the catalog's paths and "/" in the file system's.
struct CBackupPathKey {
    explicit CBackupPathKey(std::wstring_view path, wchar_t separator = L'\\');
    std::wstring_view Path;
    size_t FolderEnd;  // the last separator; npos without one
    int Class;         // 0 a path in a folder, 1 one too short for a folder, 2 empty
    wchar_t Separator;
};
int CompareBackupPaths(const CBackupPathKey& a, const CBackupPathKey& b);
// For a path in a folder (class 0): appends to `out` a string whose plain order is the order
// above, made once a path so that a sort of many compares them at the library's full width.
void AppendBackupPathSortKey(const CBackupPathKey& key, std::wstring& out);
inline bool BackupAssetPathLess(const CBackupAsset& a, const CBackupAsset& b) {
    return CompareBackupPaths(a.SourcePath, b.SourcePath) < 0;
}

// One asset to back up.
class CDBBackupAssetRec {
public:
    virtual ~CDBBackupAssetRec() = default;

    int64_t AssetID = 0;
    std::wstring SourcePath;  // folder path and file name
    std::wstring BackupPath;  // "<backup folder>BKID_<set>\BKUP_<running number>"
    int64_t FolderRootID = 0;
    int64_t FolderID = 0;
    int64_t NewAssetID = 0;
};

// One asset to restore.
class CDBRestoreAssetRec {
public:
    virtual ~CDBRestoreAssetRec() = default;

    int64_t AssetID = 0;
    std::wstring SourcePath;
    std::wstring TargetPath;
};
