// The CPU slide show's render thread: while a slide is on screen it computes every frame of the
// coming transition into the frame cache, frame i at progress (i + 1) / (n + 1), and then tells
// the window (its frames-ready post, WM_USER + 101's place). The window thread hands a job over
// only while the thread is idle: AbortAndWaitIdle first, then Begin; while a job runs the window
// thread touches neither the cache nor the two input surfaces.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "Foundation/ThreadEvents.h"
#include "ImageLib/DIB.h"

class CCpuTransform;

struct RenderJobFrames {
    int frameCount = 0;
    const CCpuTransform* transform = nullptr;
    const CDIB* a = nullptr;
    const CDIB* b = nullptr;
    // At least frameCount surfaces of a's size.
    const std::vector<CDIBPtr>* cache = nullptr;
};

class CRenderJob {
public:
    // Called on the render thread with the job's generation when all its frames are in the cache;
    // the window posts it to itself and drops a generation that is no longer its job's.
    using FramesReady = std::function<void(uint64_t generation)>;

    // `workers`: the threads that share one job's frames, the render thread among them (0: one a
    // core).
    explicit CRenderJob(FramesReady framesReady, int workers = 0);
    // Quits.
    ~CRenderJob();
    CRenderJob(const CRenderJob&) = delete;
    CRenderJob& operator=(const CRenderJob&) = delete;

    void StartThread();
    // Stops a running job without its post, waits until the thread is idle and resets the
    // abort. After it no job runs until the next Begin.
    void AbortAndWaitIdle();
    // The job's frames (after AbortAndWaitIdle) and the start; its generation, which the post
    // carries.
    uint64_t Begin(const RenderJobFrames& job);
    // Sets quit, waits for idle and joins the thread, without time-outs. The thread takes no lock
    // of the caller's, so the caller may hold its own.
    void Quit();

    // The parts of the two handshakes, for the tests that stop a job at a chosen frame.
    void Abort() { m_abort.Set(); }
    void WaitIdle() { m_idle.Wait(); }
    void RequestQuit() { m_quit.Set(); }
    void Join();

    // Frame i of n: (i + 1) / (n + 1) in single precision, as step × i + step.
    static float Progress(int frame, int frameCount);

private:
    void Run();
    // False when quit was seen.
    bool RenderFrames(const RenderJobFrames& job, bool& complete);

    FramesReady m_framesReady;
    int m_workers;
    ThreadLib::EventGroup m_group;
    ThreadLib::Event m_start{m_group, ThreadLib::Event::Reset::Auto, false};
    ThreadLib::Event m_quit{m_group, ThreadLib::Event::Reset::Auto, false};
    ThreadLib::Event m_abort{m_group, ThreadLib::Event::Reset::Auto, false};
    ThreadLib::Event m_idle{m_group, ThreadLib::Event::Reset::Manual, true};
    // Written by the window thread only while the thread is idle; the start event hands it over.
    RenderJobFrames m_job;
    uint64_t m_generation = 0, m_jobGeneration = 0;
    std::thread m_thread;
};
