// Draws the text tool's text picture and mask off the user-interface thread, so that a large
// preview does not stall the window while the settings change. One job waits at most: a newer
// record replaces one that has not started, so a burst of changes ends with the last one drawn.
// Each result goes to the delivery function on the worker; the tool hands it on to its own thread
// there and shows it only when it is the result of the last record posted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "BatchOperations/OverlayDrawParams.h"
#include "ImageLib/DIB.h"

class CTextRenderWorker {
public:
    struct Result {
        uint64_t serial = 0;
        CDIBPtr picture, mask;  // empty when the text could not be drawn
    };
    using Delivery = std::function<void(Result)>;

    explicit CTextRenderWorker(Delivery deliver);
    CTextRenderWorker(const CTextRenderWorker&) = delete;
    CTextRenderWorker& operator=(const CTextRenderWorker&) = delete;
    // Drops a waiting job and waits for the running one; nothing is delivered afterwards.
    ~CTextRenderWorker();

    // Queues the record (with `reset` the renderer forgets its caches first); its serial, which
    // its result carries. Serials count up from 1.
    uint64_t Post(const TextOverlayDrawParams& record, bool reset);
    uint64_t GetLastSerial() const;
    // Blocks until no job waits or runs (tests and benchmarks).
    void WaitIdle();

private:
    struct Job {
        TextOverlayDrawParams record;
        bool reset = false;
        uint64_t serial = 0;
    };
    void Run();

    Delivery m_deliver;
    mutable std::mutex m_lock;
    std::condition_variable m_wake, m_idle;
    std::optional<Job> m_waiting;
    bool m_busy = false, m_stop = false;
    uint64_t m_serial = 0;
    std::thread m_thread;  // last: it starts once the rest is made
};
