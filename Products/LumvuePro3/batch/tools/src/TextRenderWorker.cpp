/*
 * One mutex guards the waiting slot, the serial and the two flags; m_wake tells Run of a job or
 * the stop, and m_idle tells WaitIdle that a job is done. Run takes the job out under the lock but
 * renders and delivers without it, so Post never waits for drawing. The destructor's join lets a
 * delivery already begun finish before the members go.
 */
#include "BatchTools/TextRenderWorker.h"

#include "BatchOperations/TextOverlayRenderer.h"

CTextRenderWorker::CTextRenderWorker(Delivery deliver)
    : m_deliver(std::move(deliver)), m_thread([this] { Run(); }) {}

CTextRenderWorker::~CTextRenderWorker() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_all();
    m_thread.join();
}

uint64_t CTextRenderWorker::Post(const TextOverlayDrawParams& record, bool reset) {
    uint64_t serial = 0;
    {
        std::lock_guard lock(m_lock);
        serial = ++m_serial;
        // A reset asked for by a job that never ran still holds for the one replacing it.
        const bool keepReset = m_waiting && m_waiting->reset;
        m_waiting = Job{record, reset || keepReset, serial};
    }
    m_wake.notify_one();
    return serial;
}

uint64_t CTextRenderWorker::GetLastSerial() const {
    std::lock_guard lock(m_lock);
    return m_serial;
}

void CTextRenderWorker::WaitIdle() {
    std::unique_lock lock(m_lock);
    m_idle.wait(lock, [this] { return !m_waiting && !m_busy; });
}

void CTextRenderWorker::Run() {
    // The renderer lives and dies on this thread: its fonts never cross to another.
    CTextOverlayRenderer renderer;
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_waiting; });
        if (m_stop) break;
        Job job = std::move(*m_waiting);
        m_waiting.reset();
        m_busy = true;
        lock.unlock();
        Result result;
        result.serial = job.serial;
        // Only the first call passes the reset, so the picture can use caches filled for the mask.
        result.mask = renderer.RenderText(job.record, 1, job.reset ? 1 : 0);
        if (!result.mask.IsNull()) result.picture = renderer.RenderText(job.record, 0);
        if (result.picture.IsNull()) result.mask.Release();
        lock.lock();
        const bool deliver = !m_stop;
        lock.unlock();
        // m_busy is still true here, so WaitIdle covers the delivery too; called from inside it,
        // WaitIdle would wait for itself.
        if (deliver && m_deliver) m_deliver(std::move(result));
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
    m_busy = false;
    m_idle.notify_all();
}
