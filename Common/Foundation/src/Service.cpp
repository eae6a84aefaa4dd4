#include "Foundation/Service.h"

#include "Foundation/ThreadLib.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kInfinite = UINT32_MAX;

// Request record: argument count, pointer to the argument words, client id.
constexpr uint32_t kCountField = 0;
constexpr uint32_t kWordsField = 1;
constexpr uint32_t kClientField = 2;

DataRecord MakeRequest(uint32_t count, const intptr_t* words, uint32_t client) {
    DataRecord request(3);
    request.SetInt(kCountField, int32_t(count));
    request.SetWord(kWordsField, reinterpret_cast<intptr_t>(words));
    request.SetInt(kClientField, int32_t(client));
    return request;
}

DataRecord WorkerRow(uint32_t tid) {
    DataRecord row(4);
    row.SetInt(0, int32_t(tid));
    return row;
}

// Sends and tells a real reply from a wake-up without one (the partner ended:
// Send then gives back the caller's own id).
uint32_t SendChecked(uint32_t to, ThreadLib::Message* message) {
    uint32_t self = ThreadLib::GetCurrentThreadId();
    uint32_t replier = ThreadLib::Send(to, message);
    return replier == self ? 0 : replier;
}

const wchar_t* FrontDeskName(int32_t model) {
    switch (model) {
        case Service::SingleThreaded: return L"Service::FrontDesk_SingleThreaded_ThreadFunc()";
        case Service::MultiUnboundedNonpool: return L"Service::FrontDesk_MultiUnboundedNonpool_ThreadFunc()";
        case Service::MultiBoundedNonpool: return L"Service::FrontDesk_MultiBoundedNonpool_ThreadFunc()";
        case Service::MultiStaticPool: return L"Service::FrontDesk_MultiStaticPool_ThreadFunc";
        case Service::MultiBoundedDynamicPool: return L"Service::FrontDesk_MultiBoundedDynamicPool_ThreadFunc";
        default: return nullptr;
    }
}

// Prefix of the diagnostic texts of each model's front desk.
const char16_t* TracePrefix(int32_t model) {
    switch (model) {
        case Service::SingleThreaded: return u":FrontDesk_SingleThreaded_ThreadFunc-";
        case Service::MultiUnboundedNonpool: return u":FrontDesk_MultiUnboundedNonpool_ThreadFunc-";
        case Service::MultiBoundedNonpool: return u":FrontDesk_MultiBoundedNonpool_ThreadFunc-";
        case Service::MultiStaticPool: return u":FrontDesk_MultiStaticPool_ThreadFunc-";
        default: return u":FrontDesk_MultiBoundedDynamicPool_ThreadFunc-";
    }
}

}  // namespace

Service::Service(const ServiceConfig& config)
    : name_(config.name),
      model_(config.model),
      bound_(config.model >= MultiBoundedNonpool ? (config.workerBound > 0 ? config.workerBound : kDefaultBound) : 0) {}

Service::~Service() {
    if (running_.load() || frontDesk_.load()) Stop();
}

// ---------------------------------------------------------------- worker table

int32_t Service::AddWorker(const DataRecord& row) { return workers_ ? workers_->Insert(row) : 0; }

int32_t Service::RemoveWorker(const DataRecord& row) {
    if (!workers_) return 0;
    const DataField* key = row.FieldAt(0);
    workers_->RemoveFirst(0, key ? *key : DataField());
    return 1;
}

int32_t Service::TakeIdleWorker(DataRecord& row) {
    std::lock_guard lock(queueLock_);
    if (!idle_ || idle_->GetCount() == 0) return 0;
    uint32_t tid = idle_->RemoveHead();
    if (tid == 0) return 0;
    row.SetInt(0, int32_t(tid));
    return 1;
}

int32_t Service::ParkIdleWorker(const DataRecord& row) {
    std::lock_guard lock(queueLock_);
    return idle_ ? idle_->AddTail(uint32_t(row.GetInt(0))) : 0;
}

