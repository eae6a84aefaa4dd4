/*
 * Runs the bookkeeping of one browse-and-scan job: its state, the threads working on it and the
 * reports sent to its window. The working threads bracket their phases with
 * BrowserStart/BrowserEnd and ScannerStart/ScannerEnd, and in between report finished items,
 * tables and percentages through callbacks shared by all tasks. m_lock guards the state and the
 * two thread ids; where the list's lock is needed too, it is taken first. Cancelling only marks
 * the task, and the end calls take it out of its list once neither thread is left in it.
 */
#include "Data/BrowseScanTask.h"

#include "Data/BrowseTaskList.h"
#include "Foundation/ThreadLib.h"

namespace {

// One set of callbacks serves all tasks. A member may be empty, so callers test it before calling.
BrowseNotifyCallbacks g_notify;
std::mutex g_notifyLock;

// Hands out a copy, so a callback runs without g_notifyLock held and may itself call
// SetNotifyCallbacks. A report already under way finishes with the set it copied.
BrowseNotifyCallbacks Notify() {
    std::lock_guard guard(g_notifyLock);
    return g_notify;
}

}  // namespace

void CBrowseScanTask::SetNotifyCallbacks(const BrowseNotifyCallbacks& callbacks) {
    std::lock_guard guard(g_notifyLock);
    g_notify = callbacks;
}

std::shared_ptr<CBrowseScanTask> CBrowseScanTask::Create(CDataManager* manager, CBrowseTaskList* list,
                                                         int32_t reportMode, const BrowseWindow* window) {
    auto task = std::make_shared<CBrowseScanTask>(manager, list, reportMode, window);
    // The list shares ownership, which keeps the task alive while its threads work. Without a list
    // the returned pointer is the only owner.
    if (list) list->Add(task);
    return task;
}

CBrowseScanTask::CBrowseScanTask(CDataManager* manager, CBrowseTaskList* list, int32_t reportMode,
                                 const BrowseWindow* window)
    : m_manager(manager),
      m_list(list),
      m_reportMode(reportMode),
      m_hasWindow(window != nullptr),
      m_window(window ? *window : nullptr) {}

// Does not wait for the threads. Their ids stay set until BrowserEnd and ScannerEnd clear them, so
// IsBusy can still be true after this returns. An id of 0 means no thread is in that phase.
void CBrowseScanTask::Cancel() {
    std::lock_guard guard(m_lock);
    m_state = kCancelled;
    // Set together with kCancelled here and in IsCancelledLocked, so the flag and the state agree.
    m_cancelFlag.store(true);
    if (m_browserThread) ThreadLib::SetPriority(m_browserThread, CThreadStore::kStopPriority);
    if (m_scannerThread) ThreadLib::SetPriority(m_scannerThread, CThreadStore::kStopPriority);
}

// The caller must hold m_lock. A quit request seen through m_quit is turned into kCancelled, and
// no later phase call overwrites that state, so a cancel is final even if the quit request is
// withdrawn.
bool CBrowseScanTask::IsCancelledLocked() {
    if (m_state == kCancelled) return true;
    if (m_quit && m_quit->IsQuitRequested()) {
        m_state = kCancelled;
        m_cancelFlag.store(true);
        return true;
    }
    return false;
}

bool CBrowseScanTask::IsCancelled() {
    std::lock_guard guard(m_lock);
    return IsCancelledLocked();
}

int32_t CBrowseScanTask::GetState() {
    std::lock_guard guard(m_lock);
    return m_state;
}

// The range test depends on the order of the state enumerators: a state placed between kCreated
// and kScanning counts as busy.
bool CBrowseScanTask::IsBusy() {
    std::lock_guard guard(m_lock);
    // A cancelled task stays busy until its threads have left it.
    return (m_state >= kCreated && m_state <= kScanning) || m_browserThread || m_scannerThread;
}

// Sets the totals that ItemDone counts down, so it has to run before the first item is reported.
// Null entries and repeated ids are not counted: a table with the ids 5, 7, 5 and one null entry
// gives a total of 2.
void CBrowseScanTask::SetItems(const CDirRefTable& items) {
    m_items = items;
    CUniqueIDSet seen;
    int32_t distinct = 0;
    for (int32_t i = 0; i < m_items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = m_items.GetAt(i);
        if (!item) continue;
        const int32_t id = item->GetUniqueID();
        if (seen.Contains(&id)) continue;
        seen.Insert(&id);
        ++distinct;
    }
    m_total = distinct;
    m_remaining.store(distinct);
}

// Sends the item update before the progress, in the form m_reportMode chooses. The notify argument
// matters only when reporting by ID; reporting by handle ignores it.
void CBrowseScanTask::ItemDone(const DirEntryRefCountPtr& item, bool notify) {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && item && !IsCancelled()) {
        if (m_reportMode == kReportByID && notify && cb.itemUpdatedByID) {
            cb.itemUpdatedByID(m_window, item->GetUniqueID());
        } else if (m_reportMode == kReportByHandle && cb.itemUpdated) {
            // The callback receives a heap-allocated pointer that is not deleted here, so the
            // receiver has to release it.
            cb.itemUpdated(m_window, new DirEntryRefCountPtr(item));
        }
    }
    // fetch_sub returns the value before the subtraction, hence the second -1. With a total of 4,
    // the first item gets 4 back, leaves 3 and reports 1 of 4. The count goes down even for a null
    // item, a missing window or a cancelled task, because ScannerEnd reads it to tell whether the
    // work is complete.
    const int32_t remaining = m_remaining.fetch_sub(1) - 1;
    // A cancelled task reports no more progress: an item that was under way when the cancel came
    // would start the frame's busy indicator again, with no end report to stop it.
    if (m_hasWindow && cb.progress && !IsCancelled()) cb.progress(m_window, m_total - remaining, m_total);
}

