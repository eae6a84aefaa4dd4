/*
 * Runs background tasks on worker threads, with one slot per type for kinds 0 and 1 and an open
 * list for kind 2, and queues what cannot start yet. A task enters through AddTask; its worker
 * reports to OnTaskStatus, where the end of one task frees its slot and starts waiting ones.
 * m_lock guards the queue, the running sets, the state and the message targets; methods call each
 * other while holding it, so it has to be recursive. Threads are stopped without it, because a
 * worker needs it to report its end. Persistent tasks left at shutdown are saved to the registry,
 * where LoadTasks finds them.
 */
#include "BatchBackground/BackgroundEngine.h"

#include <syslog.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <set>
#include <thread>

#include "BatchBackground/RIPGenerationTask.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace {

constexpr uint32_t kWaitForEver = 0xFFFFFFFFu;
constexpr const wchar_t* kTaskTypeValue = L"tasktype";
constexpr const wchar_t* kCatalogValue = L"catalog";

std::mutex g_logLock;
CBackgroundEngine::LogSink g_logSink;

// The sink runs under g_logLock, which is not recursive: a sink that calls Log or SetLogSink would
// deadlock. Without a sink the text goes to syslog.
void Log(const std::wstring& text) {
    std::lock_guard lock(g_logLock);
    if (g_logSink) {
        g_logSink(text);
        return;
    }
    syslog(LOG_WARNING, "%s", win::WideToUtf8(text).c_str());
}

// True when each bit of the type is in the mask: type 4 is within mask 6 (4 & 6 = 4) but not
// within mask 3 (4 & 3 = 0).
bool WithinMask(BackgroundTaskType type, int mask) { return (type & mask) == type; }

// A registry key closed when it goes.
class Key {
public:
    Key() = default;
    ~Key() {
        if (m_key) RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // For a Key that is still empty: an open handle written over here would not be closed.
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

private:
    HKEY m_key = nullptr;
};

// Takes the names in one go, before the caller deletes or creates subkeys: enumeration goes by
// index, and a change halfway would shift the entries behind it. Any error ends the walk, not just
// the end of the list.
std::vector<std::wstring> SubKeyNames(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Room for the longest key name, 255 characters, and its terminator. The call replaces
        // size with the length it found, so each round needs a fresh 256.
        DWORD size = 256;
        if (RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, size);
    }
    return names;
}

// String values are stored as UTF-16LE bytes.
std::wstring ReadString(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
    std::vector<uint8_t> bytes(size);
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return {};
    std::wstring text = win::Utf16LEToWide(bytes.data(), size);
    // The stored bytes may include a terminator. Left in the string, it would make a stored
    // catalog path differ from m_catalog in LoadTasks.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

LONG WriteString(HKEY key, const wchar_t* name, const std::wstring& text) {
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, true);
    return RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), DWORD(bytes.size()));
}

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
    // size goes in as 4, so a longer value fails the query and gives the fallback, as do a missing
    // value and one of another type.
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return fallback;
    return value;
}

// Key names compare without case.
std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(towlower(wint_t(c))); });
    return text;
}

// 7 gives Task00007. Numbers above 99999 simply grow longer; the largest int has ten digits and
// still fits the 16 characters with its terminator.
std::wstring TaskKeyName(int n) {
    wchar_t name[16];
    swprintf(name, 16, L"Task%05d", n);
    return name;
}

}  // namespace

CBackgroundEngine::CBackgroundEngine() = default;