int32_t Service::GetBusyWorkerCount() {
    if (!running_.load()) return 0;
    switch (model_) {
        case MultiUnboundedNonpool:
        case MultiBoundedNonpool: return int32_t(WorkerCount());
        case MultiStaticPool:
        case MultiBoundedDynamicPool: {
            int32_t rows = int32_t(WorkerCount());
            std::lock_guard lock(queueLock_);
            return rows - int32_t(idle_ ? idle_->GetCount() : 0);
        }
        default: return 0;
    }
}

// ---------------------------------------------------------------- control

int32_t Service::Start(uint32_t bucketCount) {
    if (running_.load()) return 0;
    if (!FrontDeskName(model_) || !ThreadLib::EnsureAttached()) return 0;
    if (model_ != SingleThreaded && !workers_) workers_ = std::make_unique<RecordTable>(4, bucketCount);
    {
        std::lock_guard lock(queueLock_);
        if ((model_ == MultiStaticPool || model_ == MultiBoundedDynamicPool) && !idle_)
            idle_ = std::make_unique<LinkedList<uint32_t>>();
        if (model_ >= MultiBoundedNonpool && !pending_) pending_ = std::make_unique<LinkedList<DataRecord*>>();
    }

    uint32_t desk = ThreadLib::CreateSuspendedThread(FrontDeskProc, this, 1);
    if (!desk) return 0;
    ThreadLib::SetThreadName(desk, FrontDeskName(model_));
    frontDesk_ = desk;
    ThreadLib::StartThread(desk);
    if (model_ == MultiStaticPool)
        for (int32_t i = 0; i < bound_; ++i) StartWorker(PoolWorkerProc, L"Service::Worker_MultiPool_ThreadFunc");

    int32_t value = 0;
    running_ = SendCommand(desk, kInitialize, &value) ? value : 0;
    if (!running_.load()) {
        // A refusing front desk ends by itself; wait for it so that nothing
        // of this start outlives the call.
        ThreadLib::WaitForThread(desk, kInfinite);
        KillWorkers();  // pool workers started with it
        frontDesk_ = 0;
    }
    return running_.load();
}

int32_t Service::RequestWords(uint32_t count, const intptr_t* words, uint32_t available) {
    if (count == 0 || !words || count > available) return 0;
    if (suspended_.load() && words[0] != kStop) return 0;
    uint32_t desk = frontDesk_.load();
    uint32_t self = ThreadLib::EnsureAttached();
    if (!desk || !self) return 0;
    DataRecord request = MakeRequest(count, words, self);
    ThreadLib::Message message{0, 1, &request};
    if (!SendChecked(desk, &message)) return 0;
    return message.value;
}

int32_t Service::Suspend() {
    if (suspended_.load()) return 0;
    int32_t value = 0;
    return SendCommand(frontDesk_.load(), kSuspend, &value) ? 1 : 0;
}

int32_t Service::Stop() {
    const uint32_t desk = frontDesk_.load();
    const uint32_t self = ThreadLib::EnsureAttached();
    int32_t value = 0;
    int32_t result = 1;
    if (desk && SendCommand(desk, kStop, &value)) {
        if (desk != self) ThreadLib::WaitForThread(desk, kInfinite);
    } else {
        KillWorkers();
        if (desk && desk != self) {
            ThreadLib::KillThread(desk);
            ThreadLib::WaitForThread(desk, kInfinite);
        }
        result = 0;
    }
    frontDesk_ = 0;
    running_ = 0;
    suspended_ = 0;
    return result;
}

bool Service::SendCommand(uint32_t desk, intptr_t kind, int32_t* value) {
    const uint32_t self = ThreadLib::EnsureAttached();
    if (!desk || !self) return false;
    const intptr_t words[] = {kind};
    DataRecord request = MakeRequest(1, words, self);
    ThreadLib::Message message{0, 1, &request};
    if (!SendChecked(desk, &message)) return false;
    *value = message.value;
    return true;
}

// ---------------------------------------------------------------- workers