// Takes the position from the caller instead of the countdown: index 0 of 10 reports 1 of 10.
// m_remaining is untouched, so items reported here do not bring ScannerEnd closer to delivering.
void CBrowseScanTask::ItemDoneAt(const DirEntryRefCountPtr& item, int32_t index, int32_t count) {
    const BrowseNotifyCallbacks cb = Notify();
    if (!m_hasWindow) return;
    if (item && cb.itemUpdatedByID && !IsCancelled()) cb.itemUpdatedByID(m_window, item->GetUniqueID());
    if (cb.progress && !IsCancelled()) cb.progress(m_window, index + 1, count);
}

// The value is a percentage, since the total is fixed at 100.
void CBrowseScanTask::ReportProgress(int32_t value) {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && cb.progress && !IsCancelled()) cb.progress(m_window, value, 100);
}

// The window gets its own heap copy and has to free it, while the scan may go on changing its
// table. Unlike progress, this is sent even after a cancel.
void CBrowseScanTask::PostPartialTable(const CDirRefTable& items) {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && cb.partialTable) cb.partialTable(m_window, new CDirRefTable(items));
}

void CBrowseScanTask::PostFilteredTable(const CDirRefTable& items) {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && cb.filteredTable) cb.filteredTable(m_window, new CDirRefTable(items));
}

void CBrowseScanTask::PostCount(int32_t number) {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && cb.count) cb.count(m_window, number);
}

// The callback gets a null table unless m_deliverCopy is set, so it must accept null as a bare
// notice that results are ready. ScannerEnd calls this with the task's lock held.
void CBrowseScanTask::DeliverResults() {
    const BrowseNotifyCallbacks cb = Notify();
    if (m_hasWindow && cb.results) cb.results(m_window, m_deliverCopy ? new CDirRefTable(m_items) : nullptr);
}

void CBrowseScanTask::BrowserStart() {
    std::lock_guard guard(m_lock);
    if (!IsCancelledLocked()) m_state = kBrowsing;
    // Recorded even for a cancelled task, so that IsBusy stays true until this thread has called
    // BrowserEnd.
    m_browserThread = ThreadLib::GetCurrentThreadId();
}

// Takes the list's lock before m_lock, in the same order as ScannerStart and ScannerEnd; taking
// them the other way round in one place could deadlock. With leave or m_autoDelete set the task
// drops out of the list here, unless a scanner thread is still in it; then ScannerEnd removes it.
void CBrowseScanTask::BrowserEnd(bool notify, bool leave) {
    const BrowseNotifyCallbacks cb = Notify();
    std::unique_lock<std::recursive_mutex> listGuard;
    if (m_list) listGuard = std::unique_lock(m_list->GetLock());
    std::lock_guard guard(m_lock);
    if (!IsCancelledLocked()) {
        m_state = kBrowsed;
        // These callbacks run under both locks, so they must not wait for a thread that needs
        // either one. A cancelled task sends no finish report.
        if (notify && m_hasWindow) {
            // m_plainFinish alone makes the choice: if plainFinished is empty, finished is not
            // called in its place.
            if (m_plainFinish) {
                if (cb.plainFinished) cb.plainFinished(m_window);
            } else if (cb.finished) {
                cb.finished(m_window, 1, GetTaskID());
            }
        }
    }
    m_browserThread = 0;
    // Leaving the list while its lock is held keeps the list and the busy test in step.
    if (m_list && (leave || m_autoDelete) && m_scannerThread == 0) m_list->Remove(this);
}

void CBrowseScanTask::ScannerStart() {
    std::unique_lock<std::recursive_mutex> listGuard;
    if (m_list) listGuard = std::unique_lock(m_list->GetLock());
    std::lock_guard guard(m_lock);
    if (!IsCancelledLocked()) {
        m_state = kScanning;
        const BrowseNotifyCallbacks cb = Notify();
        // Shows the window a scan at zero before the first item is done.
        if (m_hasWindow && cb.progress) cb.progress(m_window, 0, m_items.GetCount());
    }
    m_scannerThread = ThreadLib::GetCurrentThreadId();
}

void CBrowseScanTask::ScannerEnd() {
    std::unique_lock<std::recursive_mutex> listGuard;
    if (m_list) listGuard = std::unique_lock(m_list->GetLock());
    // The decision is made in a block of its own, so this task's m_lock is free again before
    // GetState locks the other tasks.
    bool deliver = false;
    {
        std::lock_guard guard(m_lock);
        if (!IsCancelledLocked()) {
            m_state = kScanned;
            // Results go out only when the countdown from SetItems has run out. An empty table
            // starts at 0 and so qualifies at once.
            deliver = m_deliver && m_remaining.load() <= 0;
        }
    }
    // Another registered task still scanning owns the view's results.
    if (deliver && m_list) {
        // The list's lock, held since the top, keeps the raw pointers from GetAt valid during the
        // walk.
        for (int32_t i = 0, n = m_list->GetCount(); i < n && deliver; ++i) {
            CBrowseScanTask* other = m_list->GetAt(i);
            if (other != this && other->GetState() == kScanning) deliver = false;
        }
    }
    std::lock_guard guard(m_lock);
    if (deliver) DeliverResults();
    m_scannerThread = 0;
    // Needs no leave flag: the end of the scan takes the task out unless a browser thread is still
    // in it, in which case BrowserEnd decides.
    if (m_list && m_browserThread == 0) m_list->Remove(this);
}
