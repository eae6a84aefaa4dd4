#include "Catalog/requests/TickClock.h"

int CTickClock::Register() {
    std::lock_guard lock(m_lock);
    const int id = m_nextId++;
    m_loops[id] = Loop{m_now, false};
    return id;
}

void CTickClock::Unregister(int id) {
    {
        std::lock_guard lock(m_lock);
        m_loops.erase(id);
    }
    m_changed.notify_all();
}

int CTickClock::WaitTick(int id, std::stop_token stop) {
    std::unique_lock lock(m_lock);
    if (!IsManual()) {
        const bool stopped = m_changed.wait_for(lock, stop, m_tick, [] { return false; });
        return stop.stop_requested() || stopped ? 0 : 1;
    }
    Loop& loop = m_loops[id];
    loop.Parked = true;
    m_changed.notify_all();
    m_changed.wait(lock, stop, [&] { return m_now > loop.Seen; });
    loop.Parked = false;
    if (stop.stop_requested()) return 0;
    const int64_t passed = m_now - loop.Seen;
    loop.Seen = m_now;
    return int(passed);
}

bool CTickClock::Sleep(int ticks, std::stop_token stop, int64_t from) {
    std::unique_lock lock(m_lock);
    if (!IsManual()) {
        m_changed.wait_for(lock, stop, m_tick * ticks, [] { return false; });
        return !stop.stop_requested();
    }
    const int64_t end = (from >= 0 ? from : m_now) + ticks;
    return m_changed.wait(lock, stop, [&] { return m_now >= end; });
}

void CTickClock::Advance(int ticks) {
    std::unique_lock lock(m_lock);
    m_now += ticks;
    m_changed.notify_all();
    m_changed.wait(lock, [&] {
        for (const auto& [id, loop] : m_loops)
            if (!loop.Parked || loop.Seen != m_now) return false;
        return true;
    });
}

int64_t CTickClock::Now() const {
    std::lock_guard lock(m_lock);
    return m_now;
}