uint32_t Service::StartWorker(ThreadLib::ThreadProc proc, const wchar_t* name) {
    uint32_t tid = ThreadLib::CreateSuspendedThread(proc, this, 1);
    if (!tid) return 0;
    {
        std::lock_guard lock(queueLock_);
        live_.push_back(tid);
    }
    ThreadLib::SetThreadName(tid, name);
    if (!AddWorker(WorkerRow(tid))) {
        ThreadLib::KillThread(tid);  // never started: its callback does not run
        std::lock_guard lock(queueLock_);
        std::erase(live_, tid);
        return 0;
    }
    ThreadLib::StartThread(tid);
    return tid;
}

int32_t Service::SuspendWorkers() {
    int32_t result = 1;
    if (model_ == MultiStaticPool || model_ == MultiBoundedDynamicPool) {
        // Idle workers are told to end; busy ones pause when they ask again.
        for (DataRecord row(4); TakeIdleWorker(row);) {
            result = 0;
            Answer(uint32_t(row.GetInt(0)), 2);
            result = RemoveWorker(row);
        }
    }
    if (workers_ && result) {
        std::vector<DataRecord> rows;
        workers_->GetAllRows(rows);
        for (const auto& row : rows) ThreadLib::SuspendThread(uint32_t(row.GetInt(0)));
    }
    return result;
}

int32_t Service::KillWorkers() {
    const uint32_t self = ThreadLib::GetCurrentThreadId();
    const uint32_t desk = frontDesk_.load();
    std::vector<DataRecord*> pending;
    std::vector<uint32_t> idle;
    {
        std::lock_guard lock(queueLock_);
        if (idle_)
            while (idle_->GetCount()) idle.push_back(idle_->RemoveHead());
        if (pending_)
            while (pending_->GetCount()) pending.push_back(pending_->RemoveHead());
    }
    // Parked workers wait for the front desk's answer: tell them to end.
    for (uint32_t tid : idle) {
        ThreadLib::Message end{0, 2, nullptr};
        ThreadLib::ReplyFor(tid, desk, &end);
    }
    // Requests that no worker took are answered with 0.
    for (DataRecord* request : pending) Answer(uint32_t(request->GetInt(kClientField)), 0);

    std::vector<DataRecord> rows;
    if (workers_) workers_->RemoveAllRows(rows);
    for (const auto& row : rows) ThreadLib::KillThread(uint32_t(row.GetInt(0)));
    // A busy worker finishes the request in hand (HandleRequest can poll
    // ThreadLib::IsCancelled) and answers its client; its client's arguments
    // stay valid until then.
    // Workers already told to end are waited for as well.
    std::vector<uint32_t> live;
    {
        std::lock_guard lock(queueLock_);
        live = live_;
    }
    for (uint32_t tid : live)
        if (tid != self) ThreadLib::WaitForThread(tid, kInfinite);
    {
        // Also forgets workers that were cancelled before they ever ran.
        std::lock_guard lock(queueLock_);
        std::erase_if(live_, [&](uint32_t tid) { return tid != self && std::find(live.begin(), live.end(), tid) != live.end(); });
    }
    return 1;
}

void Service::WorkerDone() {
    std::lock_guard lock(queueLock_);
    std::erase(live_, ThreadLib::GetCurrentThreadId());
}

void Service::Answer(uint32_t client, int32_t value, void* data) {
    ThreadLib::Message reply{0, value, data};
    ThreadLib::ReplyFor(client, frontDesk_.load(), &reply);
}

int32_t Service::HandleRequest(uint32_t clientTid, uint32_t count, const intptr_t* words) {
    if (model_ != SingleThreaded) Answer(clientTid, 1);
    return 1;
}

int32_t Service::CallHandler(uint32_t client, uint32_t count, const intptr_t* words) {
    try {
        return HandleRequest(client, count, words);
    } catch (...) {
        // A failing handler still answers its client (a no-op if it already did).
        Trace(u":HandleRequest-exception");
        if (model_ != SingleThreaded) Answer(client, 0);
        return 0;
    }
}

