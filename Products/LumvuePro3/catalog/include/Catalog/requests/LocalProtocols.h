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

class CAsyncQueryManager;
class CTickClock;

class CLocalProtocols : public CProtocols {
public:
    // Without a query manager the streamed and long operations report 613.
    CLocalProtocols(CConnectionPool& pool, CTickClock& clock, CAsyncQueryManager* queries = nullptr)
        : m_pool(pool), m_clock(clock), m_queries(queries) {}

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
            result = service ? CallService(call, service) : int(CDBR_NO_HANDLE);
        }
        return Finish(connection, result);
    }

    // The frames of the table of operations (CatalogOperations.h). S is the standard frame;
    // the others take, demand or check the catalog's exclusive mode around the call.
    template <class GetInterface, class Call>
    int RunIn(CFrame frame, CAssetDatabase* db, GetInterface getInterface, Call call) {
        if (frame == CFrame::S) return Run(db, getInterface, call);
        const DeliveryAtEnd delivery(*this);
        FrameScope scope;
        int result = EnterFrame(frame, db, &scope);
        if (result == CDBR_SUCCESS) {
            auto* service = getInterface(scope.Connection);
            result = service ? CallService(call, service) : int(CDBR_NO_HANDLE);
        }
        return LeaveFrame(&scope, result);
    }

    // Tests and benchmarks of the frames: while set, its result is the answer of every service
    // call, which is not made, so that a frame can be run without its service's work.
    void SetServiceAnswer(std::function<int()> answer) { m_serviceAnswer = std::move(answer); }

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

#define LUMVUE_LOCAL_PASS(interface, frame, name, params, args, required) \
    int name(CAssetDatabase* db LUMVUE_EXPAND params) override;
#define LUMVUE_LOCAL_CALL(interface, frame, name, params, args, required, call) \
    LUMVUE_LOCAL_PASS(interface, frame, name, params, args, required)
#define LUMVUE_LOCAL_OWN(frame, name, params, args) LUMVUE_LOCAL_PASS(, , name, params, args, )
    LUMVUE_CATALOG_SERVICE_OPERATIONS(LUMVUE_LOCAL_PASS, LUMVUE_LOCAL_CALL, LUMVUE_LOCAL_OWN)
#undef LUMVUE_LOCAL_PASS
#undef LUMVUE_LOCAL_CALL
#undef LUMVUE_LOCAL_OWN

#define LUMVUE_LOCAL_ASYNC(name, argsType) void name(CAssetDatabase* db, argsType& args) override;
    LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_LOCAL_ASYNC)
#undef LUMVUE_LOCAL_ASYNC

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

    // The connection of a frame, and the exclusive mode the frame took for the call.
    struct FrameScope {
        std::wstring Path;
        CPoolHold Taken;
        CDBConnection* Connection = nullptr;
    };
    int EnterFrame(CFrame frame, CAssetDatabase* db, FrameScope* scope);
    int LeaveFrame(FrameScope* scope, int result);

private:
    template <class Call, class Service>
    int CallService(Call& call, Service* service) {
        return m_serviceAnswer ? m_serviceAnswer() : int(call(service));
    }

    // A long job (CatalogOperations.h, LocalJobs.cpp).
    struct JobSpec;
    int RunJob(CAssetDatabase* db, const JobSpec& spec);
    template <class Shaping>
    int Checked(CAssetDatabase* db, bool missingArgument, Shaping shaping);

    void DeliverAtEnd();
    static const CPoolHold* BoundHold(CAssetDatabase* db);

    CConnectionPool& m_pool;
    CTickClock& m_clock;
    CAsyncQueryManager* m_queries;
    std::atomic<CNotificationHandlers*> m_handlers{nullptr};
    std::function<void()> m_heldBackHook;
    std::function<int()> m_serviceAnswer;
};
