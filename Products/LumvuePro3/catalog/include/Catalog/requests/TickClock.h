// The request layer's clock: ticks of about one second that count down the pool's holds
// and the idle queries. A manual clock lets tests run thousands of ticks at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>

class CTickClock {
public:
    // A real clock with the given tick; a zero tick makes a manual clock that moves only
    // with Advance.
    explicit CTickClock(std::chrono::milliseconds tick = std::chrono::milliseconds(1000)) : m_tick(tick) {}
    static CTickClock Manual() { return CTickClock(std::chrono::milliseconds(0)); }
    CTickClock(CTickClock&& other) noexcept : m_tick(other.m_tick) {}
    CTickClock(const CTickClock&) = delete;
    CTickClock& operator=(const CTickClock&) = delete;

    bool IsManual() const { return m_tick.count() == 0; }

    // A thread that counts ticks in a loop registers before it starts, so that no tick
    // between its start and its first wait is lost.
    int Register();
    void Unregister(int id);
    // Waits for the next tick; the ticks passed since the last return, or 0 when stopped.
    int WaitTick(int id, std::stop_token stop);
    // Waits the given number of ticks; false when stopped first. A manual clock counts them from
    // `from` when given (a time read before the caller showed it would wait), so that a tick
    // advanced between the two is not lost.
    bool Sleep(int ticks, std::stop_token stop, int64_t from = -1);

    // Manual clock: moves time on and returns when every registered loop has handled it.
    void Advance(int ticks);
    int64_t Now() const;

private:
    const std::chrono::milliseconds m_tick;
    mutable std::mutex m_lock;
    std::condition_variable_any m_changed;
    int64_t m_now = 0;
    // Registered loops: the time each has last seen, and whether it is parked in WaitTick.
    struct Loop {
        int64_t Seen = 0;
        bool Parked = false;
    };
    std::map<int, Loop> m_loops;
    int m_nextId = 1;
};
