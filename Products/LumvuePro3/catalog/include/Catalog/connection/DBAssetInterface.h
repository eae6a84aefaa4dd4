// The catalog's service for assets: adding, editing, updating, copying and deleting
// asset records, and reading them with their field values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Catalog/connection/DBInterfaceBase.h"
#include "Foundation/CollectionClass.h"

class CDBAssetRec;
class CDBAssetBasicRec;
class CDBFieldValueRecMap;
class CDBIDVector;
class CDBUpdateFileAndImageTypeRec;

class CDBAssetInterface : public CDBInterfaceBase {
public:
    // The read masks callers take by default, and the masks of an add.
    static constexpr uint32_t kReadMask1 = 0x87ffffff, kReadMask2 = 0x1ef;
    static constexpr uint32_t kAddMask1 = 0x87ffffff, kAddMask2 = 0x1ff;
    // UpdateStatus bits of UpdateAssets and GetAssetInfo.
    enum : uint16_t { kStatusNotFound = 2, kStatusNotAddable = 4, kStatusAdded = 8 };

    using CDBInterfaceBase::CDBInterfaceBase;

    // 1030 without a name; writes every column of the add masks.
    int AddAsset(CDBAssetRec* record);
    // 1026 for a file type that does not exist.
    int EditAsset(CDBAssetRec* record);
    // Updates each record found (by id, or folder and name); a missing one is added with
    // addMissing when it has a folder, a file type and a name (status 8), ends the call
    // with 1017 when it has not (status 4), and is counted and passed over without (2).
    int UpdateAssets(CDBAssetRec* records, int count, int* notFound, int addMissing, int reset);
    // 1030 for an id 0, 1026 for a folder that does not exist.
    int SetAssetFolder(int64_t assetId, int64_t folderId);
    int DeleteAsset(int64_t assetId, int notify);
    // Everything that names the asset, the Asset record last. The asset record is locked
    // first, so that an asset another connection holds is refused before anything goes.
    int DeleteAssetNoFolderCheck(int64_t assetId, int, int notify);
    // The folder's assets and sub-folder entries, stopping at the first failure.
    int DeleteAssetsByFolderID(int64_t folderId);
    // A new asset in the folder with the source's columns, multi-valued values, sub-table
    // rows, categories (sort order 0) and thumbnails; without notifications.
    int CopyAsset(int64_t sourceId, int64_t targetFolderId, const wchar_t* newName, CDBAssetRec* record);
    int GetAssetInfo(int64_t assetId, uint32_t mask1, uint32_t mask2, const CDBIDVector* fieldIds,
                     CDBAssetRec* record);
    int GetAssetInfo(const int64_t* assetIds, int count, uint32_t mask1, uint32_t mask2, const CDBIDVector* fieldIds,
                     CollectionClass<CDBAssetRec>* out);

    // Each record read by its id, or found by folder and name; one not found gets status 2.
    int GetAssetInfo(std::vector<CDBAssetRec*>& records, uint32_t mask1, uint32_t mask2, const CDBIDVector* fieldIds);
    // The field set's values with the default masks; an engine failure (another writer)
    // is tried again five times after 200 ms, a missing asset after 300 ms.
    int GetAssetInfo(const int64_t* assetIds, int count, int64_t fieldSetId, int withMemo,
                     CollectionClass<CDBAssetRec>* out);

    // The basics of each asset with up to eleven further columns named by field ids (0: none;
    // memo, binary and multi-valued fields are refused with 1030).
    int GetAssetBasicInfo(const int64_t* assetIds, int count, const int64_t* fieldIds, int fieldCount,
                          std::vector<CDBAssetBasicRec*>* out);

    int InitFields(CDBFieldValueRecMap* map, const int64_t* fieldIds, int count);
    int InitFields(CDBFieldValueRecMap* map, const CDBIDVector* fieldIds);
    int InitFields(CDBFieldValueRecMap* map, CDBIDVector* ids, int64_t fieldSetId, int withMemo);

    // Appends the record as it stands, its own id included: no duplicate or reference
    // checks (imports that bring their ids). 1030 without a record, 1060 read-only.
    int AddAssetDirect(CDBAssetRec* record);
    // Fills each record's scan status word (see CDBAssetTable::GetScanInfo).
    int GetScanInfo(CollectionClass<CDBAssetRec>* assets, uint32_t mask1, uint32_t mask2,
                    const CDBIDVector& definitionIDs, int checkThumbnails, int checkDefinition1,
                    int requireExifScanned, int requireStateFlag, uint32_t boxWidth, uint32_t boxHeight,
                    int32_t colourTransform, int orientationAware);
    // The assets whose offline-edit flag is set (wanted) or clear.
    int GetOfflineEditList(CollectionClass<CDBAssetRec>* out, int wanted, uint32_t mask1, uint32_t mask2,
                           const CDBIDVector& definitionIDs);
    // Extension -> image type, used by the asset table's image-type look-up; borrowed,
    // so the owner clears it before the map goes.
    int SetImageTypeMap(const std::map<std::wstring, int32_t>* map);
    void ClearImageTypeMap();

    int GetRatingStatusList(const int64_t* assetIds, int count, std::map<int, int>* summary);
    int UpdateFileAndImageTypes(CollectionClass<CDBUpdateFileAndImageTypeRec>* changes);
    // Everything may have changed: every view refreshes.
    int FireUpdateAssetsNotification();
    bool AssetNameExists(int64_t folderId, const wchar_t* name);
};
