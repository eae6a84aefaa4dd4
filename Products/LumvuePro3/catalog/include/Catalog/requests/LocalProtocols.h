// The protocols of the local catalog, and the one frame that almost every request runs in:
// obtain a pooled connection (or the handle's hold), call one service interface, give the
// connection back (disconnected first when it broke), answer 513 for the catalog's 1013,
// then deliver the pending catalog notifications.
#pragma once

#include <atomic>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/records/Notifications.h"
#include "Catalog/records/Queues.h"
#include "Catalog/requests/Protocols.h"

class CTickClock;

class CLocalProtocols : public CProtocols {
public:
    CLocalProtocols(CConnectionPool& pool, CTickClock& clock) : m_pool(pool), m_clock(clock) {}

    void SetNotificationHandlers(CNotificationHandlers* handlers) override { m_handlers.store(handlers); }
    CConnectionPool& GetPool() { return m_pool; }

    // The standard frame. `getInterface(connection)` names the service interface (null
    // when the connection has none: 512); `call(interface)` makes the one call.
    template <class GetInterface, class Call>
    int Run(CAssetDatabase* db, GetInterface getInterface, Call call) {
        const DeliveryAtEnd delivery(*this);
        CDBConnection* connection = nullptr;
        int result = Obtain(db, &connection);
        if (connection && (result == CDBS_SUCCESS || result == CDBR_SUCCESS)) {
            auto* service = getInterface(connection);
            result = service ? int(call(service)) : int(CDBR_NO_HANDLE);
        }
        return Finish(connection, result);
    }

    // Delivers the pending notifications to the handlers; true when the pending list held
    // one back, so that the caller may try again shortly.
    bool DeliverPending();
    // Told whenever a notification was held back at the end of a request: the application
    // arms a short timer and calls DeliverPendingNotifications.
    void SetHeldBackHook(std::function<void()> hook) { m_heldBackHook = std::move(hook); }

    int CreateCatalog(CAssetDatabase* db) override;
    int LockCatalog(CAssetDatabase* db, CPoolHold* hold) override;
    int BeginOptimization(CAssetDatabase* db, int32_t flags, CPoolHold* hold) override;
    int UnlockCatalog(CAssetDatabase* db) override;
    int EndOptimization(CAssetDatabase* db) override;
    int DeleteCatalog(CAssetDatabase* db) override;
    int CloseIdleConnections(const std::wstring& path) override;
    int HoldConnection(CAssetDatabase* db) override;
    int DeliverNotifications(CAssetDatabase* db) override;
    int CheckConnection(CAssetDatabase* db) override;
    int DeliverPendingNotifications(CAssetDatabase* db, int32_t, int32_t, int32_t) override;
    int CreatePooledConnection(CAssetDatabase* db) override;

    // Steps of the frame for requests that need more than one call.
    int Obtain(CAssetDatabase* db, CDBConnection** connection);
    int Finish(CDBConnection* connection, int result);
    void GiveBack(CDBConnection* connection);

    class DeliveryAtEnd {
    public:
        explicit DeliveryAtEnd(CLocalProtocols& owner) : m_owner(owner) {}
        ~DeliveryAtEnd() { m_owner.DeliverAtEnd(); }
        DeliveryAtEnd(const DeliveryAtEnd&) = delete;
        DeliveryAtEnd& operator=(const DeliveryAtEnd&) = delete;

    private:
        CLocalProtocols& m_owner;
    };

private:
    void DeliverAtEnd();
    static const CPoolHold* BoundHold(CAssetDatabase* db);

    CConnectionPool& m_pool;
    CTickClock& m_clock;
    std::atomic<CNotificationHandlers*> m_handlers{nullptr};
    std::function<void()> m_heldBackHook;
};
