// The background jobs of one window or manager. Each job gets a quit record that the
// owner keeps in a store: the owner asks one job or all of them to quit and, where it
// must, waits a bounded time until they have gone; the worker polls the record between
// units of work and detaches from it as its very last step. docs/threads.md gives the
// owner's protocol.
#pragma once

#include "Foundation/RefCountPtr.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>

class CThreadStore {
public:
    // One registered worker: its quit flag, its thread id (0 once it has detached) and
    // the store it is registered with. Always held through RefCountPtr, so that the
    // store, the owner and the job's data can share it.
    class CQuitThread {
    public:
        CQuitThread() = default;
        virtual ~CQuitThread();
        CQuitThread(const CQuitThread&) = delete;
        CQuitThread& operator=(const CQuitThread&) = delete;

        int IsQuitRequested() const { return m_quit.load(std::memory_order_acquire); }
        void SetQuitRequested(int flag) { m_quit.store(flag, std::memory_order_release); }
        uint32_t GetThread() const { return m_thread.load(std::memory_order_acquire); }
        // Leaves the store (when still registered) and clears the thread id, which
        // ends an owner's wait. Safe after the store has gone.
        void Detach();

    private:
        friend class CThreadStore;
        // Clears the store pointer when it still names `store`: the record has left
        // its list. Called without the store's lock.
        void Unbind(CThreadStore* store);

        std::atomic<int> m_quit{0};
        std::atomic<uint32_t> m_thread{0};
        std::recursive_mutex m_lock;         // guards m_store; taken before the store's lock
        CThreadStore* m_store = nullptr;
    };
    using QuitPtr = RefCountPtr<CQuitThread>;
    // Called between two looks at a record's thread id while waiting.
    using PollHook = std::function<void()>;

    static constexpr int kWaitPolls = 100;   // the bounded wait per thread ...
    static constexpr int kPollMs = 20;       // ... of this many milliseconds each
    static constexpr int kStopPriority = 3;  // stopping threads run above normal
    static constexpr int kWorkerPriority = 1;  // owners start their workers below normal

    // The default poll sleeps kPollMs.
    explicit CThreadStore(PollHook poll = {});
    // Stops and waits for every thread: never destroy a store on one of its workers.
    virtual ~CThreadStore();
    CThreadStore(const CThreadStore&) = delete;
    CThreadStore& operator=(const CThreadStore&) = delete;

    // Binds the record to threadId and this store and appends it to the list.
    void AddThread(const QuitPtr& record, uint32_t threadId);
    // Drops the first record of threadId; nothing when none has it.
    void RemoveThread(uint32_t threadId);
    // Asks the thread to quit; with wait nonzero polls until it detached, kWaitPolls
    // times at most. The record stays listed until its worker detaches.
    void StopThread(uint32_t threadId, int wait);
    // Asks every thread to quit and empties the list; with wait nonzero polls each one
    // in turn as StopThread does.
    void StopAllThreads(int wait);

    size_t GetCount() const;

private:
    void WaitForDetach(const QuitPtr& record);

    PollHook m_poll;
    mutable std::mutex m_lock;
    std::list<QuitPtr> m_list;
};
