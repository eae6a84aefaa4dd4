// The one entry point through which the program asks the catalog for anything: a
// forwarder per request, taking the database handle first (512 for a null handle), and
// posts of the long operations to the asynchronous request manager.
#pragma once

#include <memory>

#include "Catalog/requests/AsyncDatabaseRequestManager.h"
#include "Catalog/requests/LocalProtocols.h"

class CDatabaseRequestManager {
public:
    CDatabaseRequestManager(CConnectionPool& pool, CTickClock& clock, size_t asyncQueueLimit,
                            CAsyncQueryManager* queries = nullptr)
        : m_local(pool, clock, queries), m_async(asyncQueueLimit) {}
    virtual ~CDatabaseRequestManager() = default;
    CDatabaseRequestManager(const CDatabaseRequestManager&) = delete;
    CDatabaseRequestManager& operator=(const CDatabaseRequestManager&) = delete;

    // Gives the handlers to the local protocols and starts the asynchronous requests; 1.
    int Initialize(CNotificationHandlers* handlers);
    void SuspendAsyncRequests() { m_async.Suspend(); }
    void StopAsyncRequests() { m_async.Stop(); }
    // Ends the queued long requests (619 through their callbacks) at exit.
    void EndQueuedAsyncRequests() { m_async.EndQueued(CDBR_SHUTTING_DOWN); }
    int GetAsyncRequestState() { return m_async.GetState(); }

    // A handle on a local catalog, carried by this manager's local protocols.
    std::unique_ptr<CLocalDatabase> CreateDatabase(std::wstring path) {
        return std::make_unique<CLocalDatabase>(m_local, std::move(path));
    }
    CLocalProtocols& GetLocalProtocols() { return m_local; }
    CRemoteProtocols& GetRemoteProtocols() { return m_remote; }

    int CloseIdleConnections(CAssetDatabase* db) {
        return db ? db->GetProtocols()->CloseIdleConnections(db->GetPath()) : CDBR_NO_HANDLE;
    }

#define LUMVUE_FORWARD_OPERATION(name, params, args)                                       \
    int name(CAssetDatabase* db LUMVUE_EXPAND params) {                                   \
        return db ? db->GetProtocols()->name(db LUMVUE_EXPAND args) : int(CDBR_NO_HANDLE); \
    }
    LUMVUE_CATALOG_OPERATIONS(LUMVUE_FORWARD_OPERATION)
#define LUMVUE_FORWARD_SERVICE_PASS(interface, frame, name, params, args, required) \
    LUMVUE_FORWARD_OPERATION(name, params, args)
#define LUMVUE_FORWARD_SERVICE_CALL(interface, frame, name, params, args, required, call) \
    LUMVUE_FORWARD_OPERATION(name, params, args)
#define LUMVUE_FORWARD_SERVICE_OWN(frame, name, params, args) LUMVUE_FORWARD_OPERATION(name, params, args)
    LUMVUE_CATALOG_SERVICE_OPERATIONS(LUMVUE_FORWARD_SERVICE_PASS, LUMVUE_FORWARD_SERVICE_CALL, LUMVUE_FORWARD_SERVICE_OWN)
#undef LUMVUE_FORWARD_SERVICE_OWN
#undef LUMVUE_FORWARD_SERVICE_PASS
#undef LUMVUE_FORWARD_SERVICE_CALL
#undef LUMVUE_FORWARD_OPERATION

    // The long operations: 513 when accepted (the handle now belongs to the layer and is
    // deleted after the operation), 0 when refused, 512 without a handle.
#define LUMVUE_FORWARD_ASYNC_OPERATION(name, argsType)                                  \
    template <class Database>                                                           \
    int name(std::unique_ptr<Database>& db, argsType args) {                            \
        std::unique_ptr<CAssetDatabase> handle(db.release());                           \
        const int result = m_async.Post(handle, CAsyncRequestArgs(std::move(args)));    \
        db.reset(static_cast<Database*>(handle.release()));                             \
        return result;                                                                  \
    }
    LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_FORWARD_ASYNC_OPERATION)
#undef LUMVUE_FORWARD_ASYNC_OPERATION

private:
    CLocalProtocols m_local;
    CRemoteProtocols m_remote;
    CAsyncDatabaseRequestManager m_async;
};