uint32_t Service::UnboundedWorkerProc(void* self) { return static_cast<Service*>(self)->UnboundedWorker(); }
uint32_t Service::PoolWorkerProc(void* self) { return static_cast<Service*>(self)->PoolWorker(); }
uint32_t Service::FrontDeskProc(void* self) { return static_cast<Service*>(self)->FrontDesk(); }

uint32_t Service::UnboundedWorker() {
    const uint32_t self = ThreadLib::GetCurrentThreadId();
    OnWorkerStart();
    ThreadLib::Message message;
    uint32_t sender = ThreadLib::Receive(&message);
    auto* request = static_cast<DataRecord*>(message.data);
    if (sender && sender == frontDesk_.load() && message.value == 1 && request) {
        const uint32_t count = uint32_t(request->GetInt(kCountField));
        const auto* words = reinterpret_cast<const intptr_t*>(request->GetWord(kWordsField));
        const uint32_t client = uint32_t(request->GetInt(kClientField));
        ThreadLib::Message accepted{0, 1, nullptr};
        ThreadLib::Reply(sender, &accepted);
        uint32_t result = uint32_t(CallHandler(client, count, words));
        RemoveWorker(WorkerRow(self));
        OnWorkerEnd();
        WorkerDone();
        return result;
    }
    Trace(u":Worker_MultiUnBoundedNonPool_ThreadFunc-fail");
    RemoveWorker(WorkerRow(self));
    if (sender) {
        ThreadLib::Message refused{0, 0, nullptr};
        ThreadLib::Reply(sender, &refused);
    }
    OnWorkerEnd();
    WorkerDone();
    return 0;
}

uint32_t Service::PoolWorker() {
    OnWorkerStart();
    uint32_t exitCode = 0;
    for (;;) {
        ThreadLib::Message message{0, 2, nullptr};
        if (!SendChecked(frontDesk_.load(), &message)) break;
        if (message.value == 2) {
            exitCode = 1;
            break;
        }
        auto* request = static_cast<DataRecord*>(message.data);
        if (message.value == 1 && request) {
            CallHandler(uint32_t(request->GetInt(kClientField)), uint32_t(request->GetInt(kCountField)),
                        reinterpret_cast<const intptr_t*>(request->GetWord(kWordsField)));
        }
    }
    RemoveWorker(WorkerRow(ThreadLib::GetCurrentThreadId()));
    OnWorkerEnd();
    // Nothing of the service may be read after WorkerDone: Stop may return and the service go.
    const uint32_t result = model_ == MultiBoundedNonpool ? exitCode : 0;
    WorkerDone();
    return result;
}

// ---------------------------------------------------------------- front desk

uint32_t Service::FrontDesk() {
    const String prefix(TracePrefix(model_));
    OnFrontDeskStart();
    for (;;) {
        ThreadLib::Message message;
        const uint32_t sender = ThreadLib::Receive(&message);
        if (!sender) {
            if (ThreadLib::IsCancelled()) return 0;
            continue;
        }
        if (message.value == 0) {
            Trace(prefix + u"1");
            Answer(sender, 0);
            continue;
        }
        if (message.value == 2 && model_ >= MultiBoundedNonpool) {
            WorkerAsks(sender);
            continue;
        }
        auto* request = static_cast<DataRecord*>(message.data);
        if (message.value != 1 || !request) {
            // Every message gets an answer, so that no sender waits forever.
            Trace(prefix + (message.value != 1 ? u"2" : (model_ >= MultiBoundedNonpool ? u"2" : u"1")));
            Answer(sender, 0);
            continue;
        }
        const uint32_t count = uint32_t(request->GetInt(kCountField));
        const auto* words = reinterpret_cast<const intptr_t*>(request->GetWord(kWordsField));
        const uint32_t client = uint32_t(request->GetInt(kClientField));
        if (!words || count == 0) {
            Trace(prefix + (model_ >= MultiBoundedNonpool ? u"3" : u"4"));
            Answer(sender, 0);
            continue;
        }
        if (model_ <= MultiUnboundedNonpool && client != sender) {
            Trace(prefix + u"5");
            Answer(sender, 0);
            continue;
        }

        switch (words[0]) {
            case kInitialize: {
                suspended_ = 0;
                if (model_ <= MultiUnboundedNonpool)
                    ThreadLib::SetThreadName(ThreadLib::GetCurrentThreadId(), name_.ToWide().c_str());
                int32_t r = OnInitialize();
                if (!r) OnCleanup();
                Answer(sender, r);
                if (!r) return 0;
                break;
            }
            case kStop: {
                int32_t r;
                if (model_ == SingleThreaded) {
                    r = OnStop();
                    OnCleanup();
                } else {
                    int32_t k = KillWorkers();
                    int32_t s = OnStop();
                    OnCleanup();
                    r = (s && k) ? 1 : 0;
                }
                Answer(sender, r);
                return 1;
            }
            case kSuspend: {
                suspended_ = 1;
                if (model_ == SingleThreaded) {
                    OnSuspend();
                    Answer(sender, 1);
                } else {
                    int32_t w = SuspendWorkers();
                    int32_t s = OnSuspend();
                    Answer(sender, (w && s) ? 1 : 0);
                }
                break;
            }
            default: Dispatch(sender, request, client, count, words); break;
        }
    }
}

