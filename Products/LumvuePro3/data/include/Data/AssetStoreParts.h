// The jobs of the asset store (Data/AssetStore.h), one class each. Every part sends its requests
// through the open catalog it shares with the others (CCatalogLink); the store is all of them, so
// its callers see one set of calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Data/Category.h"
#include "Data/CatalogRequests.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CDataManager;
class CDirRefTable;
class CPlugInManager;
class ICatalog;

// The asset types that a date statistic covers.
struct DateQueryFilter {
    bool all = false;
    bool archives = false;
    bool folders = false;
    bool ownDateField = false;
    bool images = false;
    bool media = false;
};

// The catalog's field sets that the synchronisation with the plug-ins attaches to file types.
struct PlugInFieldSets {
    std::vector<int64_t> base;  // three; archives get the first two
    std::vector<int64_t> exif;  // sixteen, for formats whose decoder reads EXIF
    int64_t media = 0;
    int64_t iptc = 0;
    int64_t imageTypeList = 0;  // the lookup list of field 43, the image types
};

// The message id under which the store hands a finished text to the host's ShowMessage hook.
inline constexpr int32_t kMessagePlainText = 0;

// The open catalog the parts share: where requests go, and what the parts learn about it.
struct CCatalogLink {
    CCatalogLink(ICatalog& catalog, CDataManager* manager, std::wstring catalogPath)
        : catalog(catalog), manager(manager), path(std::move(catalogPath)) {}

    ICatalog& catalog;
    CDataManager* manager;
    const std::wstring path;
    std::atomic<int64_t> imageType{0};
    std::atomic<int64_t> mediaType{0};
    std::atomic<int64_t> archiveType{0};
    std::atomic<int64_t> folderType{0};
    // The hold kind the store's database is bound to; 0 while it sends through the pool.
    std::atomic<int32_t> bound{0};
    std::atomic<int32_t> colorTransform{0};
};

// Holding and giving back the catalog's connection.
class CCatalogConnections {
public:
    explicit CCatalogConnections(CCatalogLink& link) : m_link(link) {}
    bool CloseConnections();
    bool LockCatalog();
    bool UnlockCatalog();
    bool LockCatalogWithMode(int32_t mode);
    bool UnlockCatalogWithMode();
    // A dedicated connection for a bulk update (the folder scan asks mode 259), kept by the
    // store until given back; refused while any other hold is out.
    bool ReserveCatalog(int32_t mode) { return LockCatalogWithMode(mode); }
    bool ReleaseCatalog() { return UnlockCatalogWithMode(); }

private:
    CCatalogLink& m_link;
};

class CAssetRecords {
public:
    explicit CAssetRecords(CCatalogLink& link) : m_link(link) {}
    bool AddAsset(const std::wstring& name, int64_t folderID, int64_t fileTypeID, int64_t& id);
    // 1513 (the catalog failed inside the look-up) is reported as a database crash: through
    // the host's message hook from the user-interface thread, only logged from browse and
    // scan threads. Any answer but 513 leaves `found` 0.
    int32_t GetAssetID(int64_t folderID, const std::wstring& name, int32_t flag, int64_t& id, int32_t& found);
    int32_t GetAssetIDList(std::vector<CDBQueryAssetNameRec>& names);
    int32_t EditAsset(CDBAssetRec& record);
    int32_t UpdateAssetList(CDBAssetRec& record, bool add);
    bool GetAssetInfo(int64_t assetID, CDBAssetRec& record);
    bool CopyAsset(int64_t& assetID, int64_t folderID, const std::wstring& name);
    bool RenameAsset(int64_t assetID, const std::wstring& name);
    bool SetAssetFolder(int64_t assetID, int64_t folderID);
    bool DeleteAsset(int64_t assetID);
    bool GetTaggedAssets(std::vector<int64_t>& ids);
    bool UpdateAssets(const std::vector<CDBAssetRec*>& records, bool add);
    bool FireUpdateAssetsNotification(const std::vector<int64_t>& ids, const CDBAssetRec& changes);
    bool NotifyAssetsChanged(const std::vector<int64_t>& ids);
    bool AreAssetsInCategories(const std::vector<int64_t>& assetIDs, bool& any);
    // The category match request: one flag per asset (see CatalogRequests::MatchAssetCategories).
    // Blocks on the catalog: never call it on the user-interface thread.
    bool MatchCategoryRequest(const std::vector<int64_t>& assetIDs, std::vector<int32_t>& flags,
                              const std::vector<int64_t>& categoryIDs, int32_t mode);
    bool GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request);
    bool GetRatingStatusList(const std::vector<int64_t>& assetIDs, std::map<int32_t, int32_t>& ratings);
    bool GetOfflineEditList(bool edited, uint32_t word1, uint32_t word2, const std::vector<int64_t>& fieldIDs,
                            AssetRecordList& assets);

