// A background task: one long job on a file item, run on a worker thread of its own, reporting
// to an engine through CBackgroundEngineBase. Engines and workers share each task (TaskPtr), so a
// worker that is still running never touches a task its engine has let go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/ThreadLib.h"
#include "Foundation/ThreadStore.h"
#include "Registry/Registry.h"

// Task types, used as bits of a mask: (type & mask) == type matches.
using BackgroundTaskType = int32_t;
inline constexpr BackgroundTaskType kProxyTaskType = 1;
inline constexpr BackgroundTaskType kImportTaskType = 2;
inline constexpr int kAllTasksMask = -1;
inline constexpr int kAllButImportsMask = -3;

// What a worker reports through OnTaskStatus.
inline constexpr int kTaskStatusRunning = 1;
inline constexpr int kTaskStatusFinished = 4;
inline constexpr int kTaskStatusStopped = 6;
inline constexpr int kTaskStatusFailed = 7;
inline constexpr bool IsTaskEndStatus(int status) {
    return status == kTaskStatusFinished || status == kTaskStatusStopped || status == kTaskStatusFailed;
}

// Messages to the engines' windows; the numbers are the event ids of the windows' events.
inline constexpr int WM_BGE_CHANGED = 0x8190;
inline constexpr int WM_BGE_PROGRESS = 0x8191;
inline constexpr int WM_BGE_TASK_ADDED = 0x8193;
inline constexpr int WM_BGE_TASK_PROGRESS = 0x8194;
inline constexpr int WM_BGE_TASK_STATUS = 0x8195;
inline constexpr int WM_BGE_TASK_REMOVED = 0x8196;
inline constexpr int WM_BGEL_TASK_ADDED = 0x81F5;
inline constexpr int WM_BGEL_TASK_PROGRESS = 0x81F6;
inline constexpr int WM_BGEL_TASK_STATUS = 0x81F7;
inline constexpr int WM_BGEL_TASK_REMOVED = 0x81F8;
inline constexpr int WM_BGEL_ALL_DONE = 0x81F9;

// Announces a task to a status window; the message that carries it owns it.
struct BackgroundTaskListItem {
    std::wstring text;
    int isImage = 0;  // 0 without a file item
    int writable = 0;  // its item is a file of a format the program writes: not cancelled from the list
};

struct BackgroundMessage {
    int message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::shared_ptr<BackgroundTaskListItem> item;  // WM_BGE_TASK_ADDED and WM_BGEL_TASK_ADDED
};

// A window as the engines see it: Post queues the message for the window's own thread and
// returns at once, so that a worker never waits for the user interface.
class IBackgroundMessageTarget {
public:
    virtual ~IBackgroundMessageTarget() = default;
    virtual void Post(BackgroundMessage message) = 0;
};

class CBackgroundEngineBase {
public:
    // One failed task of the lite engine's run.
    struct EventLog {
        std::wstring taskText;
        std::wstring message;
        std::wstring displayText;
    };

    virtual ~CBackgroundEngineBase() = default;
    virtual void OnTaskProgress(int taskId, int percent) = 0;
    virtual void OnTaskStatus(int taskId, int status) = 0;
};

class CBackgroundTask : public std::enable_shared_from_this<CBackgroundTask> {
public:
    // Creates the thread of a worker behind its start gate; 0 when it cannot.
    using ThreadCreator = uint32_t (*)(ThreadLib::ThreadProc proc, void* data);

    CBackgroundTask(CBackgroundEngineBase* engine, DirEntryRefCountPtr item, BackgroundTaskType type, int kind);
    virtual ~CBackgroundTask();
    CBackgroundTask(const CBackgroundTask&) = delete;
    CBackgroundTask& operator=(const CBackgroundTask&) = delete;

    // Creates the worker behind its start gate and returns its thread id; 0 when it cannot.
    virtual uint32_t StartThread() = 0;
    // For a worker made by StartThread whose start then failed: ends its thread, which never ran,
    // and lets go of the worker's share of the task, which would otherwise hold it for ever.
    void AbandonWorker();
    // The task's type equals `type` and its item is the same file item as `item`.
    virtual bool MatchesItem(int type, const DirEntryRefCountPtr& item) const;
    virtual int GetProgress() const { return m_progress.load(std::memory_order_relaxed); }
    virtual std::wstring GetDetailText() const = 0;
    virtual std::wstring GetDisplayText() const { return m_text; }
    // Lets the task bring up a window of its own; true when it did.
    virtual bool Activate() { return false; }
    virtual bool HasItem() const { return true; }
    virtual bool IsPersistent() const = 0;
    // The task's own values in its saved subkey; false when a write failed.
    virtual bool SaveSettings(HKEY key) = 0;
    // False rejects the task.
    virtual bool LoadSettings(HKEY key) = 0;
    DirEntryRefCountPtr GetItem() const { return m_item; }
    int GetKind() const { return m_kind; }

    const std::wstring& GetText() const { return m_text; }
    int GetId() const { return m_id; }
    BackgroundTaskType GetType() const { return m_type; }
    uint32_t GetThread() const { return m_thread; }
    const CThreadStore::QuitPtr& GetQuitRecord() const { return m_quit; }
    bool IsQuitRequested() const { return m_quit->IsQuitRequested() != 0; }
    // The last status its worker reported; 0 before it ran.
    int GetStatus() const { return m_status.load(std::memory_order_acquire); }

    // The seam of every task's worker start (tests make it fail); null restores the thread layer.
    // Returns the creator it replaces.
    static ThreadCreator SetThreadCreator(ThreadCreator creator);

protected:
    // For StartThread: a named worker that reports 1, runs Work, reports 6 when asked to quit, else
    // 4 or 7 by Work's answer, and detaches from its thread store. The worker holds the task.
    uint32_t CreateWorker(const wchar_t* threadName);
    // The job itself, on the worker; polls IsQuitRequested between units of work.
    virtual bool Work() = 0;
    // Records the percentage and reports it.
    void ReportProgress(int percent);
    void SetText(std::wstring text) { m_text = std::move(text); }
    void SetItem(DirEntryRefCountPtr item) { m_item = std::move(item); }
    CBackgroundEngineBase* Engine() const { return m_engine; }

private:
    static uint32_t WorkerMain(void* data);
    void RunWorker();

    CBackgroundEngineBase* m_engine;
    DirEntryRefCountPtr m_item;
    std::wstring m_text;
    const int m_id;
    const BackgroundTaskType m_type;
    const int m_kind;
    uint32_t m_thread = 0;
    CThreadStore::QuitPtr m_quit;
    std::atomic<int> m_progress{0};
    std::atomic<int> m_status{0};
    // The worker's share of the task until the worker runs; an abandoned worker's is freed here.
    std::atomic<std::shared_ptr<CBackgroundTask>*> m_unstartedShare{nullptr};
};

using BackgroundTaskPtr = std::shared_ptr<CBackgroundTask>;

// The list record of a task: its text and whether its item is an image.
std::shared_ptr<BackgroundTaskListItem> MakeTaskListItem(const CBackgroundTask& task);
