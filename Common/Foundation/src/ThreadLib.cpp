#include "Foundation/ThreadLib.h"

#include "Foundation/LinkedList.h"
#include "Win/TextCodec.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ThreadLib {

// ---------------------------------------------------------------- Semaphore

Semaphore::Semaphore() : Semaphore(0, 1) {}

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : initial_(initialCount), maximum_(maximumCount) {
    const bool valid = maximumCount > 0 && initialCount >= 0 && initialCount <= maximumCount;
    count_.store(valid ? initialCount : kClosed);
}

Semaphore::~Semaphore() { Close(); }

int32_t Semaphore::WaitAsleep() {
    std::unique_lock lock(mutex_);
    waiters_.fetch_add(1);
    int32_t taken;
    while ((taken = TakeFree()) < 0) available_.wait(lock);
    waiters_.fetch_sub(1);
    return taken;
}

int32_t Semaphore::WaitFor(uint32_t milliseconds) {
    int32_t taken = TakeFree();
    if (taken >= 0) return taken;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(mutex_);
    waiters_.fetch_add(1);
    while ((taken = TakeFree()) < 0) {
        if (available_.wait_until(lock, deadline) == std::cv_status::timeout) {
            taken = TakeFree();
            break;
        }
    }
    waiters_.fetch_sub(1);
    return taken > 0 ? 1 : 0;
}

void Semaphore::WakeOne() {
    // A waiter holds the mutex from its look at count_ until it sleeps: taking the mutex here
    // means the notification finds it asleep or it finds the unit.
    { std::lock_guard lock(mutex_); }
    available_.notify_one();
}

void Semaphore::Close() {
    {
        std::lock_guard lock(mutex_);
        count_.store(kClosed);
    }
    available_.notify_all();
}

int32_t Semaphore::IsValid() const { return count_.load() != kClosed ? 1 : 0; }

// ---------------------------------------------------------------- state

namespace {

struct Library;

struct ThreadRecord {
    uint64_t generation = 0;  // of the library that made it
    uint32_t tid = 0;
    ThreadState state = Ready;
    bool hasHandle = false;  // false once removed, killed or ended
    bool libraryThread = false;
    std::wstring name;
    int32_t catchFlag = 1;
    ThreadProc callback = nullptr;
    void* userData = nullptr;

    // Every wait of the owning thread is on this condition, under the API lock.
    std::condition_variable wake;
    bool signalled = false;  // a deposit, a reply or the partner's end arrived
    bool cancelled = false;
    int32_t suspendCount = 0;

