// Worker processes (lumvue-plugin-host) that run the file work of plug-ins, and the pool that
// hands them to the program's threads.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "PlugIns/WorkerProtocol.h"

// One worker process. A caller holds `CallLock` for the length of one call, except while a callback
// of the caller or the host runs (it may wait for the user): another call on the worker may then
// run, nested inside the waiting one in the worker, and the waiting call goes on once it has
// ended. A worker that faulted (died, answered garbage, passed its time-out) is killed, reaped and
// stays dead.
class PlugInWorker {
public:
    // Starts the program with the socket as descriptor 3; null when it cannot be started.
    static std::shared_ptr<PlugInWorker> Start(const std::string& program, uint64_t memoryLimit);
    ~PlugInWorker();
    PlugInWorker(const PlugInWorker&) = delete;
    PlugInWorker& operator=(const PlugInWorker&) = delete;

    // The answer to a progress message: 0 asks the plug-in to stop.
    using ProgressFn = int32_t (*)(void* context, int32_t position, int32_t range);
    // The password callback of an archive the worker decodes from.
    struct PasswordSource {
        AMP_PasswordProc proc = nullptr;
        void* data = nullptr;
    };
    // Sends a request and waits for its reply, passing progress messages to `progress` and
    // password requests to `password` (each resets the time-out; the password callback runs unlocked). False when the
    // worker faulted: it is then dead and `why` says how; `why` is empty when another call's fault
    // ended it while this one's callback ran.
    bool Call(const plugin_worker::Writer& request, std::span<const int> fds, plugin_worker::Op op, int timeoutMs,
              ProgressFn progress, void* context, plugin_worker::Reply& reply, std::string& why,
              const PasswordSource* password = nullptr);
    bool IsDead() const { return dead_.load(); }
    // The requests sent to any worker of the process so far, each one round trip (progress and
    // password messages ride inside it): what the benchmarks count per file.
    static uint64_t RequestsSent();
    // Runs `f` with the call lock, which the caller holds, released; answers with it held again
    // once every call that began meanwhile has ended. Calls that were running before (and whose
    // own callbacks let this one in) may end first, so the count may fall below where it was.
    template <class F>
    void Unlocked(F&& f);
    // True while a call runs, also one whose callback runs unlocked.
    bool Busy() const { return active_.load() != 0; }
    // True while a call's callback runs with the call lock let go: another call may enter.
    bool InCallback() const { return callbacks_.load() != 0; }
    // Kills a worker whose answer made sense to the protocol but not to the call.
    void Abandon() { Kill(); }
    // True when the process has ended, reaping it now (caller holds CallLock): a worker that died
    // while idle is dropped before its death is blamed on the next plug-in.
    bool Ended();
    pid_t Pid() const { return pid_; }
    std::mutex& CallLock() { return callLock_; }
    // The segment that carries a request's pixels to this worker, kept from call to call (caller
    // holds CallLock and no other call is running: the worker reads it until it answers).
    plugin_worker::ReusedSegment& RequestSegment() { return requestSegment_; }

    // Index of a plug-in file this worker has loaded, -1 when none (caller holds CallLock).
    int ModuleIndex(const std::string& path) const;
    void AddModule(const std::string& path) { modules_.push_back(path); }
    std::chrono::steady_clock::time_point LastUse() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(lastUse_.load()));
    }

private:
    PlugInWorker(pid_t pid, int socket) : pid_(pid), socket_(socket) {}
    // SIGKILL and reap (once).
    void Kill();

    pid_t pid_;
    plugin_worker::UniqueFd socket_;
    std::atomic<bool> dead_{false};
    std::mutex callLock_;
    // Calls running, the innermost last; only the innermost may use the socket.
    std::atomic<int> active_{0};
    // Callbacks running unlocked; a call that has left its callback waits for the nested calls
    // to end and is not entered again meanwhile.
    std::atomic<int> callbacks_{0};
    std::condition_variable nestedEnded_;
    std::vector<std::string> modules_;
    plugin_worker::ReusedSegment requestSegment_{true};
    // The receive time-out the socket has now, in milliseconds (0: none set yet).
    int receiveTimeout_ = 0;
    // Written by the call, read by the pool.
    std::atomic<std::chrono::steady_clock::rep> lastUse_{std::chrono::steady_clock::now().time_since_epoch().count()};
};