private:
    CCatalogLink& m_link;
};

// Thumbnails: JPEG through the image plug-ins (quality 90); the large one carries the
// colour-transform value of the current colour settings.
class CAssetThumbnails {
public:
    static constexpr int32_t kThumbnailQuality = 90;

    explicit CAssetThumbnails(CCatalogLink& link) : m_link(link) {}
    bool StoreThumbnails(int64_t assetID, const CDIBPtr& small, int32_t embedded, const CDIBPtr& large);
    bool StoreLargeThumbnail(int64_t assetID, const CDIBPtr& image, int32_t embedded);
    // The small thumbnail alone, for a picture already at the thumbnail size.
    bool StoreThumbnailImage(int64_t assetID, const CDIBPtr& image, int32_t embedded);
    bool LoadThumbnail(int64_t assetID, CDIBPtr& image, bool large);
    bool LoadThumbnailByKey(int64_t assetID, int64_t key, CDIBPtr& image);
    // The small thumbnail fitted into the box (resampling method 5); nothing for an asset of
    // an excluded folder or without ID.
    CDIBPtr LoadFittedThumbnail(int64_t assetID, bool excluded, int32_t boxWidth, int32_t boxHeight);
    // The value the colour settings' owner reports for large thumbnails.
    void SetColorTransformValue(int32_t value) { m_link.colorTransform = value; }
    // Quality 0: a packed DIB; -1: PNG; else JPEG at that quality, 4:2:0.
    static bool EncodeThumbnail(const CDIBPtr& image, int32_t quality, std::vector<uint8_t>& bytes);
    static CDIBPtr DecodeThumbnail(const uint8_t* bytes, size_t size, int32_t quality);
    int32_t DoesThumbnailExist(int64_t assetID, bool& exists);
    bool DeleteThumbnails(int64_t assetID);
    bool DoAnyThumbnailsExistInFolder(int64_t folderID, bool& any);
    bool DeleteThumbnailsInFolder(int64_t folderID);
    bool GetThumbnailCount(int64_t& count);
    bool GetTotalThumbnailSize(double& bytes);
    bool GetThumbnailSizes(std::vector<ThumbnailSizeItem>& items);
    bool GetThumbnailRecord(int64_t assetID, bool large, CDBThumbnailRec& record);
    bool LoadThumbnailRecordByKey(int64_t assetID, int64_t key, CDBThumbnailRec& record);
    // The size of a thumbnail of `width` x `height` fitted into the box: unchanged when it
    // fits, else scaled by the smaller ratio, each side rounded and at least 1.
    static void FitThumbnailSize(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight, int32_t& outWidth,
                                 int32_t& outHeight);

private:
    bool StoreOneThumbnail(int64_t assetID, const CDIBPtr& image, int32_t kind, int32_t embedded,
                           int32_t colorTransform);

    CCatalogLink& m_link;
};