CBackgroundEngine::~CBackgroundEngine() {
    std::vector<BackgroundTaskPtr> running;
    {
        // The flag and the copy belong under one lock. From here on AddTask refuses, Resume starts
        // nothing and OnTaskStatus leaves ended tasks in their slots, so the copy stays complete
        // while the workers wind down.
        std::lock_guard lock(m_lock);
        m_shuttingDown = true;
        VisitRunning([&](const BackgroundTaskPtr& task) {
            running.push_back(task);
            return false;
        });
    }
    // Every worker is told to quit first, so that they all wind down together; then each is
    // waited for to the end, however long its render takes to notice: a task is saved and let
    // go only once nothing runs on it.
    m_threads.StopAllThreads(0);
    for (const BackgroundTaskPtr& task : running)
        if (const uint32_t thread = task->GetThread()) ThreadLib::WaitForThread(thread, kWaitForEver);
    // A task that ended just before the shutdown is no longer running, but its worker may still
    // be reporting it.
    while (m_reportsInside.load(std::memory_order_acquire) > 0) std::this_thread::yield();

    // A task that finished or failed while it was waited for is done with; one stopped by the
    // shutdown is saved to go on at the next start.
    std::vector<BackgroundTaskPtr> tasks;
    for (const BackgroundTaskPtr& task : running)
        if (task->GetStatus() != kTaskStatusFinished && task->GetStatus() != kTaskStatusFailed) tasks.push_back(task);
    std::deque<BackgroundTaskPtr> waiting;
    {
        std::lock_guard lock(m_lock);
        waiting.swap(m_waiting);
        m_waitingKinds.clear();
        m_runningParallel.clear();
        m_runningByType.clear();
    }
    // Queued tasks never had a worker to report their end, so their lines in the status window are
    // removed here. They are saved behind the stopped ones, in queue order.
    for (const BackgroundTaskPtr& task : waiting) {
        PostToStatusWindow({WM_BGE_TASK_REMOVED, task->GetId(), 0, nullptr});
        tasks.push_back(task);
    }
    SaveTasks(tasks);
}

// Kind 0 waits while a running task's type lies within its own type, used here as the mask; kind 1
// waits for any other task of kind 1, whatever its type; kind 2 has no limit. A task of another
// kind would stay in the queue.
bool CBackgroundEngine::CanStart(int kind, BackgroundTaskType type) const {
    switch (kind) {
        case 0:
            return !HasRunningTaskOfType(type);
        case 1:
            return std::none_of(m_runningByType.begin(), m_runningByType.end(),
                                [](const auto& slot) { return slot.second->GetKind() == 1; });
        case 2:
            return true;
        default:
            return false;
    }
}

// Callers hold m_lock. The task is entered as running before its thread exists, so that its first
// report, which has to wait for the lock, finds it there. If the thread cannot be created or
// started, the entry is taken back and the failure is posted; the task is not queued again.
bool CBackgroundEngine::StartTask(const BackgroundTaskPtr& task) {
    if (task->GetKind() == 2)
        m_runningParallel.push_back(task);
    else
        m_runningByType[task->GetType()] = task;
    const uint32_t thread = task->StartThread();
    if (thread != 0) {
        // The thread must be known to m_threads before it runs, or a cancel or shutdown that comes
        // at once could not stop it.
        m_threads.AddThread(task->GetQuitRecord(), thread);
        ThreadLib::SetPriority(thread, CThreadStore::kWorkerPriority);
        if (ThreadLib::StartThread(thread)) return true;
        // Never past its gate: it runs nothing, and nobody may wait for it.
        task->AbandonWorker();
        m_threads.RemoveThread(thread);
    }
    if (task->GetKind() == 2)
        m_runningParallel.remove(task);
    else
        m_runningByType.erase(task->GetType());
    ReportStartFailure(task->GetId());
    return false;
}

void CBackgroundEngine::ReportStartFailure(int taskId) {
    // As if the task had failed at once: the status window drops its line and a viewer that waits
    // for the proxy stops waiting.
    PostToStatusWindow({WM_BGE_TASK_STATUS, taskId, kTaskStatusFailed, nullptr});
    PostToStatusWindow({WM_BGE_TASK_REMOVED, taskId, 0, nullptr});
    PostToListeners(WM_BGE_CHANGED, taskId, kTaskStatusFailed);
}

// m_waitingKinds counts the queued tasks per kind and type. Everything that goes into or out of
// m_waiting one by one must pass through here and Dequeue, or the counts go wrong. The count comes
// first because the move empties the pointer.
void CBackgroundEngine::Enqueue(BackgroundTaskPtr task) {
    ++m_waitingKinds[{task->GetKind(), task->GetType()}];
    m_waiting.push_back(std::move(task));
}

// Needs a valid position, not the end, and returns the next one, so that a loop can go on. An
// entry whose count falls to 0 is erased: AnyWaitingCanStart takes each entry left as a kind that
// is really waiting.
std::deque<BackgroundTaskPtr>::iterator CBackgroundEngine::Dequeue(std::deque<BackgroundTaskPtr>::iterator at) {
    const auto kind = m_waitingKinds.find({(*at)->GetKind(), (*at)->GetType()});
    if (--kind->second == 0) m_waitingKinds.erase(kind);
    return m_waiting.erase(at);
}