template <class F>
void PlugInWorker::Unlocked(F&& f) {
    struct Relock {
        PlugInWorker& w;
        const int depth;
        std::unique_lock<std::mutex> hold;
        ~Relock() {
            hold.lock();
            w.nestedEnded_.wait(hold, [&] { return w.active_.load() <= depth; });
            hold.release();
        }
    } relock{*this, active_.load(), std::unique_lock<std::mutex>(callLock_, std::adopt_lock)};
    struct Leave {
        std::atomic<int>& count;
        ~Leave() { --count; }
    };
    ++callbacks_;
    relock.hold.unlock();
    Leave leave{callbacks_};
    f();
}

// Workers reused across calls: one per concurrent caller at most, up to the processor count,
// another started only when a caller found none free for `kStartPatience`; idle ones end after a
// while; dead ones are dropped and replaced on demand. When no more may start, a worker whose
// call waits in a callback serves the caller, nested inside the waiting call: that callback may
// itself need a worker, and would otherwise wait for ever (on one processor, at once).
class WorkerPool {
public:
    static constexpr std::chrono::milliseconds kStartPatience{30};

    explicit WorkerPool(std::string program);
    ~WorkerPool();

    struct Lease {
        std::shared_ptr<PlugInWorker> worker;
        std::unique_lock<std::mutex> lock;
    };
    // A live worker whose call lock the caller now holds; an empty lease when none can be started.
    Lease Acquire();

    void SetMemoryLimit(uint64_t bytes) { memoryLimit_ = bytes; }
    void SetMaxWorkers(size_t count) { maxWorkers_ = count ? count : 1; }
    void SetIdleTime(std::chrono::milliseconds idle) { idle_ = idle; }
    // How long a caller waits for a busy worker before another is started beside the live ones.
    void SetStartPatience(std::chrono::milliseconds patience) { patience_ = patience; }
    // Retires every worker: an idle one ends now, a busy one after its current call (its caller
    // holds it), one that holds open images once they are closed. The next call starts a fresh
    // worker, which reads the plug-ins' settings anew.
    void RetireAll();
    // The live workers' process ids (tests kill one mid-call).
    std::vector<pid_t> Pids() const;
    const std::string& Program() const { return program_; }

private:
    std::string program_;
    std::atomic<uint64_t> memoryLimit_{uint64_t(2048) << 20};
    std::atomic<size_t> maxWorkers_;
    std::chrono::milliseconds idle_{std::chrono::seconds(60)};
    std::chrono::milliseconds patience_{kStartPatience};
    mutable std::mutex lock_;
    std::condition_variable freed_;
    std::vector<std::shared_ptr<PlugInWorker>> workers_;
    size_t starting_ = 0;
    // Counts RetireAll calls: a worker whose start began before one serves its call and is not kept.
    uint64_t generation_ = 0;
};

// A worker of the pool chosen before a one-call encode, so that its caller can make the page's
// rows in place in the worker's request segment (`Buffer`) instead of in its own memory, from
// which the encode would copy them into the segment. While it lives, the one-call encodes its
// thread makes through the same pool run on this worker, whose call lock it holds; other calls
// (decodes, sessions, archives) take their workers from the pool as before. Rows outside
// `Buffer` are copied as usual. Empty (no buffer) when there is no pool, no worker can be
// started or the size is above what the segment keeps.
class ReservedWorker {
public:
    ReservedWorker(WorkerPool* pool, uint64_t bytes);
    ~ReservedWorker();
    ReservedWorker(const ReservedWorker&) = delete;
    ReservedWorker& operator=(const ReservedWorker&) = delete;

    // The reserved bytes at the start of the worker's request segment; null when empty.
    uint8_t* Buffer() const { return buffer_; }
    // The reservation of this thread for `pool`, or null; its worker, when it still lives.
    static std::shared_ptr<PlugInWorker> HeldFor(const WorkerPool* pool);

private:
    WorkerPool* pool_ = nullptr;
    WorkerPool::Lease lease_;
    uint8_t* buffer_ = nullptr;
    ReservedWorker* previous_ = nullptr;
};

// "lumvue-plugin-host" beside the running program.
std::string DefaultWorkerProgram();
