#include "SlideShow/RenderJob.h"

#include <algorithm>
#include <utility>

#include "SlideShow/CpuTransforms.h"

CRenderJob::CRenderJob(FramesReady framesReady, int workers)
    : m_framesReady(std::move(framesReady)),
      m_workers(workers > 0 ? workers : int(std::max(1u, std::thread::hardware_concurrency()))) {}

CRenderJob::~CRenderJob() { Quit(); }

void CRenderJob::StartThread() {
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

void CRenderJob::AbortAndWaitIdle() {
    m_abort.Set();
    m_idle.Wait();
    m_abort.ResetEvent();
}

uint64_t CRenderJob::Begin(const RenderJobFrames& job) {
    m_job = job;
    m_jobGeneration = ++m_generation;
    // Off before the start, so that an AbortAndWaitIdle right after this call waits for the job
    // and not for the idle state before it.
    m_idle.ResetEvent();
    m_start.Set();
    return m_jobGeneration;
}

void CRenderJob::Quit() {
    RequestQuit();
    Join();
}

void CRenderJob::Join() {
    if (!m_thread.joinable()) return;
    m_idle.Wait();
    m_thread.join();
}

float CRenderJob::Progress(int frame, int frameCount) {
    const float step = 1.0f / float(frameCount + 1);
    return step * float(frame) + step;
}

void CRenderJob::Run() {
    for (;;) {
        m_idle.Set();
        const int woken = ThreadLib::Event::WaitAny({&m_start, &m_quit});
        if (woken != 0 || m_quit.IsSet()) break;
        m_idle.ResetEvent();
        const RenderJobFrames job = m_job;
        const uint64_t generation = m_jobGeneration;
        bool complete = job.frameCount <= 0;
        if (!complete && !RenderFrames(job, complete)) break;
        if (complete && m_framesReady) m_framesReady(generation);
        m_idle.Pulse();
    }
    m_idle.Set();
}

// The frames are shared out one at a time; before each, quit and abort are looked at, and a job
// is complete only when every frame was made and no abort came.
bool CRenderJob::RenderFrames(const RenderJobFrames& job, bool& complete) {
    const int n = job.frameCount;
    if (!job.transform || !job.a || !job.b || !job.cache || job.cache->size() < size_t(n)) {
        complete = false;
        return true;
    }
    std::atomic<int> next{0}, made{0};
    std::atomic<bool> quit{false};
    const auto work = [&] {
        for (;;) {
            if (m_quit.IsSet()) {
                quit = true;
                return;
            }
            if (m_abort.IsSet()) return;
            const int i = next++;
            if (i >= n) return;
            const CDIBPtr& target = (*job.cache)[size_t(i)];
            if (!target.IsNull() && job.transform->Execute(*job.a, *job.b, Progress(i, n), *target)) ++made;
        }
    };
    std::vector<std::thread> helpers;
    for (int w = 1; w < std::min(m_workers, n); ++w) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    complete = made == n && !m_abort.IsSet() && !quit;
    return !quit;
}
