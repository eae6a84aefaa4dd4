/*
 * Runs queued proxy tasks strictly one after another behind a progress window and collects
 * failures for a log shown at the end. Run opens the window; the worker made by StartWorker
 * announces the queue and starts the first task. From then on each task's own thread starts the
 * next one through OnTaskStatus, until StartNext finds nothing left and posts WM_BGEL_ALL_DONE.
 * m_lock guards the queue, the current task and the window pointer.
 */
#include "BatchBackground/BackgroundEngineLite.h"

#include "BatchBackground/RIPGenerationTask.h"
#include "Foundation/CsvText.h"
#include "Foundation/ResourceModule.h"
#include "Win/AtomicFile.h"
#include "Win/TextCodec.h"

namespace {
constexpr uint32_t kWaitForEver = 0xFFFFFFFFu;
}

CBackgroundEngineLite::CBackgroundEngineLite(IBackgroundLiteWindows* windows) : m_windows(windows) {}

CBackgroundEngineLite::~CBackgroundEngineLite() {
    // Stops the chain first: with m_stopping set, StartNext starts nothing more, so only the
    // worker and at most one task are left to wait for. Both need the lock to finish, so neither
    // wait holds it.
    RequestStop();
    uint32_t worker = 0;
    {
        std::lock_guard lock(m_lock);
        worker = m_worker;
    }
    if (worker != 0) ThreadLib::WaitForThread(worker, kWaitForEver);
    // No task starts any more; the one that runs may still be reporting.
    for (;;) {
        BackgroundTaskPtr current;
        {
            std::lock_guard lock(m_lock);
            current = m_current;
        }
        if (!current || current->GetThread() == 0) break;
        ThreadLib::WaitForThread(current->GetThread(), kWaitForEver);
        std::lock_guard lock(m_lock);
        // The task may have cleared m_current itself in its end report, so it is reset only if it
        // is still the one waited for.
        if (m_current == current) m_current.reset();
    }
}

bool CBackgroundEngineLite::QueueRipGeneration(const DirEntryRefCountPtr& item, int32_t width, int32_t value2,
                                               int32_t value3, int32_t value4) {
    if (!CRIPGenerationTask::MayChange(item)) return false;
    return AddTask(std::make_shared<CRIPGenerationTask>(this, item, width, value2, value3, value4));
}

bool CBackgroundEngineLite::AddTask(BackgroundTaskPtr task) {
    if (!task) return false;
    std::lock_guard lock(m_lock);
    m_waiting.push_back(std::move(task));
    return true;
}

// Does nothing with an empty queue or without windows. The log is read without the lock, which
// holds only because the run is over by then.
void CBackgroundEngineLite::Run() {
    {
        std::lock_guard lock(m_lock);
        if (m_waiting.empty()) return;
    }
    if (!m_windows) return;
    m_windows->RunProgress(*this);
    SetWindow(nullptr);  // the progress window has gone
    // The run has ended: nothing writes the log any more.
    if (!m_eventLog.empty()) m_windows->ShowErrorLog(m_eventLog);
}

void CBackgroundEngineLite::SetWindow(IBackgroundMessageTarget* window) {
    std::lock_guard lock(m_lock);
    m_window = window;
}

// The thread is created suspended and stored in m_worker before it starts, so that the destructor
// can wait for it. Each failure path posts WM_BGEL_ALL_DONE, as no worker is left to do it.
bool CBackgroundEngineLite::StartWorker() {
    const uint32_t thread = ThreadLib::CreateSuspendedThread(&CBackgroundEngineLite::WorkerMain, this, 1);
    if (thread == 0) {
        Post(WM_BGEL_ALL_DONE, 0, 0);
        return false;
    }
    ThreadLib::SetThreadName(thread, kWorkerName);
    {
        std::lock_guard lock(m_lock);
        m_worker = thread;
    }
    if (ThreadLib::StartThread(thread)) return true;
    // Never past its gate, it would never end the run: the window is told at once.
    ThreadLib::KillThread(thread);
    {
        std::lock_guard lock(m_lock);
        m_worker = 0;
    }
    Post(WM_BGEL_ALL_DONE, 0, 0);
    return false;
}