// Folder roots and folders.
class CFolderRecords {
public:
    explicit CFolderRecords(CCatalogLink& link) : m_link(link) {}
    bool GetFolderRootRec(int64_t rootID, CDBFolderRootRec& record);
    bool GetFolderRootList(std::vector<CDBFolderRootRec>& roots);
    bool GetFolderRootRecByPath(const std::wstring& displayKey, CDBFolderRootRec& record);
    bool GetNorrithRootRecByName(const std::wstring& name, CDBFolderRootRec& record);
    int32_t AddFolderRoot(CDBFolderRootRec& record);
    int32_t EditFolderRoot(const CDBFolderRootRec& record);
    bool DeleteFolderRoot(int64_t rootID);
    bool GetLocalFolderRootRecs(std::vector<CDBFolderRootRec>& roots);
    // The roots whose type name equals `type` exactly (case counts); the table is emptied first.
    bool GetFolderRootsOfType(const std::wstring& type, std::vector<CDBFolderRootRec>& roots);
    // Disc roots ("Norrith") by name, case ignored.
    bool FindNorrithRoot(const std::wstring& name, int64_t& rootID);
    bool RenameNorrithRoot(const std::wstring& oldName, const std::wstring& newName);
    bool GetFolderID(int64_t rootID, const std::wstring& path, int64_t& id);
    bool GetFolderInfo(int64_t rootID, int64_t parentID, const std::wstring& name, bool create, bool excluded,
                       CDBFolderRec& record);
    bool GetFolderInfoByID(int64_t folderID, CDBFolderRec& record);
    // The folder at `path` below the root; never creates it.
    bool GetFolderInfo(int64_t rootID, const std::wstring& path, CDBFolderRec& record);
    bool GetFolderPath(int64_t folderID, std::wstring& path);
    bool EditFolder(const CDBFolderRec& record);
    bool RenameFolder(int64_t folderID, const std::wstring& name);
    // Copies the attribute word that follows the exclusion flag from `state` (when given).
    bool SetFolderState(int64_t folderID, const CDBFolderRec* state);
    bool GetFolderAttributes(int64_t folderID, int32_t& attributes);
    bool DeleteFolder(int64_t folderID);
    bool MoveFolderTree(int64_t folderID, int64_t newParentID);
    bool SetFolderExclusionState(int64_t folderID, bool excluded);
    bool GetChildList(int64_t folderID, std::vector<CDBFolderRec>& children);
    bool GetExclusionPaths(std::vector<std::wstring>& paths);
    // One root's uppermost excluded folders, each as its path below the root.
    bool GetExclusionPaths(int64_t rootID, std::vector<std::wstring>& paths);
    bool RebindFolder(int64_t folderID, int64_t rootID);

private:
    CCatalogLink& m_link;
};

// File types, asset types and field sets.
class CFileTypeRecords {
public:
    explicit CFileTypeRecords(CCatalogLink& link) : m_link(link) {}
    bool GetAssetTypeList(std::vector<CDBAssetTypeRec>& types);
    int64_t AddAssetType(const std::wstring& name, const std::wstring& description);
    static bool FindAssetType(const std::vector<CDBAssetTypeRec>& types, const std::wstring& name, int64_t& id);
    // The first file type whose comma-separated extension list holds `extension` as a whole
    // item, case ignored; 0 when none.
    int64_t FindFileTypeByExtension(const std::wstring& extension);
    int64_t AddFileType(const std::wstring& name, const std::wstring& extensions, const std::vector<int64_t>& fieldSets);
    bool EditFileType(const CDBFileTypeRec& record);
    bool DeleteFileType(int64_t id);
    int32_t AddFileTypeToAssetType(int64_t fileTypeID, int64_t assetTypeID);
    int32_t AddFieldSetDefnToFileType(int64_t fileTypeID, int64_t fieldSetID);
    int64_t AddFieldSetDefn(int32_t clientNumber);
    int64_t FindFieldSetDefn(int32_t clientNumber);
    int32_t GetOrCreateFieldSet(int32_t clientNumber, std::vector<CDBFieldSetFieldRec>& fields, int64_t& defnID);
    // On failure the list is emptied.
    int32_t GetFieldSetFieldList(int64_t defnID, std::vector<CDBFieldSetFieldRec>& fields);
    int32_t GetFieldSetDefnListForFileType(int64_t fileTypeID, std::vector<CDBFieldSetDefnRec>& sets);
    int32_t GetFieldSetFieldInfo(int64_t fieldID, CDBFieldSetFieldRec& field);
    int32_t GetFieldSetDefnIDsOrderByClientID(std::map<int32_t, int64_t>& ids);
    int32_t UpdateClientID(int64_t fieldID, int32_t clientID);
    // Attaches each given field set that the file types 1 and 2 do not have yet.
    void AttachBaseFieldSets(const std::vector<int64_t>& fieldSets);

