// What a file list asks its thumbnail fetcher to make: the rows about to be shown (a range of
// list indexes, or parts of groups), and the queue that keeps only the newest such request.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "Foundation/ThreadLib.h"

// One visible part of a grouped list: a group and the first and last index shown in it.
struct IntTriple_tag {
    int32_t group = 0;
    int32_t first = 0;
    int32_t last = 0;
    bool operator==(const IntTriple_tag&) const = default;
};

struct ThumbRequest {
    enum Kind : int32_t { kEmpty = 0, kRange = 1, kList = 2 };

    int32_t first = -1;
    int32_t last = -1;
    int32_t perRow = 0;
    int32_t rows = 0;
    std::vector<IntTriple_tag> ranges;
    int32_t listValue = -1;
    int32_t kind = kEmpty;

    static ThumbRequest Range(int32_t first, int32_t last, int32_t perRow, int32_t rows);
    static ThumbRequest List(std::vector<IntTriple_tag> ranges, int32_t listValue);

    // Ranges compare their ends; list requests every triple.
    bool Equals(const ThumbRequest& other) const;
    // Whether this request starts before `other`: the first index, or the first triple's
    // (group, first) pair, group first.
    bool IsEarlierThan(const ThumbRequest& other) const;
};

// Holds the newest request the fetcher has not taken and the one it was compared with. A
// request equal to either is dropped, so a list that asks for the same rows again costs nothing.
class ThumbRequestQueue {
public:
    ThumbRequestQueue() = default;
    // Stops first, so that a waiting fetcher wakes.
    ~ThumbRequestQueue();
    ThumbRequestQueue(const ThumbRequestQueue&) = delete;
    ThumbRequestQueue& operator=(const ThumbRequestQueue&) = delete;

    void PostRange(int32_t first, int32_t last, int32_t perRow, int32_t rows);
    void PostList(const std::vector<IntTriple_tag>& ranges, int32_t listValue);
    // Hands out the pending request (also after Stop); otherwise sleeps until one comes or the
    // queue stops, and answers false once stopped with nothing pending.
    bool Wait(ThumbRequest& request, int32_t& direction);
    bool IsPending();
    // Clears the stop, the direction and both requests.
    void Reset();
    // The next request is no repeat, even of the last one: the cells changed size, so the same
    // rows want other pictures.
    void ForgetLast();
    void Stop();
    int32_t IsStopped();

private:
    void Post(ThumbRequest request);

    std::mutex m_lock;
    ThreadLib::Semaphore m_wake{0, 1};
    int32_t m_stop = 0;
    // Copies of "a request is pending" and the stop, written under the lock, so that the walks'
    // polls after every item take no lock.
    std::atomic<bool> m_hasPending{false};
    std::atomic<bool> m_stopped{false};
    ThumbRequest m_pending;
    ThumbRequest m_last;
    int32_t m_direction = 0;
};
