/*
 * Runs browses, catalog queries and scans as tasks, and keeps the listing of what was browsed.
 * Apart from StartScanForTask, the Start methods cancel earlier tasks, register a new one and pass
 * a heap record to a thread function, which owns it from then on and calls a replaceable routine.
 * ScanItemsNow and ScanNow run the scanner function on the caller's thread with an unregistered
 * task. The task list, the thread ids, the listing and the routines each have their own lock.
 */
#include "Data/BrowseAndScanManager.h"

#include <chrono>
#include <thread>

#include "Data/DirEntry.h"
#include "Data/Thumbnails.h"
#include "Foundation/ThreadLib.h"

int32_t FolderBrowse(CBrowserThreadParam& param);
int32_t FolderScan(CBrowserThreadParam& param);
int32_t GroupingStep(CBrowserThreadParam& param);
int32_t CatalogQuery(CBrowserThreadParam& param);

namespace {

// Guards g_routines. Readers get a copy, so a thread keeps the set it started with even if
// SetRoutines is called meanwhile.
std::mutex g_routineLock;
BrowseScanRoutines g_routines;

template <typename T>
T Pick(T chosen, T fallback) {
    return chosen ? chosen : fallback;
}

}  // namespace

// Replaces the whole set. A member left null makes GetRoutines supply the built-in routine for
// that step.
void CBrowseAndScanManager::SetRoutines(const BrowseScanRoutines& routines) {
    std::lock_guard guard(g_routineLock);
    g_routines = routines;
}

BrowseScanRoutines CBrowseAndScanManager::GetRoutines() {
    std::lock_guard guard(g_routineLock);
    BrowseScanRoutines r = g_routines;
    r.itemScan = Pick(r.itemScan, &ItemScan);
    r.orderedScan = Pick(r.orderedScan, &OrderedScan);
    r.firstThumbnail = Pick(r.firstThumbnail, &FirstThumbnail);
    r.highQualityThumbnail = Pick(r.highQualityThumbnail, &HighQualityThumbnail);
    r.folderBrowse = Pick(r.folderBrowse, &FolderBrowse);
    r.folderScan = Pick(r.folderScan, &FolderScan);
    r.group = Pick(r.group, &GroupingStep);
    r.query = Pick(r.query, &CatalogQuery);
    return r;
}

CBrowseAndScanManager::CBrowseAndScanManager(CDataManager* manager) : m_manager(manager) {}

// Cancels first, then waits for the threads, because a browser thread still uses the manager
// through its record.
CBrowseAndScanManager::~CBrowseAndScanManager() {
    CancelAll();
    std::vector<uint32_t> threads;
    {
        std::lock_guard guard(m_threadLock);
        // The ids are moved out so that the wait below does not hold m_threadLock.
        threads.swap(m_threads);
    }
    for (uint32_t tid : threads) {
        // Waits in steps of 100 ms with no overall limit. The state check also ends the loop for a
        // thread that has finished although the wait did not succeed.
        while (!ThreadLib::WaitForThread(tid, 100) && ThreadLib::GetThreadState(tid) != ThreadLib::Ended) {
        }
    }
}

// Only asks the registered tasks to stop and does not wait for them; CancelAllAndWait does both.
void CBrowseAndScanManager::CancelAll() {
    std::lock_guard guard(m_tasks.GetLock());
    for (int32_t i = 0, n = m_tasks.GetCount(); i < n; ++i) m_tasks.GetAt(i)->Cancel();
}

bool CBrowseAndScanManager::IsBusy() {
    std::lock_guard guard(m_tasks.GetLock());
    for (int32_t i = 0, n = m_tasks.GetCount(); i < n; ++i)
        if (m_tasks.GetAt(i)->IsBusy()) return true;
    return false;
}

// Returns 1 once no registered task is busy, or 0 if one still is after kWaitPolls sleeps of
// kPollMs each. IsBusy takes the list lock anew on each poll, so the lock is free during the
// sleep.
int32_t CBrowseAndScanManager::CancelAllAndWait() {
    CancelAll();
    for (int polls = 0; IsBusy(); ++polls) {
        if (polls == CThreadStore::kWaitPolls) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(CThreadStore::kPollMs));
    }
    return 1;
}