void Service::Dispatch(uint32_t sender, DataRecord* request, uint32_t client, uint32_t count,
                       const intptr_t* words) {
    const String prefix(TracePrefix(model_));
    switch (model_) {
        case SingleThreaded:
            Answer(sender, CallHandler(client, count, words));
            return;

        case MultiUnboundedNonpool: {
            DataRecord own = MakeRequest(count, words, client);
            String name = name_ + u"::Worker_MultiUnBoundedNonPool_ThreadFunc()";
            uint32_t worker = StartWorker(UnboundedWorkerProc, name.ToWide().c_str());
            ThreadLib::Message handOver{0, 1, &own};
            if (worker && SendChecked(worker, &handOver) == worker && handOver.value != 0) return;
            Trace(prefix + u"6");
            Answer(client, 0);
            return;
        }

        case MultiBoundedNonpool: {
            int32_t queued;
            {
                std::lock_guard lock(queueLock_);
                queued = pending_->AddTail(request);
            }
            if (!queued) {
                Answer(client, 0);
                return;
            }
            if (WorkerCount() < uint32_t(bound_))
                StartWorker(PoolWorkerProc, L"Service::Worker_MultiBoundedNonPool_ThreadFunc");
            return;
        }

        case MultiStaticPool:
        case MultiBoundedDynamicPool: {
            bool hasIdle;
            {
                std::lock_guard lock(queueLock_);
                hasIdle = idle_->GetCount() != 0;
            }
            if (hasIdle) {
                DataRecord row(4);
                if (TakeIdleWorker(row)) {
                    Answer(uint32_t(row.GetInt(0)), 1, request);
                } else {
                    Trace(prefix + u"5");
                    Answer(client, 0);
                }
                return;
            }
            int32_t queued;
            {
                std::lock_guard lock(queueLock_);
                queued = pending_->AddTail(request);
            }
            if (!queued) {
                Trace(prefix + u"4");
                Answer(client, 0);
                return;
            }
            if (model_ == MultiBoundedDynamicPool && WorkerCount() < uint32_t(bound_))
                StartWorker(PoolWorkerProc, L"Service::Worker_MultiPool_ThreadFunc");
            return;
        }
    }
}

void Service::WorkerAsks(uint32_t worker) {
    DataRecord* request = nullptr;
    {
        std::lock_guard lock(queueLock_);
        if (pending_) request = pending_->RemoveHead();
    }
    if (request) {
        Answer(worker, 1, request);
    } else if (model_ == MultiBoundedNonpool) {
        RemoveWorker(WorkerRow(worker));
        Answer(worker, 2);
    } else {
        ParkIdleWorker(WorkerRow(worker));
    }
}