    LinkedList<ThreadRecord*> sendQueue;
    LinkedList<ThreadRecord*> replyQueue;
    Message* message = nullptr;
    ThreadRecord* partner = nullptr;
};

using RecordPtr = std::shared_ptr<ThreadRecord>;

std::atomic<uint64_t> g_generations{0};

struct Library {
    const uint64_t generation = ++g_generations;
    std::mutex api;  // guards every record, the table and the queues
    std::vector<LinkedList<RecordPtr>> buckets;
    std::atomic<uint32_t> recordCount{0};
    RecordPtr initRecord;
    uint16_t languageId = 0;
    bool shutdown = false;
    // Procedures of library threads that have not returned yet, by thread id.
    std::unordered_map<uint32_t, RecordPtr> running;
    std::condition_variable threadEnded;
};

std::mutex g_libraryLock;
std::shared_ptr<Library> g_library;
// The calling thread's record; an attached thread is detached when it ends.
struct ThreadSlot {
    RecordPtr rec;
    bool attached = false;
    ~ThreadSlot();
};
thread_local ThreadSlot t_slot;

std::mutex g_sinkLock;
FaultSink g_sink = nullptr;

std::shared_ptr<Library> CurrentLibrary() {
    std::lock_guard lock(g_libraryLock);
    return g_library;
}

LinkedList<RecordPtr>& BucketFor(Library& lib, uint32_t tid) {
    return lib.buckets[BucketOf(tid, uint32_t(lib.buckets.size()))];
}

ThreadRecord* Find(Library& lib, uint32_t tid) {
    if (tid == 0) return nullptr;
    auto& bucket = BucketFor(lib, tid);
    for (auto* node = bucket.GetHeadNode(); node; node = bucket.GetNextNode(node)) {
        ThreadRecord* rec = node->value.get();
        if (rec && rec->tid == tid) return rec;
    }
    return nullptr;
}

RecordPtr FindShared(Library& lib, uint32_t tid) {
    auto& bucket = BucketFor(lib, tid);
    for (auto* node = bucket.GetHeadNode(); node; node = bucket.GetNextNode(node))
        if (node->value && node->value->tid == tid) return node->value;
    return nullptr;
}

bool Insert(Library& lib, const RecordPtr& rec) {
    if (!BucketFor(lib, rec->tid).AddTail(rec)) return false;
    rec->hasHandle = true;
    lib.recordCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void RemoveFromTable(Library& lib, const RecordPtr& rec) {
    if (BucketFor(lib, rec->tid).Remove(rec)) lib.recordCount.fetch_sub(1, std::memory_order_relaxed);
    rec->hasHandle = false;
}

void Signal(ThreadRecord* rec) {
    rec->signalled = true;
    rec->wake.notify_all();
}

// Wakes every thread waiting on rec: senders not yet received and clients not
// yet answered. They return from Send with their own id: no reply was written.
void WakeQueues(ThreadRecord* rec) {
    while (rec->sendQueue.GetCount()) Signal(rec->sendQueue.RemoveHead());
    while (rec->replyQueue.GetCount()) Signal(rec->replyQueue.RemoveHead());
}

void Cancel(ThreadRecord* rec) {
    rec->cancelled = true;
    rec->wake.notify_all();
}

// The calling thread's record, when it belongs to this library.
ThreadRecord* Self(Library& lib) {
    ThreadRecord* rec = t_slot.rec.get();
    return (rec && rec->generation == lib.generation) ? rec : nullptr;
}

// Suspension of a running thread takes effect here; false when cancelled.
bool PausePoint(ThreadRecord* self, std::unique_lock<std::mutex>& lock) {
    self->wake.wait(lock, [&] { return self->suspendCount <= 0 || self->cancelled; });
    return !self->cancelled;
}

using Clock = std::chrono::steady_clock;
constexpr uint32_t kInfinite = UINT32_MAX;

// Waits on the own record until pred holds or the time runs out.
template <typename Pred>
bool WaitOn(ThreadRecord* self, std::unique_lock<std::mutex>& lock, uint32_t ms, Pred pred) {
    if (ms == kInfinite) {
        self->wake.wait(lock, pred);
        return true;
    }
    return self->wake.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms), pred);
}