// An unregistered task gets no list, so CancelAll and IsBusy do not see it.
CBrowseAndScanManager::TaskPtr CBrowseAndScanManager::MakeTask(int32_t reportMode, const BrowseWindow* window,
                                                               bool registered) {
    return CBrowseScanTask::Create(m_manager, registered ? &m_tasks : nullptr, reportMode, window);
}

// The result decides who owns record: after true the thread function frees it, after false it is
// still the caller's.
bool CBrowseAndScanManager::StartThread(uint32_t (*proc)(void*), void* record, const wchar_t* name) {
    std::lock_guard guard(m_threadLock);
    // Drops the ids of finished threads, so the list does not grow with each start. A timeout of 0
    // makes this a check without waiting.
    std::erase_if(m_threads, [](uint32_t tid) { return ThreadLib::WaitForThread(tid, 0) == 1; });
    // Created suspended so that the id is listed and the name set before any code runs;
    // OnWorkerThread depends on that name.
    const uint32_t tid = ThreadLib::CreateSuspendedThread(proc, record, 0);
    if (!tid) return false;  // nothing runs; the task stays listed in state 0
    m_threads.push_back(tid);
    ThreadLib::SetThreadName(tid, name);
    ThreadLib::StartThread(tid);
    return true;
}

void CBrowseAndScanManager::StartScanThread(std::unique_ptr<CScanThreadParam> record) {
    // The thread may already have freed the record by now. That is harmless, since release only
    // gives up the pointer and does not touch the object.
    if (StartThread(&ScannerThreadFunc, record.get(), L"ScannerThreadFunc")) record.release();
}

void CBrowseAndScanManager::StartItemScan(const CScanParam* param, const BrowseWindow* window,
                                          const CDirRefTable* items) {
    if (!param) return;
    // Must come before MakeTask: the new task joins the same list and would otherwise be cancelled
    // with the old ones.
    CancelAll();
    TaskPtr task = MakeTask(CBrowseScanTask::kReportByID, window, true);
    task->SetScanKind(0);
    task->SetDeliver(true, true);
    if (items) task->SetItems(*items);
    StartScanThread(std::make_unique<CScanThreadParam>(*param, task, m_manager));
}

void CBrowseAndScanManager::StartScan(const CScanParam* param, const BrowseWindow* window,
                                      const CDirRefTable* items, bool ordered) {
    if (!param) return;
    CancelAll();
    TaskPtr task = MakeTask(CBrowseScanTask::kReportByID, window, true);
    // Both kinds end up in the orderedScan routine, which receives the number; kind 0 is the item
    // scan.
    task->SetScanKind(ordered ? 1 : 2);
    task->SetDeliver(true, false);
    if (items) task->SetItems(*items);
    StartScanThread(std::make_unique<CScanThreadParam>(*param, task, m_manager));
}

// Starts a scan on a task that is already listed, keeping its items, scan kind and report
// settings, and cancels nothing.
CBrowseScanTask* CBrowseAndScanManager::StartScanForTask(const CScanParam* param, const void* taskID) {
    if (!param || !taskID) return nullptr;
    // The id is a task's address and serves only as a search key, so one that is no longer listed
    // yields null.
    TaskPtr task = m_tasks.Find(static_cast<const CBrowseScanTask*>(taskID));
    if (!task) return nullptr;
    StartScanThread(std::make_unique<CScanThreadParam>(*param, task, m_manager));
    return task.get();
}

void CBrowseAndScanManager::StartBrowse(const CBrowseParam& param, const BrowseWindow* window) {
    // Returns before CancelAll, so a refused request leaves running tasks alone.
    if (param.browseKind == kBrowseFolderScan) return;
    auto record = std::make_unique<CBrowserThreadParam>(this, param, nullptr);
    CancelAll();
    TaskPtr task = MakeTask(CBrowseScanTask::kReportByID, window, true);
    task->SetScanKind(param.browseKind == kBrowseFolders ? 1 : 2);
    task->SetDeliver(true, false);
    task->SetPlainFinish(param.browseKind == kBrowseQueryPlain);
    record->task = task;
    if (StartThread(&BrowserThreadFunc, record.get(), L"BrowserThreadFunc")) record.release();
}

