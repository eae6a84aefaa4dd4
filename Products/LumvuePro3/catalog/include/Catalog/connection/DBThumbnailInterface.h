// The catalog's service for thumbnails (one table per thumbnail definition) and for the
// per-day date information of the calendar.
#pragma once

#include <cstdint>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"
#include "Catalog/records/DBStatus.h"
#include "Win/WinTypes.h"

class CDBThumbDefnRec;
class CDBThumbnailRec;
class CDBDateInfoRec;
class CDBThumbTable;
class CDBIDVector;
struct CDBDayThumbnailOptions;

// An asset and the running size of its thumbnails (GetThumbnailSizes).
struct CDBThumbnailSizeItem {
    int64_t AssetID = 0;
    double Size = 0;
};

class CDBThumbnailInterface : public CDBInterfaceBase {
public:
    using CDBInterfaceBase::CDBInterfaceBase;

    int GetThumbDefnList(CollectionClass<CDBThumbDefnRec>* out);
    // Definitions are made with the catalog: 1042.
    int AddThumbDefn(CDBThumbDefnRec*) { return CDBS_NOT_SUPPORTED; }
    int EditThumbDefn(CDBThumbDefnRec*) { return CDBS_NOT_SUPPORTED; }
    int DeleteThumbDefn(int64_t) { return CDBS_NOT_SUPPORTED; }

    int GetThumbnailInfo(int64_t, CDBThumbnailRec*) { return CDBS_NOT_SUPPORTED; }
    int GetThumbnailInfo(int64_t definitionId, int64_t assetId, CDBThumbnailRec* record);
    int GetThumbnailInfo(int64_t definitionId, int64_t folderId, const wchar_t* fileName, CDBThumbnailRec* record);
    // Fills each record by its asset id; 1030 for more than 65,535 records.
    int GetThumbnailBatch(int64_t definitionId, CDBThumbnailRec* records, int count);
    int AddThumbnail(CDBThumbnailRec* record);
    int AddThumbnailDirect(CDBThumbnailRec* record);
    int EditThumbnail(CDBThumbnailRec* record);
    // Updates the asset's thumbnail, or adds it when it has none.
    int SetThumbnailInfo(CDBThumbnailRec* record);
    int DeleteThumbnail(int64_t definitionId, int64_t thumbnailId);
    int DoesThumbnailExist(int64_t definitionId, int64_t assetId, int* exists);
    // Over every thumbnail table: all records with `countAll`, else the live ones.
    int GetThumbnailCount(int64_t* count, int countAll);
    // Whether an asset of the folder (and its sub-folders) that is no folder entry has a thumbnail.
    int DoAnyThumbnailsExistInFolder(int64_t folderId, int withSubfolders, int* exists);
    int DeleteThumbnailsInFolder(int64_t folderId, int withSubfolders);
    // The SIZE of every live thumbnail of the assets (an id listed twice counts once).
    int GetTotalThumbnailSize(const int64_t* assetIds, int count, double* total);
    // Adds each item's live thumbnail sizes to its running size (not reset first).
    int GetThumbnailSizes(std::vector<CDBThumbnailSizeItem>* items);

    // The date reads fill each record's calendar thumbnail when given the options.
    int GetDateInfoList(CollectionClass<CDBDateInfoRec>* out, const CDBDayThumbnailOptions* calendar = nullptr);
    int GetDateInfoListByDate(CollectionClassBase<uint64_t, CDBDateInfoRec>* out,
                              const CDBDayThumbnailOptions* calendar = nullptr);
    int AddDateInfo(CDBDateInfoRec* record);
    int EditDateInfo(CDBDateInfoRec* record);
    int DeleteDateInfo(int64_t id);
    // Rewrites the day's record (no stamp test); a missing day is added with `create`, else 1017.
    int UpdateDateInfoByDate(CDBDateInfoRec* record, int create);
    int UpdateDateInfoRecs(CollectionClass<CDBDateInfoRec>* records, int create);
    int DeleteDateInfoByDate(FILETIME day);
    int GetDateInfoByID(int64_t id, CDBDateInfoRec* record, const CDBDayThumbnailOptions* calendar = nullptr);
    int GetDateInfoByDate(FILETIME day, CDBDateInfoRec* record, const CDBDayThumbnailOptions* calendar = nullptr);
    // The day's thumbnail: its own asset's, else (when asked) the first of its assets' that has one.
    int FillCalendarThumbnail(CDBDateInfoRec* record, const CDBDayThumbnailOptions& options);

private:
    // The open table of a definition; 1024 when there is none.
    int TableOf(int64_t definitionId, CDBThumbTable** table);
    // The live assets of the folder (and its sub-folders), folder entries included.
    int CollectFolderAssets(int64_t folderId, int withSubfolders, CDBIDVector& ids, CDBIDVector* folderEntries);
};
