// The browse and scan tasks that run for one manager, in the order they were made.
// The list shares each task with the threads that run it, so dropping a task from the
// list never frees it under a running thread.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

class CBrowseScanTask;

class CBrowseTaskList {
public:
    using TaskPtr = std::shared_ptr<CBrowseScanTask>;

    CBrowseTaskList() = default;
    ~CBrowseTaskList() { DeleteAll(); }
    CBrowseTaskList(const CBrowseTaskList&) = delete;
    CBrowseTaskList& operator=(const CBrowseTaskList&) = delete;

    // Re-entrant, so that a task may leave the list while its holder walks it.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    std::recursive_mutex& GetLock() { return m_lock; }

    int32_t GetCount();
    // Appends the task; a null task is ignored.
    void Add(const TaskPtr& task);
    // The task at `index`, walking from the nearer end; the caller holds the lock.
    CBrowseScanTask* GetAt(int32_t index) const;
    // The list's share of `task`, or null when it is not listed.
    TaskPtr Find(const CBrowseScanTask* task);
    // Drops the first entry of `task`; false when none holds it.
    bool Remove(const CBrowseScanTask* task);
    // Drops every entry. Tasks still held by a thread live on until it lets go.
    void DeleteAll();

private:
    std::recursive_mutex m_lock;
    std::list<TaskPtr> m_tasks;
};