void ReportToSystemLog(const std::wstring& text) {
    openlog("ThreadLib", LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", win::WideToUtf8(text).c_str());
    closelog();
}

void ReportFault(const std::wstring& name) {
    std::wstring text = FaultReportText(name);
    std::lock_guard lock(g_sinkLock);
    if (g_sink)
        g_sink(text);
    else
        ReportToSystemLog(text);
}

struct StartArgs {
    std::shared_ptr<Library> lib;
    RecordPtr rec;
};

void* ThreadProcedure(void* arg) {
    std::unique_ptr<StartArgs> args(static_cast<StartArgs*>(arg));
    Library& lib = *args->lib;
    ThreadRecord* rec = args->rec.get();
    t_slot.rec = args->rec;

    bool run;
    {
        std::unique_lock lock(lib.api);
        rec->tid = GetCurrentThreadId();
        rec->wake.notify_all();  // the creator waits for the id
        // The start gate.
        rec->wake.wait(lock, [&] { return rec->cancelled || (rec->tid && rec->suspendCount <= 0 && rec->hasHandle); });
        run = !rec->cancelled;
    }

    if (run) {
        if (rec->catchFlag == 0) {
            rec->callback(rec->userData);
        } else {
            try {
                rec->callback(rec->userData);
            } catch (...) {
                std::wstring name;
                {
                    std::lock_guard lock(lib.api);
                    name = rec->name;
                }
                ReportFault(name);
            }
        }
    }

    {
        std::lock_guard lock(lib.api);
        if (rec->hasHandle) RemoveFromTable(lib, args->rec);
        rec->state = Ended;
        WakeQueues(rec);
        lib.running.erase(rec->tid);
        lib.threadEnded.notify_all();
    }
    t_slot.rec.reset();
    return nullptr;
}

// Runs op on the record of tid under the API lock; fallback when the library
// or the thread is unknown.
template <typename R, typename Op>
R OnRecord(uint32_t tid, R fallback, Op op) {
    auto lib = CurrentLibrary();
    if (!lib) return fallback;
    std::lock_guard lock(lib->api);
    ThreadRecord* rec = Find(*lib, tid);
    return rec ? op(rec) : fallback;
}

uint32_t Create(ThreadProc callback, void* userData, size_t stackBytes, int32_t catchFlag) {
    auto lib = CurrentLibrary();
    if (!lib || !callback) return 0;

    auto rec = std::make_shared<ThreadRecord>();
    rec->generation = lib->generation;
    rec->state = Created;
    rec->libraryThread = true;
    rec->catchFlag = catchFlag;
    rec->callback = callback;
    rec->userData = userData;
    rec->suspendCount = 1;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return 0;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackBytes) {
        if (stackBytes < size_t(PTHREAD_STACK_MIN)) stackBytes = PTHREAD_STACK_MIN;
        if (pthread_attr_setstacksize(&attr, stackBytes) != 0) {
            pthread_attr_destroy(&attr);
            return 0;
        }
    }
    auto* args = new StartArgs{lib, rec};
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, ThreadProcedure, args);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete args;
        return 0;
    }

    std::unique_lock lock(lib->api);
    rec->wake.wait(lock, [&] { return rec->tid != 0; });
    lib->running[rec->tid] = rec;
    if (lib->shutdown || !Insert(*lib, rec)) {
        Cancel(rec.get());
        return 0;
    }
    return rec->tid;
}

void Copy(const Message* from, Message* to) {
    to->sender = from->sender;
    to->value = from->value;
    to->data = from->data;
}

uint32_t DoSend(uint32_t tid, Message* message, uint32_t ms) {
    auto lib = CurrentLibrary();
    if (!lib || !message) return 0;
    std::unique_lock lock(lib->api);
    ThreadRecord* self = Self(*lib);
    if (!self || !PausePoint(self, lock)) return 0;
    message->sender = self->tid;
    ThreadRecord* target = Find(*lib, tid);
    // A thread cannot wait for its own receive.
    if (!target || target == self || target->state == Ended) return 0;

    self->signalled = false;
    if (target->state == ReceiveBlocked) {
        if (!target->message || !target->replyQueue.AddTail(self)) return 0;
        Copy(message, target->message);
        // Marked ready at the deposit, so that later senders queue up.
        target->state = Ready;
        Signal(target);
        self->state = ReplyBlocked;
    } else {
        if (!target->sendQueue.AddTail(self)) return 0;
        self->state = SendBlocked;
    }
    self->message = message;
    self->partner = target;

    // A cancelled sender gives up while its message is not received; once
    // received it waits for the answer or the server's end, because the
    // server may be reading its data.
    WaitOn(self, lock, ms, [&] {
        return self->signalled || (self->cancelled && self->state == SendBlocked);
    });
    uint32_t result = message->sender;
    if (!self->signalled) {
        (self->state == SendBlocked ? self->partner->sendQueue : self->partner->replyQueue).Remove(self);
        result = 0;
    }
    self->signalled = false;
    self->state = Ready;
    self->partner = nullptr;
    self->message = nullptr;
    return result;
}