    // The state of one run of MergeFileType calls.
    struct FileTypeMerge {
        bool loaded = false;
        std::vector<CDBFileTypeRec> types;
        std::vector<bool> visited;
        std::map<std::wstring, size_t> names;  // name -> index into types
        std::vector<int64_t> changed;          // matched types, the renamed one first
        std::vector<int64_t> duplicates;       // matched types after the first
    };
    // 1: a type of that name exists; 2: an older catalog's type named after its extension
    // list (+" Files") was renamed; 0: nothing matched.
    int32_t MergeFileType(const std::wstring& name, const std::wstring& extensions, FileTypeMerge& merge);

private:
    CCatalogLink& m_link;
};

// Lookup lists.
class CLookupListRecords {
public:
    explicit CLookupListRecords(CCatalogLink& link) : m_link(link) {}
    bool GetLookupListItems(int64_t listID, std::vector<CDBLookupListItemRec>& items);
    bool GetLookupListItemsOf(int64_t listID, CollectionClass<CDBLookupListItemRec>& items);
    bool AddLookupListItem(CDBLookupListItemRec& item);
    bool EditLookupListItem(const CDBLookupListItemRec& item);
    bool DeleteLookupListItem(int64_t itemID);
    int32_t GetLookupListItemInfo(int64_t itemID, CDBLookupListItemRec& item);
    int64_t AddLookupList(int32_t first, int32_t second, bool flag);
    int64_t FindLookupList(int32_t number);

private:
    CCatalogLink& m_link;
};

// The catalog's asset types, file types and image-type list kept in step with the plug-ins.
class CPlugInTypeSync {
public:
    CPlugInTypeSync(CCatalogLink& link, CCatalogConnections& connections, CFileTypeRecords& fileTypes,
                    CLookupListRecords& lookupLists)
        : m_link(link), m_connections(connections), m_fileTypes(fileTypes), m_lookupLists(lookupLists) {}
    // Keeps the catalog's asset types, file types and image-type list in step with the loaded
    // decoder and archive plug-ins (run once when a catalog is first loaded).
    void SyncFileTypesWithPlugIns(CPlugInManager& plugIns, const PlugInFieldSets& sets);
    // One lookup item per decoder format ("%d" of the format id, its description); the media
    // plug-in "ID_Plendor.apl" comes last.
    bool AddPlugInFormatsToLookupList(CPlugInManager& plugIns, int64_t listID);
    static constexpr const wchar_t* kMediaPlugInName = L"ID_Plendor.apl";

private:
    CCatalogLink& m_link;
    CCatalogConnections& m_connections;
    CFileTypeRecords& m_fileTypes;
    CLookupListRecords& m_lookupLists;
};

// Sync devices.
class CSyncDeviceRecords {
public:
    explicit CSyncDeviceRecords(CCatalogLink& link) : m_link(link) {}
    bool GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>& devices);
    bool AddSyncDevice(CDBSyncDeviceRec& device);
    bool EditSyncDevice(const CDBSyncDeviceRec& device);
    bool DeleteSyncDevice(int64_t id);
    bool GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceID, std::vector<CDBJoinSyncDeviceAssetRec>& joins);
    bool AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec& join);
    bool DeleteJoinSyncDeviceAsset(int64_t id);

private:
    CCatalogLink& m_link;
};

