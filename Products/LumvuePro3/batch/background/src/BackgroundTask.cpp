/*
 * Gives a background task its id, its worker thread and its way of reporting to the engine. An
 * engine calls StartThread, which leads to CreateWorker, and then either starts the suspended
 * thread or calls AbandonWorker. The started thread runs Work between two status reports.
 * Ownership is shared: the worker holds its own share of the task, so the engine may drop the task
 * as soon as its end is reported.
 */
#include "BatchBackground/BackgroundTask.h"

#include <atomic>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ItemQueries.h"

namespace {

// Ids start at 1 and are shared by all engines. Relaxed order is enough, as only uniqueness
// matters.
std::atomic<int> g_nextTaskId{0};

uint32_t CreateLibraryThread(ThreadLib::ThreadProc proc, void* data) {
    return ThreadLib::CreateSuspendedThread(proc, data, 1);
}

std::atomic<CBackgroundTask::ThreadCreator> g_creator{&CreateLibraryThread};

}  // namespace

CBackgroundTask::CBackgroundTask(CBackgroundEngineBase* engine, DirEntryRefCountPtr item, BackgroundTaskType type,
                                 int kind)
    : m_engine(engine),
      m_item(std::move(item)),
      m_id(g_nextTaskId.fetch_add(1, std::memory_order_relaxed) + 1),
      m_type(type),
      m_kind(kind),
      m_quit(new CThreadStore::CQuitThread) {}

CBackgroundTask::~CBackgroundTask() = default;

// A task without an item matches nothing, not even an empty item.
bool CBackgroundTask::MatchesItem(int type, const DirEntryRefCountPtr& item) const {
    return type == m_type && m_item && item && m_item->IsSameItem(*item.GetPointer());
}

// Applies to all tasks; null brings back the library's creator. The previous one is returned, so
// that a caller can restore it.
CBackgroundTask::ThreadCreator CBackgroundTask::SetThreadCreator(ThreadCreator creator) {
    return g_creator.exchange(creator ? creator : &CreateLibraryThread);
}

// The task must already be held by a shared pointer, or shared_from_this fails. The creator has to
// return a suspended thread: if the worker ran before the share is stored below, that store would
// undo WorkerMain's clearing, and AbandonWorker could free the share a second time.
uint32_t CBackgroundTask::CreateWorker(const wchar_t* threadName) {
    // The worker's own share of the task: the engine may let the task go while it still runs.
    auto* share = new BackgroundTaskPtr(shared_from_this());
    const uint32_t thread = g_creator.load()(&CBackgroundTask::WorkerMain, share);
    if (thread == 0) {
        delete share;
        return 0;
    }
    ThreadLib::SetThreadName(thread, threadName);
    m_thread = thread;
    m_unstartedShare.store(share, std::memory_order_release);
    return thread;
}

// Only for a worker that never started. The caller must hold its own share, because the one freed
// here could otherwise be the last.
void CBackgroundTask::AbandonWorker() {
    if (m_thread != 0) ThreadLib::KillThread(m_thread);
    // The thread layer runs no procedure of a thread killed behind its start gate, so the share
    // is ours to free.
    delete m_unstartedShare.exchange(nullptr, std::memory_order_acq_rel);
}

uint32_t CBackgroundTask::WorkerMain(void* data) {
    // Frees the share on return, so the task outlives everything RunWorker does.
    const std::unique_ptr<BackgroundTaskPtr> share(static_cast<BackgroundTaskPtr*>(data));
    (*share)->m_unstartedShare.store(nullptr, std::memory_order_release);
    (*share)->RunWorker();
    return 0;
}

void CBackgroundTask::RunWorker() {
    m_status.store(kTaskStatusRunning, std::memory_order_release);
    m_engine->OnTaskStatus(m_id, kTaskStatusRunning);
    const bool done = Work();
    // A quit request outranks the result: a task that was stopped counts as stopped even if Work
    // returned true.
    const int status = IsQuitRequested() ? kTaskStatusStopped : done ? kTaskStatusFinished : kTaskStatusFailed;
    m_status.store(status, std::memory_order_release);
    // The engine is not touched after this report, since it may be gone once the report returns.
    m_engine->OnTaskStatus(m_id, status);
    m_quit->Detach();
}

void CBackgroundTask::ReportProgress(int percent) {
    m_progress.store(percent, std::memory_order_relaxed);
    m_engine->OnTaskProgress(m_id, percent);
}

std::shared_ptr<BackgroundTaskListItem> MakeTaskListItem(const CBackgroundTask& task) {
    auto item = std::make_shared<BackgroundTaskListItem>();
    item->text = task.GetText();
    // A task without an item leaves both flags at their defaults.
    if (const DirEntryRefCountPtr entry = task.GetItem()) {
        const CDataManager* manager = entry->GetDataManager();
        item->isImage = manager && manager->IsImageFile(entry->GetName()) ? 1 : 0;
        item->writable = itemquery::IsSavableFormat(*entry.GetPointer()) ? 1 : 0;
    }
    return item;
}
