#include "EditManager/GeometryJob.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "Foundation/DeltaTimer.h"

namespace {

// Below the user-interface thread, as the full-size transform runs while the user works.
constexpr int kBelowNormalNiceStep = 5;

void LowerPriority(pid_t thread) {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0) ::setpriority(PRIO_PROCESS, id_t(thread), std::min(nice + kBelowNormalNiceStep, 19));
}

}  // namespace

int GeometryJob::StopCheck(void* stopFlag, int, int) {
    return static_cast<std::atomic<int32_t>*>(stopFlag)->load(std::memory_order_relaxed) == 0 ? 1 : 0;
}

GeometryJob::GeometryJob(const CDevelopParams& params, CDIBPtr source, int makeUnprocessed, Transform transform,
                         UnprocessedTab unprocessedTab)
    : m_params(params),
      m_source(std::move(source)),
      m_makeUnprocessed(makeUnprocessed),
      m_transform(std::move(transform)),
      m_unprocessedTab(std::move(unprocessedTab)) {
    m_params.progressFunc = &GeometryJob::StopCheck;
    m_params.progressData = &m_stop;
    // "Created suspended": the thread tells its id and waits until its priority is lowered.
    std::future<pid_t> id = m_started.get_future();
    try {
        m_thread = std::thread([this] {
            m_started.set_value(::gettid());
            m_gate.acquire();
            Run();
        });
    } catch (const std::system_error&) {
        // No thread: the job is a failed run that the next stop or start discards.
        m_finished.store(true, std::memory_order_release);
        return;
    }
    LowerPriority(id.get());
    m_gate.release();
}

GeometryJob::~GeometryJob() { Stop(); }

void GeometryJob::Run() {
    DeltaTimer timer(L"CEditMgr::ApplyGeometryThread");
    if (m_makeUnprocessed) {
        sourceBeforeTransform = m_source;
        unprocessedBeforeTransform = m_unprocessedTab ? m_unprocessedTab(m_source) : m_source;
    }
    CDIBPtr main, unprocessed;
    const int made = m_transform && m_transform(m_params, m_source, main, unprocessed) && !main.IsNull() &&
                     !unprocessed.IsNull();
    // A stopped run may have produced part of an image: it counts as failed.
    m_result = made && !IsStopped() ? 1 : 0;
    if (m_result) mainTransformed = std::move(main), unprocessedTransformed = std::move(unprocessed);
    m_finished.store(true, std::memory_order_release);
}

void GeometryJob::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void GeometryJob::Stop() {
    m_stop.store(1, std::memory_order_relaxed);
    Join();
}

void GeometryJob::Wait() { Join(); }
