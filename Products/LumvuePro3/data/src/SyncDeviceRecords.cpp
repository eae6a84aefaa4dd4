// Sync devices of the catalog and their assets.
#include "Data/AssetStoreParts.h"
#include "Data/CatalogSeam.h"

#include "AssetStoreSupport.h"

using namespace assetstore;

// The methods here keep no results: each makes one call on m_link.catalog and turns its answer
// into a bool through OK.
bool CSyncDeviceRecords::GetSyncDeviceList(std::vector<std::unique_ptr<CDBSyncDeviceRec>>& devices) {
    return OK(m_link.catalog.GetSyncDeviceList(devices));
}
// The record is passed non-const, unlike in EditSyncDevice, which leaves the catalog call free to
// change the caller's object.
bool CSyncDeviceRecords::AddSyncDevice(CDBSyncDeviceRec& device) { return OK(m_link.catalog.AddSyncDevice(device)); }
bool CSyncDeviceRecords::EditSyncDevice(const CDBSyncDeviceRec& device) { return OK(m_link.catalog.EditSyncDevice(device)); }
// Makes no separate call for the device's asset joins, which have their own delete method below.
bool CSyncDeviceRecords::DeleteSyncDevice(int64_t id) { return OK(m_link.catalog.DeleteSyncDevice(id)); }
bool CSyncDeviceRecords::GetJoinSyncDeviceAssetListBySyncDevice(int64_t deviceID,
                                                         std::vector<CDBJoinSyncDeviceAssetRec>& joins) {
    return OK(m_link.catalog.GetJoinSyncDeviceAssetListBySyncDevice(deviceID, joins));
}
bool CSyncDeviceRecords::AddJoinSyncDeviceAsset(CDBJoinSyncDeviceAssetRec& join) {
    return OK(m_link.catalog.AddJoinSyncDeviceAsset(join));
}
bool CSyncDeviceRecords::DeleteJoinSyncDeviceAsset(int64_t id) { return OK(m_link.catalog.DeleteJoinSyncDeviceAsset(id)); }