uint32_t DoReceive(Message* message, uint32_t ms) {
    auto lib = CurrentLibrary();
    if (!lib || !message) return 0;
    message->sender = 0;
    message->value = 0;
    message->data = nullptr;
    std::unique_lock lock(lib->api);
    ThreadRecord* self = Self(*lib);
    if (!self || !PausePoint(self, lock)) return 0;

    if (self->sendQueue.GetCount()) {
        ThreadRecord* sender = self->sendQueue.RemoveHead();
        if (sender->state != SendBlocked || sender->partner != self || !sender->message) {
            Signal(sender);  // released unanswered rather than left waiting
            return 0;
        }
        if (!self->replyQueue.AddTail(sender)) {
            Signal(sender);  // cannot track it: release it unanswered
            return 0;
        }
        Copy(sender->message, message);
        sender->state = ReplyBlocked;
        return message->sender;
    }

    self->message = message;
    self->signalled = false;
    self->state = ReceiveBlocked;
    WaitOn(self, lock, ms, [&] { return self->signalled || self->cancelled; });
    uint32_t result = self->signalled ? message->sender : 0;
    self->signalled = false;
    self->state = Ready;
    self->message = nullptr;
    return result;
}

int32_t DoReply(Library& lib, ThreadRecord* server, uint32_t clientTid, Message* message) {
    if (!server) return 0;
    ThreadRecord* client = nullptr;
    for (auto* node = server->replyQueue.GetHeadNode(); node; node = server->replyQueue.GetNextNode(node))
        if (node->value->tid == clientTid) {
            client = node->value;
            break;
        }
    if (!client || client->partner != server) return 0;
    server->replyQueue.Remove(client);
    if (client->state != ReplyBlocked || !client->message) return 0;
    Copy(message, client->message);
    Signal(client);
    return 1;
}

}  // namespace

// ---------------------------------------------------------------- public

uint32_t BucketOf(uint32_t tid, uint32_t bucketCount) {
    if (bucketCount == 0) return 0;
    return uint32_t((tid >> 3) * 0x9E3779B1u) % bucketCount;
}

uint32_t GetCurrentThreadId() { return uint32_t(syscall(SYS_gettid)); }

uint32_t Init(uint32_t bucketCount, uint16_t languageId) {
    if (bucketCount == 0) return 0;
    std::lock_guard guard(g_libraryLock);
    if (g_library) return 0;  // already initialised
    auto lib = std::make_shared<Library>();
    lib->languageId = languageId;
    lib->buckets = std::vector<LinkedList<RecordPtr>>(bucketCount);

    auto rec = std::make_shared<ThreadRecord>();
    rec->generation = lib->generation;
    rec->tid = GetCurrentThreadId();
    rec->state = Ready;
    if (!Insert(*lib, rec)) return 0;
    lib->initRecord = rec;
    t_slot.rec = rec;
    g_library = lib;
    return rec->tid;
}

uint32_t Init(uint16_t languageId) { return Init(1999, languageId); }

uint16_t GetLanguageId() {
    auto lib = CurrentLibrary();
    return lib ? lib->languageId : 0;
}

int32_t Shutdown(uint32_t graceMs) {
    std::shared_ptr<Library> lib;
    {
        std::lock_guard guard(g_libraryLock);
        lib.swap(g_library);
    }
    if (!lib) return 0;

    std::unique_lock lock(lib->api);
    lib->shutdown = true;
    // Cancel every thread. Threads that are not the library's own (the
    // initialising and attached ones) will not end by themselves, so their
    // waiters are woken here.
    for (auto& bucket : lib->buckets) {
        for (auto* node = bucket.GetHeadNode(); node; node = bucket.GetNextNode(node)) {
            ThreadRecord* rec = node->value.get();
            Cancel(rec);
            if (!rec->libraryThread) WakeQueues(rec);
        }
    }
    for (auto& [tid, rec] : lib->running) Cancel(rec.get());
    // Threads still running keep the table alive through their own reference;
    // give them a moment to end first.
    lib->threadEnded.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return lib->running.empty(); });
    if (lib->initRecord) {
        RemoveFromTable(*lib, lib->initRecord);
        lib->initRecord->state = Ended;
        lib->initRecord.reset();
    }
    if (t_slot.rec && t_slot.rec->generation == lib->generation) t_slot.rec.reset();
    return 1;
}

