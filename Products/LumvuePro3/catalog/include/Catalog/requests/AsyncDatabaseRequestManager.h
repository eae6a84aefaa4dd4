// Runs the fourteen long catalog operations on two worker threads. A post copies nothing
// from the poster's frame after it returns: the request arrives owned, is queued and is
// answered 513 at once, so a poster never waits for a running operation. The queue is
// bounded; a full queue answers 0. The handle moves in on acceptance and stays with the
// caller on refusal; the worker deletes it when the operation has ended.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Catalog/requests/AsyncRequests.h"

class CAssetDatabase;

class CAsyncDatabaseRequestManager {
public:
    static constexpr int kWorkers = 2;
    static constexpr size_t kDefaultQueueLimit = 32;

    explicit CAsyncDatabaseRequestManager(size_t queueLimit = kDefaultQueueLimit) : m_queueLimit(queueLimit) {}
    ~CAsyncDatabaseRequestManager();
    CAsyncDatabaseRequestManager(const CAsyncDatabaseRequestManager&) = delete;
    CAsyncDatabaseRequestManager& operator=(const CAsyncDatabaseRequestManager&) = delete;

    // Starts the workers; 1 on success.
    int Start();
    // Refuses new requests; queued ones still run.
    void Suspend();
    // Refuses new requests and ends every queued one with the code through its callback.
    void EndQueued(int code);
    // Refuses new requests, ends every queued one with 619 through its callback, waits for
    // the running ones and ends the workers.
    void Stop();
    // 1 while requests are accepted.
    int GetState();

    // 512 for a null handle, 513 when accepted (the handle is taken), 0 when refused.
    int Post(std::unique_ptr<CAssetDatabase>& db, CAsyncRequestArgs args);

    // Tells a request's callback that it ended with the code and will not run.
    static void ReportEnded(CAsyncRequestArgs& args, int code);

private:
    struct Request {
        std::unique_ptr<CAssetDatabase> Database;
        CAsyncRequestArgs Args;
    };
    enum class State { kIdle, kRunning, kSuspended, kStopped };

    void Work(std::stop_token stop);

    const size_t m_queueLimit;
    std::mutex m_lock;
    std::condition_variable_any m_ready;
    State m_state = State::kIdle;
    std::deque<Request> m_queue;
    std::vector<std::jthread> m_workers;
};
