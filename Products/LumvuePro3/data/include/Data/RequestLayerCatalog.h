// The data layer's catalog seam over the request layer: one catalog folder, reached through a
// CLocalDatabase handle of the request manager's local protocols. Each request forwards to its
// operation (or, where the catalog has no operation of that shape, to the few operations that
// make it up) and answers the layer's status unchanged. Holds taken through HoldConnection are
// bound to the handle, so that every request runs on the held connection until it is given
// back. Thread-safe: requests share the handle, binding and unbinding it waits for them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "Catalog/requests/ConnectionPool.h"
#include "Catalog/requests/DatabaseRequestManager.h"
#include "Data/CatalogSeam.h"

class CRequestLayerCatalog : public ICatalog {
public:
    CRequestLayerCatalog(CDatabaseRequestManager& requests, std::wstring path);
    ~CRequestLayerCatalog() override;
    CRequestLayerCatalog(const CRequestLayerCatalog&) = delete;
    CRequestLayerCatalog& operator=(const CRequestLayerCatalog&) = delete;

    const std::wstring& GetPath() const { return m_path; }

    int32_t CreateCatalog(const std::wstring& path) override;
    int32_t GetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t SetAssetInfo(int32_t) override { return kCatalogNoDatabase; }
    int32_t AddAssets(int32_t) override { return kCatalogNoDatabase; }
    int32_t DeleteAssets(int32_t) override { return kCatalogNoDatabase; }

    // Connections (RequestLayerCatalog.cpp).
    int32_t DropConnections(const std::wstring& catalog) override;
    int32_t HoldConnection(const std::wstring& catalog, CatalogHoldKind kind, int32_t mode) override;
    int32_t ReleaseConnection(const std::wstring& catalog, CatalogHoldKind kind) override;