uint32_t CreateSuspendedThread(ThreadProc callback, void* userData, int32_t catchFlag) {
    return Create(callback, userData, 0, catchFlag);
}

uint32_t CreateSuspendedThreadWithStack(ThreadProc callback, void* userData, uint32_t stackKilobytes,
                                        int32_t catchFlag) {
    return Create(callback, userData, size_t(stackKilobytes) * 1024, catchFlag);
}

int32_t StartThread(uint32_t tid) {
    return OnRecord(tid, 0, [](ThreadRecord* rec) {
        if (rec->state != Created) return 0;
        if (rec->suspendCount > 0) --rec->suspendCount;
        rec->state = Ready;
        rec->wake.notify_all();
        return 1;
    });
}

int32_t SuspendThread(uint32_t tid) {
    return OnRecord(tid, 0, [](ThreadRecord* rec) {
        ++rec->suspendCount;
        return 1;
    });
}

int32_t ResumeThread(uint32_t tid) {
    return OnRecord(tid, 0, [](ThreadRecord* rec) {
        if (rec->suspendCount > 0) --rec->suspendCount;
        rec->wake.notify_all();
        return 1;
    });
}

int32_t KillThread(uint32_t tid) {
    auto lib = CurrentLibrary();
    if (!lib) return 0;
    std::lock_guard lock(lib->api);
    RecordPtr rec = FindShared(*lib, tid);
    if (!rec) return 0;
    RemoveFromTable(*lib, rec);
    Cancel(rec.get());
    // Senders not yet received are released now. Clients whose messages a
    // library thread has received are released when it ends (or answers),
    // because until then it may still be reading their data.
    while (rec->sendQueue.GetCount()) Signal(rec->sendQueue.RemoveHead());
    if (!rec->libraryThread) WakeQueues(rec.get());
    return 1;
}

int32_t ThreadExists(uint32_t tid) {
    return OnRecord(tid, 0, [](ThreadRecord* rec) { return rec->hasHandle ? 1 : 0; });
}

int32_t SetThreadName(uint32_t tid, const wchar_t* name) {
    return OnRecord(tid, 0, [name](ThreadRecord* rec) {
        rec->name = name ? name : L"";
        return 1;
    });
}

std::wstring GetThreadName(uint32_t tid) {
    return OnRecord(tid, std::wstring(), [](ThreadRecord* rec) { return rec->name; });
}

int32_t SetPriority(uint32_t tid, int32_t level) {
    static const int kNice[] = {10, 5, 0, -5, -10};
    if (level < 0 || level > 4) return 0;
    if (!ThreadExists(tid)) return 0;
    return setpriority(PRIO_PROCESS, id_t(tid), kNice[level]) == 0 ? 1 : 0;
}

namespace {
uint32_t Attach(bool allowKnown) {
    auto lib = CurrentLibrary();
    if (!lib) return 0;
    std::lock_guard lock(lib->api);
    uint32_t tid = GetCurrentThreadId();
    if (Self(*lib) || Find(*lib, tid)) return allowKnown && Self(*lib) ? tid : 0;
    auto rec = std::make_shared<ThreadRecord>();
    rec->generation = lib->generation;
    rec->tid = tid;
    rec->state = Ready;
    if (!Insert(*lib, rec)) return 0;
    t_slot.rec = rec;
    t_slot.attached = true;
    return tid;
}

ThreadSlot::~ThreadSlot() {
    if (attached && rec) DetachCurrentThread();
}
}  // namespace

uint32_t AttachCurrentThread() { return Attach(false); }

uint32_t EnsureAttached() { return Attach(true); }