// Categories; changes tell the catalog's listeners about the assets they touch.
class CCategoryRecords {
public:
    CCategoryRecords(CCatalogLink& link, CAssetRecords& assets) : m_link(link), m_assets(assets) {}
    bool GetCategoryInfo(int64_t id, CDBCategoryRec& record);
    bool GetCategoryRootList(std::vector<CDBCategoryRootRec>& roots);
    bool AddCategoryRoot(CDBCategoryRootRec& root, int64_t& topCategory, bool createTop);
    bool GetCategoryTree(int64_t rootID, int64_t categoryID, int32_t depth, CDBCategoryTree& tree);
    bool GetCategoryIDByRootID(int64_t rootID, int64_t& categoryID);
    bool IsAssetCategorized(const std::vector<int64_t>& assetIDs, std::vector<int32_t>& flags);
    bool SetSortOrder(int64_t categoryID, int64_t assetID, int32_t order);
    bool GetCategoryStatusList(int64_t id, const std::vector<int64_t>& assetIDs, int32_t& status1, int32_t& status2);
    bool GetCategoryAssetJoinList(int64_t categoryID, bool subcategories, std::vector<CDBJoinCategoryAssetRec>& joins);
    // The distinct values of a text field, or the items of a lookup-list field.
    bool GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& texts);
    bool AddCategory(int64_t rootID, int64_t parentID, const std::wstring& name, int64_t& id);
    bool AddAssetsToCategory(int64_t categoryID, const std::vector<int64_t>& ids, bool noNotify);
    bool RemoveAssetsFromCategory(int64_t categoryID, const std::vector<int64_t>& ids);
    bool UncategorizeAssets(const std::vector<int64_t>& ids, bool noNotify);
    bool EditCategory(const CCategory& category, bool notify);
    bool DeleteCategory(int64_t categoryID, int32_t option);
    bool DeleteCategoryRoot(int64_t rootID);
    bool EditCategoryRoot(const CDBCategoryRootRec& root, bool notify);
    bool MoveCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID);
    bool CopyCategoryTree(int64_t categoryID, int64_t rootID, int64_t parentID, int64_t topID, int64_t& newID);
    bool MergeCategories(int64_t categoryID, int64_t intoID);
    bool NotifyCategoryAssets(int64_t categoryID);

private:
    bool NotifyCategoryOfRoot(int64_t rootID);

    CCatalogLink& m_link;
    CAssetRecords& m_assets;
};

// Calendar dates. The statistics first build the asset-type filter; an empty one sends
// nothing and succeeds with zero counts.
class CCalendarDates {
public:
    explicit CCalendarDates(CCatalogLink& link) : m_link(link) {}
    bool GetDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info);
    bool GetDateInfoByID(int64_t id, CDBDateInfoRec& info);
    bool GetDateInfoList(std::vector<CDBDateInfoRec>& infos);
    bool GetDateInfoListByDate(const CDBTimestamp& from, const CDBTimestamp& to, std::vector<CDBDateInfoRec>& infos);
    bool UpdateDateInfoByDate(const CDBTimestamp& date, CDBDateInfoRec& info);
    bool UpdateDateInfoRecs(std::vector<CDBDateInfoRec>& infos);
    bool DeleteDateInfoByDate(const CDBTimestamp& date);
    bool AddDateInfo(CDBDateInfoRec& info);
    bool EditDateInfo(const CDBDateInfoRec& info);
    bool DeleteDateInfo(int64_t id);
    bool FillCalendarThumbnail(CDBDateInfoRec& info, int32_t options);
    // A picture for the record's day among the images and media files dated by the field
    // (its catalog ID): ThumbAssetID, and NeedsThumbnail false, when one is found.
    bool FillCalendarThumbnail(CDBDateInfoRec& info, int64_t fieldID);
    // False (and no request) when the filter holds no images, media or archives.
    bool BuildDateFilter(bool imagesAndMedia, const DateQueryFilter& filter, DateFilter& out);
    bool GetDateCount(bool imagesAndMedia, const DateQueryFilter& filter, int64_t& assets, int64_t& dates);
    // The calendar's counts: the items dated by the field (its catalog ID) in [start, end],
    // grouped by year, month, day or hour (unit 0 to 3). With imagesAndMedia the filter is not
    // looked at. A filter that lets no type through succeeds with no records and asks nothing;
    // no field or a unit outside 0..3 fails without a request. The records are replaced.
    bool GetDateCount(int64_t fieldID, bool imagesAndMedia, const CDBTimestamp& start, const CDBTimestamp& end,
                      int32_t unit, const DateQueryFilter& filter, std::vector<CDBDateCountRec>& records);
    bool GetDateRange(bool imagesAndMedia, const DateQueryFilter& filter, CDBTimestamp& first, CDBTimestamp& last);
    bool GetNextDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                     CDBTimestamp& next);
    bool GetPreviousDate(bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                         CDBTimestamp& previous);
    // The same three by a date field the caller names (its catalog ID; 0 fails without a request).
    bool GetDateRange(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter, CDBTimestamp& first,
                      CDBTimestamp& last);
    bool GetNextDate(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter, const CDBTimestamp& from,
                     CDBTimestamp& next);
    bool GetPreviousDate(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter,
                         const CDBTimestamp& from, CDBTimestamp& previous);