    // Assets and their records (RequestLayerCatalog.cpp).
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec&) override;
    int32_t LoadAssetFields(const std::wstring& path, const std::vector<int64_t>& fieldIDs, CDBAssetRec&) override;
    int32_t WriteAsset(CDBAssetRec&, bool add) override;
    int32_t AddNewAsset(CDBAssetRec&) override;
    int32_t AddAsset(CDBAssetRec&, int64_t& id) override;
    int32_t GetAssetID(int64_t folderID, const std::wstring& name, int32_t flag, int64_t& id) override;
    int32_t EditAsset(CDBAssetRec&) override;
    int32_t UpdateAssets(const std::vector<CDBAssetRec*>&, bool add) override;
    int32_t GetAssetRecord(int64_t assetID, CDBAssetRec&) override;
    int32_t CopyAsset(int64_t& assetID, int64_t folderID, const std::wstring& name) override;
    int32_t SetAssetFolder(int64_t assetID, int64_t folderID) override;
    int32_t DeleteAsset(int64_t assetID) override;
    int32_t FireUpdateAssetsNotification(const std::vector<int64_t>&, const CDBAssetRec& changes, bool notify) override;
    int32_t GetScanInfo(const std::vector<CDBAssetRec*>&, const ScanInfoRequest&) override;
    int32_t GetRatingStatusList(const std::vector<int64_t>& assetIDs, std::map<int32_t, int32_t>&) override;
    int32_t GetOfflineEditList(bool edited, uint32_t word1, uint32_t word2, const std::vector<int64_t>& fieldIDs,
                               AssetRecordList&) override;

    // Asset lists and searches (RequestLayerCatalogQueries.cpp). A search that streams or is
    // posted runs on a handle of its own, outside a hold bound to this one.
    int32_t GetAssetList(const AssetQuery&, AssetRecordList&) override;
    int32_t StreamAssetQuery(const AssetQuery&, AssetBatchCallback) override;
    int32_t PostAssetQuery(const std::wstring& catalog, const AssetQuery&) override;
    int32_t GetAssetInfoByKey(uint64_t key, uint32_t word1, uint32_t word2, CollectionClass<CDBAssetRec>&) override;
    int32_t GetTaggedAssets(std::vector<int64_t>&) override;
    int32_t AreAssetsInCategories(const CDBIDVector&, bool& any) override;
    int32_t MatchAssetCategories(const std::vector<int64_t>& assets, const std::vector<int64_t>& categories,
                                 int32_t mode, std::vector<int32_t>& flags) override;

    // Thumbnails (RequestLayerCatalog.cpp).
    int32_t DoesThumbnailExist(int64_t assetID, int32_t kind, bool&) override;
    int32_t GetThumbnailInfo(int64_t assetID, int32_t kind, CDBThumbnailRec&) override;
    int32_t SetThumbnailInfo(CDBThumbnailRec&) override;
    int32_t SetThumbnailPair(CDBThumbnailRec& large, CDBThumbnailRec& small) override;
    int32_t DeleteThumbnail(int64_t thumbnailID) override;
    int32_t DoAnyThumbnailsExistInFolder(int64_t folderID, bool&) override;
    int32_t DeleteThumbnailsInFolder(int64_t folderID) override;
    int32_t GetThumbnailCount(int64_t& count) override;
    int32_t GetThumbnailInfoByKey(int64_t assetID, int64_t key, CDBThumbnailRec&) override;
    int32_t GetTotalThumbnailSize(double& bytes) override;
    int32_t GetThumbnailSizes(std::vector<ThumbnailSizeItem>&) override;

    // Folder roots and folders (RequestLayerCatalogFolders.cpp).
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>&) override;
    int32_t DeleteFolderRoot(int64_t rootID) override;
    int32_t GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>&) override;
    int32_t GetFolderRootRecByPath(const std::wstring& displayKey, CDBFolderRootRec&) override;
    int32_t GetFolderRootRec(int64_t rootID, CDBFolderRootRec&) override;
    int32_t AddFolderRoot(CDBFolderRootRec&) override;
    int32_t EditFolderRoot(const CDBFolderRootRec&) override;
    int32_t GetFolderID(int64_t rootID, const std::wstring& path, int64_t& id) override;
    int32_t GetFolderPath(int64_t folderID, std::wstring&) override;
    int32_t GetFolderInfoByPath(int64_t rootID, const std::wstring& path, CDBFolderRec&) override;
    int32_t GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create, bool excluded,
                          CDBFolderRec&) override;
    int32_t GetFolderInfoByID(int64_t folderID, CDBFolderRec&) override;
    int32_t EditFolder(const CDBFolderRec&) override;
    int32_t SetFolderExclusionState(int64_t folderID, bool excluded) override;
    int32_t RenameFolder(int64_t folderID, const std::wstring& newPath) override;
    int32_t DeleteFolder(int64_t folderID) override;
    int32_t MoveFolderTree(int64_t folderID, int64_t newParentID) override;
    int32_t GetChildList(int64_t folderID, std::vector<CDBFolderRec>&) override;
    int32_t GetExclusionPaths(std::vector<std::wstring>&) override;
    int32_t GetRootExclusionPaths(int64_t rootID, std::vector<std::wstring>&) override;
    int32_t RebindFolder(int64_t folderID, int64_t rootID) override;
    int32_t RebindFolderAt(int64_t folderID, int64_t rootID, const std::wstring& path) override;

    // File types, asset types, field sets and lookup lists (RequestLayerCatalogTypes.cpp).
    int32_t GetAssetTypeList(std::vector<CDBAssetTypeRec>&) override;
    int32_t AddAssetType(CDBAssetTypeRec&) override;
    int32_t GetFileTypeList(const std::wstring& pattern, std::vector<CDBFileTypeRec>&) override;
    int32_t FindFileTypeByExtension(const std::wstring& extension, int64_t& id) override;
    int32_t AddFileType(const std::wstring& name, const std::wstring& extension, const std::vector<int64_t>& fieldSets,
                        int64_t& id) override;
    int32_t EditFileType(const CDBFileTypeRec&) override;
    int32_t DeleteFileType(int64_t id) override;
    int32_t RemoveAllFieldSetDefnForFileType(int64_t fileTypeID) override;
    int32_t AddFileTypeToAssetType(int64_t fileTypeID, int64_t assetTypeID) override;
    int32_t AddFieldSetDefnToFileType(int64_t fileTypeID, int64_t fieldSetID, int64_t& joinID) override;
    int32_t GetFieldSetDefnListForFileType(int64_t fileTypeID, std::vector<CDBFieldSetDefnRec>&) override;
    int32_t AddFieldSetDefn(CDBFieldSetDefnRec&) override;
    int32_t GetFieldSetDefnList(std::vector<CDBFieldSetDefnRec>&) override;
    int32_t GetFieldSetFieldsOf(int64_t defnID, std::vector<CDBFieldSetFieldRec>&) override;
    int32_t AddFieldSetFields(int64_t defnID, std::vector<CDBFieldSetFieldRec>&) override;
    int32_t AddFieldToFieldDefn(int64_t fieldID, int64_t defnID) override;
    int32_t GetFieldSetFieldInfo(int64_t fieldID, CDBFieldSetFieldRec&) override;
    int32_t GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>&) override;
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap&, vClientID2LookupListID&) override;
    int32_t GetFieldSetFieldList(std::vector<CDBFieldSetFieldRec>&) override;
    int32_t UpdateClientID(int64_t fieldDBID, int32_t clientID) override;
    int32_t UpdateFileAndImageTypes(const std::vector<CDBUpdateFileAndImageTypeRec>&) override;
    int32_t GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>&) override;
    int32_t GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>&) override;
    int32_t AddLookupListItem(CDBLookupListItemRec&) override;
    int32_t EditLookupListItem(const CDBLookupListItemRec&) override;
    int32_t DeleteLookupListItem(int64_t itemID) override;
    int32_t GetLookupListItemInfo(int64_t itemID, CDBLookupListItemRec&) override;
    int32_t AddLookupList(CDBLookupListRec&) override;
    int32_t GetLookupListList(std::vector<CDBLookupListRec>&) override;

    // Sync devices, and the version of a disc catalog (RequestLayerCatalogDevices.cpp).
    int32_t GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>&) override;
    int32_t AddSyncDevice(CDBSyncDeviceRec&) override;
    int32_t EditSyncDevice(const CDBSyncDeviceRec&) override;
    int32_t DeleteSyncDevice(int64_t id) override;
    int32_t GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceID, std::vector<CDBJoinSyncDeviceAssetRec>&) override;
    int32_t AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec&) override;
    int32_t DeleteJoinSyncDeviceAsset(int64_t id) override;
    int32_t GetNorrithVersion(const std::wstring& folder, int32_t& kind) override;

    // Calendar dates and the date statistics (RequestLayerCatalogDates.cpp).
    int32_t GetDateInfoByDate(const CDBTimestamp&, CDBDateInfoRec&) override;
    int32_t GetDateInfoByID(int64_t id, CDBDateInfoRec&) override;
    int32_t GetDateInfoList(std::vector<CDBDateInfoRec>&) override;
    int32_t GetDateInfoListByDate(const CDBTimestamp& from, const CDBTimestamp& to, std::vector<CDBDateInfoRec>&) override;
    int32_t UpdateDateInfoByDate(const CDBTimestamp&, CDBDateInfoRec&) override;
    int32_t UpdateDateInfoRecs(std::vector<CDBDateInfoRec>&) override;
    int32_t DeleteDateInfoByDate(const CDBTimestamp&) override;
    int32_t AddDateInfo(CDBDateInfoRec&) override;
    int32_t EditDateInfo(const CDBDateInfoRec&) override;
    int32_t DeleteDateInfo(int64_t id) override;
    int32_t FillCalendarThumbnail(CDBDateInfoRec&, int32_t options) override;
    int32_t FillCalendarThumbnailOfDay(CDBDateInfoRec&, const DateFilter& selection) override;
    int32_t GetDateCount(const DateFilter&, int64_t& assets, int64_t& dates) override;
    int32_t GetDateCountByUnit(const DateFilter&, const CDBTimestamp& from, const CDBTimestamp& to, int32_t unit,
                               std::vector<CDBDateCountRec>& counts) override;
    int32_t GetDateRange(const DateFilter&, CDBTimestamp& first, CDBTimestamp& last) override;
    int32_t GetNextDate(const DateFilter&, const CDBTimestamp& from, CDBTimestamp& next) override;
    int32_t GetPreviousDate(const DateFilter&, const CDBTimestamp& from, CDBTimestamp& previous) override;

    // Backup, disc catalogs, the full-text search and automatic categories
    // (RequestLayerCatalogMaintenance.cpp). A backup binds its exclusive connection to the handle
    // as a hold does, from BackupInit to BackupUninit.
    int32_t BackupInit(const std::wstring& catalog) override;
    int32_t BackupUninit() override;
    int32_t BackupCatalog(const std::wstring& path) override;
    int32_t BackupAddAssetBackupRecs(const std::vector<CDBBackupAssetRec>&) override;
    int32_t BackupCatalogFiles(const std::wstring& folder, const JobProgress&) override;
    int32_t GetBackupList(std::vector<CBackupInfo>&) override;
    int32_t AddBackupUnit(int64_t masterUnitID, CBackupInfo& unit) override;
    int32_t RemoveBackupUnit(int64_t unitID) override;
    int32_t GetBackupAssets(int64_t unitID, std::vector<CBackupAsset>&) override;
    int32_t AddBackupAssetInfo(int64_t unitID, const std::vector<CBackupAsset>&) override;
    int32_t AddBackupSpanDiscID(int64_t unitID, int64_t spanID) override;
    int32_t GetBackupSize(CBackupInfo&, double& catalogBytes, double& thumbnailBytes, double& fileBytes,
                          int32_t& fileCount) override;
    int32_t BackupUnitCatalog(int64_t unitID, const std::wstring& folder, bool skipThumbnails,
                              const JobProgress&) override;
    std::unique_ptr<ICatalog> OpenSeparateCatalog() override;
    std::unique_ptr<ICatalog> OpenOtherCatalog(const std::wstring& folder) override;
    int32_t OptimizeCatalog(int32_t options, const JobProgress&) override;
    int32_t ExportCatalog(const ExportJob&, const JobReport&) override;
    int32_t GetOrphanCheckRecords(const std::vector<int64_t>& rootIDs, const OrphanRecordsSink&,
                                  const JobReport&) override;
    int32_t RemoveOrphans(const std::vector<int64_t>& folderEntryIDs, const std::vector<int64_t>& assetIDs) override;
    int32_t OptimizeWordTable(const JobReport&) override;
    int32_t OptimizeCatalogReporting(int32_t options, const JobReport&) override;
    int32_t GetImportFolderRoots(int32_t kind, const std::wstring& source, std::vector<CDBFolderRootRec>&) override;
    int32_t ImportCatalog(const CatalogImport&, const JobProgress&) override;
    int32_t RestoreCatalog(const std::wstring& folder, const JobProgress&) override;
    int32_t GetRestoreAssets(const std::vector<int64_t>& unitIDs, std::vector<CBackupAsset>&) override;
    int32_t RebindSpecialFolder(const std::wstring& newPath, const std::wstring& oldPath) override;
    int32_t ResetRipInfo(int32_t& count) override;
    int32_t ConvertDatabase(const std::wstring& target, int32_t kind, const CDBConverterIDs&,
                            const std::wstring& source) override;
    int32_t ImportCatalogFromCD(const std::wstring& folder, CDBFolderRootRec&, int32_t flags) override;
    int32_t ConvertOlderCatalog(const OlderCatalogConversion&, const ConversionReport&) override;
    int32_t GetConvertFolderRoots(int32_t kind, const std::wstring& source, std::vector<CDBFolderRootRec>&) override;
    int32_t MergeHeldCatalog(ICatalog& source, int32_t mode, const std::map<std::wstring, int64_t>& roots,
                             const std::map<std::wstring, int32_t>& imageTypes, const JobReport&) override;
    int32_t GetRescanAssetIDs(std::vector<int64_t>&) override;
    int32_t DeleteCatalog() override;
    int32_t PostFullTextSearch(const std::wstring& catalog, int64_t value, const std::wstring& text,
                               const std::vector<int32_t>& values) override;
    int32_t GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>&) override;

    // Categories (RequestLayerCatalogCategories.cpp).
    int32_t GetCategoryInfo(int64_t category, CDBCategoryRec&) override;
    int32_t GetCategoryRootList(std::vector<CDBCategoryRootRec>&) override;
    int32_t AddCategoryRoot(CDBCategoryRootRec&, int64_t& topCategory, bool createTop) override;
    int32_t GetCategoryIDByRootID(int64_t root, int64_t& category) override;
    int32_t GetCategoryTree(int64_t root, int64_t category, int32_t depth, CDBCategoryTree&) override;
    int32_t AddCategory(int64_t root, int64_t parent, int32_t position, CDBCategoryRec&, int64_t& newID) override;
    int32_t EditCategory(const CDBCategoryRec&, bool announce) override;
    int32_t EditCategoryRoot(const CDBCategoryRootRec&, bool announce) override;
    int32_t DeleteCategory(int64_t category, int32_t option) override;
    int32_t DeleteCategoryRoot(int64_t root) override;
    int32_t MoveCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t top) override;
    int32_t CopyCategoryTree(int64_t category, int64_t root, int64_t parent, int64_t top, int64_t& newID) override;
    int32_t MergeCategories(int64_t category, int64_t target) override;
    int32_t GetAssetIDList(std::vector<CDBQueryAssetNameRec>&) override;
    int32_t AddAssetsToCategory(int64_t category, const std::vector<int64_t>&, bool quiet) override;
    int32_t RemoveAssetsFromCategory(int64_t category, const std::vector<int64_t>&) override;
    int32_t UncategorizeAssets(const std::vector<int64_t>&, bool quiet) override;
    int32_t GetAssetCategories(int64_t asset, std::vector<int64_t>& categories) override;
    int32_t IsAssetCategorized(const std::vector<int64_t>& assets, std::vector<int32_t>& flags) override;
    int32_t SetSortOrder(int64_t category, int64_t asset, int32_t order) override;
    int32_t GetCategoryAssetJoinList(int64_t category, bool subcategories,
                                     std::vector<CDBJoinCategoryAssetRec>&) override;
    int32_t GetCategoryStatusEntries(int64_t parent, const std::vector<int64_t>& assets,
                                     std::vector<CategoryStatusEntry>& entries) override;
    int32_t GetCategoryStatusList(int64_t id, const std::vector<int64_t>& assets, int32_t& some,
                                  int32_t& all) override;
    int32_t AnnounceCategory(int64_t category) override;

