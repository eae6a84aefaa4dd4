/*
 * Carries query results from a producing thread to a requester, and gathers notifications until
 * someone takes them. A result goes either into a bounded queue that GetNext empties or straight
 * to a sink on the posting thread; a non-zero code marks the final one. Close ends both ways and
 * wakes the waiting threads. The notification list merges entries of the same kind and spaces out
 * repeated hand-outs.
 */
#include "Catalog/records/Queues.h"

int CQueryResultQueue::PostResult(CQueryPayload payload, int32_t code, int32_t percent) {
    return Enqueue(CQueryResult{std::move(payload), code, percent});
}

int CQueryResultQueue::Enqueue(CQueryResult result) {
    if (m_sink) {
        {
            std::lock_guard lock(m_lock);
            if (!m_open) return 0;
            if (result.Code != 0) m_final = true;
        }
        // The sink runs without the lock, so it may call back into this queue. An answer of 0 from
        // it closes the queue.
        if (!m_sink(std::move(result))) Close();
        return IsOpen() ? 1 : 0;
    }
    std::unique_lock lock(m_lock);
    // A full queue blocks the producer until GetNext makes room or Close gives up.
    m_spaceFree.wait(lock, [this] { return !m_open || m_results.size() < kCapacity; });
    if (!m_open) {
        lock.unlock();  // the refused result (and its payload) goes with this frame
        return 0;
    }
    if (result.Code != 0) m_final = true;
    m_results.push_back(std::move(result));
    m_itemReady.notify_one();
    return 1;
}

int CQueryResultQueue::GetNext(CQueryPayload* payload, int32_t* code, int32_t* percent) {
    std::unique_lock lock(m_lock);
    m_itemReady.wait(lock, [this] { return !m_open || !m_results.empty(); });
    // Close has already discarded what was queued, so a closed queue delivers nothing more.
    if (!m_open) return 0;
    CQueryResult result = std::move(m_results.front());
    m_results.pop_front();
    m_spaceFree.notify_one();
    lock.unlock();
    if (code) *code = result.Code;
    if (percent) *percent = result.Percent;
    if (payload) *payload = std::move(result.Payload);
    return 1;
}

int CQueryResultQueue::Close() {
    std::deque<CQueryResult> dropped;
    {
        std::lock_guard lock(m_lock);
        if (!m_open) return 0;
        m_open = false;
        dropped.swap(m_results);
    }
    m_itemReady.notify_all();
    m_spaceFree.notify_all();
    return 1;  // the dropped payloads are freed here, outside the lock
}

bool CQueryResultQueue::HasFinalResult() const {
    std::lock_guard lock(m_lock);
    return m_final;
}

// Has to be called before the first post, because m_sink is read and written without the lock.
void CQueryResultQueue::DeliverTo(std::function<int(CQueryResult&&)> sink) { m_sink = std::move(sink); }

bool CQueryResultQueue::IsOpen() const {
    std::lock_guard lock(m_lock);
    return m_open;
}

int CPendingNotificationList::Add(std::unique_ptr<CNotification> notification) {
    if (!notification) return 1;
    std::lock_guard lock(m_lock);
    for (auto& pending : m_pending) {
        if (pending->GetKind() != notification->GetKind()) continue;
        if (pending->Merge(*notification)) return 1;
        // Only the first pending entry of the same kind is offered the merge; if it declines, the
        // new one is appended.
        break;
    }
    m_pending.push_back(std::move(notification));
    return 1;
}

std::unique_ptr<CNotification> CPendingNotificationList::TakeNext(bool* heldBack) {
    std::lock_guard lock(m_lock);
    if (heldBack) *heldBack = false;
    if (m_pending.empty()) return nullptr;
    const auto now = m_clock();
    const uint32_t flags = m_pending.front()->GetChangeFlags();
    // Only a repeat of the last flags within kHoldBack is held back; different flags go out at
    // once. heldBack lets the caller tell this null from an empty list.
    if (m_lastHandOut && now - *m_lastHandOut < kHoldBack && flags == m_lastFlags) {
        if (heldBack) *heldBack = true;
        return nullptr;
    }
    m_lastHandOut = now;
    m_lastFlags = flags;
    std::unique_ptr<CNotification> next = std::move(m_pending.front());
    m_pending.erase(m_pending.begin());
    return next;
}

int CPendingNotificationList::GetCount() const {
    std::lock_guard lock(m_lock);
    return int(m_pending.size());
}

void CPendingNotificationList::Reset() {
    // Declared outside the locked block so that the notifications are destroyed after the lock is
    // released.
    std::vector<std::unique_ptr<CNotification>> dropped;
    {
        std::lock_guard lock(m_lock);
        dropped.swap(m_pending);
        m_lastHandOut.reset();
        m_lastFlags = 0;
    }
}

CPendingNotificationList& PendingNotifications() {
    static CPendingNotificationList list;
    return list;
}
