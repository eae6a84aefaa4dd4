#include "PlugIns/WorkerPool.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

using namespace plugin_worker;

std::string DefaultWorkerProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("lumvue-plugin-host") : (self.parent_path() / "lumvue-plugin-host").string();
}

std::shared_ptr<PlugInWorker> PlugInWorker::Start(const std::string& program, uint64_t memoryLimit) {
    int sv[2];
    // Close-on-exec: no other child of the program inherits a worker's socket.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) return nullptr;
    UniqueFd mine(sv[0]), theirs(sv[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on descriptor 3 (also when the socket already is 3).
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    const std::string limit = std::to_string(memoryLimit);
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(limit.c_str()), nullptr};
    pid_t pid = -1;
    const int r = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) return nullptr;
    return std::shared_ptr<PlugInWorker>(new PlugInWorker(pid, mine.release()));
}

PlugInWorker::~PlugInWorker() { Kill(); }

void PlugInWorker::Kill() {
    if (dead_.exchange(true)) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    socket_.reset();
}

bool PlugInWorker::Ended() {
    if (dead_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    dead_ = true;
    socket_.reset();
    return true;
}

int PlugInWorker::ModuleIndex(const std::string& path) const {
    const auto it = std::find(modules_.begin(), modules_.end(), path);
    return it == modules_.end() ? -1 : int(it - modules_.begin());
}

namespace {
std::atomic<uint64_t> g_requestsSent{0};
}  // namespace

uint64_t PlugInWorker::RequestsSent() { return g_requestsSent.load(std::memory_order_relaxed); }

bool PlugInWorker::Call(const Writer& request, std::span<const int> fds, Op op, int timeoutMs, ProgressFn progress,
                        void* context, Reply& reply, std::string& why, const PasswordSource* password) {
    auto fault = [&](const char* text) {
        why = text;
        // A worker that died on its own says how (the kill below does not change a dead
        // process's status).
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            dead_ = true;
            socket_.reset();
            if (WIFSIGNALED(status)) why = std::string("the worker ended on signal ") + ::strsignal(WTERMSIG(status));
            else if (WIFEXITED(status)) why = "the worker exited with " + std::to_string(WEXITSTATUS(status));
        }
        Kill();
        return false;
    };
    if (dead_) {
        why = "the worker has ended";
        return false;
    }
    ++active_;
    struct Leave {
        PlugInWorker& w;
        ~Leave() {
            --w.active_;
            w.nestedEnded_.notify_all();
        }
    } leave{*this};
    // A callback may wait for the user: other calls on this worker run meanwhile. One of them may
    // have ended the worker.
    auto ended = [&] {
        if (!dead_) return false;
        why.clear();
        return true;
    };
    g_requestsSent.fetch_add(1, std::memory_order_relaxed);
    if (!Send(socket_.get(), request.bytes(), fds)) return fault("the worker did not take the request");
    Message message;
    for (;;) {
        // The time-out is the socket's own, set when it changes (a call nested in a callback may
        // have set its own), so that each message costs one receive instead of a poll and a receive.
        if (timeoutMs != receiveTimeout_) {
            const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
            if (::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
                return fault("the worker's socket failed");
            receiveTimeout_ = timeoutMs;
        }
        if (const int got = Receive(socket_.get(), message); got != 1) {
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return fault("no answer within the time-out");
            return fault("the worker has gone");
        }
        if (!DecodeReply(op, message, reply)) return fault("the worker answered garbage");
        if (reply.type == Op::Fault) {
            std::string text = "exception: " + reply.text;
            fault("");
            why = text;
            return false;
        }
        if (reply.type == Op::Progress) {
            int32_t value = 1;
            // Progress never waits for the user: it keeps the lock, so that no other call enters
            // the worker while the plug-in may hold its own locks across the report.
            if (progress) value = progress(context, reply.position, reply.range);
            Writer answer(Op::ProgressAnswer);
            answer.I32(value);
            if (!Send(socket_.get(), answer.bytes())) return fault("the worker has gone");
            continue;
        }
        if (reply.type == Op::Password) {
            // The caller's callback fills a buffer of the plug-in's size; without one there is none.
            std::vector<char> buffer(reply.passwordSize, '\0');
            int32_t code = AMP_E_NO_PASSWORD;
            if (password && password->proc)
                Unlocked([&] {
                    code = password->proc(password->data, reply.passwordFlags, reply.text.c_str(), reply.passwordSize,
                                          buffer.data());
                });
            buffer.back() = '\0';
            if (ended()) {
                std::fill(buffer.begin(), buffer.end(), '\0');
                return false;
            }
            Writer answer(Op::PasswordAnswer);
            answer.I32(code).Text(code == 0 ? std::string(buffer.data()) : std::string());
            std::fill(buffer.begin(), buffer.end(), '\0');
            const bool sent = Send(socket_.get(), answer.bytes());
            if (!sent) return fault("the worker has gone");
            continue;
        }
        lastUse_ = std::chrono::steady_clock::now().time_since_epoch().count();
        return true;
    }
}

WorkerPool::WorkerPool(std::string program)
    : program_(std::move(program)), maxWorkers_(std::max(1u, std::thread::hardware_concurrency())) {}

WorkerPool::~WorkerPool() = default;

WorkerPool::Lease WorkerPool::Acquire() {
    std::unique_lock<std::mutex> hold(lock_);
    // While others live, another worker starts only once none has come free for a while: most
    // calls end sooner than a worker starts, and each worker holds its own copy of the plug-ins and
    // their libraries in memory, so a burst of short calls shares the workers there are.
    const auto startAfter = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(workers_, [&](const std::shared_ptr<PlugInWorker>& w) {
            if (w->IsDead()) return true;
            // An idle worker ends; one that still holds open images lives on through them.
            if (now - w->LastUse() < idle_ || w->Busy() || !w->CallLock().try_lock()) return false;
            w->CallLock().unlock();
            return true;
        });
        for (const auto& w : workers_) {
            // A worker whose call waits in a callback is not idle either.
            if (w->Busy() || !w->CallLock().try_lock()) continue;
            if (!w->Ended()) return Lease{w, std::unique_lock<std::mutex>(w->CallLock(), std::adopt_lock)};
            w->CallLock().unlock();
        }
        const bool mayStart = workers_.size() + starting_ < maxWorkers_;
        if (mayStart && (workers_.empty() || std::chrono::steady_clock::now() >= startAfter)) {
            ++starting_;
            const uint64_t generation = generation_;
            hold.unlock();
            auto w = PlugInWorker::Start(program_, memoryLimit_);
            // The new worker's call lock is taken before the pool's, the order of a caller that
            // holds a worker (a reservation) and asks the pool again.
            std::unique_lock<std::mutex> call;
            if (w) call = std::unique_lock<std::mutex>(w->CallLock());
            hold.lock();
            --starting_;
            if (!w) return {};
            if (generation == generation_) workers_.push_back(w);
            return Lease{w, std::move(call)};
        }
        if (!mayStart)
            for (const auto& w : workers_) {
                if (!w->InCallback() || !w->CallLock().try_lock()) continue;
                if (w->InCallback() && !w->Ended()) return Lease{w, std::unique_lock<std::mutex>(w->CallLock(), std::adopt_lock)};
                w->CallLock().unlock();
            }
        // Every worker is busy: wait for one (calls do not report their end to the pool).
        freed_.wait_for(hold, std::chrono::milliseconds(1));
    }
}

