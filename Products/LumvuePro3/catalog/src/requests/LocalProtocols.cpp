#include "Catalog/requests/LocalProtocols.h"

#include <cstdio>
#include <thread>

#include "Catalog/requests/TickClock.h"

const CPoolHold* CLocalProtocols::BoundHold(CAssetDatabase* db) {
    auto* local = dynamic_cast<CLocalDatabase*>(db);
    return local && local->GetBoundConnection() ? &local->GetBoundConnection() : nullptr;
}

int CLocalProtocols::Obtain(CAssetDatabase* db, CDBConnection** connection) {
    *connection = nullptr;
    if (!db) return CDBR_NO_HANDLE;
    return m_pool.ObtainConnection(db->GetPath(), connection, BoundHold(db));
}

void CLocalProtocols::GiveBack(CDBConnection* connection) {
    if (connection) m_pool.ReleaseConnection(connection);
}

int CLocalProtocols::Finish(CDBConnection* connection, int result) {
    if (connection) {
        if (result == CDBS_ENGINE_ERROR) connection->Disconnect();
        m_pool.ReleaseConnection(connection);
    }
    return ToRequestCode(result);
}

bool CLocalProtocols::DeliverPending() {
    CNotificationHandlers* handlers = m_handlers.load();
    if (!handlers) return false;
    bool heldBack = false;
    while (std::unique_ptr<CNotification> notification = PendingNotifications().TakeNext(&heldBack))
        handlers->Handle(notification.get());
    return heldBack;
}

void CLocalProtocols::DeliverAtEnd() {
    if (DeliverPending() && m_heldBackHook) m_heldBackHook();
}

int CLocalProtocols::CreateCatalog(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    if (!db) return CDBR_NO_HANDLE;
    const std::wstring path = db->GetPath();
    if (!CConnectionPool::IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    // Two creations of one folder must not both find it empty.
    const auto creating = m_pool.LockCreation(path);
    CDBConnection* connection = nullptr;
    int result = Obtain(db, &connection);
    if (!connection) return result;
    if (result == CDBS_PATH_NOT_FOUND)
        result = ToRequestCode(connection->CreateCatalog(CConnectionPool::NormalisePath(path).c_str(), 0, 1));
    else if (result == CDBS_SUCCESS || result == CDBR_SUCCESS)
        result = CDBR_CATALOG_EXISTS;
    // The next request connects afresh, to the catalog that now exists.
    connection->Disconnect();
    m_pool.ReleaseConnection(connection);
    return result;
}

int CLocalProtocols::LockCatalog(CAssetDatabase* db, CPoolHold* hold) {
    const DeliveryAtEnd delivery(*this);
    if (!db) return CDBR_NO_HANDLE;
    return m_pool.ObtainExclusiveConnection(db->GetPath(), hold);
}

int CLocalProtocols::BeginOptimization(CAssetDatabase* db, int32_t flags, CPoolHold* hold) {
    const DeliveryAtEnd delivery(*this);
    if (!db) return CDBR_NO_HANDLE;
    return m_pool.ObtainOptimizationConnection(db->GetPath(), flags, hold);
}

int CLocalProtocols::UnlockCatalog(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    if (!db) return CDBR_NO_HANDLE;
    const CPoolHold* hold = BoundHold(db);
    return m_pool.ReleaseExclusiveConnection(db->GetPath(), hold ? *hold : CPoolHold());
}

int CLocalProtocols::EndOptimization(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    if (!db) return CDBR_NO_HANDLE;
    const CPoolHold* hold = BoundHold(db);
    return m_pool.ReleaseOptimizationConnection(db->GetPath(), hold ? *hold : CPoolHold());
}

int CLocalProtocols::DeleteCatalog(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    CDBConnection* connection = nullptr;
    int result = Obtain(db, &connection);
    if (!connection) return result;
    if (result == CDBS_SUCCESS || result == CDBR_SUCCESS)
        result = connection->DeleteCatalog(CConnectionPool::NormalisePath(db->GetPath()).c_str());
    return Finish(connection, result);
}

int CLocalProtocols::CloseIdleConnections(const std::wstring& path) {
    const DeliveryAtEnd delivery(*this);
    return m_pool.CloseIdleConnections(path);
}

int CLocalProtocols::HoldConnection(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    // The hold counts from before the connection shows as taken.
    const int64_t from = m_clock.Now();
    CDBConnection* connection = nullptr;
    const int result = ToRequestCode(Obtain(db, &connection));
    if (result != CDBR_SUCCESS) {
        GiveBack(connection);
        return result;
    }
    if (!connection) return CDBR_SUCCESS;
    m_clock.Sleep(10, std::stop_token(), from);
    GiveBack(connection);
    return CDBR_SUCCESS;
}

int CLocalProtocols::DeliverNotifications(CAssetDatabase*) {
    DeliverAtEnd();
    return CDBR_SUCCESS;
}

int CLocalProtocols::CheckConnection(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    CDBConnection* connection = nullptr;
    const int result = ToRequestCode(Obtain(db, &connection));
    GiveBack(connection);
    return result;
}

int CLocalProtocols::DeliverPendingNotifications(CAssetDatabase*, int32_t, int32_t, int32_t) {
    DeliverAtEnd();
    return CDBR_SUCCESS;
}

int CLocalProtocols::CreatePooledConnection(CAssetDatabase* db) {
    const DeliveryAtEnd delivery(*this);
    CDBConnection* connection = nullptr;
    const int result = ToRequestCode(Obtain(db, &connection));
    if (result != CDBR_SUCCESS) {
        GiveBack(connection);
        wchar_t line[260];
        std::swprintf(line, 260, L"CLocalProtocols::CreatePooledConnection ObtainConnection failed, returned %d\n",
                      result);
        m_pool.Trace(line);
        return result;
    }
    m_pool.DumpStatistics();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    GiveBack(connection);
    m_pool.DumpStatistics();
    return CDBR_SUCCESS;
}
