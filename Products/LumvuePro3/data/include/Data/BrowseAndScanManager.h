// Turns the requests of the user interface into listings and catalog updates that run
// on a browser or scanner thread (or on the caller's thread), and reports their
// progress and results to a window through the task's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Data/BrowseParams.h"
#include "Data/BrowseScanTask.h"
#include "Data/BrowseTaskList.h"

class CDataManager;
class CDBIDVector;
class CGroupTable;

// Lower-case extensions with their dot (".jpg") that a listing keeps.
using ExtensionSet = std::set<std::wstring>;

// The view's side of a browse (its view filter and item container): five functions installed
// once by the application, each given one of the manager's context values first.
struct BrowseViewCallbacks {
    void (*group)(void* context, CGroupTable* groups, CDirRefTable* items, int32_t flag) = nullptr;  // 0
    void (*filter)(void* context, CDirRefTable* source, CDirRefTable* destination, int32_t) = nullptr;  // 1
    void (*takeFiltered)(void* context, CDirRefTable* items) = nullptr;                                // 2
    void (*browseDone)(void* context) = nullptr;                                                        // 3
    void (*takeGroups)(void* context, CGroupTable* groups) = nullptr;                                   // 4
};

// Message 17161: a folder to list that does not exist (formatted with its path).
inline constexpr int32_t kMessageNoSuchFolder = 17161;

// The routines the threads run, by scan kind and browse kind. Each answers its result
// and tests the task between items; the scan routines report every distinct item once.
struct BrowseScanRoutines {
    int32_t (*itemScan)(CScanThreadParam& param) = nullptr;                    // scan kind 0
    int32_t (*orderedScan)(CScanThreadParam& param, int32_t kind) = nullptr;   // kinds 1 to 3
    int32_t (*folderBrowse)(CBrowserThreadParam& param) = nullptr;             // browse kind 0
    int32_t (*folderScan)(CBrowserThreadParam& param) = nullptr;               // browse kind 2
    int32_t (*query)(CBrowserThreadParam& param) = nullptr;                    // kinds 1 and 3
    // The grouping step after a browse: the master list into the view's groups, the task's
    // items set from them. Answers nonzero unless cancelled.
    int32_t (*group)(CBrowserThreadParam& param) = nullptr;
    // One item's first thumbnail; answers nonzero when a high-quality pass should refine it.
    int32_t (*firstThumbnail)(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) = nullptr;
    void (*highQualityThumbnail)(CScanThreadParam& param, const DirEntryRefCountPtr& item, bool visible) = nullptr;
};

// The scan routines: the item scan (kind 0) in table order, and the ordered scan (kinds
// 1 to 3) that follows the list's visible range. Both report every distinct item once.
int32_t ItemScan(CScanThreadParam& param);
int32_t OrderedScan(CScanThreadParam& param, int32_t kind);

// Lists `folder` by the listing options of `param` into `out`; without `out` the listing is
// given to the task and catalogued at once with `scan`. `remembered` is the first resolved
// path (the desktop's), so that no folder below it with the same path is listed twice. With
// the recursion option the child folders follow. 1 unless the task was cancelled.
int32_t CollectFolderItems(const DirEntryRefCountPtr& folder, const CBrowseParam& param, const CScanParam* scan,
                           const std::shared_ptr<CBrowseScanTask>& task, CDirRefTable* out,
                           std::wstring& remembered, const ExtensionSet& extensions);

// The items of the catalog's assets (the item-selection dialog offered to plug-ins): their records
// in one request, each turned into the item of its path and appended to `out`. Nothing without a
// data manager or when the catalog fails.
void GetItemsForAssetIDs(CDataManager* manager, CDirRefTable& out, const CDBIDVector& assetIDs);

class CBrowseAndScanManager {
public:
    using TaskPtr = std::shared_ptr<CBrowseScanTask>;

    struct MasterListItem {
        DirEntryRefCountPtr folder;  // empty for a flat result such as a search
        CDirRefTable items;
    };

    explicit CBrowseAndScanManager(CDataManager* manager);
    // Cancels every task and waits for every thread this manager started: their tasks
    // and records are freed by the threads' own last references, never under them.
    ~CBrowseAndScanManager();
    CBrowseAndScanManager(const CBrowseAndScanManager&) = delete;
    CBrowseAndScanManager& operator=(const CBrowseAndScanManager&) = delete;

    static void SetNotifyCallbacks(const BrowseNotifyCallbacks& callbacks) {
        CBrowseScanTask::SetNotifyCallbacks(callbacks);
    }
    // Null entries restore the built-in routines.
    static void SetRoutines(const BrowseScanRoutines& routines);
    static BrowseScanRoutines GetRoutines();
    static void SetViewCallbacks(const BrowseViewCallbacks& callbacks);
    static BrowseViewCallbacks GetViewCallbacks();
    void SetViewCallbackContexts(void* const contexts[5]);
    void* GetViewCallbackContext(int index) const { return m_viewContexts[index]; }

    void CancelAll();
    bool IsBusy();
    // 1 once no task is busy; 0 after 100 polls of 20 ms.
    int32_t CancelAllAndWait();

