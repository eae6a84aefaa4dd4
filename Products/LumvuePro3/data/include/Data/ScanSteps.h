// The steps of a scan on several threads. An item's thumbnail step waits most of its time for a
// plug-in worker process (the decode, the metadata, the catalog thumbnail's encode) and for the
// catalog's writes, so one thread kept about one processor busy: the steps now run on up to one
// thread per processor (at most eight), each with a worker process of its own from the plug-ins'
// pool. The scan
// still chooses the items in its own order, and their reports (item done, progress) go out on
// the scan's thread in that same order, so a view hears of the items as before.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class ScanSteps {
public:
    // `threads` 0 takes the processor count, at most eight. With one thread every step runs at once on the
    // caller's thread, as before.
    explicit ScanSteps(size_t threads = 0);
    // Waits for every step under way (each answers a cancel itself) and reports them.
    ~ScanSteps();
    ScanSteps(const ScanSteps&) = delete;
    ScanSteps& operator=(const ScanSteps&) = delete;

    static size_t DefaultThreads();
    size_t Threads() const { return m_threads; }

    // Runs `work` on a step thread and later `report` on the caller's thread, after the reports
    // of every step run before it. While twice as many steps as threads are under way, the
    // oldest is waited for and reported first.
    void Run(std::function<void()> work, std::function<void()> report);
    // Waits for every step under way and reports them in order.
    void Drain();

private:
    struct Step {
        std::function<void()> work;
        std::function<void()> report;
        bool done = false;
    };
    void ThreadMain();
    // Waits for the oldest step and runs its report (caller's thread).
    void ReportOldest();

    const size_t m_threads;
    std::mutex m_lock;
    std::condition_variable m_wake;     // a step is queued, or the end
    std::condition_variable m_doneCv;   // a step finished
    std::deque<std::shared_ptr<Step>> m_queue;    // not started, oldest first
    std::deque<std::shared_ptr<Step>> m_pending;  // not reported, oldest first
    std::vector<std::thread> m_workers;           // started as steps come, up to m_threads
    size_t m_idle = 0;
    bool m_ending = false;
};