// The scan follows the browse on the same thread and task, but only if scan is given and the
// browse kind is kBrowseFolders.
void CBrowseAndScanManager::StartBrowseAndScan(const CBrowseParam& browse, const CScanParam* scan,
                                               const BrowseWindow* window) {
    CancelAll();
    auto record = std::make_unique<CBrowserThreadParam>(this, browse, scan);
    TaskPtr task = MakeTask(CBrowseScanTask::kReportByHandle, window, true);
    task->SetScanKind(1);
    task->SetAutoDelete(browse.recursive != 0);
    record->task = task;
    if (StartThread(&BrowserThreadFunc, record.get(), L"BrowserThreadFunc")) record.release();
}

// Blocks until the scan is done and returns its result. With both flags set, byHandle wins over
// byIdentifier.
int32_t CBrowseAndScanManager::ScanItemsNow(const CScanParam* param, const BrowseWindow* window,
                                            const CDirRefTable* items, bool byHandle, bool byIdentifier,
                                            CThreadStore::QuitPtr quit) {
    if (!param) return 0;
    const int32_t mode = byHandle ? CBrowseScanTask::kReportByHandle
                                  : (byIdentifier ? CBrowseScanTask::kReportByID : CBrowseScanTask::kReportNone);
    TaskPtr task = MakeTask(mode, window, false);
    // As the task is not in the list, CancelAll cannot stop it; the caller's quit handle is passed
    // in instead.
    task->SetQuitHandle(std::move(quit));
    task->SetScanKind(0);
    if (items) task->SetItems(*items);
    return ScannerThreadFunc(new CScanThreadParam(*param, task, m_manager));
}

int32_t CBrowseAndScanManager::ScanNow(const CScanParam* param, const BrowseWindow* window,
                                       const CDirRefTable* items, bool byHandle, CThreadStore::QuitPtr quit) {
    if (!param) return 0;
    TaskPtr task = MakeTask(byHandle ? CBrowseScanTask::kReportByHandle : CBrowseScanTask::kReportNone,
                            window, false);
    task->SetQuitHandle(std::move(quit));
    task->SetScanKind(2);
    task->SetDeliver(true, false);
    if (items) task->SetItems(*items);
    return ScannerThreadFunc(new CScanThreadParam(*param, task, m_manager));
}

uint32_t CBrowseAndScanManager::ScannerThreadFunc(void* param) {
    // Takes ownership at once, so the record is freed on each way out. Callers must therefore pass
    // a heap object and not use it again.
    std::unique_ptr<CScanThreadParam> record(static_cast<CScanThreadParam*>(param));
    if (!record || !record->task) return 0;
    const TaskPtr task = record->task;
    const BrowseScanRoutines routines = GetRoutines();
    task->ScannerStart();
    int32_t result = 0;
    const int32_t kind = task->GetScanKind();
    // A kind outside 0 to 3 runs nothing and gives 0, yet ScannerStart is still paired with
    // ScannerEnd.
    if (kind == 0) result = routines.itemScan(*record);
    else if (kind >= 1 && kind <= 3) result = routines.orderedScan(*record, kind);
    task->ScannerEnd();
    return static_cast<uint32_t>(result);
}

uint32_t CBrowseAndScanManager::BrowserThreadFunc(void* param) {
    std::unique_ptr<CBrowserThreadParam> record(static_cast<CBrowserThreadParam*>(param));
    if (!record || !record->task) return 0;
    const TaskPtr task = record->task;
    const BrowseScanRoutines routines = GetRoutines();
    task->BrowserStart();
    bool scanned = false;
    // A task cancelled before its thread got going skips the work and the callback but still
    // reaches BrowserEnd.
    if (record->manager && !task->IsCancelled()) {
        switch (record->browseKind) {
            case kBrowseFolders: routines.folderBrowse(*record); break;
            case kBrowseFolderScan: routines.folderScan(*record); break;
            default: routines.query(*record); break;
        }
        const BrowseViewCallbacks view = GetViewCallbacks();
        // Fires as soon as the browse or query routine returns, before any scan, and also if the
        // task was cancelled during that routine.
        if (record->browseKind != kBrowseFolderScan && view.browseDone)
            view.browseDone(record->manager->GetViewCallbackContext(3));
        // A browse that catalogues its listing scans it here, on the same task.
        if (record->scanParam && record->browseKind == kBrowseFolders &&
            !task->IsCancelled()) {
            // A direct call, not a new thread: it gets its own heap record, which the scanner
            // function frees, and shares the browse's task.
            ScannerThreadFunc(new CScanThreadParam(*record->scanParam, task, task->GetDataManager()));
            scanned = true;
        }
    }
    // A scanned task has nothing left to hand over, so it leaves the list with its thread.
    task->BrowserEnd(!scanned, scanned);
    // Returned whether the browse ran, was cancelled or had no manager; it does not signal
    // success.
    return 1;
}

