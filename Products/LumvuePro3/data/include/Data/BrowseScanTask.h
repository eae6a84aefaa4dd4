// One browse or scan request and the messages it posts to its window.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Data/DirRefTable.h"
#include "Foundation/ThreadStore.h"

class CBrowseTaskList;
class CDataManager;

// The window a task reports to; null posts nothing.
using BrowseWindow = void*;

// The nine functions that post a task's messages to its window. The application
// installs them once; each posts only while the window exists. A receiver owns the
// tables and handles it is given; where a function is missing the sender frees them.
struct BrowseNotifyCallbacks {
    void (*finished)(BrowseWindow, int32_t one, const void* taskId) = nullptr;      // WM_APP+2
    void (*progress)(BrowseWindow, int32_t done, int32_t total) = nullptr;          // WM_APP+6
    void (*results)(BrowseWindow, CDirRefTable* items) = nullptr;                   // WM_APP+5
    void (*partialTable)(BrowseWindow, CDirRefTable* items) = nullptr;              // WM_APP+8
    void (*filteredTable)(BrowseWindow, CDirRefTable* items) = nullptr;             // WM_APP+9
    void (*plainFinished)(BrowseWindow) = nullptr;                                  // WM_APP+16
    void (*itemUpdatedByID)(BrowseWindow, int32_t uniqueID) = nullptr;              // WM_APP+3
    void (*itemUpdated)(BrowseWindow, DirEntryRefCountPtr* item) = nullptr;         // WM_APP+10
    void (*count)(BrowseWindow, int32_t number) = nullptr;                          // WM_APP+17
};

class CBrowseScanTask {
public:
    enum State : int32_t {
        kCreated = 0,
        kBrowsing = 1,
        kBrowsed = 2,
        kScanning = 3,
        kScanned = 4,
        kCancelled = 101,
    };
    enum ReportMode : int32_t { kReportNone = 0, kReportByID = 1, kReportByHandle = 2 };

    // A registered task (with a list) is added to it here; the list shares it.
    static std::shared_ptr<CBrowseScanTask> Create(CDataManager* manager, CBrowseTaskList* list,
                                                   int32_t reportMode, const BrowseWindow* window);
    CBrowseScanTask(CDataManager* manager, CBrowseTaskList* list, int32_t reportMode,
                    const BrowseWindow* window);
    CBrowseScanTask(const CBrowseScanTask&) = delete;
    CBrowseScanTask& operator=(const CBrowseScanTask&) = delete;

    static void SetNotifyCallbacks(const BrowseNotifyCallbacks& callbacks);

    // Marks the task cancelled and raises its threads' priority so that they reach their
    // next test soon (without CAP_SYS_NICE the raise is refused and changes nothing).
    void Cancel();
    bool IsCancelled();
    // For listings that take a cancel flag: set once the task is seen cancelled.
    const std::atomic<bool>* GetCancelFlag() const { return &m_cancelFlag; }
    int32_t GetState();
    // In states 0 to 3, or while a thread still runs the task.
    bool IsBusy();

    // Copies the items; total and remaining count the distinct ones.
    void SetItems(const CDirRefTable& items);
    void ItemDone(const DirEntryRefCountPtr& item, bool notify);
    void ItemDoneAt(const DirEntryRefCountPtr& item, int32_t index, int32_t count);
    void ReportProgress(int32_t value);
    void PostPartialTable(const CDirRefTable& items);
    void PostFilteredTable(const CDirRefTable& items);
    void PostCount(int32_t number);
    // The results message: the items (a copy when the task delivers copies) to the window.
    void DeliverResults();

    // The thread steps. Start steps record the calling thread; end steps take the task
    // out of its list once no thread runs it (the browser end only with auto-delete or
    // `leave`). The caller still holds its own share of the task.
    void BrowserStart();
    void BrowserEnd(bool notify, bool leave = false);
    void ScannerStart();
    void ScannerEnd();

    void SetQuitHandle(CThreadStore::QuitPtr quit) { m_quit = std::move(quit); }
    void SetScanKind(int32_t kind) { m_scanKind = kind; }
    void SetDeliver(bool deliver, bool copy) {
        m_deliver = deliver;
        m_deliverCopy = copy;
    }
    void SetPlainFinish(bool plain) { m_plainFinish = plain; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    // Marks the task as run by the calling thread's browse (a synchronous folder scan).
    void MarkBrowsing() { BrowserStart(); }

    const void* GetTaskID() const { return this; }
    CDataManager* GetDataManager() const { return m_manager; }
    CBrowseTaskList* GetTaskList() const { return m_list; }
    int32_t GetItemCount() const { return m_items.GetCount(); }
    DirEntryRefCountPtr GetItemAt(int32_t index) const { return m_items.GetAt(index); }
    const CDirRefTable& GetItems() const { return m_items; }
    int32_t GetScanKind() const { return m_scanKind; }
    int32_t GetReportMode() const { return m_reportMode; }
    bool GetDeliver() const { return m_deliver; }
    bool GetPlainFinish() const { return m_plainFinish; }
    bool GetAutoDelete() const { return m_autoDelete; }
    int32_t GetTotal() const { return m_total; }
    int32_t GetRemaining() const { return m_remaining.load(); }

private:
    bool IsCancelledLocked();

    CDataManager* m_manager;
    CBrowseTaskList* m_list;
    int32_t m_reportMode;
    std::mutex m_lock;  // guards state, thread ids and the quit test
    int32_t m_state = kCreated;
    std::atomic<bool> m_cancelFlag{false};
    CThreadStore::QuitPtr m_quit;
    uint32_t m_browserThread = 0;
    uint32_t m_scannerThread = 0;
    bool m_autoDelete = false;
    bool m_plainFinish = false;
    int32_t m_scanKind = 0;
    bool m_deliver = false;
    bool m_deliverCopy = false;
    CDirRefTable m_items;
    std::atomic<int32_t> m_remaining{0};
    int32_t m_total = 0;
    bool m_hasWindow;
    BrowseWindow m_window;
};
