/*
 * Passes the newest thumbnail request to a waiting worker through a single slot, so a request not
 * yet taken is replaced instead of queued. Post fills the slot under the lock and wakes the
 * worker; Wait empties it and keeps the request as the last one, against which later posts are
 * checked for repeats and direction. The atomic flags mirror the slot and the stop state, so a
 * busy worker can poll them without the lock.
 */
#include "FileList/ThumbRequest.h"

#include <utility>

ThumbRequest ThumbRequest::Range(int32_t first, int32_t last, int32_t perRow, int32_t rows) {
    ThumbRequest request;
    request.first = first;
    request.last = last;
    request.perRow = perRow;
    request.rows = rows;
    request.kind = kRange;
    return request;
}

ThumbRequest ThumbRequest::List(std::vector<IntTriple_tag> ranges, int32_t listValue) {
    ThumbRequest request;
    request.ranges = std::move(ranges);
    request.listValue = listValue;
    request.kind = kList;
    return request;
}

// The layout values and listValue do not count: a post that differs in those alone is dropped as a
// repeat.
bool ThumbRequest::Equals(const ThumbRequest& other) const {
    if (kind == kRange) return first == other.first && last == other.last;
    return ranges == other.ranges;
}

// Lists are ordered by their first entry, group before index: group 1, index 9 is earlier than
// group 2, index 0.
bool ThumbRequest::IsEarlierThan(const ThumbRequest& other) const {
    if (kind == kRange) return first < other.first;
    if (ranges.empty() || other.ranges.empty()) return false;
    const IntTriple_tag& a = ranges.front();
    const IntTriple_tag& b = other.ranges.front();
    return a.group < b.group || (a.group == b.group && a.first < b.first);
}

ThumbRequestQueue::~ThumbRequestQueue() { Stop(); }

void ThumbRequestQueue::PostRange(int32_t first, int32_t last, int32_t perRow, int32_t rows) {
    Post(ThumbRequest::Range(first, last, perRow, rows));
}

void ThumbRequestQueue::PostList(const std::vector<IntTriple_tag>& ranges, int32_t listValue) {
    Post(ThumbRequest::List(ranges, listValue));
}

void ThumbRequestQueue::Post(ThumbRequest request) {
    std::lock_guard guard(m_lock);
    if (m_pending.kind != ThumbRequest::kEmpty) {
        if (request.Equals(m_pending)) return;
        // The replaced request becomes the last one although no worker took it, so the direction
        // follows the latest scrolling.
        m_last = std::move(m_pending);
    } else if (m_last.kind != ThumbRequest::kEmpty && request.Equals(m_last)) {
        return;
    }
    // A request of the other kind never equals the last one, and counts as later.
    m_direction = m_last.kind == request.kind && request.IsEarlierThan(m_last) ? 1 : 2;
    m_pending = std::move(request);
    m_hasPending.store(true);
    m_wake.Release();  // at the maximum already: one wake-up serves both
}

bool ThumbRequestQueue::Wait(ThumbRequest& request, int32_t& direction) {
    for (;;) {
        {
            std::lock_guard guard(m_lock);
            // Checked before the stop flag, so a request already posted is still handed out after
            // Stop.
            if (m_pending.kind != ThumbRequest::kEmpty) {
                request = m_pending;
                direction = m_direction;
                m_last = std::move(m_pending);
                m_pending = ThumbRequest();
                m_hasPending.store(false);
                return true;
            }
            if (m_stop) return false;
        }
        // Sleeps without the lock, as Post needs it. A wake-up may be left over from a request
        // already taken; the loop then simply sleeps again.
        m_wake.Wait();
        std::lock_guard guard(m_lock);
        if (m_stop && m_pending.kind == ThumbRequest::kEmpty) return false;
    }
}

bool ThumbRequestQueue::IsPending() { return m_hasPending.load(std::memory_order_acquire); }

void ThumbRequestQueue::Reset() {
    std::lock_guard guard(m_lock);
    m_stop = 0;
    m_stopped.store(false);
    m_direction = 0;
    m_pending = ThumbRequest();
    m_hasPending.store(false);
    m_last = ThumbRequest();
}

// Lets a request that was already taken be posted again unchanged; one still pending is dropped as
// a repeat all the same.
void ThumbRequestQueue::ForgetLast() {
    std::lock_guard guard(m_lock);
    m_last = ThumbRequest();
}

void ThumbRequestQueue::Stop() {
    std::lock_guard guard(m_lock);
    // A second call releases no further wake-up.
    if (m_stop) return;
    m_stop = 1;
    m_stopped.store(true);
    m_wake.Release();
}

int32_t ThumbRequestQueue::IsStopped() { return m_stopped.load(std::memory_order_acquire) ? 1 : 0; }
