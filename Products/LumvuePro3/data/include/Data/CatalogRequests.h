// The requests the asset store sends to the catalog, one virtual call each. Every request
// answers a catalog status (513 success, 512 no database); a catalog that does not know a
// request answers 512. The request layer implements them over its connection pool; tests put
// an in-memory catalog behind them. Calls arrive from the browse, scan and user-interface
// threads at once, so an implementation is thread-safe. The category requests are the category
// model's too and live in Data/CategoryCatalog.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/EntityRecords.h"
#include "Catalog/records/FieldSetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/QueryRecords.h"
#include "Catalog/records/TypeRecords.h"
#include "Foundation/CollectionClass.h"

// The pool's two hold kinds of a catalog's connection.
enum CatalogHoldKind : int32_t {
    kHoldFirst = 1,   // refused (618) while a hold of this kind exists
    kHoldSecond = 2,  // refused (618) while any hold exists
};

// The groups of tables a second hold batches (its mode): their writes are buffered and reach the
// disc once when the hold ends. The assets' tables, the folders', the categories' and their joins.
enum CatalogBatchGroup : int32_t {
    kBatchAssetTables = 1,
    kBatchFolderTables = 2,
    kBatchCategoryTables = 4,
};

// The parameters of an asset-list query, converted from the caller's objects into plain arrays.
struct AssetQuery {
    int32_t kind = 0;  // 2: the assets of one folder or one category
    std::vector<int64_t> folderIDs;
    std::vector<int64_t> categoryIDs;
    std::vector<CDBDateRangeRec> dateRanges;
    std::vector<CDBQueryPhraseRec> phrases;
    std::vector<CDBActivityQueryRec> activities;
    std::vector<std::wstring> texts;  // the name mask (may be empty), then the words
    std::vector<int64_t> ids;          // assets: those read, or those a search may answer
    std::vector<int64_t> textFieldIDs;  // the catalog fields the words are looked for in
    std::vector<int32_t> values;       // the caller's remaining numbers
};

// The assets a query found, in order.
using AssetRecordList = std::vector<std::unique_ptr<CDBAssetRec>>;

// One batch of a streamed query: the status (513 success), the request's progress in percent,
// the batch's records (the callback may take them) and whether this is the query's last batch.
// Answering true stops the query: no further batch comes.
using AssetBatchCallback =
    std::function<bool(int32_t status, int32_t progress, AssetRecordList& records, bool final)>;

// The asset types a date statistic counts, and the catalog field that dates them.
struct DateFilter {
    std::vector<int64_t> assetTypes;
    int64_t dateField = 0;
};

// The switches of a scan-info request, which checks file records against the catalog.
struct ScanInfoRequest {
    uint32_t word1 = 0, word2 = 0;  // the columns to load
    std::vector<int64_t> fieldIDs;  // the fields to load
    bool thumbnailsShown = false;
    bool embeddedThumbnail = false;  // an unavailable item may take its embedded thumbnail
    bool importExif = false;
    bool embeddedData = false;
    uint32_t thumbnailWidth = 0, thumbnailHeight = 0;
    int32_t colourKey = 0;  // the data manager's key of the current colour settings
    bool autoRotate = false;
};

// An asset and the bytes its thumbnails take; GetThumbnailSizes adds to `size`.
struct ThumbnailSizeItem {
    int64_t assetID = 0;
    double size = 0;
};

// Another catalog merged into this one: `kind` 1 the catalog in the folder `source`, 0 an XML
// catalog file; `option` the merged categories' icon; the exporting user's Documents and Desktop
// folders placed at ours; the source's roots paired with ours by display path (an unpaired one
// becomes a root of its own); the extensions' image formats for the merged assets.
struct CatalogImport {
    int32_t kind = 1;
    std::wstring source;
    int32_t option = 0;
    std::wstring documents, desktop;
    std::map<std::wstring, int64_t> roots;
    std::map<std::wstring, int32_t> imageTypes;
};

class ICatalog;

class CatalogRequests {
public:
    virtual ~CatalogRequests() = default;

    // Connections of the pool.
    virtual int32_t DropConnections(const std::wstring& /*catalog*/) { return 512; }
    virtual int32_t HoldConnection(const std::wstring& /*catalog*/, CatalogHoldKind, int32_t /*mode*/) { return 512; }
    virtual int32_t ReleaseConnection(const std::wstring& /*catalog*/, CatalogHoldKind) { return 512; }

