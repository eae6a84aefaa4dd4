// A request service: a front-desk thread receives requests from client
// threads through ThreadLib's rendezvous messages and handles them, or hands
// them to workers, according to one of five thread models. A client stays
// blocked in Request until it is answered; every request gets an answer,
// 0 when it is refused, fails or is cancelled by a stop.
//
// In models 1 to 4 HandleRequest answers its client itself with
// ThreadLib::ReplyFor(client, GetFrontDeskThreadId(), message), after copying
// the arguments it needs (they live in the client's memory).
#pragma once

#include "Foundation/DataRecord.h"
#include "Foundation/LinkedList.h"
#include "Foundation/RecordTable.h"
#include "Foundation/String.h"
#include "Foundation/ThreadLib.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct ServiceConfig {
    String name;
    int32_t model = 0;
    int32_t workerBound = 0;
};

class Service {
public:
    enum Model : int32_t {
        SingleThreaded = 0,
        MultiUnboundedNonpool = 1,
        MultiBoundedNonpool = 2,
        MultiStaticPool = 3,
        MultiBoundedDynamicPool = 4,
    };
    // Kinds of the first argument word; applications use kinds above 100.
    static constexpr intptr_t kInitialize = 0;
    static constexpr intptr_t kStop = 1;
    static constexpr intptr_t kSuspend = 2;
    static constexpr int32_t kDefaultBound = 20;

    explicit Service(const ServiceConfig& config);
    // Stops a service that is still running (with the base hooks: a subclass
    // stops itself in its own destructor).
    virtual ~Service();

    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    virtual int32_t OnInitialize() { return 1; }
    virtual int32_t OnSuspend() { return 1; }
    virtual int32_t OnStop() { return 1; }
    virtual void OnFrontDeskStart() {}
    virtual void OnCleanup() {}
    virtual void OnWorkerStart() {}
    virtual void OnWorkerEnd() {}
    // The base answers 1 (and, in models 1 to 4, answers the client itself).
    virtual int32_t HandleRequest(uint32_t clientTid, uint32_t count, const intptr_t* words);
    virtual int32_t SuspendWorkers();
    virtual int32_t KillWorkers();
    virtual int32_t Start(uint32_t bucketCount = 31);
    virtual int32_t Suspend();
    virtual int32_t Stop();
    virtual int32_t IsRunning() { return running_.load(); }

    // Request(count, kind, words...): count is the number of argument words,
    // the kind included. Returns the reply value, 0 when refused or failed.
    template <typename... Words>
    int32_t Request(uint32_t count, Words... words) {
        const intptr_t list[sizeof...(Words) + 1] = {intptr_t(words)...};
        return RequestWords(count, list, uint32_t(sizeof...(Words)));
    }
    template <typename... Words>
    int32_t Post(uint32_t count, Words... words) {
        return Request(count, words...);
    }
    int32_t RequestWords(uint32_t count, const intptr_t* words, uint32_t available);

    uint32_t GetFrontDeskThreadId() const { return frontDesk_.load(); }
    uint32_t GetFrontDeskThread() const { return GetFrontDeskThreadId(); }
    int32_t GetBusyWorkerCount();
    int32_t GetModel() const { return model_; }
    int32_t GetWorkerBound() const { return bound_; }
    const String& GetName() const { return name_; }

    // Worker rows: 4 fields, field 0 the worker's thread id as 4 bytes.
    int32_t AddWorker(const DataRecord& row);
    int32_t RemoveWorker(const DataRecord& row);
    int32_t TakeIdleWorker(DataRecord& row);
    int32_t ParkIdleWorker(const DataRecord& row);

    void Trace(const String& text) {}

private:
    static uint32_t FrontDeskProc(void* self);
    static uint32_t UnboundedWorkerProc(void* self);
    static uint32_t PoolWorkerProc(void* self);

    uint32_t FrontDesk();
    uint32_t UnboundedWorker();
    uint32_t PoolWorker();
    void Dispatch(uint32_t sender, DataRecord* request, uint32_t client, uint32_t count, const intptr_t* words);
    void WorkerAsks(uint32_t worker);
    uint32_t StartWorker(ThreadLib::ThreadProc proc, const wchar_t* name);
    int32_t CallHandler(uint32_t client, uint32_t count, const intptr_t* words);
    bool SendCommand(uint32_t desk, intptr_t kind, int32_t* value);
    void WorkerDone();
    void Answer(uint32_t client, int32_t value, void* data = nullptr);
    uint32_t WorkerCount() const { return workers_ ? workers_->GetRowCount() : 0; }

    String name_;
    const int32_t model_;
    const int32_t bound_;
    std::atomic<int32_t> running_{0};
    std::atomic<int32_t> suspended_{0};
    std::atomic<uint32_t> frontDesk_{0};

    std::mutex queueLock_;  // the pending queue, the idle list and the live workers
    std::vector<uint32_t> live_;  // workers whose thread has not finished with this service
    std::unique_ptr<LinkedList<DataRecord*>> pending_;  // client request records, not owned
    std::unique_ptr<LinkedList<uint32_t>> idle_;
    std::unique_ptr<RecordTable> workers_;
};
