// An in-memory catalog behind the request seam, for the asset store and its users. Any
// request can be scripted to answer a status instead of doing its work, and every request
// is counted. Thread-safe: one lock around each request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Data/CatalogSeam.h"

class FakeCatalog : public CNullCatalog {
public:
    ~FakeCatalog() override;

    // From now on the request answers `status` without doing anything; 0 undoes it.
    void Script(const std::string& request, int32_t status);
    int Count(const std::string& request) const;
    void ResetCounts();

    // Seeding.
    int64_t AddCategoryRecord(int64_t parentID, const std::wstring& name, int64_t rootID = 1);
    int64_t AddFileTypeRecord(const std::wstring& name, const std::wstring& extensions);
    // The new root's ID.
    int64_t AddRoot(const std::wstring& type, const std::wstring& name);
    int64_t AddAssetRecord(const std::wstring& folder, const std::wstring& name, std::vector<int64_t> categories = {});
    // An asset of `assetType` dated `when`, for the date requests (whichever date field they name).
    int64_t AddDatedAsset(int64_t assetType, const CDBTimestamp& when);
    void RemoveDatedAssets();

    // What the store sent.
    std::vector<std::vector<int64_t>> notifications;
    std::vector<CDBUpdateFileAndImageTypeRec> typeUpdates;
    std::vector<CDBFolderRootRec> imported;
    std::vector<std::wstring> importedFrom;
    std::vector<std::wstring> createdCatalogs;
    std::vector<std::wstring> convertedInto;
    std::vector<std::wstring> patterns;  // of GetFileTypeList
    DateFilter lastDateFilter;
    // Runs at the start of each date request, outside the fake's lock (a slow catalog).
    std::function<void()> beforeDateRequest;
    AssetQuery lastQuery;  // of GetAssetList
    int32_t versionKind = 13;            // GetNorrithVersion's answer
    int32_t convertStatus = 513;
    std::function<void(const std::wstring&)> onConvert;  // runs inside ConvertDatabase
    std::function<void()> onCreate;  // runs first in CreateCatalog, outside the fake's lock
    // Streamed queries: with a batch size, StreamAssetQuery answers GetAssetList's records on a
    // thread of its own in batches of that size, calling `beforeBatch` with each batch's index
    // first; from batch `failAt` on it answers `failStatus` instead. 0: the whole list at once.
    size_t streamBatch = 0;
    std::function<void(size_t)> beforeBatch;
    size_t failAt = SIZE_MAX;
    int32_t failStatus = 1025;
    std::atomic<int> batchesSent{0};
    std::atomic<bool> streamStopped{false};  // a callback asked to stop

    // The state, under the lock of the caller's choice (tests read it between requests).
    std::vector<CDBFileTypeRec> fileTypes;
    std::vector<CDBAssetTypeRec> assetTypes;
    std::vector<CDBFolderRootRec> roots;
    std::map<int64_t, CDBCategoryRec> categories;
    std::vector<CDBCategoryRootRec> categoryRoots;
    std::map<int64_t, std::set<int64_t>> categoryAssets;
    std::map<std::pair<int64_t, int64_t>, int32_t> sortOrders;  // by category and asset
    std::map<int64_t, CDBThumbnailRec> thumbnails;  // by thumbnail ID
    // A sync device's stored fields.
    struct SyncDevice {
        std::wstring name, deviceIdent;
        DBTriState isPush = kDBNo, isPull = kDBNo;
        std::vector<uint8_t> rules;
    };
    std::map<int64_t, SyncDevice> syncDevices;                 // by ID
    std::map<int64_t, CDBJoinSyncDeviceAssetRec> syncJoins;                // by join ID
    std::vector<std::pair<int64_t, int64_t>> fileTypeFieldSets;
    std::vector<std::pair<int64_t, int64_t>> fileTypeAssetTypes;
    std::vector<CDBLookupListItemRec> lookupItems;
    std::map<std::tuple<int64_t, int64_t, std::wstring>, CDBFolderRec> folders;
    std::map<int64_t, int32_t> ratings;                             // by asset ID
    std::set<int64_t> offlineEdited;                                // assets edited while offline
    std::map<int64_t, int64_t> assetRoots;                          // by asset ID; 1 when not given
    std::map<int64_t, std::vector<std::wstring>> autoCategoryItems;  // by field ID
    std::vector<std::pair<CDBAssetRec*, ScanInfoRequest>> scans;
    uint16_t scanState = 0;  // the state word GetScanInfo answers for every record

