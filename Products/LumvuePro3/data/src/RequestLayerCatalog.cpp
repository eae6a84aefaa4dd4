#include "Data/RequestLayerCatalog.h"

#include <mutex>

#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBQueryInterface.h"
#include "Catalog/connection/DBThumbnailInterface.h"
#include "Catalog/records/DBStatus.h"
#include "Catalog/records/AssetRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using Requests = CDatabaseRequestManager;

CRequestLayerCatalog::CRequestLayerCatalog(CDatabaseRequestManager& requests, std::wstring path)
    : m_requests(requests), m_path(std::move(path)), m_db(requests.CreateDatabase(m_path)) {}

CRequestLayerCatalog::~CRequestLayerCatalog() {
    for (auto& [path, other] : m_others)
        if (other.kind == kHoldFirst) m_requests.UnlockCatalog(other.db.get());
        else m_requests.EndOptimization(other.db.get());
    // A hold still bound goes back with the handle.
    if (m_heldKind == kHoldFirst) m_requests.UnlockCatalog(m_db.get());
    else if (m_heldKind == kHoldSecond) m_requests.EndOptimization(m_db.get());
    else if (m_heldKind == kHoldBackup) m_requests.BackupUninit(m_db.get(), 1);
}

int32_t CRequestLayerCatalog::CreateCatalog(const std::wstring& path) {
    if (path == m_path) return Run([](Requests& r, CLocalDatabase* db) { return r.CreateCatalog(db); });
    const std::unique_ptr<CLocalDatabase> other = m_requests.CreateDatabase(path);
    return m_requests.CreateCatalog(other.get());
}

// ---- connections ----

int32_t CRequestLayerCatalog::DropConnections(const std::wstring&) {
    return Run([](Requests& r, CLocalDatabase* db) { return r.CloseIdleConnections(db); });
}

int32_t CRequestLayerCatalog::HoldConnection(const std::wstring& catalog, CatalogHoldKind kind, int32_t mode) {
    if (IsOther(catalog)) return HoldOther(catalog, kind, mode);
    std::unique_lock lock(m_handleLock);
    // One hold at a time: the handle carries only one.
    if (m_heldKind != 0) return CDBR_BUSY;
    CPoolHold hold;
    const int status = kind == kHoldFirst ? m_requests.LockCatalog(m_db.get(), &hold)
                                          : m_requests.BeginOptimization(m_db.get(), mode, &hold);
    if (status != CDBR_SUCCESS) return status;
    m_db->BindConnection(hold);
    m_heldKind = kind;
    return status;
}

int32_t CRequestLayerCatalog::ReleaseConnection(const std::wstring& catalog, CatalogHoldKind kind) {
    if (IsOther(catalog)) return ReleaseOther(catalog, kind);
    std::unique_lock lock(m_handleLock);
    if (m_heldKind != kind) return CDBR_NOT_HELD;
    const int status = kind == kHoldFirst ? m_requests.UnlockCatalog(m_db.get()) : m_requests.EndOptimization(m_db.get());
    // The hold has ended either way (a stale one answers 613 or 617): the handle lets go of it.
    m_db->UnbindConnection();
    m_heldKind = CatalogHoldKind{};
    return status;
}

int32_t CRequestLayerCatalog::HoldOther(const std::wstring& catalog, CatalogHoldKind kind, int32_t mode) {
    std::lock_guard lock(m_othersLock);
    if (m_others.contains(catalog)) return CDBR_BUSY;
    OtherHold other{m_requests.CreateDatabase(catalog), kind};
    CPoolHold hold;
    const int status = kind == kHoldFirst ? m_requests.LockCatalog(other.db.get(), &hold)
                                          : m_requests.BeginOptimization(other.db.get(), mode, &hold);
    if (status != CDBR_SUCCESS) return status;
    other.db->BindConnection(hold);
    m_others.emplace(catalog, std::move(other));
    return status;
}

int32_t CRequestLayerCatalog::ReleaseOther(const std::wstring& catalog, CatalogHoldKind kind) {
    std::lock_guard lock(m_othersLock);
    const auto found = m_others.find(catalog);
    if (found == m_others.end() || found->second.kind != kind) return CDBR_NOT_HELD;
    CLocalDatabase* db = found->second.db.get();
    const int status = kind == kHoldFirst ? m_requests.UnlockCatalog(db) : m_requests.EndOptimization(db);
    db->UnbindConnection();
    m_others.erase(found);
    return status;
}

// ---- assets ----

