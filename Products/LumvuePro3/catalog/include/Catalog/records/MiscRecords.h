// The configuration row, category and search-word joins, orphan-check records and the
// folder tree.
#pragma once

#include <cstdint>
#include <string>

#include "Catalog/records/DBTime.h"
#include "Catalog/records/EntityRecords.h"
#include "Foundation/CollectionClass.h"

class CDBConfigRec {
public:
    // The next backup falls due now, then every 120 days.
    CDBConfigRec() { NextBackupDate.SetToNow(); }
    virtual ~CDBConfigRec() = default;

    // "major.minor.patch"
    std::string GetVersionText() const;

    int64_t ID = 0;  // CONF_ID
    int32_t MajorVersion = 0;
    int32_t MinorVersion = 0;
    int32_t PatchVersion = 0;
    int32_t Attributes = 0;
    CDBTimestamp NextBackupDate;
    int32_t BackupIntervalDays = 120;
    int32_t IncrementalBackupCount = 0;
};

class CDBJoinCategoryAssetRec {
public:
    virtual ~CDBJoinCategoryAssetRec() = default;

    int64_t ID = 0;
    int64_t AssetID = 0;
    int64_t CategoryID = 0;
    int32_t SortOrder = 0;  // the asset's place within the category
    CDBTimestamp Timestamp;
};
static_assert(sizeof(CDBJoinCategoryAssetRec) == sizeof(void*) + 40);

class CDBFTSSearchWordRec {
public:
    virtual ~CDBFTSSearchWordRec() = default;

    int64_t ID = 0;  // FTSWORD_ID
    CDBTimestamp Timestamp;
    std::wstring Word;
};

// A word occurring in one field of one asset.
class CDBJoinAssetFTSSearchWordRec {
public:
    virtual ~CDBJoinAssetFTSSearchWordRec() = default;

    int64_t ID = 0;  // JAFTS_ID
    int64_t WordID = 0;
    int64_t AssetID = 0;
    int64_t FieldID = 0;
    CDBTimestamp Timestamp;
};
static_assert(sizeof(CDBJoinAssetFTSSearchWordRec) == sizeof(void*) + 40);

// One asset examined by the orphan check.
class CDBOrphanAssetCheckRec {
public:
    virtual ~CDBOrphanAssetCheckRec() = default;

    int64_t AssetID = 0;
    std::wstring Path;  // below the folder root, no leading backslash, then the name
    int64_t FolderRootID = 0;
    int32_t FileTypeOne = 0;  // 1 when the asset's file type id is 1
};
// Orphan-check records keyed by asset id, owned.
class CDBOrphanAssetCheckRecMap : public CollectionClass<CDBOrphanAssetCheckRec> {};

// Folder records keyed by folder id, in insertion order, owned.
class CDBFolderTree : public CollectionClass<CDBFolderRec> {};