int32_t DetachCurrentThread() {
    auto lib = CurrentLibrary();
    if (!lib) return 0;
    std::lock_guard lock(lib->api);
    RecordPtr rec = FindShared(*lib, GetCurrentThreadId());
    if (!rec) return 0;
    RemoveFromTable(*lib, rec);
    rec->state = Ended;
    WakeQueues(rec.get());
    if (t_slot.rec == rec) {
        t_slot.rec.reset();
        t_slot.attached = false;
    }
    return 1;
}

uint32_t GetThreadCount() {
    auto lib = CurrentLibrary();
    return lib ? lib->recordCount.load(std::memory_order_relaxed) : 0;
}

uint32_t Send(uint32_t tid, Message* message) { return DoSend(tid, message, kInfinite); }
uint32_t SendTimeout(uint32_t tid, Message* message, uint32_t ms) {
    return DoSend(tid, message, ms == kInfinite ? ms - 1 : ms);
}
uint32_t Receive(Message* message) { return DoReceive(message, kInfinite); }
uint32_t ReceiveTimeout(Message* message, uint32_t ms) {
    return DoReceive(message, ms == kInfinite ? ms - 1 : ms);
}

int32_t Reply(uint32_t clientTid, Message* message) {
    auto lib = CurrentLibrary();
    if (!lib || !message) return 0;
    std::lock_guard lock(lib->api);
    ThreadRecord* self = Self(*lib);
    if (!self) return 0;
    message->sender = self->tid;
    return DoReply(*lib, self, clientTid, message);
}

int32_t ReplyFor(uint32_t clientTid, uint32_t serverTid, Message* message) {
    auto lib = CurrentLibrary();
    if (!lib || !message) return 0;
    std::lock_guard lock(lib->api);
    message->sender = GetCurrentThreadId();
    ThreadRecord* server = Find(*lib, serverTid);
    if (!server) {
        // A killed server that still runs can still have its clients answered.
        auto it = lib->running.find(serverTid);
        if (it != lib->running.end()) server = it->second.get();
    }
    return DoReply(*lib, server, clientTid, message);
}

ThreadState GetThreadState(uint32_t tid) {
    return OnRecord(tid, Ended, [](ThreadRecord* rec) { return rec->state; });
}

int32_t GetQueueLengths(uint32_t tid, uint32_t* sendQueue, uint32_t* replyQueue) {
    return OnRecord(tid, 0, [&](ThreadRecord* rec) {
        if (sendQueue) *sendQueue = rec->sendQueue.GetCount();
        if (replyQueue) *replyQueue = rec->replyQueue.GetCount();
        return 1;
    });
}

int32_t IsCancelled() {
    auto lib = CurrentLibrary();
    if (!lib) return 1;
    std::lock_guard lock(lib->api);
    ThreadRecord* self = Self(*lib);
    return self && self->cancelled ? 1 : 0;
}

int32_t CheckPoint() {
    auto lib = CurrentLibrary();
    if (!lib) return 0;
    std::unique_lock lock(lib->api);
    ThreadRecord* self = Self(*lib);
    return self && PausePoint(self, lock) ? 1 : 0;
}

int32_t WaitForThread(uint32_t tid, uint32_t milliseconds) {
    auto lib = CurrentLibrary();
    if (!lib) return 0;
    std::unique_lock lock(lib->api);
    auto ended = [&] { return lib->running.find(tid) == lib->running.end(); };
    if (milliseconds == kInfinite) {
        lib->threadEnded.wait(lock, ended);
        return 1;
    }
    return lib->threadEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), ended) ? 1 : 0;
}

std::wstring FaultReportText(const std::wstring& threadName) {
    std::wstring text = L"ThreadLib::Thread Exception::" + threadName;
    if (text.size() > 1023) text.resize(1023);  // the report buffer holds 1024 characters
    return text;
}

FaultSink SetFaultSink(FaultSink sink) {
    std::lock_guard lock(g_sinkLock);
    FaultSink previous = g_sink;
    g_sink = sink;
    return previous;
}

}  // namespace ThreadLib
