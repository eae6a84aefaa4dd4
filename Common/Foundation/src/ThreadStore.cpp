#include "Foundation/ThreadStore.h"

#include "Foundation/ThreadLib.h"

#include <chrono>
#include <thread>

// A record leaves its store's list only under the store's lock; its store pointer is
// cleared afterwards under the record's own lock, so a worker that detaches late never
// reaches a store that has gone, and a Detach already inside RemoveThread holds the
// record lock until it is done with the store.

CThreadStore::CQuitThread::~CQuitThread() { Detach(); }

void CThreadStore::CQuitThread::Detach() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_store) m_store->RemoveThread(m_thread.load(std::memory_order_relaxed));
    m_store = nullptr;
    m_thread.store(0, std::memory_order_release);
}

void CThreadStore::CQuitThread::Unbind(CThreadStore* store) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_store == store) m_store = nullptr;
}

CThreadStore::CThreadStore(PollHook poll) : m_poll(std::move(poll)) {
    if (!m_poll) m_poll = [] { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)); };
}

CThreadStore::~CThreadStore() { StopAllThreads(1); }

void CThreadStore::AddThread(const QuitPtr& record, uint32_t threadId) {
    if (record.IsNull()) return;
    {
        std::lock_guard<std::recursive_mutex> bind(record->m_lock);
        record->m_store = this;
        record->m_thread.store(threadId, std::memory_order_release);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_list.push_back(record);
}

void CThreadStore::RemoveThread(uint32_t threadId) {
    QuitPtr dropped;  // released after the lock
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_list.begin(); it != m_list.end(); ++it) {
            if ((*it)->GetThread() == threadId) {
                dropped = std::move(*it);
                m_list.erase(it);
                break;
            }
        }
    }
    if (!dropped.IsNull()) dropped->Unbind(this);
}

void CThreadStore::StopThread(uint32_t threadId, int wait) {
    QuitPtr found;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const QuitPtr& record : m_list) {
            if (record->GetThread() == threadId) {
                record->SetQuitRequested(1);
                ThreadLib::SetPriority(threadId, kStopPriority);
                found = record;
                break;
            }
        }
    }
    if (wait && !found.IsNull()) WaitForDetach(found);
}

void CThreadStore::StopAllThreads(int wait) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const QuitPtr& record : m_list) {
            record->SetQuitRequested(1);
            ThreadLib::SetPriority(record->GetThread(), kStopPriority);
        }
    }
    for (;;) {
        QuitPtr head;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_list.empty()) return;
            head = std::move(m_list.front());
            m_list.pop_front();
        }
        head->Unbind(this);
        if (wait) WaitForDetach(head);
    }
}

size_t CThreadStore::GetCount() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_list.size();
}

void CThreadStore::WaitForDetach(const QuitPtr& record) {
    for (int i = 0; i < kWaitPolls && record->GetThread() != 0; ++i) m_poll();
}
