#include "Catalog/requests/RequestLayer.h"

#include "Catalog/connection/DBConnection.h"

int CDatabaseRequestManager::Initialize(CNotificationHandlers* handlers) {
    m_local.SetNotificationHandlers(handlers);
    return m_async.Start();
}

namespace {
CConnectionPool::Factory DefaultFactory(CConnectionPool::Factory factory) {
    if (factory) return factory;
    return [] { return std::make_unique<CDBConnection>(); };
}
}  // namespace

RequestLayer::RequestLayer(Options options)
    : m_options(std::move(options)),
      m_clock(m_options.Tick),
      m_pool(DefaultFactory(m_options.Factory), m_clock),
      m_queries(m_clock),
      m_requests(m_pool, m_clock, m_options.AsyncQueueLimit, &m_queries) {
    m_pool.SetExclusiveWait(m_options.ExclusiveWait);
}

RequestLayer::~RequestLayer() {
    Stop();
}

int RequestLayer::Start(CNotificationHandlers* handlers) {
    if (m_started) return 1;
    const bool started =
        m_requests.Initialize(handlers) == 1 && m_pool.Start(m_options.ConnectionLimit) == CDBR_SUCCESS &&
        m_queries.Start([this](CDBConnection* connection, const CPoolHold& hold, int releaseFlag) {
            m_pool.ReleaseConnection(connection);
            if (releaseFlag && hold) m_pool.ReleaseHold(hold);
        }) != 0;
    m_started = true;
    if (!started) {
        Stop();
        return 0;
    }
    return 1;
}

void RequestLayer::StopIntake() {
    if (m_started) m_requests.SuspendAsyncRequests();
}

void RequestLayer::Stop() {
    if (!m_started) return;
    m_started = false;
    m_requests.SuspendAsyncRequests();
    m_requests.EndQueuedAsyncRequests();
    m_queries.CancelAll();
    m_requests.StopAsyncRequests();
    m_queries.Stop();
    m_pool.Shutdown(m_options.ShutdownWait);
}
