// Progress of the local contrast loops: a shared count of finished rows, reported at most every
// 30 ms by one thread; a zero answer cancels the run.
#pragma once

#include "ImageLib/PixelFormat.h"
#include "Win/WinTime.h"

#include <atomic>

class ThrottledProgress {
public:
    ThrottledProgress(PixelProgressFunc callback, void* context, int total)
        : m_callback(callback), m_context(context), m_total(total), m_last(GetTickCount()) {}

    bool Cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    void RowDone() { m_done.fetch_add(1, std::memory_order_relaxed); }
    // Called by the reporting thread only; false once cancelled.
    bool Report() { return Report(m_done.load(std::memory_order_relaxed)); }
    bool Report(int done) {
        if (!m_callback || Cancelled())
            return !Cancelled();
        const DWORD now = GetTickCount();
        if (now - m_last <= 30)
            return true;
        m_last = now;
        if (m_callback(m_context, done, m_total) == 0)
            m_cancelled.store(true, std::memory_order_relaxed);
        return !Cancelled();
    }

private:
    PixelProgressFunc m_callback;
    void* m_context;
    int m_total;
    DWORD m_last;
    std::atomic<int> m_done{0};
    std::atomic<bool> m_cancelled{false};
};