private:
    // The backup's exclusive connection, bound as a hold is.
    static constexpr CatalogHoldKind kHoldBackup = CatalogHoldKind(3);

    // Posts a long job on a handle of its own (`post` gives the job its callback and answers the
    // post's status) and waits for its end, calling `progress` on this thread meanwhile.
    int32_t WaitForJob(const std::function<int(CMaintenanceCallback)>& post, const JobProgress& progress);
    // Posts the job `post` names with `args` (given the waiting callback) on a handle of its own
    // and waits for its end.
    template <class Args, class Post>
    int32_t RunJob(Args args, Post post, const JobProgress& progress) {
        return WaitForJob(
            [&](CMaintenanceCallback callback) {
                Args posted = args;
                posted.Callback = std::move(callback);
                std::unique_ptr<CLocalDatabase> handle = m_requests.CreateDatabase(m_path);
                return post(m_requests, handle, std::move(posted));
            },
            progress);
    }
    // Posts a job (`post` gives it its callback on a handle that carries the bound hold, if any)
    // and waits for its end; `report` hears each report on the job's thread and `final` sees the
    // last report's result.
    int32_t WaitForReportedJob(const std::function<int(std::unique_ptr<CLocalDatabase>&, CMaintenanceCallback)>& post,
                               const JobReport& report, const std::function<void(CQueryPayload&)>& final = {});
    // Calls `call` again while it answers 618 (the catalog in a mode), for a few seconds at most.
    int32_t RetryWhileBusy(const std::function<int32_t()>& call, const JobProgress& progress);

    // The system paths of the roots at an absolute one, by root ID: a found asset's folder path
    // is given below its root there.
    std::map<int64_t, std::wstring> LocalRootPaths();

    // Runs one or more operations on the handle; binding waits until no request runs.
    template <class Call>
    int32_t Run(Call call) {
        std::shared_lock lock(m_handleLock);
        return int32_t(call(m_requests, m_db.get()));
    }

    // A hold of another catalog (a conversion's new one), on a handle of its own.
    struct OtherHold {
        std::unique_ptr<CLocalDatabase> db;
        CatalogHoldKind kind{};
    };
    int32_t HoldOther(const std::wstring& catalog, CatalogHoldKind kind, int32_t mode);
    int32_t ReleaseOther(const std::wstring& catalog, CatalogHoldKind kind);
    bool IsOther(const std::wstring& catalog) const {
        return !catalog.empty() && CConnectionPool::NormalisePath(catalog) != CConnectionPool::NormalisePath(m_path);
    }

    CDatabaseRequestManager& m_requests;
    const std::wstring m_path;
    std::mutex m_othersLock;
    std::map<std::wstring, OtherHold> m_others;  // by the catalog's path
    std::unique_ptr<CLocalDatabase> m_db;
    std::shared_mutex m_handleLock;  // shared by requests, exclusive while the hold changes
    CatalogHoldKind m_heldKind{};    // the kind bound to the handle; 0 for none
};
