/*
 * Runs each query on a thread of its own, or on the caller's in RunHere, and hands its results
 * over through the query's queue. A requester polls with GetNextResult or lets Drain call it back,
 * and a time-out thread closes queries nobody polls. A record leaves m_queries only when its queue
 * is closed and its work has finished, or in Stop. m_lock guards the map, the state, the
 * countdowns and the Finished flags, and m_changed signals each finish.
 */
#include "Catalog/requests/AsyncQueryManager.h"

#include <pthread.h>

#include <optional>
#include <vector>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/requests/RequestCodes.h"
#include "Catalog/requests/TickClock.h"

namespace {
// Linux keeps 15 characters of a thread's name: "QueryTimeout"
// shows as "QueryTimeout", "QueryDBThread" as "QueryDBThread".
void NameThread(std::jthread& thread, const char* name) {
    pthread_setname_np(thread.native_handle(), name);
}
}  // namespace

CAsyncQueryManager::~CAsyncQueryManager() {
    Stop();
}

int CAsyncQueryManager::Start(CQueryRelease release) {
    std::lock_guard lock(m_lock);
    // A second Start while running succeeds but keeps the first release function.
    if (m_state == State::kRunning) return 1;
    if (m_state != State::kIdle) return 0;
    m_release = std::move(release);
    m_state = State::kRunning;
    const int clockId = m_clock.Register();
    m_timeOutThread = std::jthread([this, clockId](std::stop_token stop) { TimeOutLoop(stop, clockId); });
    NameThread(m_timeOutThread, "QueryTimeout");
    return 1;
}

int CAsyncQueryManager::StartQuery(CQueryID* id, CDBConnection* connection, const CPoolHold& hold,
                                   int32_t payloadKind, CQueryWork work, int releaseFlag) {
    if (id) *id = 0;
    if (!id || !connection || !connection->IsConnected() || !work) return CDBR_WRONG_MODE;
    std::lock_guard lock(m_lock);
    if (m_state != State::kRunning) return CDBR_WRONG_MODE;
    auto query = std::make_shared<Query>(payloadKind);
    const CQueryID queryID = m_nextID++;
    query->CountDown = kIdleTicks;  // a requester that never polls does not keep the query for ever
    m_queries.emplace(queryID, query);
    // The lock is held until Thread is assigned, so neither the time-out thread nor Stop can meet
    // a record without its handle. The captured pointer keeps the record alive while the work
    // runs.
    query->Thread = std::jthread([this, query, connection, hold, work = std::move(work), releaseFlag]() mutable {
        // Named by itself: naming another thread goes through a file of /proc.
        pthread_setname_np(pthread_self(), "QueryDBThread");
        RunQuery(std::move(query), connection, std::move(hold), std::move(work), releaseFlag);
    });
    *id = queryID;
    return CDBR_SUCCESS;
}

void CAsyncQueryManager::RunQuery(std::shared_ptr<Query> query, CDBConnection* connection, CPoolHold hold,
                                  CQueryWork work, int releaseFlag) {
    const int code = work(connection, &query->Queue);
    // Every query ends its requester: a work that posted no final result gets one.
    if (!query->Queue.HasFinalResult()) query->Queue.PostResult(code != 0 ? code : CDBR_WRONG_MODE, 100);
    // The connection goes back before Finished is set; AwaitFinished and Stop rely on that order.
    if (m_release) m_release(connection, hold, releaseFlag);
    std::lock_guard lock(m_lock);
    query->Finished = true;
    m_changed.notify_all();
    // The record (and this thread's handle) is freed by the time-out thread or Stop, never
    // here: a thread cannot join itself.
}

std::shared_ptr<CAsyncQueryManager::Query> CAsyncQueryManager::Find(CQueryID id) {
    auto it = m_queries.find(id);
    return it == m_queries.end() ? nullptr : it->second;
}

