// Records of the catalog's entity tables: folder roots, folders, categories, category
// roots, sync devices and their asset joins, lookup-list items. Each mirrors one row;
// identifiers are 64-bit with 0 for none, and every record carries the row's TS.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/RecordTypes.h"

class CDBFolderRootRec {
public:
    virtual ~CDBFolderRootRec() = default;

    // The root's catalog path (DB_RT_PATH): "<type>\<disc id>" for local-like roots,
    // "Remote\<share without its leading \\>" for network roots, empty for other types.
    std::wstring GetDisplayPath() const;

    int64_t ID = 0;
    std::wstring Name;
    std::wstring DiscID;
    std::wstring RootType;
    std::wstring SysPath;
    std::wstring VolumeLabel;
    std::wstring FileSystemType;
    CDBTimestamp Timestamp;
};

class CDBFolderRec {
public:
    virtual ~CDBFolderRec() = default;

    int64_t ID = 0;
    int64_t RootID = 0;
    int64_t ParentID = 0;
    std::wstring Name;
    int32_t FolderType = 0;
    int32_t Sort = 0;
    DBTriState SortReversed = kDBUnset;
    DBTriState Excluded = kDBUnset;
    int32_t Attributes = 0;
    CDBTimestamp LastScan;
    CDBTimestamp LastPlus;
    int32_t GroupSet = 0;
    DBTriState GroupReversed = kDBUnset;
    int32_t GroupRes = 0;
    CDBTimestamp Timestamp;
};

class CDBCategoryRec {
public:
    virtual ~CDBCategoryRec() = default;

    int64_t ID = 0;
    int64_t RootID = 0;
    int64_t ParentID = 0;
    std::wstring Name;
    int32_t Attributes = 0;
    // The icon number of a root that path resolution creates; not stored in any table.
    int32_t IconID = 0;
    CDBTimestamp Timestamp;
};

class CDBCategoryRootRec {
public:
    virtual ~CDBCategoryRootRec() = default;

    int64_t ID = 0;
    std::wstring Name;
    int32_t IconID = 0;
    CDBTimestamp Timestamp;
};

class CDBSyncDeviceRec {
public:
    CDBSyncDeviceRec() = default;
    CDBSyncDeviceRec(const CDBSyncDeviceRec&) = delete;
    CDBSyncDeviceRec& operator=(const CDBSyncDeviceRec&) = delete;
    virtual ~CDBSyncDeviceRec() = default;

    void SetData(const void* data, uint32_t size) { SyncRules.Set(data, size); }
    const uint8_t* GetData() const { return SyncRules.Data(); }
    uint32_t GetDataSize() const { return SyncRules.Size(); }

    int64_t ID = 0;
    std::wstring Name;
    std::wstring DeviceIdent;
    DBTriState IsPush = kDBNo;
    DBTriState IsPull = kDBNo;
    std::wstring LastSyncInfo;
    CDBTimestamp Timestamp;
    CDBByteBlock SyncRules;  // its length is the SYNC_RSIZE column
};

class CDBJoinSyncDeviceAssetRec {
public:
    virtual ~CDBJoinSyncDeviceAssetRec() = default;

    int64_t ID = 0;
    int64_t SyncDeviceID = 0;
    int64_t AssetID = 0;
    DBTriState IsDeleted = kDBNo;  // the join's "marked" flag
    std::wstring DeviceFilePath;
    CDBTimestamp DeviceFileDate;
    CDBTimestamp Timestamp;
};

class CDBLookupListItemRec {
public:
    virtual ~CDBLookupListItemRec() = default;

    int64_t ID = 0;
    int64_t ListID = 0;
    CDBTimestamp Timestamp;
    std::string Key;  // UTF-8
    std::wstring Value;
};

// Display order of lookup items: their values without regard to case.
bool LookupItemLess(const CDBLookupListItemRec& a, const CDBLookupListItemRec& b);