uint32_t CBackgroundEngineLite::WorkerMain(void* data) {
    auto* engine = static_cast<CBackgroundEngineLite*>(data);
    // Held until the first task has been started: that task's first report waits for the lock, so
    // the window gets the whole list before any status.
    std::lock_guard lock(engine->m_lock);
    for (const BackgroundTaskPtr& task : engine->m_waiting)
        engine->Post(WM_BGEL_TASK_ADDED, 0, task->GetId(), MakeTaskListItem(*task));
    engine->StartNext();
    return 0;
}

// Tasks still queued are not told one by one; StartNext drops them when the current task reports
// its end.
void CBackgroundEngineLite::RequestStop() {
    std::lock_guard lock(m_lock);
    m_stopping = true;
    if (m_current) m_current->GetQuitRecord()->SetQuitRequested(1);
}

void CBackgroundEngineLite::Post(int message, intptr_t wParam, intptr_t lParam,
                                 std::shared_ptr<BackgroundTaskListItem> item) {
    // Callers hold the lock or run before the worker starts.
    if (m_window) m_window->Post({message, wParam, lParam, std::move(item)});
}

void CBackgroundEngineLite::OnTaskProgress(int taskId, int percent) {
    std::lock_guard lock(m_lock);
    Post(WM_BGEL_TASK_PROGRESS, taskId, percent);
}

void CBackgroundEngineLite::OnTaskStatus(int taskId, int status) {
    std::lock_guard lock(m_lock);
    Post(WM_BGEL_TASK_STATUS, taskId, status);
    // A stopped task ends the run as well, so that the modal window always closes.
    if (!IsTaskEndStatus(status)) return;
    Post(WM_BGEL_TASK_REMOVED, taskId, 0);
    if (!m_current) return;
    // Must come before the reset, which gives up the engine's share of the task.
    if (status == kTaskStatusFailed) LogFailure(*m_current);
    m_current.reset();  // its worker keeps its own share until it returns
    StartNext();
}

// Callers hold m_lock. Returns as soon as one task runs. With A, B and C queued and A unable to
// start, A is logged as failed, B runs and C waits for B's end; after C the queue is empty and the
// end of the run is posted. A stop request leads to the same exit.
void CBackgroundEngineLite::StartNext() {
    while (!m_stopping && !m_waiting.empty()) {
        BackgroundTaskPtr task = std::move(m_waiting.front());
        m_waiting.pop_front();
        // Set before the thread starts, so that RequestStop and the task's own reports find the
        // task.
        m_current = task;
        if (const uint32_t thread = task->StartThread()) {
            if (ThreadLib::StartThread(thread)) return;
            task->AbandonWorker();
        }
        // A worker that cannot be created or started fails its task; the run goes on with the next.
        m_current.reset();
        Post(WM_BGEL_TASK_STATUS, task->GetId(), kTaskStatusFailed);
        Post(WM_BGEL_TASK_REMOVED, task->GetId(), 0);
        LogFailure(*task);
    }
    m_waiting.clear();
    Post(WM_BGEL_ALL_DONE, 0, 0);
}

// Callers hold m_lock. The order of the three texts is the column order of FormatEventLogCsv.
void CBackgroundEngineLite::LogFailure(const CBackgroundTask& task) {
    m_eventLog.push_back({task.GetText(), LoadResourceString(nullptr, kFailedTextId), task.GetDisplayText()});
}

// The titles form the first line; an empty log gives that line alone.
std::wstring FormatEventLogCsv(const std::array<std::wstring, 3>& titles,
                               const std::vector<CBackgroundEngineBase::EventLog>& log) {
    std::wstring text = CsvLine({titles[0], titles[1], titles[2]});
    for (const CBackgroundEngineBase::EventLog& entry : log)
        text += CsvLine({entry.taskText, entry.message, entry.displayText});
    return text;
}

bool SaveEventLogCsv(const std::filesystem::path& path, const std::array<std::wstring, 3>& titles,
                     const std::vector<CBackgroundEngineBase::EventLog>& log, std::error_code& error) {
    return WriteFileAtomically(path, win::WideToUtf8(FormatEventLogCsv(titles, log)), error);
}