int CAsyncQueryManager::Poll(CQueryID id, int32_t* code, int32_t* percent, CQueryPayload* payload, bool rearm) {
    std::shared_ptr<Query> query;
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::kRunning) return 0;
        query = Find(id);
        if (!query) return 0;
        // -1 switches the countdown off, so a requester waiting in GetNext is not taken for one
        // that has gone away. The wait itself happens outside m_lock, which the query needs in
        // order to finish.
        query->CountDown = -1;
    }
    int32_t resultCode = 0;
    if (!query->Queue.GetNext(payload, &resultCode, percent)) return 0;
    if (code) *code = resultCode;
    // Closing after the final result lets the time-out thread collect the record, and any later
    // poll returns 0.
    if (resultCode != 0) query->Queue.Close();
    if (rearm) Rearm(id);
    return 1;
}

void CAsyncQueryManager::Rearm(CQueryID id) {
    std::lock_guard lock(m_lock);
    // The record may have been collected in the meantime, so a missing id is normal here.
    if (auto query = Find(id)) query->CountDown = kIdleTicks;
}

int CAsyncQueryManager::GetNextResult(CQueryID id, int32_t* code, int32_t* percent, CQueryPayload* payload) {
    return Poll(id, code, percent, payload, true);
}

int CAsyncQueryManager::Drain(CQueryID id, const CQueryResultCallback& callback) {
    for (;;) {
        int32_t code = 0, percent = 0;
        CQueryPayload payload;
        // The countdown stays off during the callback, however long that takes, and is set again
        // only before the next round. A query closed elsewhere ends here with 0 and no last
        // callback.
        if (!Poll(id, &code, &percent, &payload, false)) return 0;
        // The requester hears the end once the query's connection is back in the pool: a
        // request it makes at once takes that connection instead of opening another.
        if (code != 0) AwaitFinished(id);
        const int answer = callback ? callback(code, percent, std::move(payload)) : 0;
        if (code != 0) return code;
        // An answer of 1 cancels the query; after a final result the answer makes no difference.
        if (answer == 1) {
            CancelQuery(id);
            return 0;
        }
        Rearm(id);
    }
}

int CAsyncQueryManager::RunHere(CDBConnection* connection, const CPoolHold& hold, int32_t payloadKind,
                                CQueryWork work, int releaseFlag, const CQueryResultCallback& callback, int* final) {
    *final = 0;
    if (!connection || !connection->IsConnected() || !work) return CDBR_WRONG_MODE;
    auto query = std::make_shared<Query>(payloadKind);
    CQueryID id = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::kRunning) return CDBR_WRONG_MODE;
        id = m_nextID++;
        // The record is registered although it has no thread, so that CancelQuery can reach it and
        // Stop waits for it.
        m_queries.emplace(id, query);
    }
    std::optional<CQueryResult> last;
    // Partial results go straight to the callback, whose answer of 1 closes the queue. The final
    // one is kept in `last` until the connection has been released.
    query->Queue.DeliverTo([&](CQueryResult&& result) {
        if (result.Code != 0) {
            last = std::move(result);
            return 1;
        }
        return callback && callback(0, result.Percent, std::move(result.Payload)) == 1 ? 0 : 1;
    });
    const int code = work(connection, &query->Queue);
    // Closed without a final result means cancelled. If the queue is still open and nothing final
    // came, an end is made up: a work returning 0 is reported as CDBR_WRONG_MODE at 100 percent.
    const bool cancelled = !query->Queue.IsOpen() && !last;
    if (!last && !cancelled) last = CQueryResult{CQueryPayload(), code != 0 ? code : int(CDBR_WRONG_MODE), 100};
    if (m_release) m_release(connection, hold, releaseFlag);
    // Without this the time-out thread would never collect the record, as it wants a closed queue
    // as well as Finished. It also ends use of the sink, which refers to locals of this call.
    query->Queue.Close();
    {
        std::lock_guard lock(m_lock);
        query->Finished = true;
        m_changed.notify_all();
    }
    // A cancelled query counts as success with *final left at 0, and the callback hears no end.
    if (!last) return CDBR_SUCCESS;
    if (callback) callback(last->Code, last->Percent, std::move(last->Payload));
    *final = last->Code;
    return CDBR_SUCCESS;
}