// The first matching entry wins. An entry without a folder matches any path and sets flat to 1, so
// entries after it are not reached. On false, out is unchanged.
bool CBrowseAndScanManager::FindListing(const std::wstring& path, CDirRefTable& out, int32_t& flat) {
    flat = 0;
    std::lock_guard guard(m_listLock);
    for (const auto& entry : m_master) {
        if (!entry->folder) {
            out = entry->items;
            flat = 1;
            return true;
        }
        if (entry->folder->GetPath() == path) {
            out = entry->items;
            return true;
        }
    }
    return false;
}

namespace {

// "/a/b.jpg" gives "/a", "/b.jpg" gives "/", and a name without a slash gives an empty string.
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash == 0 ? 1 : slash);
}

std::wstring WithoutTrailingSlash(std::wstring path) {
    // The length check leaves the root "/" whole, which is also the form FolderOf returns for it.
    if (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

// Compares object identity, not paths: two entries for the same file are different here. Returns
// -1 if the item is not in the table.
int32_t IndexOfSame(const CDirRefTable& table, const DirEntryRefCountPtr& item) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetAt(i).GetPointer() == item.GetPointer()) return i;
    return -1;
}

}  // namespace

void CBrowseAndScanManager::AddToListing(const DirEntryRefCountPtr& item) {
    if (!item) return;
    std::lock_guard guard(m_listLock);
    // A single listing takes the item whatever its folder is; from two entries on, the item's
    // parent folder has to match, and without a match nothing is added.
    if (m_master.size() == 1) {
        m_master.front()->items.Add(item);
        return;
    }
    const std::wstring folder = FolderOf(item->GetPath());
    for (const auto& entry : m_master)
        if (entry->folder && WithoutTrailingSlash(entry->folder->GetPath()) == folder) entry->items.Add(item);
}

void CBrowseAndScanManager::RemoveFromListing(const DirEntryRefCountPtr& item) {
    if (!item) return;
    std::lock_guard guard(m_listLock);
    // The same single-listing rule as in AddToListing, so an item added there is also found here.
    if (m_master.size() == 1) {
        CDirRefTable& items = m_master.front()->items;
        if (const int32_t i = IndexOfSame(items, item); i >= 0) items.RemoveAt(i);
        return;
    }
    const std::wstring folder = FolderOf(item->GetPath());
    for (const auto& entry : m_master) {
        if (!entry->folder || WithoutTrailingSlash(entry->folder->GetPath()) != folder) continue;
        if (const int32_t i = IndexOfSame(entry->items, item); i >= 0) entry->items.RemoveAt(i);
        // Stops at the first entry for the folder, whether or not the item was in it.
        return;
    }
}

// Replaces the items of the entry with the same folder object, or appends a new entry. A null
// folder matches the entry without one, so this method keeps at most one flat listing.
void CBrowseAndScanManager::SetListing(const DirEntryRefCountPtr& folder, const CDirRefTable& items) {
    std::lock_guard guard(m_listLock);
    for (const auto& entry : m_master) {
        if (entry->folder.GetPointer() == folder.GetPointer()) {
            entry->items = items;
            return;
        }
    }
    m_master.push_back(std::make_unique<MasterListItem>(MasterListItem{folder, items}));
}

void CBrowseAndScanManager::ClearListing() {
    std::lock_guard guard(m_listLock);
    m_master.clear();
}

int32_t CBrowseAndScanManager::GetListingCount() {
    std::lock_guard guard(m_listLock);
    return static_cast<int32_t>(m_master.size());
}
