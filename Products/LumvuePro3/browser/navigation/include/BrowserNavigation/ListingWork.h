// How the view filter spreads a batch of listed items over threads: chunks of 250 items, at most
// one part per processor, the calling thread taking the last part; and the small pool of worker
// threads a filter keeps for it, so that no thread is started per batch and none outlives the
// filter.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

inline constexpr int32_t kListingChunk = 250;

// The parts of `count` items on `processors` processors, as [first, end) ranges in order; one
// part (or none for no items) when one processor or one chunk is all there is.
std::vector<std::pair<int32_t, int32_t>> SplitListing(int32_t count, int32_t processors);

class CListingPool {
public:
    CListingPool() = default;
    ~CListingPool();
    CListingPool(const CListingPool&) = delete;
    CListingPool& operator=(const CListingPool&) = delete;

    // Runs every task but the last on the pool's threads and the last on the calling thread,
    // and returns when all have ended. Threads are made on first need, at most one per task.
    void Run(std::vector<std::function<void()>>& tasks);
    size_t ThreadCount() const;

private:
    void Work();

    mutable std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    std::vector<std::function<void()>*> m_queue;
    size_t m_pending = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
