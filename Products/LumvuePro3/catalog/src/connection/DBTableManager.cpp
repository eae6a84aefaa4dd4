#include "Catalog/connection/DBTableManager.h"

#include "Catalog/connection/DBConnectionCore.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/records/Queues.h"
#include "Catalog/tables/DBTableBase.h"

CDBTableManager::CDBTableManager(CDBConnectionCore* core) : m_core(core) {}

CDBTableManager::~CDBTableManager() = default;

void CDBTableManager::AddBatchTable(int group, CDBTableBase* table) {
    if (table) m_batchTables.push_back({group, table});
}

template <class Fn>
int CDBTableManager::ForEachBatchTable(int flags, Fn fn) {
    int result = CDBS_SUCCESS;
    for (int group : {CDBConnectionCore::kBatchAssets, CDBConnectionCore::kBatchFolders,
                      CDBConnectionCore::kBatchCategories}) {
        if (!(flags & group)) continue;
        for (const BatchTable& entry : m_batchTables)
            if (entry.group == group) result = fn(*entry.table);
    }
    return result;
}

int CDBTableManager::BeginBatch(int flags) {
    int lock = (flags & CDBConnectionCore::kBatchNoLocks) ? 0 : 1;
    int result = ForEachBatchTable(flags, [&](CDBTableBase& table) { return table.BeginBulkUpdate(lock); });
    if (result == CDBS_SUCCESS) m_batchNotif = std::make_unique<CDBUpdateNotif>(m_core->GetDBPath());
    return result;
}

int CDBTableManager::EndBatch(int flags) {
    int result = ForEachBatchTable(flags, [](CDBTableBase& table) { return table.EndBulkUpdate(); });
    if (result == CDBS_SUCCESS && m_batchNotif) {
        std::unique_ptr<CDBUpdateNotif> notif = std::move(m_batchNotif);
        if (notif->Mask != 0) PendingNotifications().Post(std::move(notif));
    }
    return result;
}

int CDBTableManager::NotifyChange(int mask, int value) {
    if (m_core->AreNotificationsSuppressed()) return 1;
    if (m_core->IsOptimizing() && m_batchNotif) {
        m_batchNotif->Mask |= mask;
        m_batchNotif->Value = value;
        return 1;
    }
    if (mask == 0) return 1;
    auto notif = std::make_unique<CDBUpdateNotif>(m_core->GetDBPath());
    notif->Mask = mask;
    notif->Value = value;
    return PendingNotifications().Post(std::move(notif));
}