void CAsyncQueryManager::AwaitFinished(CQueryID id) {
    std::unique_lock lock(m_lock);
    std::shared_ptr<Query> query = Find(id);
    // The local pointer keeps Finished readable even if the record is erased from the map during
    // the wait.
    if (query) m_changed.wait(lock, [&] { return query->Finished; });
}

int CAsyncQueryManager::CancelQuery(CQueryID id) {
    std::shared_ptr<Query> query;
    {
        std::lock_guard lock(m_lock);
        query = Find(id);
    }
    if (!query) return 0;
    // The work is not interrupted; it learns of the cancellation when a post returns 0.
    query->Queue.Close();
    return 1;
}

int CAsyncQueryManager::PostQueryResult(CQueryResultQueue* queue, int32_t code, int32_t percent,
                                        CQueryPayload payload) {
    return queue ? queue->PostResult(std::move(payload), code, percent) : 0;
}

int CAsyncQueryManager::GetQueryCount() {
    std::lock_guard lock(m_lock);
    return int(m_queries.size());
}

void CAsyncQueryManager::TimeOutLoop(std::stop_token stop, int clockId) {
    // A result of 0 ends the loop; otherwise it is the number of ticks to charge, so a countdown
    // of 3 falls to 1 after 2 ticks and closes the queue at the next one.
    while (int ticks = m_clock.WaitTick(clockId, stop)) {
        std::vector<std::shared_ptr<Query>> done;
        {
            std::lock_guard lock(m_lock);
            for (auto it = m_queries.begin(); it != m_queries.end();) {
                Query& query = *it->second;
                if (query.CountDown != -1 && query.Queue.IsOpen()) {
                    query.CountDown -= ticks;
                    if (query.CountDown <= 0) query.Queue.Close();  // nobody polls any longer
                }
                // A closed query whose work is still running stays for a later tick, so the join
                // below is short.
                if (!query.Queue.IsOpen() && query.Finished) {
                    done.push_back(it->second);
                    it = m_queries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Joined after the lock is released. Records from RunHere have no thread, hence the test.
        for (auto& query : done)
            if (query->Thread.joinable()) query->Thread.join();
    }
    m_clock.Unregister(clockId);
}

void CAsyncQueryManager::CancelAll() {
    std::vector<std::shared_ptr<Query>> running;
    {
        std::lock_guard lock(m_lock);
        // Leaving the running state first means no query can be added after the list is taken.
        if (m_state == State::kRunning) m_state = State::kStopping;
        for (auto& [id, query] : m_queries) running.push_back(query);
    }
    for (auto& query : running) query->Queue.Close();
}

void CAsyncQueryManager::Stop() {
    CancelAll();
    std::vector<std::shared_ptr<Query>> queries;
    {
        std::unique_lock lock(m_lock);
        // Waits for RunHere calls as well as query threads. Calling Stop from inside a query's
        // work would therefore wait for itself.
        m_changed.wait(lock, [&] {
            for (auto& [id, query] : m_queries)
                if (!query->Finished) return false;
            return true;
        });
        for (auto& [id, query] : m_queries) queries.push_back(query);
        m_queries.clear();
        // A manager that was never started stays idle and can still be started.
        if (m_state != State::kIdle) m_state = State::kStopped;
    }
    for (auto& query : queries)
        if (query->Thread.joinable()) query->Thread.join();
    // The time-out thread goes last; joining it also waits for any query threads it had already
    // taken out of the map.
    m_timeOutThread.request_stop();
    if (m_timeOutThread.joinable()) m_timeOutThread.join();
}