    // Assets.
    virtual int32_t AddAsset(CDBAssetRec&, int64_t& /*id*/) { return 512; }
    virtual int32_t GetAssetID(int64_t /*folderID*/, const std::wstring& /*name*/, int32_t /*flag*/, int64_t& /*id*/) {
        return 512;
    }
    virtual int32_t EditAsset(CDBAssetRec&) { return 512; }
    virtual int32_t UpdateAssets(const std::vector<CDBAssetRec*>&, bool /*add*/) { return 512; }
    virtual int32_t GetAssetRecord(int64_t /*assetID*/, CDBAssetRec&) { return 512; }
    virtual int32_t CopyAsset(int64_t& /*assetID*/, int64_t /*folderID*/, const std::wstring& /*name*/) { return 512; }
    virtual int32_t SetAssetFolder(int64_t /*assetID*/, int64_t /*folderID*/) { return 512; }
    virtual int32_t DeleteAsset(int64_t /*assetID*/) { return 512; }
    virtual int32_t GetTaggedAssets(std::vector<int64_t>&) { return 512; }
    // Tells the catalog's listeners that these assets changed in the columns of `changes`.
    virtual int32_t FireUpdateAssetsNotification(const std::vector<int64_t>&, const CDBAssetRec& /*changes*/,
                                                 bool /*notify*/) {
        return 512;
    }
    virtual int32_t AreAssetsInCategories(const CDBIDVector&, bool& /*any*/) { return 512; }
    // One flag per asset: 1 when it matches the categories under the search bits of `mode`
    // (subcategories, every category, uncategorised); `flags` is empty unless the answer is 513.
    virtual int32_t MatchAssetCategories(const std::vector<int64_t>& /*assets*/, const std::vector<int64_t>& /*categories*/,
                                         int32_t /*mode*/, std::vector<int32_t>& /*flags*/) {
        return 512;
    }
    // Fills each record with the catalog's data and state word, creating or updating records as
    // the switches ask.
    virtual int32_t GetScanInfo(const std::vector<CDBAssetRec*>&, const ScanInfoRequest&) { return 512; }
    // For each rating (0 to 5) that some of the assets carry: 2 when all carry it, else 1.
    virtual int32_t GetRatingStatusList(const std::vector<int64_t>& /*assetIDs*/, std::map<int32_t, int32_t>&) {
        return 512;
    }
    // The assets whose offline-edit flag is `edited`, with the columns of the two mask words.
    virtual int32_t GetOfflineEditList(bool /*edited*/, uint32_t /*word1*/, uint32_t /*word2*/,
                                       const std::vector<int64_t>& /*fieldIDs*/, AssetRecordList&) {
        return 512;
    }

    // Thumbnails; a record's ThumbDefnID is its kind (1 small, 2 large).
    virtual int32_t DoesThumbnailExist(int64_t /*assetID*/, int32_t /*kind*/, bool&) { return 512; }
    virtual int32_t GetThumbnailInfo(int64_t /*assetID*/, int32_t /*kind*/, CDBThumbnailRec&) { return 512; }
    virtual int32_t GetThumbnailInfoByKey(int64_t /*assetID*/, int64_t /*key*/, CDBThumbnailRec&) { return 512; }
    virtual int32_t SetThumbnailInfo(CDBThumbnailRec&) { return 512; }
    // An asset's large and small thumbnail records, the large first, in one request where the
    // catalog can take them so.
    virtual int32_t SetThumbnailPair(CDBThumbnailRec& large, CDBThumbnailRec& small) {
        const int32_t status = SetThumbnailInfo(large);
        return status == 513 ? SetThumbnailInfo(small) : status;
    }
    virtual int32_t DeleteThumbnail(int64_t /*thumbnailID*/) { return 512; }
    virtual int32_t DoAnyThumbnailsExistInFolder(int64_t /*folderID*/, bool&) { return 512; }
    virtual int32_t DeleteThumbnailsInFolder(int64_t /*folderID*/) { return 512; }
    virtual int32_t GetThumbnailCount(int64_t& /*count*/) { return 512; }
    virtual int32_t GetTotalThumbnailSize(double& /*bytes*/) { return 512; }
    virtual int32_t GetThumbnailSizes(std::vector<ThumbnailSizeItem>&) { return 512; }