    void StartItemScan(const CScanParam* param, const BrowseWindow* window, const CDirRefTable* items);
    void StartScan(const CScanParam* param, const BrowseWindow* window, const CDirRefTable* items,
                   bool ordered);
    // Scans with a task that a browse handed over; null when either is null or the task
    // is no longer listed.
    CBrowseScanTask* StartScanForTask(const CScanParam* param, const void* taskID);
    void StartBrowse(const CBrowseParam& param, const BrowseWindow* window);
    void StartBrowseAndScan(const CBrowseParam& browse, const CScanParam* scan, const BrowseWindow* window);

    // Regroups the master list on the caller's thread and scans it (kind 3) with a new task;
    // running tasks go on.
    void RescanMasterList(const CScanParam* param, const BrowseWindow* window);

    // On the caller's thread; stopped only through the quit handle.
    int32_t ScanItemsNow(const CScanParam* param, const BrowseWindow* window, const CDirRefTable* items,
                         bool byHandle, bool byIdentifier, CThreadStore::QuitPtr quit);
    int32_t ScanNow(const CScanParam* param, const BrowseWindow* window, const CDirRefTable* items,
                    bool byHandle, CThreadStore::QuitPtr quit);
    // The catalog's assets under `key` as items, scanned here (kind 0, reporting nothing) when
    // scan settings are given. Answers the scan's result, else 1; 0 when the catalog fails.
    int32_t RescanCatalogued(uint64_t key, const CScanParam* param, CThreadStore::QuitPtr quit,
                             CDirRefTable* items = nullptr);
    // The assets of `assetIDs` as items (an ID the catalog no longer knows is passed over),
    // scanned again here with `param` (kind 0, reporting nothing). Answers the scan's result;
    // 1 when no item was made, 0 when the catalog fails.
    int32_t RescanAssetsByID(const std::vector<int64_t>& assetIDs, const CScanParam& param, CThreadStore::QuitPtr quit);
    // Groups every master-list entry into a new table by `field` (date mode, direction),
    // sorts each group's items by `sortField`, and hands the table to `take`, which owns it.
    using GroupTableSink = std::function<void(std::unique_ptr<class CGroupTable>)>;
    int32_t RegroupMasterList(int32_t field, int32_t dateMode, bool descending, int32_t sortField,
                              bool sortDescending, const GroupTableSink& take);

    // Lists and catalogues every folder of `param.folders` on the caller's thread.
    int32_t ScanFolders(const CBrowseParam& param, const CScanParam* scan, const BrowseWindow* window,
                        CThreadStore::QuitPtr quit);
    // Lists a folder into `out` on the caller's thread (nothing is catalogued). An unknown
    // path (or an empty handle) shows message 17161 unless `quiet` and answers 1 with `out`
    // as it was; otherwise the listing's answer.
    static int32_t BrowsePath(CDataManager* manager, const std::wstring& path, CDirRefTable* out,
                              CThreadStore::QuitPtr quit, const CBrowseParam& options, bool quiet,
                              const ExtensionSet& extensions = {});
    static int32_t BrowseEntry(const DirEntryRefCountPtr& folder, CDirRefTable* out, CThreadStore::QuitPtr quit,
                               const CBrowseParam& options, bool quiet, const ExtensionSet& extensions = {});

    // The master list: the folders the browser shows with the items listed from them.
    bool FindListing(const std::wstring& path, CDirRefTable& out, int32_t& flat);
    void AddToListing(const DirEntryRefCountPtr& item);
    void RemoveFromListing(const DirEntryRefCountPtr& item);
    // The items of every entry, in list order.
    CDirRefTable GetListedItems();
    // Keeps the entries of `folders` that are listed already (same item) and drops the rest;
    // answers the folders that still need listing.
    CDirRefTable KeepListings(const CDirRefTable& folders, bool clear);
    // Replaces (or adds) the entry of `folder`; an empty folder makes a flat entry.
    void SetListing(const DirEntryRefCountPtr& folder, const CDirRefTable& items);
    void ClearListing();
    int32_t GetListingCount();

    CDataManager* GetDataManager() const { return m_manager; }
    CBrowseTaskList& GetTaskList() { return m_tasks; }

    // The thread procedures; the scanner's also runs synchronously. Each frees its record.
    static uint32_t ScannerThreadFunc(void* param);
    static uint32_t BrowserThreadFunc(void* param);

private:
    TaskPtr MakeTask(int32_t reportMode, const BrowseWindow* window, bool registered);
    // Creates, names and starts a thread; false when none could be made.
    bool StartThread(uint32_t (*proc)(void*), void* record, const wchar_t* name);
    void StartScanThread(std::unique_ptr<CScanThreadParam> record);

    CDataManager* m_manager;
    void* m_viewContexts[5] = {};
    std::mutex m_listLock;  // guards the master list and every entry's table
    std::vector<std::unique_ptr<MasterListItem>> m_master;
    CBrowseTaskList m_tasks;
    std::mutex m_threadLock;
    std::vector<uint32_t> m_threads;  // started here and not yet joined
};
