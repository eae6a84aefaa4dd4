// The request-layer catalog's sync devices and the assets joined to them, and the version of a disc
// catalog in a folder.
#include "Catalog/records/EntityRecords.h"
#include "Data/RequestLayerCatalog.h"
#include "RequestLayerCatalogParts.h"

using requestlayer::Collection;
using Requests = CDatabaseRequestManager;

int32_t CRequestLayerCatalog::GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>& devices) {
    Collection<CDBSyncDeviceRec> list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) { return r.GetSyncDeviceList(db, &list); });
    devices.clear();
    if (status == CDBR_SUCCESS) devices = list.Release();
    return status;
}

int32_t CRequestLayerCatalog::AddSyncDevice(CDBSyncDeviceRec& device) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddSyncDevice(db, &device); });
}

int32_t CRequestLayerCatalog::EditSyncDevice(const CDBSyncDeviceRec& device) {
    // The catalog reads the record only.
    return Run([&](Requests& r, CLocalDatabase* db) { return r.EditSyncDevice(db, const_cast<CDBSyncDeviceRec*>(&device)); });
}

int32_t CRequestLayerCatalog::DeleteSyncDevice(int64_t id) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteSyncDevice(db, id); });
}

int32_t CRequestLayerCatalog::GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceID,
                                                                     std::vector<CDBJoinSyncDeviceAssetRec>& joins) {
    Collection<CDBJoinSyncDeviceAssetRec> list;
    const int32_t status = Run([&](Requests& r, CLocalDatabase* db) {
        return r.GetJoinSyncDeviceAssetListBySyncDevice(db, deviceID, 0, &list);
    });
    joins.clear();
    if (status == CDBR_SUCCESS) joins = list.Copy();
    return status;
}

int32_t CRequestLayerCatalog::AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec& join) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.AddJoinSyncDeviceAsset(db, &join); });
}

int32_t CRequestLayerCatalog::DeleteJoinSyncDeviceAsset(int64_t id) {
    return Run([&](Requests& r, CLocalDatabase* db) { return r.DeleteJoinSyncDeviceAsset(db, id); });
}

int32_t CRequestLayerCatalog::GetNorrithVersion(const std::wstring& folder, int32_t& kind) {
    kind = 0;
    return Run([&](Requests& r, CLocalDatabase* db) { return r.GetNorrithVersion(db, &kind, folder.c_str()); });
}
