#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"

bool CAsset::RequestScanInfo(const ScanInfoRequest& request, uint16_t& state) {
    state = 0;
    if (IsExcluded()) return false;
    CAssetStore* store = m_manager.GetAssetStore();
    if (!store) return false;
    std::lock_guard lock(m_lock);
    m_record.UpdateStatus = 0;
    if (!store->GetScanInfo({&m_record}, request)) return false;
    state = m_record.UpdateStatus;
    return true;
}