    int32_t CreateCatalog(const std::wstring& path) override;
    int32_t DropConnections(const std::wstring&) override;
    int32_t HoldConnection(const std::wstring&, CatalogHoldKind, int32_t) override;
    int32_t ReleaseConnection(const std::wstring&, CatalogHoldKind) override;
    int32_t GetAssetID(int64_t folderID, const std::wstring& name, int32_t, int64_t& id) override;
    int32_t GetAssetRecord(int64_t assetID, CDBAssetRec&) override;
    int32_t EditAsset(CDBAssetRec&) override;
    int32_t DeleteAsset(int64_t assetID) override;
    int32_t FireUpdateAssetsNotification(const std::vector<int64_t>&, const CDBAssetRec&, bool) override;
    int32_t DoesThumbnailExist(int64_t, int32_t, bool&) override;
    int32_t GetThumbnailInfo(int64_t, int32_t, CDBThumbnailRec&) override;
    int32_t SetThumbnailInfo(CDBThumbnailRec&) override;
    int32_t DeleteThumbnail(int64_t) override;
    int32_t GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create, bool excluded,
                          CDBFolderRec&) override;
    int32_t GetFolderRootList(std::vector<CDBFolderRootRec>&) override;
    int32_t GetFolderRootRec(int64_t rootID, CDBFolderRootRec&) override;
    int32_t EditFolderRoot(const CDBFolderRootRec&) override;
    int32_t GetAssetTypeList(std::vector<CDBAssetTypeRec>&) override;
    int32_t AddAssetType(CDBAssetTypeRec&) override;
    int32_t GetFileTypeList(const std::wstring&, std::vector<CDBFileTypeRec>&) override;
    int32_t AddFileType(const std::wstring&, const std::wstring&, const std::vector<int64_t>&, int64_t&) override;
    int32_t EditFileType(const CDBFileTypeRec&) override;
    int32_t DeleteFileType(int64_t) override;
    int32_t RemoveAllFieldSetDefnForFileType(int64_t) override;
    int32_t AddFileTypeToAssetType(int64_t, int64_t) override;
    int32_t AddFieldSetDefnToFileType(int64_t, int64_t, int64_t&) override;
    int32_t GetFieldSetDefnListForFileType(int64_t, std::vector<CDBFieldSetDefnRec>&) override;
    int32_t AddFieldSetFields(int64_t, std::vector<CDBFieldSetFieldRec>&) override;
    int32_t GetFieldSetFieldsOf(int64_t, std::vector<CDBFieldSetFieldRec>&) override;
    int32_t AddFieldSetDefn(CDBFieldSetDefnRec&) override;
    int32_t AddFieldToFieldDefn(int64_t, int64_t) override;
    int32_t UpdateFileAndImageTypes(const std::vector<CDBUpdateFileAndImageTypeRec>&) override;
    int32_t GetLookupListItems(int64_t, std::vector<CDBLookupListItemRec>&) override;
    int32_t AddLookupListItem(CDBLookupListItemRec&) override;
    int32_t GetCategoryInfo(int64_t, CDBCategoryRec&) override;
    int32_t AddCategory(int64_t, int64_t, int32_t, CDBCategoryRec&, int64_t&) override;
    int32_t EditCategory(const CDBCategoryRec&, bool) override;
    int32_t DeleteCategory(int64_t, int32_t) override;
    int32_t GetCategoryIDByRootID(int64_t, int64_t&) override;
    int32_t DeleteCategoryRoot(int64_t) override;
    int32_t GetCategoryRootList(std::vector<CDBCategoryRootRec>&) override;
    int32_t AddCategoryRoot(CDBCategoryRootRec&, int64_t&, bool) override;
    int32_t EditCategoryRoot(const CDBCategoryRootRec&, bool) override;
    int32_t GetCategoryTree(int64_t, int64_t, int32_t, CDBCategoryTree&) override;
    int32_t MoveCategoryTree(int64_t, int64_t, int64_t, int64_t) override;
    int32_t CopyCategoryTree(int64_t, int64_t, int64_t, int64_t, int64_t&) override;
    int32_t AddAssetsToCategory(int64_t, const std::vector<int64_t>&, bool) override;
    int32_t RemoveAssetsFromCategory(int64_t, const std::vector<int64_t>&) override;
    int32_t AreAssetsInCategories(const CDBIDVector&, bool&) override;
    // Any of the categories, every one of them (0x4) or none at all (0x8); subcategories are not
    // kept by the fake.
    int32_t MatchAssetCategories(const std::vector<int64_t>& assets, const std::vector<int64_t>& categories,
                                 int32_t mode, std::vector<int32_t>& flags) override;
    int32_t GetAssetCategories(int64_t, std::vector<int64_t>&) override;
    int32_t UncategorizeAssets(const std::vector<int64_t>&, bool) override;
    int32_t MergeCategories(int64_t, int64_t) override;
    int32_t GetCategoryStatusList(int64_t, const std::vector<int64_t>&, int32_t&, int32_t&) override;
    int32_t GetCategoryStatusEntries(int64_t, const std::vector<int64_t>&, std::vector<CategoryStatusEntry>&) override;
    int32_t EditLookupListItem(const CDBLookupListItemRec&) override;
    int32_t DeleteLookupListItem(int64_t) override;
    int32_t GetLookupListItemInfo(int64_t, CDBLookupListItemRec&) override;
    int32_t GetCategoryAssetJoinList(int64_t, bool, std::vector<CDBJoinCategoryAssetRec>&) override;
    int32_t GetScanInfo(const std::vector<CDBAssetRec*>&, const ScanInfoRequest&) override;
    int32_t GetRatingStatusList(const std::vector<int64_t>&, std::map<int32_t, int32_t>&) override;
    int32_t GetOfflineEditList(bool, uint32_t, uint32_t, const std::vector<int64_t>&, AssetRecordList&) override;
    int32_t GetThumbnailSizes(std::vector<ThumbnailSizeItem>&) override;
    int32_t GetThumbnailInfoByKey(int64_t, int64_t, CDBThumbnailRec&) override;
    int32_t GetTotalThumbnailSize(double&) override;
    int32_t AnnounceCategory(int64_t) override;
    int32_t GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>&) override;
    int32_t AddSyncDevice(CDBSyncDeviceRec&) override;
    int32_t EditSyncDevice(const CDBSyncDeviceRec&) override;
    int32_t DeleteSyncDevice(int64_t) override;
    int32_t GetJoinSyncDeviceAssetListBySyncDevice(int64_t, std::vector<CDBJoinSyncDeviceAssetRec>&) override;
    int32_t AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec&) override;
    int32_t DeleteJoinSyncDeviceAsset(int64_t) override;
    int32_t GetFolderInfoByPath(int64_t, const std::wstring&, CDBFolderRec&) override;
    int32_t GetLookupListItemsOf(int64_t, CollectionClass<CDBLookupListItemRec>&) override;
    int32_t FillCalendarThumbnail(CDBDateInfoRec&, int32_t) override;
    int32_t FillCalendarThumbnailOfDay(CDBDateInfoRec&, const DateFilter&) override;
    int32_t GetAutoCategoryItems(int64_t, std::vector<std::wstring>&) override;
    int32_t GetDateCount(const DateFilter&, int64_t&, int64_t&) override;
    int32_t GetDateCountByUnit(const DateFilter&, const CDBTimestamp&, const CDBTimestamp&, int32_t,
                               std::vector<CDBDateCountRec>&) override;
    int32_t GetDateRange(const DateFilter&, CDBTimestamp&, CDBTimestamp&) override;
    int32_t GetNextDate(const DateFilter&, const CDBTimestamp&, CDBTimestamp&) override;
    int32_t GetPreviousDate(const DateFilter&, const CDBTimestamp&, CDBTimestamp&) override;
    int32_t GetAssetList(const AssetQuery&, AssetRecordList&) override;
    int32_t StreamAssetQuery(const AssetQuery&, AssetBatchCallback) override;
    int32_t BackupCatalog(const std::wstring&) override;
    int32_t GetNorrithVersion(const std::wstring&, int32_t&) override;
    int32_t ConvertDatabase(const std::wstring&, int32_t, const CDBConverterIDs&, const std::wstring&) override;
    int32_t ImportCatalogFromCD(const std::wstring&, CDBFolderRootRec&, int32_t) override;

private:
    // Counts the request; a scripted status, or 0 to go on.
    int32_t Enter(const char* request);
    int64_t NextID() { return ++m_lastID; }

    struct Asset {
        std::wstring folder, name;
    };
    struct DatedAsset {
        int64_t id, type;
        CDBTimestamp when;
    };
    // The dated assets the filter lets through (no types: every type), in date order.
    std::vector<DatedAsset> DatedAssetsOf(const DateFilter& filter) const;
    std::vector<DatedAsset> m_dated;
    mutable std::recursive_mutex m_mutex;
    std::map<std::string, int32_t> m_scripts;
    std::map<std::string, int> m_counts;
    std::map<int64_t, Asset> m_assets;
    std::map<std::wstring, std::set<int>> m_holds;  // hold kinds per catalog
    int64_t m_lastID = 100;
    std::vector<std::thread> m_streams;  // joined when the catalog goes
};
