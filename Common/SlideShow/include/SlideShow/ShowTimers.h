// The slide shows' timer service: one thread of its own that runs one-shot timers at their due
// times, standing in for the system's timer queues and the multimedia timer's period range.
// Callbacks run on the service thread; the clock can be injected so that tests step time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class CShowTimerService {
public:
    // Milliseconds on a steady scale; the default reads std::chrono::steady_clock.
    using Clock = std::function<double()>;

    // In place of the multimedia timer's caps: every due time is held to this range.
    static constexpr int kMinimumPeriodMs = 1;
    static constexpr int kMaximumPeriodMs = 1000000;

    explicit CShowTimerService(Clock clock = {});
    // Drops the timers still due and waits for a running callback.
    ~CShowTimerService();
    CShowTimerService(const CShowTimerService&) = delete;
    CShowTimerService& operator=(const CShowTimerService&) = delete;

    // A one-shot timer `dueMs` from now (held to the range); its id, never 0.
    uint64_t Arm(int dueMs, std::function<void()> callback);
    // The timer will not run; a callback already running finishes on its own.
    void Delete(uint64_t id);
    // As Delete, and waits until a running callback of this timer has returned (not from the
    // service thread itself, where it cannot be running).
    void DeleteAndWait(uint64_t id);
    bool IsPending(uint64_t id);
    // Reads the clock again; an injected clock calls it after it moved.
    void Wake();
    double Now() const { return m_clock(); }
    bool OnServiceThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void Run();

    struct Timer {
        double due;
        std::function<void()> callback;
    };
    Clock m_clock;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<uint64_t, Timer> m_timers;
    uint64_t m_nextId = 1;
    uint64_t m_running = 0;
    bool m_stopping = false;
    std::thread m_thread;
};
