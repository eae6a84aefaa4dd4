// Streamed catalog work on database threads of its own. Each query runs one work function
// that posts results, progress and a final code into the query's result queue; the
// requester polls them. A query whose requester stops polling for 60 ticks is closed, and
// its work stops at its next post. Queries are named by a 64-bit id, never by address,
// so a late poll of a query that has gone answers 0.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Catalog/records/Queues.h"
#include "Catalog/requests/ConnectionPool.h"

class CDBConnection;
class CTickClock;

using CQueryID = uint64_t;
// The work of one query: posts through the queue, returns its code.
using CQueryWork = std::function<int(CDBConnection* connection, CQueryResultQueue* queue)>;
// Gives the query's connection back and, with the release flag, ends its hold.
using CQueryRelease = std::function<void(CDBConnection* connection, const CPoolHold& hold, int releaseFlag)>;
// The requester's callback for one result; 1 asks to cancel.
using CQueryResultCallback = std::function<int(int32_t code, int32_t percent, CQueryPayload payload)>;

class CAsyncQueryManager {
public:
    static constexpr int kIdleTicks = 60;

    explicit CAsyncQueryManager(CTickClock& clock) : m_clock(clock) {}
    ~CAsyncQueryManager();
    CAsyncQueryManager(const CAsyncQueryManager&) = delete;
    CAsyncQueryManager& operator=(const CAsyncQueryManager&) = delete;

    // Stores the release callback and starts the time-out thread; nonzero on success.
    int Start(CQueryRelease release);
    // Refuses new queries and closes every running one; their work stops at its next post.
    void CancelAll();
    // CancelAll, then waits for every database thread and ends the time-out thread.
    void Stop();

    // 513 with the query's id; 613 when the connection is not connected, the work is
    // missing or the manager is not running. On failure nothing is released.
    int StartQuery(CQueryID* query, CDBConnection* connection, const CPoolHold& hold, int32_t payloadKind,
                   CQueryWork work, int releaseFlag);
    // The next result (waiting for it); 0 when the manager is stopping, the query is
    // unknown or its queue closed. A non-zero code is the final result: the queue closes.
    int GetNextResult(CQueryID query, int32_t* code, int32_t* percent, CQueryPayload* payload);
    // The requester's loop: polls until the final result and hands each result to the
    // callback, with the idle count-down held while the callback runs; a callback answer
    // of 1 cancels the query. Returns the final code, or 0 when the queue closed first.
    int Drain(CQueryID query, const CQueryResultCallback& callback);
    // StartQuery and Drain in one, the work run on the calling thread: each result reaches
    // the callback as it is posted, with no thread started and no hand-over between threads;
    // the final result after the connection is released. The query counts among the running
    // ones (CancelAll stops it at its next post), never times out, and a callback answer of 1
    // cancels it. Answers StartQuery's refusal (nothing released), else as Drain.
    int RunHere(CDBConnection* connection, const CPoolHold& hold, int32_t payloadKind, CQueryWork work,
                int releaseFlag, const CQueryResultCallback& callback, int* final);
    // Closes the query's queue; 0 when the query is unknown.
    int CancelQuery(CQueryID query);
    // For work functions: 0 when the queue is missing or closed, and the work must stop.
    static int PostQueryResult(CQueryResultQueue* queue, int32_t code, int32_t percent,
                               CQueryPayload payload = CQueryPayload());

    int GetQueryCount();

private:
    enum class State { kIdle, kRunning, kStopping, kStopped };
    struct Query {
        CQueryResultQueue Queue;
        int CountDown = -1;  // ticks left for the requester to poll; -1 before a poll and while one runs
        bool Finished = false;
        std::jthread Thread;
        explicit Query(int32_t payloadKind) : Queue(payloadKind) {}
    };

    int Poll(CQueryID query, int32_t* code, int32_t* percent, CQueryPayload* payload, bool rearm);
    void Rearm(CQueryID query);
    // Waits until the query's thread has released its connection.
    void AwaitFinished(CQueryID query);
    std::shared_ptr<Query> Find(CQueryID query);
    void TimeOutLoop(std::stop_token stop, int clockId);
    void RunQuery(std::shared_ptr<Query> query, CDBConnection* connection, CPoolHold hold, CQueryWork work,
                  int releaseFlag);

    CTickClock& m_clock;
    CQueryRelease m_release;
    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::kIdle;
    CQueryID m_nextID = 1;
    std::map<CQueryID, std::shared_ptr<Query>> m_queries;
    std::jthread m_timeOutThread;
};
