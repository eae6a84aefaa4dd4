/*
 * Keeps the registered tasks alive by shared ownership, in the order they were added. Tasks add
 * themselves on creation and remove themselves when their threads end, holding the list's lock
 * around the steps that must agree with membership.
 */
#include "Data/BrowseTaskList.h"

#include <iterator>

#include "Data/BrowseScanTask.h"

int32_t CBrowseTaskList::GetCount() {
    std::lock_guard guard(m_lock);
    return static_cast<int32_t>(m_tasks.size());
}

void CBrowseTaskList::Add(const TaskPtr& task) {
    if (!task) return;
    std::lock_guard guard(m_lock);
    m_tasks.push_back(task);
}

// Takes no lock and returns a bare pointer, so the caller holds the list's lock for as long as it
// uses the result. The walk starts from the nearer end: with 10 tasks, index 7 is reached by 3
// steps back from the end.
CBrowseScanTask* CBrowseTaskList::GetAt(int32_t index) const {
    const auto count = static_cast<int32_t>(m_tasks.size());
    if (index < 0 || index >= count) return nullptr;
    if (index < count / 2) return std::next(m_tasks.begin(), index)->get();
    return std::prev(m_tasks.end(), count - index)->get();
}

// Turns a bare pointer into an owning one. Only addresses are compared, so the argument is not
// dereferenced.
CBrowseTaskList::TaskPtr CBrowseTaskList::Find(const CBrowseScanTask* task) {
    std::lock_guard guard(m_lock);
    for (const TaskPtr& entry : m_tasks)
        if (entry.get() == task) return entry;
    return nullptr;
}

bool CBrowseTaskList::Remove(const CBrowseScanTask* task) {
    TaskPtr last;  // released after the lock, so a task's destructor never runs under it
    std::lock_guard guard(m_lock);
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->get() != task) continue;
        last = std::move(*it);
        m_tasks.erase(it);
        return true;
    }
    // A task that has already left gives false and changes nothing.
    return false;
}

void CBrowseTaskList::DeleteAll() {
    // The tasks are released when this local list goes away, after the inner block has given up
    // the lock. A task still owned elsewhere lives on.
    std::list<TaskPtr> gone;
    {
        std::lock_guard guard(m_lock);
        gone.swap(m_tasks);
    }
}