int32_t CRequestLayerCatalog::LoadAsset(const std::wstring&, uint32_t word1, uint32_t word2, CDBAssetRec& record) {
    // The catalog knows an asset by folder and name, which the caller's record carries: the look-up
    // and the read share one frame of the local protocols (one connection taken and given back).
    if (record.AssetID == 0 && (record.FolderID == 0 || record.Name.empty())) return CDBR_NO_HANDLE;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetLocalProtocols().Run(
            db, [](CDBConnection* connection) { return connection; },
            [&](CDBConnection* connection) {
                CDBQueryInterface* query = connection->GetQueryInterface();
                CDBAssetInterface* assets = connection->GetAssetInterface();
                if (!query || !assets) return int(CDBR_NO_HANDLE);
                if (record.AssetID == 0) {
                    int64_t id = 0;
                    const int status = query->GetAssetID(record.FolderID, record.Name.c_str(), &id);
                    if (status != CDBS_SUCCESS) return status;
                    if (id == 0) return int(CDBR_NO_HANDLE);
                    record.AssetID = id;
                }
                if ((word1 | word2) == 0) return int(CDBS_SUCCESS);
                const CDBIDVector none;
                return assets->GetAssetInfo(record.AssetID, word1, word2, &none, &record);
            });
    });
}

int32_t CRequestLayerCatalog::LoadAssetFields(const std::wstring& path, const std::vector<int64_t>& fieldIDs,
                                              CDBAssetRec& record) {
    if (record.AssetID == 0)
        if (const int32_t status = LoadAsset(path, 0, 0, record); status != CDBR_SUCCESS) return status;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetAssetInfo(db, record.AssetID, fieldIDs.data(), int(fieldIDs.size()), &record, 0, 0);
    });
}

int32_t CRequestLayerCatalog::WriteAsset(CDBAssetRec& record, bool add) {
    if (record.AssetID == 0 && record.FolderID != 0) {
        int64_t id = 0;
        if (GetAssetID(record.FolderID, record.Name, 0, id) == CDBR_SUCCESS) record.AssetID = id;
    }
    if (record.AssetID == 0) {
        if (!add) return CDBR_NO_HANDLE;
        int64_t id = 0;
        return AddAsset(record, id);
    }
    // The catalog's edit leaves the tag, the RAW date and settings, their used mark and the
    // thumbnail's rotation out (it only clears their marks): those changes go as an update.
    constexpr uint32_t kNotEdited = AssetMask2::Tagged | AssetMask2::RawDate | AssetMask2::DevelopSettings |
                                    AssetMask2::DevelopSettingsUsed | AssetMask2::ThumbnailRotated;
    if (record.ChangedMask[1] & kNotEdited)
        return Run([&](Requests& r, CLocalDatabase* db) {
            int missing = 0;
            return r.UpdateAssets(db, &record, 1, &missing, 0, 0);
        });
    return EditAsset(record);
}

int32_t CRequestLayerCatalog::AddNewAsset(CDBAssetRec& record) {
    if (record.AssetID != 0 || record.FolderID == 0) return WriteAsset(record, true);
    // The add checks the name itself; an asset that another writer added since the caller asked
    // answers 1016 and is edited instead, with the columns the caller changed (the add marks them
    // all).
    const uint32_t changed[2] = {record.ChangedMask[0], record.ChangedMask[1]};
    int64_t id = 0;
    const int32_t status = AddAsset(record, id);
    if (status != CDBS_ALREADY_EXISTS) return status;
    record.ChangedMask[0] = changed[0];
    record.ChangedMask[1] = changed[1];
    return WriteAsset(record, true);
}

int32_t CRequestLayerCatalog::AddAsset(CDBAssetRec& record, int64_t& id) {
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.AddAsset(db, &record); });
    id = status == CDBR_SUCCESS ? record.AssetID : 0;
    return status;
}

int32_t CRequestLayerCatalog::GetAssetID(int64_t folderID, const std::wstring& name, int32_t, int64_t& id) {
    id = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetAssetID(db, folderID, name.c_str(), &id); });
}

int32_t CRequestLayerCatalog::EditAsset(CDBAssetRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditAsset(db, &record); });
}

int32_t CRequestLayerCatalog::UpdateAssets(const std::vector<CDBAssetRec*>& records, bool add) {
    // Each record by itself: the catalog's batch form takes records side by side in one block.
    for (CDBAssetRec* record : records)
        if (const int32_t status = WriteAsset(*record, add); status != CDBR_SUCCESS) return status;
    return CDBR_SUCCESS;
}

int32_t CRequestLayerCatalog::GetAssetRecord(int64_t assetID, CDBAssetRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetAssetInfo(db, assetID, nullptr, 0, &record, ~0u, ~0u);
    });
}

int32_t CRequestLayerCatalog::CopyAsset(int64_t& assetID, int64_t folderID, const std::wstring& name) {
    CDBAssetRec copy;
    const int32_t status =
        Run([&](Requests& r, CLocalDatabase* db) { return r.CopyAsset(db, assetID, folderID, name.c_str(), &copy); });
    if (status == CDBR_SUCCESS) assetID = copy.AssetID;
    return status;
}

int32_t CRequestLayerCatalog::SetAssetFolder(int64_t assetID, int64_t folderID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.SetAssetFolder(db, assetID, folderID); });
}

int32_t CRequestLayerCatalog::DeleteAsset(int64_t assetID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteAsset(db, assetID, 1); });
}

int32_t CRequestLayerCatalog::FireUpdateAssetsNotification(const std::vector<int64_t>& ids, const CDBAssetRec& changes,
                                                           bool) {
    // The operation reads the pattern only.
    auto* pattern = const_cast<CDBAssetRec*>(&changes);
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.FireUpdateAssetsNotification(db, ids.data(), int(ids.size()), pattern);
    });
}

