// The application's one background engine: tasks wait in submission order and start as their
// kinds allow (one running task per type for kinds 0 and 1, any number of kind 2), each on a
// worker of its own at the below-normal priority. Windows follow it through posted messages;
// unfinished persistent tasks are saved at destruction and restored for their catalog by
// LoadTasks. docs/background-engine.md gives the rules.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BatchBackground/BackgroundTask.h"
#include "Foundation/ThreadStore.h"

class CDataManager;

class CBackgroundEngine : public CBackgroundEngineBase {
public:
    // Under HKEY_CURRENT_USER; one subkey "Task%05d" per saved task.
    static constexpr const wchar_t* kTasksKey = L"SOFTWARE\\Vyk Systems\\Lumvue Pro\\30\\BGE\\Tasks";
    // The state word.
    static constexpr int kStateBusy = 0;
    static constexpr int kStatePaused = 1;
    static constexpr int kStateIdle = 2;

    CBackgroundEngine();
    // Asks every worker to quit and waits until each has ended, then saves the persistent tasks
    // (one transaction) and lets every task go.
    ~CBackgroundEngine() override;
    CBackgroundEngine(const CBackgroundEngine&) = delete;
    CBackgroundEngine& operator=(const CBackgroundEngine&) = delete;

    // False while shutting down (the task is not taken) and when its worker could not be
    // created (listeners are told status 7).
    bool AddTask(BackgroundTaskPtr task);
    // A new proxy task for the item after cancelling the item's present one; false for an empty
    // item or one that may not be changed.
    bool QueueRipGeneration(const DirEntryRefCountPtr& item, int32_t width, int32_t value2, int32_t value3,
                            int32_t value4);
    // Restores the saved tasks of the manager's catalog and removes their subkeys; those of
    // other catalogs stay for them.
    void LoadTasks(CDataManager* manager);

    void Pause();
    void Resume();
    void CancelTask(int taskId);
    // Every task but the imports.
    void CancelAllTasks();
    // The first task of the type and item: a running one is asked to quit (waited for when
    // `type` is 1), else a waiting one is dropped.
    void CancelTaskForItem(int type, const DirEntryRefCountPtr& item);

    // Queries see running tasks only: the parallel list first, then the tasks by type.
    int GetState() const;
    bool HasRunningTaskOfType(int mask) const;
    BackgroundTaskPtr FindTask(int taskId) const;
    bool HasTask(int taskId) const { return FindTask(taskId) != nullptr; }
    int FindTaskIdForItem(int type, const DirEntryRefCountPtr& item) const;
    std::vector<int> GetTaskIds(int mask) const;
    void GetCurrentTaskInfo(int mask, DirEntryRefCountPtr& item, std::wstring& text) const;
    BackgroundTaskPtr GetTaskInfo(int taskId, DirEntryRefCountPtr& item, std::wstring& text,
                                  std::wstring& detail) const;
    int GetTaskProgress(int taskId) const;
    bool ActivateTask(int taskId);
    // The ids of the waiting tasks, in queue order.
    std::vector<int> GetWaitingTaskIds() const;

    // Listeners get WM_BGE_CHANGED and WM_BGE_PROGRESS; not owned. Remove a listener before it
    // goes: nothing is posted to it once RemoveListener has returned.
    void AddListener(IBackgroundMessageTarget* window);
    void RemoveListener(IBackgroundMessageTarget* window);
    void PostToListeners(int message, intptr_t wParam, intptr_t lParam);
    // The status window (its task list messages; not owned) and how to show it.
    void SetStatusWindow(IBackgroundMessageTarget* window, std::function<void()> show);
    void ShowStatusWindow();

    void OnTaskProgress(int taskId, int percent) override;
    void OnTaskStatus(int taskId, int status) override;

    // Where the tasks lost to a failed save are told; by default the system log.
    using LogSink = std::function<void(const std::wstring&)>;
    static void SetLogSink(LogSink sink);

private:
    bool CanStartTask(const CBackgroundTask& task) const { return CanStart(task.GetKind(), task.GetType()); }
    bool CanStart(int kind, BackgroundTaskType type) const;
    // The waiting queue with a count of its tasks by kind and type, so that a walk of the queue
    // stops as soon as nothing in it could start: a long queue of one type costs nothing per end.
    void Enqueue(BackgroundTaskPtr task);
    std::deque<BackgroundTaskPtr>::iterator Dequeue(std::deque<BackgroundTaskPtr>::iterator at);
    bool AnyWaitingCanStart() const;
    // Under the lock. False when the worker could not be created: the task is gone and its
    // windows have been told status 7.
    bool StartTask(const BackgroundTaskPtr& task);
    void StartWaitingTasks();
    void ReportStartFailure(int taskId);
    void PostToStatusWindow(BackgroundMessage message);
    // Every running task, the parallel list first, then by type.
    template <class Visit>
    bool VisitRunning(Visit&& visit) const;
    void SaveTasks(const std::vector<BackgroundTaskPtr>& tasks);

    mutable std::recursive_mutex m_lock;
    std::deque<BackgroundTaskPtr> m_waiting;
    std::map<std::pair<int, BackgroundTaskType>, int> m_waitingKinds;
    std::vector<IBackgroundMessageTarget*> m_listeners;
    std::map<BackgroundTaskType, BackgroundTaskPtr> m_runningByType;
    std::list<BackgroundTaskPtr> m_runningParallel;
    CThreadStore m_threads;
    int m_state = kStateIdle;
    bool m_shuttingDown = false;
    // Workers inside their status report: a task's last report goes on after the task has left
    // the running set, so the engine is let go only once none is inside one.
    std::atomic<int> m_reportsInside{0};
    bool m_paused = false;
    IBackgroundMessageTarget* m_statusWindow = nullptr;
    std::function<void()> m_showStatus;
    CDataManager* m_manager = nullptr;
    std::wstring m_catalog;  // whose saved tasks LoadTasks took, and to whom the next save belongs
};
