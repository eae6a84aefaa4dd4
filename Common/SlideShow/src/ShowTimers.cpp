/*
 * Runs one-shot timers on a single thread, which sleeps until the earliest is due and calls it
 * with the lock released. Callbacks therefore run one at a time and may arm or delete timers
 * themselves. Delete does not wait for a callback already running; DeleteAndWait does.
 */
#include "SlideShow/ShowTimers.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

double SteadyMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CShowTimerService::CShowTimerService(Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
    m_thread = std::thread([this] { Run(); });
}

CShowTimerService::~CShowTimerService() {
    {
        std::lock_guard lock(m_lock);
        m_stopping = true;
        m_timers.clear();
    }
    m_changed.notify_all();
    // Pending timers are dropped unfired, but a running callback is waited for, so a callback must
    // not destroy the service.
    m_thread.join();
}

uint64_t CShowTimerService::Arm(int dueMs, std::function<void()> callback) {
    const int held = std::clamp(dueMs, kMinimumPeriodMs, kMaximumPeriodMs);
    uint64_t id;
    {
        std::lock_guard lock(m_lock);
        id = m_nextId++;
        m_timers.emplace(id, Timer{m_clock() + held, std::move(callback)});
    }
    m_changed.notify_all();
    return id;
}

void CShowTimerService::Delete(uint64_t id) {
    std::lock_guard lock(m_lock);
    m_timers.erase(id);
}

void CShowTimerService::DeleteAndWait(uint64_t id) {
    std::unique_lock lock(m_lock);
    m_timers.erase(id);
    // A callback deleting its own timer would otherwise wait for itself.
    if (OnServiceThread()) return;
    m_changed.wait(lock, [&] { return m_running != id; });
}

bool CShowTimerService::IsPending(uint64_t id) {
    std::lock_guard lock(m_lock);
    return m_timers.count(id) != 0;
}

void CShowTimerService::Wake() {
    {
        // Taking the lock keeps the wake-up from falling between Run's clock check and its wait,
        // where it would be lost.
        std::lock_guard lock(m_lock);
    }
    m_changed.notify_all();
}

void CShowTimerService::Run() {
    std::unique_lock lock(m_lock);
    while (!m_stopping) {
        auto first = std::min_element(m_timers.begin(), m_timers.end(),
                                      [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
        if (first == m_timers.end()) {
            m_changed.wait(lock);
            continue;
        }
        const double wait = first->second.due - m_clock();
        if (wait > 0) {
            // An injected clock may jump ahead without real time passing: it wakes us.
            m_changed.wait_for(lock, std::chrono::duration<double, std::milli>(std::min(wait, 1000.0)));
            continue;
        }
        const uint64_t id = first->first;
        auto callback = std::move(first->second.callback);
        m_timers.erase(first);
        // Set under the same lock as the erase, so DeleteAndWait finds the timer either pending or
        // running.
        m_running = id;
        lock.unlock();
        callback();
        lock.lock();
        m_running = 0;
        m_changed.notify_all();
    }
}
