// The thread layer: named worker threads created behind a start gate, a table
// of known threads keyed by the kernel thread id, and synchronous rendezvous
// messages (send, receive, reply) between registered threads.
//
// POSIX cannot suspend or kill a running thread. "Suspended" is a gate that a
// thread passes only when started or resumed, and a running thread pauses at
// its next Send or Receive (or CheckPoint) while its suspend count is above 0.
// Killing is a cooperative cancel: the killed thread's blocking calls fail,
// IsCancelled() turns 1, and every thread waiting on it is woken at once.
// docs/threads.md describes the model.
//
// Results are 32-bit integers; 0 means failure.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace ThreadLib {

// Callback of a library thread; its result is the thread's exit code.
using ThreadProc = uint32_t (*)(void* userData);

enum ThreadState : int32_t {
    Ended = 0,           // killed or finished (also: unknown thread)
    Created = 1,         // created behind its start gate, not started
    Ready = 2,           // running
    SendBlocked = 3,     // waiting in Send until the target receives
    ReceiveBlocked = 4,  // waiting in Receive for a sender
    ReplyBlocked = 5,    // its message was received; waiting for the reply
};

// Counting semaphore with a maximum; releasing past the maximum fails.
// Any thread may release it, so it also serves as a lock handed between threads.
class Semaphore {
public:
    Semaphore();  // initial 0, maximum 1: a binary semaphore that starts taken
    Semaphore(int32_t initialCount, int32_t maximumCount);
    ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // A free unit is taken and given back inline with one atomic step each, so that a lock
    // around a short look-up (a paint asks one per cell) costs no mutex and no call; only a
    // caller that has to wait, or a release with a waiter, takes the mutex.
    int32_t Wait() {                      // 1 when acquired; 0 when closed
        const int32_t taken = TakeFree();
        return taken >= 0 ? taken : WaitAsleep();
    }
    int32_t WaitFor(uint32_t milliseconds);  // 1 when acquired within the time
    int32_t Release() {                   // 1, or 0 at the maximum or when closed
        int32_t count = count_.load();
        do {
            if (count == kClosed || count >= maximum_) return 0;
        } while (!count_.compare_exchange_weak(count, count + 1));
        if (waiters_.load() > 0) WakeOne();
        return 1;
    }
    void Close();                         // wakes every waiter with 0
    int32_t IsValid() const;

    int32_t GetInitialCount() const { return initial_; }
    int32_t GetMaximumCount() const { return maximum_; }

private:
    // 1 when a unit was taken, 0 when closed, -1 when none is free. Every step is sequentially
    // consistent: a waiter counts itself in waiters_ before it looks at count_, and a release
    // changes count_ before it looks at waiters_, so one of the two always sees the other and
    // no wake-up is lost.
    int32_t TakeFree() {
        int32_t count = count_.load();
        while (count > 0) {
            if (count_.compare_exchange_weak(count, count - 1)) return 1;
        }
        return count == kClosed ? 0 : -1;
    }
    int32_t WaitAsleep();
    void WakeOne();

    // The free units, or kClosed (also what invalid counts make).
    static constexpr int32_t kClosed = -1;
    std::atomic<int32_t> count_{kClosed};
    std::atomic<int32_t> waiters_{0};
    std::mutex mutex_;
    std::condition_variable available_;
    int32_t initial_ = 0;
    int32_t maximum_ = 1;
};

// The buffer one message or reply travels in; each participant owns one.
// `data` points into the sender's memory and is valid while the sender is blocked.
struct Message {
    uint32_t sender = 0;
    int32_t value = 0;
    void* data = nullptr;
};

// Initialisation and shutdown. Before Init and after Shutdown every other
// operation fails with 0.
uint32_t Init(uint32_t bucketCount, uint16_t languageId);  // the caller's id, or 0
uint32_t Init(uint16_t languageId);                         // 1999 buckets
// Cancels every thread, wakes every waiter and gives the library's threads up
// to graceMs to end. The table lives on until the last of them has ended.
int32_t Shutdown(uint32_t graceMs = 2000);
uint16_t GetLanguageId();

// Creation and control.
uint32_t CreateSuspendedThread(ThreadProc callback, void* userData, int32_t catchFlag = 1);
uint32_t CreateSuspendedThreadWithStack(ThreadProc callback, void* userData,
                                        uint32_t stackKilobytes, int32_t catchFlag = 1);
int32_t StartThread(uint32_t tid);
int32_t SuspendThread(uint32_t tid);
int32_t ResumeThread(uint32_t tid);
int32_t KillThread(uint32_t tid);
int32_t ThreadExists(uint32_t tid);
int32_t SetThreadName(uint32_t tid, const wchar_t* name);
int32_t SetPriority(uint32_t tid, int32_t level);  // 0 lowest .. 4 highest
uint32_t AttachCurrentThread();  // an attached thread is detached when it ends
int32_t DetachCurrentThread();
uint32_t GetThreadCount();

// Rendezvous messages.
uint32_t Send(uint32_t tid, Message* message);  // the replier's id; 0 on failure
uint32_t SendTimeout(uint32_t tid, Message* message, uint32_t milliseconds);
uint32_t Receive(Message* message);  // the sender's id; 0 on failure
uint32_t ReceiveTimeout(Message* message, uint32_t milliseconds);
int32_t Reply(uint32_t clientTid, Message* message);
int32_t ReplyFor(uint32_t clientTid, uint32_t serverTid, Message* message);

// Additions of this port.
// The calling thread's id, attaching it first when the library does not know it.
// A thread that was killed stays known (and cancelled).
uint32_t EnsureAttached();
uint32_t GetCurrentThreadId();  // the kernel's thread id (gettid)
uint32_t BucketOf(uint32_t tid, uint32_t bucketCount);
ThreadState GetThreadState(uint32_t tid);  // Ended for an unknown thread
std::wstring GetThreadName(uint32_t tid);
// Lengths of a thread's send and reply queues; 0 for an unknown thread.
int32_t GetQueueLengths(uint32_t tid, uint32_t* sendQueue, uint32_t* replyQueue);
// 1 when the calling thread was killed or the library is shut down: long
// callbacks poll it and return.
int32_t IsCancelled();
// Pauses the calling thread while it is suspended; 0 when it was cancelled.
int32_t CheckPoint();
// Waits until the callback of library thread tid has returned (also after a
// kill). 1 when it has, 0 on time-out.
int32_t WaitForThread(uint32_t tid, uint32_t milliseconds);

// The text reported when a callback fails, and where it goes: by default the
// system log under the source "ThreadLib". Tests put a sink of their own.
std::wstring FaultReportText(const std::wstring& threadName);
using FaultSink = void (*)(const std::wstring& text);
FaultSink SetFaultSink(FaultSink sink);  // null restores the system log; returns the previous sink

}  // namespace ThreadLib