// Looks at each distinct kind once instead of at each task, so a queue of 500 proxy tasks costs
// one check.
bool CBackgroundEngine::AnyWaitingCanStart() const {
    return std::any_of(m_waitingKinds.begin(), m_waitingKinds.end(),
                       [&](const auto& kind) { return CanStart(kind.first.first, kind.first.second); });
}

// Walks the queue from the front under the caller's lock. A blocked task is passed over, not
// waited for, so a later one of another type may overtake it, while tasks of the same kind and
// type keep their order. With proxy tasks A, B and C queued and none running, A starts and the
// loop ends before it looks at B.
void CBackgroundEngine::StartWaitingTasks() {
    for (auto it = m_waiting.begin(); it != m_waiting.end() && AnyWaitingCanStart();) {
        if (!CanStartTask(**it)) {
            ++it;
            continue;
        }
        // A copy, not a reference: Dequeue destroys the element that the iterator points to.
        const BackgroundTaskPtr task = *it;
        it = Dequeue(it);
        StartTask(task);
    }
}

// Returns true for a queued task as well as for a started one; false means no task, a shutdown or
// a worker that did not start. While paused, everything is queued.
bool CBackgroundEngine::AddTask(BackgroundTaskPtr task) {
    if (!task) return false;
    bool announce = false;
    {
        std::lock_guard lock(m_lock);
        if (m_shuttingDown) return false;
        announce = m_statusWindow != nullptr && task->GetType() != kImportTaskType;
    }
    // The window's record is made only for a window that lists it.
    if (announce) PostToStatusWindow({WM_BGE_TASK_ADDED, 0, task->GetId(), MakeTaskListItem(*task)});
    bool started = true;
    {
        std::lock_guard lock(m_lock);
        if (m_shuttingDown) return false;
        if (!m_paused && CanStartTask(*task)) {
            started = StartTask(task);
            if (started) m_state = kStateBusy;
        } else {
            Enqueue(std::move(task));
        }
    }
    PostToListeners(WM_BGE_CHANGED, 0, 0);
    return started;
}

bool CBackgroundEngine::QueueRipGeneration(const DirEntryRefCountPtr& item, int32_t width, int32_t value2,
                                           int32_t value3, int32_t value4) {
    // Checked before the cancel, so that a refused request leaves an earlier job for the item
    // alone. An accepted one replaces it, and the newest render values count.
    if (!CRIPGenerationTask::MayChange(item)) return false;
    CancelTaskForItem(kProxyTaskType, item);
    return AddTask(std::make_shared<CRIPGenerationTask>(this, item, width, value2, value3, value4));
}

void CBackgroundEngine::LoadTasks(CDataManager* manager) {
    m_manager = manager;
    m_catalog = manager ? manager->GetCatalogPath() : std::wstring();
    Key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kTasksKey, 0, KEY_READ | KEY_WRITE, key.Out()) != ERROR_SUCCESS) return;
    // The inner block closes the subkey before it is deleted, since a registry key goes only when
    // its last handle is closed. A subkey skipped by continue is not deleted. A missing type reads
    // as 0, which is not the proxy type, so that subkey is dropped.
    for (const std::wstring& name : SubKeyNames(key.Get())) {
        BackgroundTaskPtr task;
        {
            Key subKey;
            if (RegOpenKeyExW(key.Get(), name.c_str(), 0, KEY_READ, subKey.Out()) != ERROR_SUCCESS) continue;
            // Another catalog's tasks wait for that catalog to be opened.
            if (ReadString(subKey.Get(), kCatalogValue) != m_catalog) continue;
            if (ReadDword(subKey.Get(), kTaskTypeValue, 0) == DWORD(kProxyTaskType)) {
                auto proxy = std::make_shared<CRIPGenerationTask>(this, manager);
                if (proxy->LoadSettings(subKey.Get())) task = std::move(proxy);
            }
        }
        // Each saved task is tried once: imports, unknown types and rejected settings go too.
        RegDeleteKeyW(key.Get(), name.c_str());
        if (task) AddTask(std::move(task));
    }
    if (SubKeyNames(key.Get()).empty()) RegDeleteKeyW(HKEY_CURRENT_USER, kTasksKey);
}