    // Folder roots and folders.
    virtual int32_t GetFolderRootList(std::vector<CDBFolderRootRec>&) { return 512; }
    virtual int32_t DeleteFolderRoot(int64_t /*rootID*/) { return 512; }
    virtual int32_t GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>&) { return 512; }
    virtual int32_t GetFolderID(int64_t /*rootID*/, const std::wstring& /*path*/, int64_t& /*id*/) { return 512; }
    virtual int32_t GetFolderPath(int64_t /*folderID*/, std::wstring&) { return 512; }
    // The folder record at `path` below the root, never creating it.
    virtual int32_t GetFolderInfoByPath(int64_t /*rootID*/, const std::wstring& /*path*/, CDBFolderRec&) {
        return 512;
    }
    virtual int32_t DeleteFolder(int64_t /*folderID*/) { return 512; }
    virtual int32_t MoveFolderTree(int64_t /*folderID*/, int64_t /*newParentID*/) { return 512; }
    virtual int32_t GetChildList(int64_t /*folderID*/, std::vector<CDBFolderRec>&) { return 512; }
    virtual int32_t GetExclusionPaths(std::vector<std::wstring>&) { return 512; }
    // The uppermost excluded folders of one root, each as its path below the root.
    virtual int32_t GetRootExclusionPaths(int64_t /*rootID*/, std::vector<std::wstring>&) { return 512; }
    virtual int32_t RebindFolder(int64_t /*folderID*/, int64_t /*rootID*/) { return 512; }
    // The folder, with everything below it, takes the place of the folder at `path` (the catalog's
    // form below the root, "\\a\\b\\") below `rootID`.
    virtual int32_t RebindFolderAt(int64_t /*folderID*/, int64_t /*rootID*/, const std::wstring& /*path*/) { return 512; }

    // File types, asset types and field sets.
    virtual int32_t GetAssetTypeList(std::vector<CDBAssetTypeRec>&) { return 512; }
    virtual int32_t AddAssetType(CDBAssetTypeRec&) { return 512; }
    // The file types whose name or extension list matches the pattern ("*" any run of characters).
    virtual int32_t GetFileTypeList(const std::wstring& /*pattern*/, std::vector<CDBFileTypeRec>&) { return 512; }
    virtual int32_t EditFileType(const CDBFileTypeRec&) { return 512; }
    virtual int32_t DeleteFileType(int64_t /*id*/) { return 512; }
    virtual int32_t RemoveAllFieldSetDefnForFileType(int64_t /*fileTypeID*/) { return 512; }
    virtual int32_t AddFileTypeToAssetType(int64_t /*fileTypeID*/, int64_t /*assetTypeID*/) { return 512; }
    virtual int32_t AddFieldSetDefnToFileType(int64_t /*fileTypeID*/, int64_t /*fieldSetID*/, int64_t& /*joinID*/) {
        return 512;
    }
    virtual int32_t GetFieldSetDefnListForFileType(int64_t /*fileTypeID*/, std::vector<CDBFieldSetDefnRec>&) {
        return 512;
    }
    virtual int32_t AddFieldSetDefn(CDBFieldSetDefnRec&) { return 512; }
    virtual int32_t GetFieldSetDefnList(std::vector<CDBFieldSetDefnRec>&) { return 512; }
    virtual int32_t GetFieldSetFieldsOf(int64_t /*defnID*/, std::vector<CDBFieldSetFieldRec>&) { return 512; }
    virtual int32_t AddFieldSetFields(int64_t /*defnID*/, std::vector<CDBFieldSetFieldRec>&) { return 512; }
    virtual int32_t AddFieldToFieldDefn(int64_t /*fieldID*/, int64_t /*defnID*/) { return 512; }
    virtual int32_t GetFieldSetFieldInfo(int64_t /*fieldID*/, CDBFieldSetFieldRec&) { return 512; }
    virtual int32_t UpdateFileAndImageTypes(const std::vector<CDBUpdateFileAndImageTypeRec>&) { return 512; }

    // Lookup lists (reading and adding items are requests of the metadata handler too).
    virtual int32_t EditLookupListItem(const CDBLookupListItemRec&) { return 512; }
    virtual int32_t DeleteLookupListItem(int64_t /*itemID*/) { return 512; }
    virtual int32_t GetLookupListItemInfo(int64_t /*itemID*/, CDBLookupListItemRec&) { return 512; }
    virtual int32_t AddLookupList(CDBLookupListRec&) { return 512; }
    virtual int32_t GetLookupListList(std::vector<CDBLookupListRec>&) { return 512; }
    // The items of a list keyed by their IDs.
    virtual int32_t GetLookupListItemsOf(int64_t /*listID*/, CollectionClass<CDBLookupListItemRec>&) { return 512; }

    // Sync devices.
    virtual int32_t GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>&) { return 512; }
    virtual int32_t AddSyncDevice(CDBSyncDeviceRec&) { return 512; }
    virtual int32_t EditSyncDevice(const CDBSyncDeviceRec&) { return 512; }
    virtual int32_t DeleteSyncDevice(int64_t /*id*/) { return 512; }
    virtual int32_t GetJoinSyncDeviceAssetListBySyncDevice(int64_t /*deviceID*/,
                                                           std::vector<CDBJoinSyncDeviceAssetRec>&) {
        return 512;
    }
    virtual int32_t AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec&) { return 512; }
    virtual int32_t DeleteJoinSyncDeviceAsset(int64_t /*id*/) { return 512; }

    // Calendar dates; the statistics count the asset types of the filter.
    virtual int32_t GetDateInfoByDate(const CDBTimestamp&, CDBDateInfoRec&) { return 512; }
    virtual int32_t GetDateInfoByID(int64_t /*id*/, CDBDateInfoRec&) { return 512; }
    virtual int32_t GetDateInfoList(std::vector<CDBDateInfoRec>&) { return 512; }
    virtual int32_t GetDateInfoListByDate(const CDBTimestamp& /*from*/, const CDBTimestamp& /*to*/,
                                          std::vector<CDBDateInfoRec>&) {
        return 512;
    }
    virtual int32_t UpdateDateInfoByDate(const CDBTimestamp&, CDBDateInfoRec&) { return 512; }
    virtual int32_t UpdateDateInfoRecs(std::vector<CDBDateInfoRec>&) { return 512; }
    virtual int32_t DeleteDateInfoByDate(const CDBTimestamp&) { return 512; }
    virtual int32_t AddDateInfo(CDBDateInfoRec&) { return 512; }
    virtual int32_t EditDateInfo(const CDBDateInfoRec&) { return 512; }
    virtual int32_t DeleteDateInfo(int64_t /*id*/) { return 512; }
    // Fills the record's calendar thumbnail from the stored thumbnails.
    virtual int32_t FillCalendarThumbnail(CDBDateInfoRec&, int32_t /*options*/) { return 512; }
    // Finds a picture for the record's day among the assets of the selection's date field and
    // types: ThumbAssetID and NeedsThumbnail false when one is found, no image read.
    virtual int32_t FillCalendarThumbnailOfDay(CDBDateInfoRec&, const DateFilter& /*selection*/) { return 512; }
    virtual int32_t GetDateCount(const DateFilter&, int64_t& /*assets*/, int64_t& /*dates*/) { return 512; }
    // The dated assets in [from, to] (either end empty for open) grouped by year, month, day or
    // hour (unit 0 to 3): one record per group with items, in date order.
    virtual int32_t GetDateCountByUnit(const DateFilter&, const CDBTimestamp& /*from*/, const CDBTimestamp& /*to*/,
                                       int32_t /*unit*/, std::vector<CDBDateCountRec>& /*counts*/) {
        return 512;
    }
    virtual int32_t GetDateRange(const DateFilter&, CDBTimestamp& /*first*/, CDBTimestamp& /*last*/) { return 512; }
    virtual int32_t GetNextDate(const DateFilter&, const CDBTimestamp& /*from*/, CDBTimestamp& /*next*/) {
        return 512;
    }
    virtual int32_t GetPreviousDate(const DateFilter&, const CDBTimestamp& /*from*/, CDBTimestamp& /*previous*/) {
        return 512;
    }

    // Queries: the asynchronous list (message 102) and full-text search (103) are posted and
    // answer 513 when accepted; GetAssetList runs at once.
    virtual int32_t PostAssetQuery(const std::wstring& /*catalog*/, const AssetQuery&) { return 512; }
    virtual int32_t PostFullTextSearch(const std::wstring& /*catalog*/, int64_t /*value*/, const std::wstring& /*text*/,
                                       const std::vector<int32_t>& /*values*/) {
        return 512;
    }
    virtual int32_t GetAssetList(const AssetQuery&, AssetRecordList&) { return 512; }
    // The query's assets in batches as the catalog finds them, on the request layer's thread.
    // 513 when the query runs: the callback then comes until a batch with the final flag, a
    // failing status, or its own stop. Any other answer: the callback never comes. A catalog
    // without a streamed search answers the whole list at once, on the caller's thread.
    virtual int32_t StreamAssetQuery(const AssetQuery& query, AssetBatchCallback callback) {
        AssetRecordList records;
        const int32_t status = GetAssetList(query, records);
        callback(status, 100, records, true);
        return 513;
    }
    virtual int32_t GetAutoCategoryItems(int64_t /*fieldID*/, std::vector<std::wstring>&) { return 512; }

    // Backup.
    virtual int32_t BackupInit(const std::wstring& /*catalog*/) { return 512; }
    virtual int32_t BackupUninit() { return 512; }
    virtual int32_t BackupCatalog(const std::wstring& /*path*/) { return 512; }
    virtual int32_t BackupAddAssetBackupRecs(const std::vector<CDBBackupAssetRec>&) { return 512; }

    // The long maintenance jobs the Database menu runs: they run on the catalog's job thread
    // while the caller waits, and `progress` is called on the caller's thread with the percent
    // done (it pumps the caller's windows); false from it cancels the job.
    using JobProgress = std::function<bool(int percent)>;
    // A copy of the catalog's files (tables, indexes, memos and thumbnails) in `folder`, as a
    // backup unit of the catalog, which a restore takes back.
    virtual int32_t BackupCatalogFiles(const std::wstring& /*folder*/, const JobProgress&) { return 512; }
    // The backup units of the catalog's sets (BackupUnit) and the files each holds (JoinBackupAsset).
    virtual int32_t GetBackupList(std::vector<CBackupInfo>&) { return 512; }
    // Adds `unit` to the set of `masterUnitID`, or as a new set with 0; its ids are filled in.
    virtual int32_t AddBackupUnit(int64_t /*masterUnitID*/, CBackupInfo& /*unit*/) { return 512; }
    virtual int32_t RemoveBackupUnit(int64_t /*unitID*/) { return 512; }
    // The files the unit is to hold, each with its full path (empty for one removed since).
    virtual int32_t GetBackupAssets(int64_t /*unitID*/, std::vector<CBackupAsset>&) { return 512; }
    virtual int32_t AddBackupAssetInfo(int64_t /*unitID*/, const std::vector<CBackupAsset>&) { return 512; }
    virtual int32_t AddBackupSpanDiscID(int64_t /*unitID*/, int64_t /*spanID*/) { return 512; }
    virtual int32_t GetBackupSize(CBackupInfo&, double& /*catalogBytes*/, double& /*thumbnailBytes*/,
                                  double& /*fileBytes*/, int32_t& /*fileCount*/) {
        return 512;
    }
    // The catalog files of a unit already added (its flags choose the thumbnail tables, which
    // `skipThumbnails` leaves out) copied into `folder`, as a job like BackupCatalogFiles.
    virtual int32_t BackupUnitCatalog(int64_t /*unitID*/, const std::wstring& /*folder*/, bool /*skipThumbnails*/,
                                      const JobProgress&) {
        return 512;
    }
    // A second catalog object of the same catalog, whose holds are its own (never null where the
    // catalog can make one; CatalogSeam.h).
    virtual std::unique_ptr<ICatalog> OpenSeparateCatalog();
    // A catalog object of another catalog folder reached the same way (a restore's work folder), or
    // null where the catalog cannot make one.
    virtual std::unique_ptr<ICatalog> OpenOtherCatalog(const std::wstring& folder);
    // The catalog packed and its indexes rebuilt, with the `options` of the optimisation.
    virtual int32_t OptimizeCatalog(int32_t /*options*/, const JobProgress&) { return 512; }

    // The maintenance wizard's jobs hear every report on the job's own thread, as it is made:
    // its status (513 while it goes well), percent and progress text ("<phase>,<text>" for the
    // catalog's optimisation). Answering false asks to cancel. A hold bound through
    // HoldConnection serves these jobs; without one each takes the catalog's exclusive mode.
    using JobReport = std::function<bool(int32_t status, int percent, const std::wstring& text)>;
    // The export into a folder (mode 1) or as an XML text file (mode 0, `flags` 1 categories,
    // 2 keywords, 4 assets), of the whole catalog (selection kind 0) or of `ids`; the user's
    // Documents and Desktop folders as volume-relative texts.
    struct ExportJob {
        int32_t mode = 0, selectionKind = 0;
        uint16_t flags = 0;
        std::wstring target;
        std::vector<int64_t> ids;
        std::wstring documents, desktop;
    };
    virtual int32_t ExportCatalog(const ExportJob&, const JobReport&) { return 512; }
    // The files the roots' assets name, handed whole to `records` on the job's thread when the
    // walk ended well.
    using OrphanRecordsSink = std::function<void(const CDBOrphanAssetCheckRec* records, size_t count)>;
    virtual int32_t GetOrphanCheckRecords(const std::vector<int64_t>& /*rootIDs*/, const OrphanRecordsSink&,
                                          const JobReport&) {
        return 512;
    }
    // Removes the sub-folder entries and the assets (exclusive mode).
    virtual int32_t RemoveOrphans(const std::vector<int64_t>& /*folderEntryIDs*/, const std::vector<int64_t>& /*assetIDs*/) {
        return 512;
    }
    virtual int32_t OptimizeWordTable(const JobReport&) { return 512; }
    virtual int32_t OptimizeCatalogReporting(int32_t /*options*/, const JobReport&) { return 512; }
    // The folder roots of an import's source (`kind` as CatalogImport's), read without opening it
    // as a catalog of ours.
    virtual int32_t GetImportFolderRoots(int32_t /*kind*/, const std::wstring& /*source*/,
                                         std::vector<CDBFolderRootRec>&) {
        return 512;
    }
    // The import's merge, as a job; it leaves the catalog as it was when it fails.
    virtual int32_t ImportCatalog(const CatalogImport&, const JobProgress&) { return 512; }
    // The catalog replaced by the one in `folder` (a backup's copy).
    virtual int32_t RestoreCatalog(const std::wstring& /*folder*/, const JobProgress&) { return 512; }
    // A restore's requests on the restored catalog: the newest copy of each asset among the units
    // (JoinBackupAsset), the folder recorded at `oldPath` moved to `newPath`, and the assets whose
    // raw-processing marks were reset (their number in `count`).
    virtual int32_t GetRestoreAssets(const std::vector<int64_t>& /*unitIDs*/, std::vector<CBackupAsset>&) { return 512; }
    virtual int32_t RebindSpecialFolder(const std::wstring& /*newPath*/, const std::wstring& /*oldPath*/) { return 512; }
    virtual int32_t ResetRipInfo(int32_t& /*count*/) { return 512; }

    // Disc catalogs: the version kind of the catalog in a folder, its conversion into a
    // catalog of the present format, and its import as a new folder root.
    virtual int32_t GetNorrithVersion(const std::wstring& /*folder*/, int32_t& /*kind*/) { return 512; }
    virtual int32_t ConvertDatabase(const std::wstring& /*target*/, int32_t /*kind*/, const CDBConverterIDs&,
                                    const std::wstring& /*source*/) {
        return 512;
    }
    virtual int32_t ImportCatalogFromCD(const std::wstring& /*folder*/, CDBFolderRootRec&, int32_t /*flags*/) {
        return 512;
    }

    // The conversion of a catalog of an earlier edition (kind 1 to 12, its source path and, for
    // kind 2, the extension folder) into this catalog, which the caller made and holds
    // (HoldConnection), as a job: `report` hears each report on the job's thread, and the
    // converter's list files (one path per line each) whenever it hands them over.
    struct OlderCatalogConversion {
        int32_t kind = 0;
        std::wstring source, second;
        CDBConverterIDs ids;
    };
    using ConversionReport = std::function<void(int32_t status, int percent, const std::wstring& text,
                                                const std::vector<std::wstring>* listFiles)>;
    virtual int32_t ConvertOlderCatalog(const OlderCatalogConversion&, const ConversionReport&) { return 512; }
    // The folder roots of a catalog of an earlier edition, read through its kind's converter.
    virtual int32_t GetConvertFolderRoots(int32_t /*kind*/, const std::wstring& /*source*/,
                                          std::vector<CDBFolderRootRec>&) {
        return 512;
    }
    // The merge of `source`, a catalog object of another catalog whose connection it holds
    // (HoldConnection), into this one through that very connection (mode 2, or 6 to mark the
    // merged assets for a scan); the landed merge works on a copy exchanged whole, so a failed
    // one leaves this catalog as it was.
    virtual int32_t MergeHeldCatalog(ICatalog& /*source*/, int32_t /*mode*/, const std::map<std::wstring, int64_t>& /*roots*/,
                                     const std::map<std::wstring, int32_t>& /*imageTypes*/, const JobReport&) {
        return 512;
    }
    // The assets a merge marked for a scan.
    virtual int32_t GetRescanAssetIDs(std::vector<int64_t>&) { return 512; }
    // Deletes this catalog's tables (exclusive: through a hold of it).
    virtual int32_t DeleteCatalog() { return 512; }
};
