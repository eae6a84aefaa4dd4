// The lite engine: runs its queued proxy tasks one after another (each started on the thread of
// the one before) while a modal progress window is up, then lists the tasks that failed. No
// persistence, listeners, pause or cancel; the window talks to it only through posted messages.
#pragma once

#include <array>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "BatchBackground/BackgroundTask.h"

class CBackgroundEngineLite;

// The failures' list as comma-separated text: a line of the three column titles, then one line
// per record (its task, its state and its message).
std::wstring FormatEventLogCsv(const std::array<std::wstring, 3>& titles,
                               const std::vector<CBackgroundEngineBase::EventLog>& log);
// The same, in UTF-8, to `path`, which is replaced only by a complete file. False with the reason
// in `error`.
bool SaveEventLogCsv(const std::filesystem::path& path, const std::array<std::wstring, 3>& titles,
                     const std::vector<CBackgroundEngineBase::EventLog>& log, std::error_code& error);

// The windows of a run: the modal progress window (it calls SetWindow and StartWorker when it
// comes up and closes on WM_BGEL_ALL_DONE) and the list of failures.
class IBackgroundLiteWindows {
public:
    virtual ~IBackgroundLiteWindows() = default;
    virtual void RunProgress(CBackgroundEngineLite& engine) = 0;
    virtual void ShowErrorLog(const std::vector<CBackgroundEngineBase::EventLog>& log) = 0;
};

class CBackgroundEngineLite : public CBackgroundEngineBase {
public:
    static constexpr int kFailedTextId = 4820;
    static constexpr const wchar_t* kWorkerName = L"CBackgroundEngineLite - WorkerThread";

    explicit CBackgroundEngineLite(IBackgroundLiteWindows* windows);
    // Stops the task that runs and waits for it: the tasks report to this object.
    ~CBackgroundEngineLite() override;
    CBackgroundEngineLite(const CBackgroundEngineLite&) = delete;
    CBackgroundEngineLite& operator=(const CBackgroundEngineLite&) = delete;

    // False for an empty item or one that may not be changed; nothing is cancelled.
    bool QueueRipGeneration(const DirEntryRefCountPtr& item, int32_t width, int32_t value2, int32_t value3,
                            int32_t value4);
    bool AddTask(BackgroundTaskPtr task);
    // Nothing for an empty queue; else the progress window, then the failures when there are any.
    void Run();

    // Called by the progress window as it comes up.
    void SetWindow(IBackgroundMessageTarget* window);
    // Starts the worker; false when its thread cannot be created (WM_BGEL_ALL_DONE is posted).
    bool StartWorker();
    // The task that runs is asked to quit and no other starts; the run ends with WM_BGEL_ALL_DONE.
    void RequestStop();

    const std::vector<EventLog>& GetEventLog() const { return m_eventLog; }

    void OnTaskProgress(int taskId, int percent) override;
    void OnTaskStatus(int taskId, int status) override;

private:
    static uint32_t WorkerMain(void* data);
    void Post(int message, intptr_t wParam, intptr_t lParam, std::shared_ptr<BackgroundTaskListItem> item = {});
    // Under the lock: the next queued task whose thread starts becomes current; one that cannot
    // start is logged as failed. WM_BGEL_ALL_DONE when none is left.
    void StartNext();
    void LogFailure(const CBackgroundTask& task);

    IBackgroundLiteWindows* m_windows;
    mutable std::mutex m_lock;
    std::deque<BackgroundTaskPtr> m_waiting;
    std::vector<EventLog> m_eventLog;
    BackgroundTaskPtr m_current;
    IBackgroundMessageTarget* m_window = nullptr;
    uint32_t m_worker = 0;
    bool m_stopping = false;
};