private:
    // BuildDateFilter with the caller's field in place of the own one.
    bool BuildFieldFilter(int64_t fieldID, bool imagesAndMedia, const DateQueryFilter& filter, DateFilter& out);

    CCatalogLink& m_link;
};

// Queries. A query's folders become their catalog folder IDs (a shortcut's target first;
// a missing catalog folder is added) and its categories their IDs.
class CAssetQueries {
public:
    explicit CAssetQueries(CCatalogLink& link) : m_link(link) {}
    bool AddQueryFolders(const CDirRefTable& folders, AssetQuery& query);
    static void AddQueryCategories(const std::vector<CCategory>& categories, AssetQuery& query);
    bool StartAssetQuery(const AssetQuery& query);
    // Runs the query and hands its assets to `callback` in batches (CatalogRequests::
    // StreamAssetQuery); false, and no batch, when the catalog did not take it.
    bool Search(const AssetQuery& query, AssetBatchCallback callback);
    bool StartFullTextSearch(int64_t value, const std::wstring& text, const std::vector<int32_t>& values);
    bool CountAssets(const AssetQuery& query, int64_t& count);
    // The found assets as file items of the data manager, by their full paths.
    bool QueryItems(const AssetQuery& query, CDirRefTable& items);
    bool GetFolderAssets(int64_t folderID, AssetRecordList& assets);
    // The caller's query narrowed to the assets of one catalog folder.
    bool GetAssetsOfSource(int64_t folderID, const AssetQuery& query, AssetRecordList& assets);
    // A found asset's full path: the folder path and the name with exactly one "/" between.
    static std::wstring JoinAssetPath(const std::wstring& folder, const std::wstring& name);

private:
    CCatalogLink& m_link;
};

// Backup.
class CCatalogBackup {
public:
    explicit CCatalogBackup(CCatalogLink& link) : m_link(link) {}
    bool BackupInit();
    bool BackupUninit();
    bool BackupCatalog(const std::wstring& path);
    bool AddAssetBackupRec(int64_t assetID, const std::wstring& path);

private:
    CCatalogLink& m_link;
};

// Disc catalogs: imports the catalog of a catalogued disc as a new "Norrith" root,
// converting an older one into a private temporary catalog first.
class CDiscCatalogImport {
public:
    explicit CDiscCatalogImport(CCatalogLink& link) : m_link(link) {}
    bool ImportNorrithCatalog(const std::wstring& folder, const std::wstring& discName, const std::wstring& discID,
                              const std::wstring& volumeLabel);
    // Makes a private conversion folder and converts the disc catalog into it; false (and
    // the folder removed) when the catalog cannot be created or converted.
    bool ConvertToTempCatalog(const std::wstring& source, int32_t kind, const CDBConverterIDs& ids,
                              std::wstring& tempPath);
    // The conversion kind of a "ver.bin" (major, minor); 0 when the version cannot be imported.
    static int32_t VersionKind(uint32_t major, uint32_t minor);
    static constexpr int32_t kPresentCatalogKind = 13;

private:
    void FillConverterIDs(CDBConverterIDs& ids);

    CCatalogLink& m_link;
};

// One lookup item per decoder format ("%d" of the format id, its description), each handed to
// `add` (the list of any catalog); true when every add succeeded.
bool AddDecoderFormatsToLookupList(CPlugInManager& plugIns, int64_t listID,
                                   const std::function<bool(CDBLookupListItemRec& item)>& add);

// Local time and UTC through FILETIME, by the rules of the zone for that date.
bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc);
bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local);
// "YYYYMMDDhh:mm:ss.mmm" (separators at 10, 13 and 16 skipped) into a SYSTEMTIME; day of week 0.
SYSTEMTIME ParseDateTimeText(const std::wstring& text);

// Removes every file directly in `folder`, then the folder when it is empty. Works through
// the folder's descriptor: no symbolic link is followed, subfolders stay.
void DeleteFolderFiles(const std::wstring& folder);
// Removes every file and link directly in `folder` (subfolders stay), through the folder's
// descriptor: 1 when all went or the folder does not exist; 0 when one stayed or the path is a
// symbolic link or no folder, which is then left alone.
int EmptyFolder(const std::wstring& folder);