void CBackgroundEngine::SaveTasks(const std::vector<BackgroundTaskPtr>& tasks) {
    std::vector<BackgroundTaskPtr> persistent;
    for (const BackgroundTaskPtr& task : tasks)
        if (task->IsPersistent()) persistent.push_back(task);
    if (persistent.empty()) return;

    // The batch spans all writes below, and the inner block closes the keys before the batch is
    // ended or cancelled.
    registry::WriteBatch batch(HKEY_CURRENT_USER);
    bool saved = false;
    {
        Key key;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kTasksKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.Out(),
                            nullptr) == ERROR_SUCCESS) {
            // Subkeys of other catalogs keep their names; ours take the free ones from 0 on.
            std::set<std::wstring> taken;
            for (const std::wstring& name : SubKeyNames(key.Get())) taken.insert(Lower(name));
            saved = true;
            // n runs on from task to task, so names given out here need not be added to taken.
            // With Task00000 and Task00002 taken, three tasks get Task00001, Task00003 and
            // Task00004.
            int n = 0;
            for (const BackgroundTaskPtr& task : persistent) {
                std::wstring name;
                do {
                    name = TaskKeyName(n++);
                } while (taken.count(Lower(name)) != 0);
                Key subKey;
                const DWORD type = DWORD(task->GetType());
                saved = RegCreateKeyExW(key.Get(), name.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                                        subKey.Out(), nullptr) == ERROR_SUCCESS &&
                        RegSetValueExW(subKey.Get(), kTaskTypeValue, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&type), sizeof type) == ERROR_SUCCESS &&
                        WriteString(subKey.Get(), kCatalogValue, m_catalog) == ERROR_SUCCESS &&
                        task->SaveSettings(subKey.Get());
                if (!saved) break;
            }
        }
    }
    // All or nothing: a save that fails keeps the tasks saved before, and says what it lost.
    if (!saved)
        batch.Cancel();
    else if (batch.End() != ERROR_SUCCESS)
        saved = false;
    if (saved) return;
    std::wstring text = L"Background tasks not saved: " + std::to_wstring(persistent.size());
    for (const BackgroundTaskPtr& task : persistent) {
        const DirEntryRefCountPtr item = task->GetItem();
        text += L"\n" + (item ? item->GetPath() : task->GetText());
    }
    Log(text);
}

// Holds back new starts only; running tasks go on to their end. An idle engine keeps its idle
// state, though m_paused is set and new tasks will queue.
void CBackgroundEngine::Pause() {
    {
        std::lock_guard lock(m_lock);
        m_paused = true;
        if (m_state == kStateBusy) m_state = kStatePaused;
    }
    PostToListeners(WM_BGE_CHANGED, 0, 0);
}

// The state is worked out after the waiting tasks had their chance: a start that failed leaves no
// running task, and the engine is then idle, not busy.
void CBackgroundEngine::Resume() {
    {
        std::lock_guard lock(m_lock);
        if (!m_shuttingDown) StartWaitingTasks();
        m_paused = false;
        m_state = HasRunningTaskOfType(kAllTasksMask) ? kStateBusy : kStateIdle;
    }
    PostToListeners(WM_BGE_CHANGED, 0, 0);
}

// An id that is neither running nor waiting only gets the removal message. A queued task is gone
// at once; a running one keeps its slot until its worker reports the end.
void CBackgroundEngine::CancelTask(int taskId) {
    PostToStatusWindow({WM_BGE_TASK_REMOVED, taskId, 0, nullptr});
    uint32_t thread = 0;
    // Outlives the lock below, so that if this is the last share of the task, its destructor runs
    // with the lock released.
    BackgroundTaskPtr dropped;
    {
        std::lock_guard lock(m_lock);
        const BackgroundTaskPtr running = FindTask(taskId);
        if (running && running->GetThread() != 0) {
            thread = running->GetThread();
        } else {
            const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                                         [&](const BackgroundTaskPtr& task) { return task->GetId() == taskId; });
            if (it != m_waiting.end()) {
                dropped = *it;
                Dequeue(it);
            }
        }
    }
    // The task ends later with status 6.
    if (thread != 0) m_threads.StopThread(thread, 0);
}

// Imports are spared, both queued and in their slot. The queue is emptied before any worker is
// stopped; otherwise each slot that came free would start the next waiting task.
void CBackgroundEngine::CancelAllTasks() {
    std::vector<int> running;
    {
        std::lock_guard lock(m_lock);
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if ((*it)->GetType() == kImportTaskType) {
                ++it;
                continue;
            }
            PostToStatusWindow({WM_BGE_TASK_REMOVED, (*it)->GetId(), 0, nullptr});
            it = Dequeue(it);
        }
        for (const BackgroundTaskPtr& task : m_runningParallel) running.push_back(task->GetId());
        for (const auto& [type, task] : m_runningByType)
            if (type != kImportTaskType) running.push_back(task->GetId());
    }
    // Ids, not pointers, because a task may end once the lock is released; CancelTask then finds
    // nothing to stop.
    for (int id : running) CancelTask(id);
}

