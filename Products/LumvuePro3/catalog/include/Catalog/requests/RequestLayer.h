// The request layer as one object: the connection pool, the asynchronous query manager and
// the request manager, started and stopped explicitly by the application (in place of
// process-wide objects whose construction order across files is undefined).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Catalog/requests/AsyncQueryManager.h"
#include "Catalog/requests/ConnectionPool.h"
#include "Catalog/requests/DatabaseRequestManager.h"
#include "Catalog/requests/TickClock.h"

class RequestLayer {
public:
    struct Options {
        // Makes the pool's connections; the catalog's CDBConnection by default.
        CConnectionPool::Factory Factory;
        int ConnectionLimit = CConnectionPool::kDefaultLimit;
        // The length of a tick; zero gives a manual clock (tests move it with Advance).
        std::chrono::milliseconds Tick{1000};
        size_t AsyncQueueLimit = CAsyncDatabaseRequestManager::kDefaultQueueLimit;
        std::chrono::milliseconds ShutdownWait{10000};
        // Exclusive mode's wait for the other users of a catalog (618 when it runs out).
        std::chrono::milliseconds ExclusiveWait{60000};
    };

    explicit RequestLayer(Options options);
    ~RequestLayer();
    RequestLayer(const RequestLayer&) = delete;
    RequestLayer& operator=(const RequestLayer&) = delete;

    // Starts the request manager, the pool and the query manager; 1 when all three started.
    int Start(CNotificationHandlers* handlers);
    // The first stage of the exit, when the last frame closes: new long requests are
    // refused while the queued and running ones go on to their end. Stop follows.
    void StopIntake();
    // Refuses requests, cancels the running queries, joins the workers, stops the queries
    // and shuts the pool, in that order. A second call does nothing.
    void Stop();

    CDatabaseRequestManager& Requests() { return m_requests; }
    CConnectionPool& Pool() { return m_pool; }
    CAsyncQueryManager& Queries() { return m_queries; }
    CTickClock& Clock() { return m_clock; }

private:
    Options m_options;
    CTickClock m_clock;
    CConnectionPool m_pool;
    CAsyncQueryManager m_queries;
    CDatabaseRequestManager m_requests;
    bool m_started = false;
};
