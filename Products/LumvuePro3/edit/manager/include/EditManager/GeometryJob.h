// Develop mode's full-size geometry transform, one run on a worker thread of its own. The job
// carries copies of everything the run needs, so the thread reads nothing of the manager; the
// manager's thread stops it through a flag that the transform's progress callback polls, and
// always waits for its end before it reads the results or lets the job go.
#pragma once

#include <atomic>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <future>
#include <semaphore>
#include <thread>

#include "ImageLib/DevelopParams.h"
#include "ImageLib/DIB.h"

class GeometryJob {
public:
    // Both renditions of `source` under `params`, whose progress callback answers 0 once the job
    // is stopped; 1 when both were made.
    using Transform = std::function<int(const CDevelopParams& params, const CDIBPtr& source, CDIBPtr& main,
                                        CDIBPtr& unprocessed)>;
    // The source developed with default settings, for the unprocessed tab.
    using UnprocessedTab = std::function<CDIBPtr(const CDIBPtr& source)>;

    // The thread is made at once but waits at its start gate until it runs at a lower priority.
    GeometryJob(const CDevelopParams& params, CDIBPtr source, int makeUnprocessed, Transform transform,
                UnprocessedTab unprocessedTab = {});
    ~GeometryJob();
    GeometryJob(const GeometryJob&) = delete;
    GeometryJob& operator=(const GeometryJob&) = delete;

    // Sets the stop flag and waits for the thread, without time limit.
    void Stop();
    // Waits for the thread to end on its own.
    void Wait();
    // The thread has done its last step (the results may be read after Wait).
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    // 1 when the transform succeeded; read after Wait or Stop.
    int Result() const { return m_result; }
    bool IsStopped() const { return m_stop.load(std::memory_order_relaxed) != 0; }

    // The results, for the manager's thread after Wait or Stop.
    CDIBPtr sourceBeforeTransform, unprocessedBeforeTransform, mainTransformed, unprocessedTransformed;

    // The progress callback of the run: 1 (go on) while the stop flag is 0.
    static int StopCheck(void* stopFlag, int done, int total);

private:
    void Run();
    void Join();

    CDevelopParams m_params;
    CDIBPtr m_source;
    int32_t m_makeUnprocessed;
    Transform m_transform;
    UnprocessedTab m_unprocessedTab;
    std::atomic<int32_t> m_stop{0};
    std::atomic<bool> m_finished{false};
    int32_t m_result = 0;
    // The start gate and the thread's id, kept as long as the thread may touch them.
    std::promise<pid_t> m_started;
    std::binary_semaphore m_gate{0};
    std::thread m_thread;
};