// Cancels one task at most: a running match comes first, and the queue is searched only when there
// is none. found is kept apart from thread, because a running task with thread 0 still counts as
// the match.
void CBackgroundEngine::CancelTaskForItem(int type, const DirEntryRefCountPtr& item) {
    uint32_t thread = 0;
    bool found = false;
    {
        std::lock_guard lock(m_lock);
        VisitRunning([&](const BackgroundTaskPtr& task) {
            if (!task->MatchesItem(type, item)) return false;
            found = true;
            thread = task->GetThread();
            return true;
        });
        if (!found) {
            const auto it = std::find_if(m_waiting.begin(), m_waiting.end(),
                                         [&](const BackgroundTaskPtr& task) { return task->MatchesItem(type, item); });
            if (it != m_waiting.end()) {
                PostToStatusWindow({WM_BGE_TASK_REMOVED, (*it)->GetId(), 0, nullptr});
                Dequeue(it);
            }
        }
    }
    // By the thread found under the lock: the task itself may end and go meanwhile. The stopping
    // task reports 6 under the lock before it detaches, so the wait holds no lock.
    if (thread != 0) m_threads.StopThread(thread, type == kProxyTaskType ? 1 : 0);
}

// Calls visit for each running task, kind 2 first, until one call returns true, and returns
// whether that happened. The lock is held throughout and the lists are walked in place, so visit
// must not start, remove or add tasks.
template <class Visit>
bool CBackgroundEngine::VisitRunning(Visit&& visit) const {
    std::lock_guard lock(m_lock);
    for (const BackgroundTaskPtr& task : m_runningParallel)
        if (visit(task)) return true;
    for (const auto& slot : m_runningByType)
        if (visit(slot.second)) return true;
    return false;
}

int CBackgroundEngine::GetState() const {
    std::lock_guard lock(m_lock);
    return m_state;
}

bool CBackgroundEngine::HasRunningTaskOfType(int mask) const {
    return VisitRunning([&](const BackgroundTaskPtr& task) { return WithinMask(task->GetType(), mask); });
}

// Knows running tasks only, not queued ones. The returned share keeps the task alive after the
// lock is released, even if it ends meanwhile.
BackgroundTaskPtr CBackgroundEngine::FindTask(int taskId) const {
    BackgroundTaskPtr found;
    VisitRunning([&](const BackgroundTaskPtr& task) {
        if (task->GetId() != taskId) return false;
        found = task;
        return true;
    });
    return found;
}

// Gives -1 when no running task matches, which cannot be mistaken for a task, as ids count up from
// 1.
int CBackgroundEngine::FindTaskIdForItem(int type, const DirEntryRefCountPtr& item) const {
    int id = -1;
    VisitRunning([&](const BackgroundTaskPtr& task) {
        if (!task->MatchesItem(type, item)) return false;
        id = task->GetId();
        return true;
    });
    return id;
}

std::vector<int> CBackgroundEngine::GetTaskIds(int mask) const {
    std::vector<int> ids;
    VisitRunning([&](const BackgroundTaskPtr& task) {
        if (WithinMask(task->GetType(), mask)) ids.push_back(task->GetId());
        return false;
    });
    return ids;
}

std::vector<int> CBackgroundEngine::GetWaitingTaskIds() const {
    std::lock_guard lock(m_lock);
    std::vector<int> ids;
    for (const BackgroundTaskPtr& task : m_waiting) ids.push_back(task->GetId());
    return ids;
}

// Describes the first running match. The outputs are cleared beforehand, so that no match leaves
// no item and no text.
void CBackgroundEngine::GetCurrentTaskInfo(int mask, DirEntryRefCountPtr& item, std::wstring& text) const {
    item.Reset();
    text.clear();
    VisitRunning([&](const BackgroundTaskPtr& task) {
        if (!WithinMask(task->GetType(), mask)) return false;
        text = task->GetText();
        if (task->HasItem()) item = task->GetItem();
        return true;
    });
}

BackgroundTaskPtr CBackgroundEngine::GetTaskInfo(int taskId, DirEntryRefCountPtr& item, std::wstring& text,
                                                 std::wstring& detail) const {
    item.Reset();
    text.clear();
    const BackgroundTaskPtr task = FindTask(taskId);
    if (task) {
        text = task->GetText();
        item = task->GetItem();
        detail = task->GetDetailText();
    }
    return task;
}