int32_t CRequestLayerCatalog::GetScanInfo(const std::vector<CDBAssetRec*>& records, const ScanInfoRequest& request) {
    Collection<CDBAssetRec> assets;
    assets.Borrow();
    for (size_t i = 0; i < records.size(); ++i) assets.Add(int64_t(i), records[i]);
    CDBIDVector fields;
    for (int64_t id : request.fieldIDs) fields.Add(id);
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetScanInfo(db, &assets, request.word1, request.word2, &fields, request.thumbnailsShown,
                             request.embeddedThumbnail, request.importExif, request.embeddedData,
                             request.thumbnailWidth, request.thumbnailHeight, request.colourKey, request.autoRotate);
    });
}

int32_t CRequestLayerCatalog::GetRatingStatusList(const std::vector<int64_t>& assetIDs,
                                                  std::map<int32_t, int32_t>& ratings) {
    std::map<int, int> summary;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetRatingStatusList(db, assetIDs.data(), int(assetIDs.size()), &summary);
    });
    ratings.clear();
    if (status == CDBR_SUCCESS) ratings.insert(summary.begin(), summary.end());
    return status;
}

// ---- thumbnails ----

int32_t CRequestLayerCatalog::DoesThumbnailExist(int64_t assetID, int32_t kind, bool& exists) {
    int found = 0;
    const int32_t status =
        Run([&](Requests& r, CLocalDatabase* db) { return r.DoesThumbnailExist(db, kind, assetID, &found); });
    exists = status == CDBR_SUCCESS && found != 0;
    return status;
}

int32_t CRequestLayerCatalog::GetThumbnailInfo(int64_t assetID, int32_t kind, CDBThumbnailRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetThumbnailInfo(db, int64_t(kind), assetID, &record);
    });
}

int32_t CRequestLayerCatalog::SetThumbnailInfo(CDBThumbnailRec& record) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.SetThumbnailInfo(db, &record); });
}

int32_t CRequestLayerCatalog::SetThumbnailPair(CDBThumbnailRec& large, CDBThumbnailRec& small) {
    // One connection taken and given back for both records, as a scan stores them together.
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetLocalProtocols().Run(
            db, [](CDBConnection* connection) { return connection->GetThumbnailInterface(); },
            [&](CDBThumbnailInterface* thumbnails) {
                const int status = thumbnails->SetThumbnailInfo(&large);
                return status == CDBS_SUCCESS ? thumbnails->SetThumbnailInfo(&small) : status;
            });
    });
}

int32_t CRequestLayerCatalog::DeleteThumbnail(int64_t thumbnailID) {
    // The seam names the row alone; the catalog keeps each kind in a table of its own.
    return Run([&](Requests& r, CLocalDatabase* db) {
        const int status = r.DeleteThumbnail(db, 1, thumbnailID);
        return status == CDBR_SUCCESS ? status : r.DeleteThumbnail(db, 2, thumbnailID);
    });
}

int32_t CRequestLayerCatalog::DoAnyThumbnailsExistInFolder(int64_t folderID, bool& any) {
    int exists = 0;
    const int32_t status = Run(
        [&](Requests& r, CLocalDatabase* db) { return r.DoAnyThumbnailsExistInFolder(db, folderID, &exists, 0); });
    any = status == CDBR_SUCCESS && exists != 0;
    return status;
}

int32_t CRequestLayerCatalog::DeleteThumbnailsInFolder(int64_t folderID) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteThumbnailsInFolder(db, folderID, 0); });
}

int32_t CRequestLayerCatalog::GetThumbnailCount(int64_t& count) {
    count = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetThumbnailCount(db, &count, 1); });
}

int32_t CRequestLayerCatalog::GetThumbnailInfoByKey(int64_t assetID, int64_t key, CDBThumbnailRec& record) {
    // The key names the thumbnail's definition.
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetThumbnailInfo(db, key, assetID, &record); });
}

int32_t CRequestLayerCatalog::GetTotalThumbnailSize(double& bytes) {
    // The catalog adds up the thumbnails of the assets it is given: here, every asset.
    bytes = 0;
    AssetRecordList assets;
    if (const int32_t status = GetAssetList(AssetQuery(), assets); status != CDBR_SUCCESS) return status;
    std::vector<int64_t> ids;
    for (const auto& asset : assets) ids.push_back(asset->AssetID);
    if (ids.empty()) return CDBR_SUCCESS;
    return Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetTotalThumbnailSize(db, ids.data(), int(ids.size()), &bytes);
    });
}

int32_t CRequestLayerCatalog::GetThumbnailSizes(std::vector<ThumbnailSizeItem>& items) {
    std::vector<CDBThumbnailSizeItem> sizes;
    for (const ThumbnailSizeItem& item : items) sizes.push_back({item.assetID, item.size});
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetThumbnailSizes(db, &sizes); });
    if (status == CDBR_SUCCESS)
        for (size_t i = 0; i < items.size() && i < sizes.size(); ++i) items[i].size = sizes[i].Size;
    return status;
}