void WorkerPool::RetireAll() {
    std::lock_guard<std::mutex> hold(lock_);
    ++generation_;
    workers_.clear();  // callers and open images keep theirs alive until they let go
}

std::vector<pid_t> WorkerPool::Pids() const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<pid_t> out;
    for (const auto& w : workers_)
        if (!w->IsDead()) out.push_back(w->Pid());
    return out;
}

namespace {
// The reservations of this thread, the innermost first.
thread_local ReservedWorker* t_reserved = nullptr;
}  // namespace

ReservedWorker::ReservedWorker(WorkerPool* pool, uint64_t bytes) : pool_(pool), previous_(t_reserved) {
    t_reserved = this;
    if (!pool || bytes == 0 || bytes > ReusedSegment::kMaxKept) return;
    lease_ = pool->Acquire();
    // A worker lent to a caller while its own call waits in a callback: that call may still read
    // the segment.
    if (!lease_.worker || lease_.worker->Busy()) {
        lease_ = {};
        return;
    }
    buffer_ = lease_.worker->RequestSegment().Reserve(bytes);
    // Nothing to make in place: the worker goes back to the pool at once.
    if (!buffer_) lease_ = {};
}

ReservedWorker::~ReservedWorker() { t_reserved = previous_; }

std::shared_ptr<PlugInWorker> ReservedWorker::HeldFor(const WorkerPool* pool) {
    for (const ReservedWorker* r = t_reserved; r; r = r->previous_)
        if (r->pool_ == pool && r->lease_.worker && !r->lease_.worker->IsDead()) return r->lease_.worker;
    return nullptr;
}
