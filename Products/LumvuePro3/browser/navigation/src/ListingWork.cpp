/*
 * Splits a listing into index ranges and runs tasks on a pool of threads that are kept between
 * runs. The caller of Run works on one task itself and then waits for the rest.
 */
#include "BrowserNavigation/ListingWork.h"

#include <algorithm>

std::vector<std::pair<int32_t, int32_t>> SplitListing(int32_t count, int32_t processors) {
    if (count <= 0) return {};
    const int32_t chunks = count / kListingChunk + (count % kListingChunk ? 1 : 0);
    if (processors <= 1 || chunks <= 1) return {{0, count}};
    // With 10 items and 3 parts, each is 3 and the ranges are 0-3, 3-6 and 6-10; the last one
    // takes the remainder.
    const int32_t parts = std::min(chunks, processors);
    const int32_t each = count / parts;
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i + 1 < parts; ++i) out.emplace_back(i * each, (i + 1) * each);
    out.emplace_back((parts - 1) * each, count);
    return out;
}

CListingPool::~CListingPool() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

size_t CListingPool::ThreadCount() const {
    std::lock_guard guard(m_lock);
    return m_threads.size();
}

void CListingPool::Run(std::vector<std::function<void()>>& tasks) {
    if (tasks.empty()) return;
    {
        std::lock_guard guard(m_lock);
        const size_t others = tasks.size() - 1;
        while (m_threads.size() < others) m_threads.emplace_back([this] { Work(); });
        // The queue points into the caller's vector, which must stay unchanged until Run returns.
        for (size_t i = 0; i < others; ++i) m_queue.push_back(&tasks[i]);
        m_pending += others;
    }
    m_wake.notify_all();
    tasks.back()();
    std::unique_lock guard(m_lock);
    m_done.wait(guard, [this] { return m_pending == 0; });
}

void CListingPool::Work() {
    std::unique_lock guard(m_lock);
    for (;;) {
        // The predicate is tested under the lock, so a stop or a task set before the wait is not
        // missed.
        m_wake.wait(guard, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return;  // stopping
        std::function<void()>* task = m_queue.back();
        m_queue.pop_back();
        guard.unlock();
        (*task)();
        guard.lock();
        if (--m_pending == 0) m_done.notify_all();
    }
}
