#include "Data/ScanSteps.h"

#include <algorithm>

// A step waits mostly for the catalog, whose pool serves ten connections to the whole program:
// threads past eight only queue there, each with a plug-in worker process of its own kept alive.
constexpr size_t kMostThreads = 8;

size_t ScanSteps::DefaultThreads() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
}

ScanSteps::ScanSteps(size_t threads) : m_threads(threads ? threads : DefaultThreads()) {}

ScanSteps::~ScanSteps() {
    Drain();
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

void ScanSteps::Run(std::function<void()> work, std::function<void()> report) {
    if (m_threads <= 1) {
        if (work) work();
        if (report) report();
        return;
    }
    while (m_pending.size() >= 2 * m_threads) ReportOldest();
    auto step = std::make_shared<Step>();
    step->work = std::move(work);
    step->report = std::move(report);
    m_pending.push_back(step);
    {
        std::lock_guard guard(m_lock);
        m_queue.push_back(std::move(step));
        if (m_idle == 0 && m_workers.size() < m_threads) m_workers.emplace_back([this] { ThreadMain(); });
    }
    m_wake.notify_one();
}

void ScanSteps::Drain() {
    while (!m_pending.empty()) ReportOldest();
}

void ScanSteps::ReportOldest() {
    const std::shared_ptr<Step> oldest = m_pending.front();
    {
        std::unique_lock hold(m_lock);
        m_doneCv.wait(hold, [&] { return oldest->done; });
    }
    m_pending.pop_front();
    if (oldest->report) oldest->report();
}

void ScanSteps::ThreadMain() {
    std::unique_lock hold(m_lock);
    for (;;) {
        ++m_idle;
        m_wake.wait(hold, [&] { return m_ending || !m_queue.empty(); });
        --m_idle;
        if (m_queue.empty()) return;  // ending
        const std::shared_ptr<Step> step = std::move(m_queue.front());
        m_queue.pop_front();
        hold.unlock();
        // A step that throws has made nothing, as a thumbnail step that fails; the scan goes on.
        try {
            if (step->work) step->work();
        } catch (...) {
        }
        hold.lock();
        step->done = true;
        m_doneCv.notify_all();
    }
}
