// The master list's catalog side: regrouping what the browser shows, and the rescan of the
// assets the catalog keeps under one key.
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/GroupTable.h"

namespace {

// Columns a rescan reads: the asset's identity, path and state.
constexpr uint32_t kRescanMask1 = 0x40008007;
constexpr uint32_t kRescanMask2 = 0;

// The item of a catalog record, by the full path the catalog read with it.
DirEntryRefCountPtr ItemFromRecord(CDataManager& manager, const CDBAssetRec& record) {
    std::wstring path;
    if (record.FullPath.empty() || !CDataManager::NormalisePath(record.FullPath, path)) return {};
    return manager.GetDirEntry(path);
}

}  // namespace

int32_t CBrowseAndScanManager::RescanCatalogued(uint64_t key, const CScanParam* param, CThreadStore::QuitPtr quit,
                                                CDirRefTable* out) {
    if (!m_manager || !m_manager->GetAssetStore()) return 0;
    CollectionClass<CDBAssetRec> records;
    if (m_manager->GetAssetStore()->GetCatalog().GetAssetInfoByKey(key, kRescanMask1, kRescanMask2, records) !=
        kCatalogCreated)
        return 0;
    CDirRefTable items;
    for (CDBAssetRec* record = records.GetFirst(); record; record = records.GetNext())
        if (DirEntryRefCountPtr item = ItemFromRecord(*m_manager, *record)) items.Add(item);
    if (out) *out = items;
    return param ? ScanItemsNow(param, nullptr, &items, false, false, std::move(quit)) : 1;
}

int32_t CBrowseAndScanManager::RescanAssetsByID(const std::vector<int64_t>& assetIDs, const CScanParam& param,
                                                CThreadStore::QuitPtr quit) {
    if (!m_manager || !m_manager->GetAssetStore()) return 0;
    if (assetIDs.empty()) return 1;
    AssetQuery query;
    query.ids = assetIDs;
    AssetRecordList records;
    if (m_manager->GetAssetStore()->GetCatalog().GetAssetList(query, records) != kCatalogCreated) return 0;
    CDirRefTable items;
    for (const auto& record : records)
        if (record)
            if (DirEntryRefCountPtr item = ItemFromRecord(*m_manager, *record)) items.Add(item);
    if (items.GetCount() == 0) return 1;
    return ScanItemsNow(&param, nullptr, &items, false, false, std::move(quit));
}

int32_t CBrowseAndScanManager::RegroupMasterList(int32_t field, int32_t dateMode, bool descending, int32_t sortField,
                                                 bool sortDescending, const GroupTableSink& take) {
    auto table = std::make_unique<CGroupTable>(field, dateMode, descending);
    {
        std::lock_guard guard(m_listLock);
        for (const auto& entry : m_master)
            for (int i = 0; i < entry->items.GetCount(); ++i) table->AddItem(entry->items.GetAt(i));
    }
    table->SortGroupItems(m_manager, sortField, sortDescending ? 1 : 0, 0, 0, 0, 0, 3);
    if (take) take(std::move(table));
    return 1;
}