// -1 stands for a task that is not running, which includes one still waiting in the queue.
int CBackgroundEngine::GetTaskProgress(int taskId) const {
    const BackgroundTaskPtr task = FindTask(taskId);
    return task ? task->GetProgress() : -1;
}

bool CBackgroundEngine::ActivateTask(int taskId) {
    const BackgroundTaskPtr task = FindTask(taskId);
    return task && task->Activate();
}

// The pointer is not owned: the window must call RemoveListener before it goes. One added twice is
// posted to twice and has to be removed twice.
void CBackgroundEngine::AddListener(IBackgroundMessageTarget* window) {
    if (!window) return;
    std::lock_guard lock(m_lock);
    m_listeners.push_back(window);
}

void CBackgroundEngine::RemoveListener(IBackgroundMessageTarget* window) {
    std::lock_guard lock(m_lock);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), window);
    if (it != m_listeners.end()) m_listeners.erase(it);
}

void CBackgroundEngine::PostToListeners(int message, intptr_t wParam, intptr_t lParam) {
    // Under the lock, so that a listener that RemoveListener took out is never posted to after.
    std::lock_guard lock(m_lock);
    for (IBackgroundMessageTarget* listener : m_listeners) listener->Post({message, wParam, lParam, nullptr});
}

void CBackgroundEngine::SetStatusWindow(IBackgroundMessageTarget* window, std::function<void()> show) {
    std::lock_guard lock(m_lock);
    m_statusWindow = window;
    m_showStatus = std::move(show);
}

// show is copied and called without the lock, so that workers can go on reporting while the window
// opens.
void CBackgroundEngine::ShowStatusWindow() {
    std::function<void()> show;
    {
        std::lock_guard lock(m_lock);
        show = m_showStatus;
    }
    if (show) show();
}

void CBackgroundEngine::PostToStatusWindow(BackgroundMessage message) {
    std::lock_guard lock(m_lock);
    if (m_statusWindow) m_statusWindow->Post(std::move(message));
}

void CBackgroundEngine::OnTaskProgress(int taskId, int percent) {
    PostToStatusWindow({WM_BGE_TASK_PROGRESS, taskId, percent, nullptr});
    PostToListeners(WM_BGE_PROGRESS, taskId, percent);
}

// Called on the task's own worker. For an end status the slot is freed and waiting tasks are
// started before the listeners are told, so a listener that asks for the state sees the new one.
void CBackgroundEngine::OnTaskStatus(int taskId, int status) {
    // Counted before the task can leave the running set, given up as the last use of the engine.
    struct Inside {
        std::atomic<int>& count;
        explicit Inside(std::atomic<int>& c) : count(c) { count.fetch_add(1, std::memory_order_acq_rel); }
        ~Inside() { count.fetch_sub(1, std::memory_order_acq_rel); }
    } inside(m_reportsInside);
    PostToStatusWindow({WM_BGE_TASK_STATUS, taskId, status, nullptr});
    if (IsTaskEndStatus(status)) {
        PostToStatusWindow({WM_BGE_TASK_REMOVED, taskId, 0, nullptr});
        std::lock_guard lock(m_lock);
        const BackgroundTaskPtr task = FindTask(taskId);
        // During a shutdown the task stays in its slot, since the destructor clears the slots
        // itself and nothing new may start.
        if (task && !m_shuttingDown) {
            // A stopped task goes while paused too: it was cancelled, and left in its slot it would
            // hold back every task of its type until the next start restored it.
            if (task->GetKind() == 2)
                m_runningParallel.remove(task);
            else
                m_runningByType.erase(task->GetType());
            if (!m_paused) StartWaitingTasks();
            // Only the last task to end changes the state. If a waiting task has just started, the
            // engine stays busy.
            if (!HasRunningTaskOfType(kAllTasksMask)) m_state = m_paused ? kStatePaused : kStateIdle;
        }
    }
    PostToListeners(WM_BGE_CHANGED, taskId, status);
}

// An empty sink brings syslog back. Once this returns, the old sink is no longer running and will
// not be called again, because Log calls it under the same lock.
void CBackgroundEngine::SetLogSink(LogSink sink) {
    std::lock_guard lock(g_logLock);
    g_logSink = std::move(sink);
}
