/*
 * Holds the current browse selection (folders, categories, ratings, metadata values, date ranges)
 * with a set of mode bits, and turns changes to them into listing requests for the browse manager.
 * A browse call records a history item, replaces its part of the selection, lets Refresh choose a
 * folder or a catalog listing, and then notifies the frame's observers. Results return through
 * static hooks on the browse thread, which classify items and install a finished group table. That
 * table is shared between threads under one process-wide lock, taken before any table's own lock.
 * The saved state is read once in Init and written by the destructor.
 */
#include "BrowserNavigation/ViewFilter.h"

#include <algorithm>
#include <utility>

#include "Browser/BrowserUpdates.h"
#include "Browser/IBrowser.h"
#include "BrowserNavigation/NavigationUpdates.h"
#include "BrowserNavigation/ViewFilterStore.h"
#include "BrowserSearch/SearchUpdated.h"
#include "BrowserTrees/CategoryTree.h"
#include "Data/CategoryModel.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataSorter.h"
#include "Data/Mounts.h"
#include "Data/AssetStore.h"
#include "Data/FolderFactory.h"
#include "Data/NorrithFolders.h"
#include "Data/VirtualFolder.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/Trace.h"
#include "Foundation/ItemIdList.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "Options/TreeOptions.h"
#include "Registry/RegistryStore.h"

namespace {

// The private-folder kinds, and the private-folder root item.
constexpr int32_t kPrivateFolderKind = 7, kPrivateDataFolderKind = 8;
// The panes the combined mode follows when it ends.
constexpr int32_t kFolderTreePane = 2001, kCategoryTreePane = 2002, kCalendarPane = 2005;
// The file list option whose tag stands for "sort as the container says".
constexpr int32_t kOwnSortTag = 2;
// "None of the saved folders could be found" (the text travels as the argument).
constexpr int32_t kMessageNoFolderRestored = 29;

// A lock object kept in a named variable lasts until the end of its scope. Used as a temporary, as
// in Locked(x)->field, it lasts only until the end of that full expression.
template <class Group>
auto Locked(Group group) {
    return group.Lock();
}

}  // namespace

namespace {

// Relaxed order is enough because the number is a plain tally and no other data is published
// through it.
std::atomic<int32_t> g_lockOrderFaults{0};
// How often this thread holds the process lock at the moment. It lets lock() tell a nested call,
// which cannot block on another thread, from a first one.
thread_local int32_t t_processLockDepth = 0;

}  // namespace

// The order to keep is process lock first, table lock second. A thread with depth 0 that holds one
// table lock raises the fault count by one and still waits; at depth 1 the same call counts
// nothing.
void CGroupTableLock::lock() {
    // Waiting here while holding a table's lock could deadlock against a thread that holds this
    // lock and waits for the table (unless this thread holds this lock already).
    if (t_processLockDepth == 0 && CGroupTable::LocksHeldOnThisThread() > 0) {
        // Counted for the tests, never fatal: a user's program goes on.
        g_lockOrderFaults.fetch_add(1, std::memory_order_relaxed);
    }
    m_mutex.lock();
    // Raised only once the mutex is held, so a thread that is still waiting keeps its old depth.
    ++t_processLockDepth;
}

// No order check is made here: a call that never waits cannot be the waiting side of a deadlock.
bool CGroupTableLock::try_lock() {
    if (!m_mutex.try_lock()) return false;
    ++t_processLockDepth;
    return true;
}

// Must run on the thread that locked, because the depth it lowers is thread-local as well.
void CGroupTableLock::unlock() {
    --t_processLockDepth;
    m_mutex.unlock();
}

// A function-local static is built on first use, and the language makes that first use
// thread-safe. All filters of the process share this one lock.
CGroupTableLock& GroupTableLock() {
    static CGroupTableLock lock;
    return lock;
}

int32_t GroupTableLockOrderFaults() { return g_lockOrderFaults.load(std::memory_order_relaxed); }

// From here on m_groups is never null, and the other methods dereference it without a check. The
// cancel value is owned by this object through a raw pointer, and m_cancel only points at it.
CViewFilter::CViewFilter() : m_groups(std::make_unique<CGroupTable>()) {
    m_cancelValue = new std::atomic<int32_t>(0);
    m_cancel.Reset(m_cancelValue);
}

// The order of the steps matters. The cancel value is raised first so that running work can end
// early, then the manager, the classification, the threads and the workers are waited for, and
// only after that are the cancel value and the tables freed.
CViewFilter::~CViewFilter() {
    SetCancel(1);
    if (m_manager) {
        // No hook of a running browse may reach this filter once it is gone.
        m_manager->CancelAllAndWait();
        // Gives the manager null contexts. A hook called later then takes its path for "no view
        // filter" instead of using this object.
        AttachToManager(nullptr);
    }
    StopClassification();
    m_threads.StopAllThreads(1);
    m_workers.GetZeroEvent().Wait();
    // m_cancel was pointed at this storage in the constructor, so it lets go before the storage is
    // deleted.
    m_cancel.Release();
    delete m_cancelValue;
    {
        std::lock_guard guard(GroupTableLock());
        m_groups.reset();
        m_retired.reset();
    }
    // Last, once no thread of the filter runs any more.
    Save();
}

// May be called again, for example with a new manager: the pointers are replaced, but the saved
// state is read only the first time a frame is present. None of the pointers is owned. The frame
// and its options must outlive the filter, because Save reads them from the destructor. A null
// frame leaves the data manager and the browse manager null.
void CViewFilter::Init(IBrowser* frame, IViewFilterList* list, BrowseWindow window, IViewFilterFrame* frameSide,
                       IViewFilterControl* control) {
    m_frame = frame;
    m_list = list;
    m_window = window;
    m_frameSide = frameSide;
    m_control = control;
    m_dataManager = frame ? frame->GetDataManager() : nullptr;
    AttachToManager(frame ? frame->GetBrowseManager() : nullptr);
    // The saved state once, before anything is listed (a frame binds again for a new manager).
    if (!m_restored && m_frame) {
        m_restored = true;
        Restore();
    }
}

// The five slots match the five hooks set in InstallViewCallbacks, and each gets this filter as
// its context. A manager that is being left is given nulls first, so that its hooks stop reaching
// this filter. Attaching the same manager again just sets the contexts once more.
void CViewFilter::AttachToManager(CBrowseAndScanManager* manager) {
    void* none[5] = {};
    void* own[5] = {this, this, this, this, this};
    if (m_manager && m_manager != manager) m_manager->SetViewCallbackContexts(none);
    m_manager = manager;
    if (m_manager) m_manager->SetViewCallbackContexts(own);
}

// Three sources are tried in turn: the folder given, the selection restored at start, and the
// default folder from the options. Returns 0 only when the last of them yields no folder or the
// options or data manager are absent. With browse false the mode is set but nothing is listed.
// Setting m_enabled also opens the Browse methods, which return at once while it is 0.
int32_t CViewFilter::Start(const DirEntryRefCountPtr& folder, bool browse) {
    m_enabled = 1;
    // The controller is told only when the mode really changes.
    auto toFolderMode = [this] {
        if (m_mode != kModeFolders) {
            m_mode = kModeFolders;
            if (m_list) m_list->UpdateController();
        }
    };
    CDirRefTable one;
    if (folder) {
        toFolderMode();
        if (browse) {
            one.Add(folder);
            BrowseFolders(one, 0, 0);
        }
        return 1;
    }
    if (m_restoredSelection) {
        m_restoredSelection = false;  // the default folder from now on
        // The selection the filter had when it was last closed: listed, and announced so that the
        // trees and the calendar select it.
        if (m_list) m_list->UpdateController();
        if (browse) {
            // The update below carries pointers into this item, so it has to live until Notify
            // returns.
            const std::unique_ptr<CHistoryItem> item = CurrentState();
            Refresh(0, 0);
            HistoryInvokedUT update(item.get(), &item->folders, 1);
            Notify(update);
        }
        return 1;
    }
    toFolderMode();
    if (!browse) return 1;
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options || !m_dataManager) return 0;
    auto browser = options->GetBrowserOptions();
    LPITEMIDLIST list = nullptr;
    // The options are locked for this statement alone, not while the folder is looked up or a
    // message is shown. The list returned belongs to this method and is freed once its path is
    // taken.
    Locked(browser)->GetDefaultFolderPIDL(&list);
    const std::wstring path = list ? GetFileSystemPath(list) : std::wstring();
    FreeItemIdList(list);
    DirEntryRefCountPtr start = path.empty() ? DirEntryRefCountPtr() : m_dataManager->GetDirEntry(path);
    bool usable = false;
    // On removable, fixed, remote and CD-ROM drives the folder must exist now. For any other drive
    // type only the item kinds 2 and 3 are accepted.
    if (start) {
        const int32_t drive = start->GetDriveType();
        if (drive == kDriveRemovable || drive == kDriveFixed || drive == kDriveRemote || drive == kDriveCdRom)
            usable = start->Exists(true);
        else
            usable = start->GetItemKind() == 2 || start->GetItemKind() == 3;
    }
    // An empty configured path goes straight to the pictures folder without a message. The
    // pictures folder is also written to the options, so the next start finds it as the default.
    if (!usable) {
        // A default folder that went away: say so, then the user's pictures become the default.
        if (!path.empty()) {
            if (m_frameSide)
                m_frameSide->ShowNoSuchFolder(path);
            else if (const auto show = GetDataManagerHooks().ShowMessage)
                show(kMessageNoSuchFolder, path);
        }
        LPITEMIDLIST pictures = nullptr;
        if (GetMyPicturesIDList(&pictures) && pictures) {
            Locked(browser)->SetDefaultFolderPIDL(pictures);
            start = m_dataManager->GetDirEntry(GetFileSystemPath(pictures));
        }
        FreeItemIdList(pictures);
    }
    if (!start) return 0;
    one.Add(start);
    BrowseFolders(one, 0, 0);
    return 1;
}

// -- Selection -------------------------------------------------------------------------------

bool CViewFilter::IsSameFolder(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) const {
    // Two null entries are not the same folder; a null on either side gives false.
    if (!a || !b) return false;
    // The pointer comparison is the quick case. IsSameItem covers two entry objects that stand for
    // one item.
    return a.GetPointer() == b.GetPointer() || a->IsSameItem(*b.GetPointer());
}

// Returns the answer of the CD warning, or 0 when that warning was not shown; SetFolders acts on
// the answer 1. It must run before m_folders is replaced, since folders already selected are
// skipped. With A selected and A, a CD folder and a removable folder passed in, A is skipped, the
// CD folder ends the loop, and the removable folder is not looked at.
int32_t CViewFilter::CheckExcludedDrives(const CDirRefTable& folders) {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options || !m_frameSide) return 0;
    int32_t informNorriths = 0, informRemovable = 0, excludeRemovable = 0, excludeCD = 0;
    {
        // Each options group is locked in a block of its own, so that neither lock is held while a
        // warning is on the screen.
        auto browser = options->GetBrowserOptions();
        auto lock = Locked(browser);
        informNorriths = lock->m_informAboutNorriths;
        informRemovable = lock->m_informAboutRemoveableDrives;
    }
    if (!informNorriths) return 0;
    {
        auto fileList = options->GetFileListOptions();
        auto lock = Locked(fileList);
        excludeRemovable = lock->m_alwaysExcludeRemovableDrives;
        excludeCD = lock->m_alwaysExcludeCDDrives;
    }
    bool cd = false, removable = false;
    // Only the first CD-ROM or removable folder new to the selection is examined.
    for (int32_t i = 0; i < folders.GetCount(); ++i) {
        const DirEntryRefCountPtr folder = folders.GetAt(i);
        if (!folder || IsFolderSelected(folder)) continue;
        const int32_t drive = folder->GetDriveType();
        if (drive == kDriveCdRom) {
            cd = true;
            break;
        }
        if (drive == kDriveRemovable) {
            removable = excludeRemovable && informRemovable;
            break;
        }
    }
    if (removable) m_frameSide->ShowRemovableDriveWarning();
    if (cd && excludeCD && informNorriths) return m_frameSide->ShowCDDriveWarning();
    return 0;
}

// Returns 0 when the CD warning was answered with 1 and CatalogueNorrith reported a nonzero
// result: the folder selection is then empty and no listing starts here. Otherwise it stores the
// folders, refreshes and returns 1.
int32_t CViewFilter::SetFolders(const CDirRefTable& folders) {
    SetCancel(1);
    if (CheckExcludedDrives(folders) == 1 && m_frameSide && m_frameSide->CatalogueNorrith() != 0) {
        m_folders.RemoveAll();
        return 0;
    }
    if (&folders != &m_folders) {
        CDirRefTable copy;
        for (int32_t i = 0; i < folders.GetCount(); ++i) copy.Add(folders.GetAt(i));
        m_folders = copy;
    }
    // In combined mode the mode stays as it is, so new folders narrow the listing together with
    // the categories and dates already chosen.
    if (!IsCombined()) m_mode = kModeFolders;
    Refresh(0, 0);
    return 1;
}

// A null pointer leaves that part of the selection as it was, while an empty container clears it.
// The address comparisons allow a caller to pass the filter's own members to list them again.
void CViewFilter::SetCategories(const std::vector<CCategory>* categories, const ValueTable* values,
                                int32_t browsingType, const std::vector<int32_t>* ratings) {
    SetCancel(1);
    m_browsingType = browsingType;
    if (!IsCombined()) m_mode = kModeCategories;
    if (categories && categories != &m_categories) m_categories = *categories;
    if (values && values != &m_values) {
        // The nodes are copied, not shared, so that a later change to the caller's nodes does not
        // alter the selection. Null entries are dropped on the way.
        ValueTable copies;
        for (const auto& value : *values)
            if (value) copies.push_back(std::make_shared<CMetadataValueNode>(*value));
        m_values = std::move(copies);
    }
    if (ratings && ratings != &m_ratings) m_ratings = *ratings;
    Refresh(0, 0);
}

void CViewFilter::SetDateRanges(const std::vector<CCalendarDateRange>& ranges) {
    SetCancel(1);
    if (&ranges != &m_dateRanges) m_dateRanges = ranges;
    if (!IsCombined()) m_mode = kModeCalendar;
    Refresh(0, 0);
}

// The history item is taken first, because it is built from the members that SetFolders is about
// to replace. When SetFolders returns 0 the observers are not told of a browse.
void CViewFilter::BrowseFolders(const CDirRefTable& folders, int32_t a, int32_t b) {
    if (!m_enabled) return;
    if (!m_historyGuard) PushHistory();
    // Both are cleared before SetFolders and not after it: the folder listing it starts may set
    // m_sortOverride again from the sort remembered for the folder.
    m_ownOrder = 0;
    m_sortOverride = 0;
    if (!SetFolders(folders)) return;
    FoldersUpdatedUT update(m_folders, a, b);
    Notify(update);
}

void CViewFilter::ShowFolder(const DirEntryRefCountPtr& folder, int32_t addToHistory) {
    if (!m_enabled || !folder) return;
    CDirRefTable folders;
    folders.Add(folder);
    if (addToHistory) PushHistory();
    // The step is recorded above or not at all: the browse itself records nothing.
    const int32_t guard = m_historyGuard;
    m_historyGuard = 1;
    BrowseFolders(folders, 0, 0);
    // Starting a listing resets the guard to 0, so the value found on entry is put back by hand.
    m_historyGuard = guard;
}

// The observers receive the caller's own pointers, null ones included, and not the stored copies.
// The objects behind them must stay alive until Notify returns.
void CViewFilter::BrowseCategories(const std::vector<CCategory>* categories, int32_t browsingType,
                                   const ValueTable* values, const std::vector<int32_t>* ratings, int32_t value) {
    if (!m_enabled) return;
    if (!m_historyGuard) PushHistory();
    SetCategories(categories, values, browsingType, ratings);
    CategoriesUpdatedUT update(kUpdateCategoriesBrowsed, value, browsingType, categories, ratings, values);
    Notify(update);
}

void CViewFilter::BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int32_t) {
    if (!m_enabled) return;
    if (!m_historyGuard) PushHistory();
    SetDateRanges(ranges);
    CalendarSelDateRangesUpdatedUT update(kUpdateCalendarSelDateRanges);
    // The update owns its ranges, so each one is copied into it.
    for (const CCalendarDateRange& range : m_dateRanges)
        update.ranges.push_back(std::make_unique<CCalendarDateRange>(range));
    Notify(update);
}

// -- Listing ---------------------------------------------------------------------------------

void CViewFilter::EmptyGroupTable() {
    // Declared outside the locked block on purpose: if the old table has to be destroyed here
    // after all, that happens when the method returns, after the lock is released.
    std::unique_ptr<CGroupTable> old;
    {
        std::lock_guard guard(GroupTableLock());
        // A table without items is kept, so refreshing an empty list costs no exchange.
        if (m_groups->GetTotalItemCount(true) == 0) return;
        // A fresh table at once; the old one's items are let go by the browse thread that brings
        // the next listing (thousands of releases would hold up the user-interface thread).
        old = std::exchange(m_groups, std::make_unique<CGroupTable>(m_groups->GetField(), m_groups->GetDateMode(),
                                                                    m_groups->IsDescending()));
        // Only one table can wait in m_retired. If two refreshes follow each other before a new
        // listing arrives, the first table waits there and the second is destroyed by this method.
        if (!m_retired) {
            m_retired = std::move(old);
            return;
        }
    }
}

// The common start of all requests: grouping and archive settings from the options, then the
// list's own part. The options lock ends with its block, so it is not held during FillRequest.
CBrowseParam CViewFilter::BaseRequest() {
    CBrowseParam param;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto fileList = options->GetFileListOptions();
        auto lock = Locked(fileList);
        param.displayInfo.primaryGroupField = lock->m_groupingFieldTag;
        param.displayInfo.primaryGroupValues[0] = lock->m_groupByID;
        param.displayInfo.primaryGroupValues[1] = lock->m_groupReverse;
        param.archives = lock->m_groupArchives;
    }
    if (m_list) m_list->FillRequest(param);
    return param;
}

void CViewFilter::StartRequest(const CBrowseParam& param) {
    // Set before StartBrowse, because OnBrowseDone clears it from the browse thread and may do so
    // before StartBrowse has returned. Setting it afterwards could leave the filter busy with
    // nothing running.
    m_busy = 1;
    if (m_manager) m_manager->StartBrowse(param, &m_window);
    m_requestBusy.Set(0);
    // The guard covers one request only. From here on the next browse records a history step
    // again.
    m_historyGuard = 0;
}

// Every listing except a search goes through here. It cancels the old work, empties the table and
// then chooses the kind of listing. One selected folder with both view filters at -1 gives a
// folder listing; the same folder with viewByRating at 3 gives a catalog listing, although no
// category is chosen.
void CViewFilter::Refresh(int32_t a, int32_t b) {
    SetCancel(1);
    // Stored before a request starts, so that work done for the new listing finds the value that
    // belongs to it.
    m_listsDateRanges.store(HasMode(kModeCalendar) && !m_dateRanges.empty(), std::memory_order_release);
    if (m_control) m_control->UpdateControl();
    EmptyGroupTable();
    int32_t viewByRating = -1, viewByCategory = -1;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto fileList = options->GetFileListOptions();
        auto lock = Locked(fileList);
        viewByRating = lock->m_viewByRating;
        viewByCategory = lock->m_viewByCategory;
    }
    const bool categories = HasMode(kModeCategories) && HasSelection();
    const bool dates = HasMode(kModeCalendar) && !m_dateRanges.empty();
    // The value -1 means that the view filter is off. Any other value needs the catalog, whatever
    // the mode is.
    if (categories || dates || viewByRating != -1 || viewByCategory != -1) {
        m_singleContainer = 0;
        m_sortOverride = 0;
        CatalogListing();
        return;
    }
    // A listing counts as a single container only for one folder that, once a shortcut is
    // followed, is neither an archive folder nor a catalog-only folder. A null entry also resets
    // the flag.
    m_singleContainer = m_folders.GetCount() == 1;
    if (m_singleContainer) {
        DirEntryRefCountPtr folder = m_folders.GetAt(0);
        if (folder && folder->IsShortcut())
            if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
        if (!folder || folder->IsArchiveFolder(true) || folder->IsCatalogOnlyFolder(true)) m_singleContainer = 0;
    }
    // In a mode without folders and with nothing chosen, such as category mode with no category,
    // no request starts. The list is only told of the change and shows the table emptied above.
    if (HasMode(kModeFolders))
        FolderListing(a, b);
    else if (m_list)
        m_list->PostListChanged(0);
}

// The flag lives only for the duration of this call: FolderListing copies it into the request's
// clear field before Refresh returns.
void CViewFilter::RelistFolders() {
    m_relist = true;
    Refresh(0, 0);
    m_relist = false;
}

void CViewFilter::FolderListing(int32_t a, int32_t b) {
    m_singleCategory = 0;
    StopClassification();
    CBrowseParam param = BaseRequest();
    param.browseKind = kBrowseFolders;
    m_ownOrder = 0;
    // A single folder may bring its own remembered sort. With tag 2 m_sortOverride is set and the
    // sort field in the options stays; with tag 5 the options take field 5; with tag -1 only the
    // direction is taken over. With several folders none of this applies.
    if (m_folders.GetCount() == 1) {
        const DirEntryRefCountPtr folder = m_folders.GetAt(0);
        int32_t tag = -1;
        bool reverse = false;
        const bool remembered = folder && folder->GetFolderSort(tag, reverse, true);
        COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
        // Without options remembering counts as on, so a folder marked with the own-sort tag is
        // still respected.
        int32_t rememberSort = 1;
        if (options) rememberSort = Locked(options->GetFileListOptions())->m_rememberFolderSort;
        if (rememberSort && remembered && tag == kOwnSortTag) m_sortOverride = 1;
        if (rememberSort && remembered && tag != -1 && options && tag != kOwnSortTag)
            Locked(options->GetFileListOptions())->SetSortFieldTag(tag);
        // The folder's sort is written to the shared file list options. It therefore stays in
        // force for the next folder that has no remembered sort of its own.
        if (rememberSort && remembered && options) Locked(options->GetFileListOptions())->m_sortReverse = reverse;
    }
    for (int32_t i = 0; i < m_folders.GetCount(); ++i) param.folders.Add(m_folders.GetAt(i));
    param.hasFolders = param.folders.GetCount() > 0;
    param.queryValues[0] = a;
    param.queryValues[1] = b;
    param.clear = m_relist ? 1 : 0;
    m_catalogFilter = 0;
    StartRequest(param);
}

// Packs two options into bits: 4 for matching all categories and 2 for including subcategories.
// Both together give 6, neither gives 0, and so does a missing options group.
int32_t CViewFilter::GetCategoryMatchMode() const {
    COptions* all = m_frame ? m_frame->GetOptions() : nullptr;
    // The decltype operand is not evaluated, so a null pointer does no harm there. It only names
    // the type of the empty handle that the next line tests.
    auto tree = all ? all->GetCategoryTreeOptions() : decltype(all->GetCategoryTreeOptions())();
    if (!tree) return 0;
    auto lock = Locked(tree);
    return (lock->m_matchAll ? 4 : 0) | (lock->m_includeSubCategories ? 2 : 0);
}

// Collects what a catalog request needs from the options and the metadata handler. The option
// groups are locked one after another, never two at once, and no options lock is held while the
// handler or the category model is asked. What cannot be read keeps its default.
CatalogRequestOptions CViewFilter::RequestOptions() {
    CatalogRequestOptions options;
    int64_t viewByCategoryID = -1;
    if (COptions* all = m_frame ? m_frame->GetOptions() : nullptr) {
        {
            auto fileList = all->GetFileListOptions();
            auto lock = Locked(fileList);
            options.viewByRating = lock->m_viewByRating;
            options.viewByCategory = lock->m_viewByCategory;
            viewByCategoryID = lock->m_viewByCategoryID;
        }
        if (auto tree = all->GetCategoryTreeOptions(); !!tree) {
            auto lock = Locked(tree);
            options.includeSubCategories = lock->m_includeSubCategories != 0;
            options.matchAll = lock->m_matchAll != 0;
        }
        // The field used when there is no calendar options group.
        int32_t calendarField = 76;
        if (auto calendar = all->GetCalendarViewOptions(); !!calendar) calendarField = Locked(calendar)->m_field;
        if (CMetadataHandler* handler = m_dataManager ? m_dataManager->GetMetadataHandler() : nullptr) {
            options.ratingSlot = handler->GetSlotDBID(kRatingField);
            options.embedPendingSlot = handler->GetSlotDBID(kEmbedPendingField);
            options.calendarSlot = handler->GetSlotDBID(calendarField);
        }
    }
    // The record is filled in only when the category is still found. Otherwise the optional stays
    // empty while viewByCategory keeps its value.
    if (options.viewByCategory >= 0 && m_dataManager) {
        CDBCategoryRec record;
        CCategoryModel model(m_dataManager);
        if (model.GetCategoryInfo(viewByCategoryID, record) == 1) options.viewByCategoryRecord.emplace(record);
    }
    return options;
}

// Copies the whole selection into a plain structure, so that BuildCatalogRequest works from its
// arguments and not from the filter's members. Its outcome decides whether a request starts at
// all.
void CViewFilter::CatalogListing() {
    StopClassification();
    CatalogSelection selection;
    selection.mode = m_mode;
    selection.browsingType = m_browsingType;
    for (int32_t i = 0; i < m_folders.GetCount(); ++i) selection.folders.Add(m_folders.GetAt(i));
    selection.categories = m_categories;
    selection.ratings = m_ratings;
    selection.dateRanges = m_dateRanges;
    selection.metadataValueCount = m_values.size();
    // The phrases are built only when the browsing type has the metadata bit. The number of values
    // is passed in either case.
    if (m_browsingType & kBrowseMetadata) {
        bool matchAll = false;
        if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr)
            if (auto tree = options->GetCategoryTreeOptions(); !!tree) matchAll = Locked(tree)->m_matchAll != 0;
        CMetadataTreeProvider::BuildQueryPhrases(m_values, matchAll, selection.metadataPhrases);
    }
    m_catalogFilter = 0;
    const CatalogRequest request = BuildCatalogRequest(selection, RequestOptions(), BaseRequest());
    if (request.outcome != CatalogRequest::kStart) {
        // Nothing to list, or a date field the catalog cannot search: the list shows nothing, so
        // that it never keeps the previous result under the new caption.
        if (m_list) m_list->PostListChanged(1);
        // StartRequest is not reached on this path, so the two resets it would have made are made
        // here. Without them a guard left at 1 would keep the next browse out of the history.
        m_requestBusy.Set(0);
        m_historyGuard = 0;
        return;
    }
    m_catalogFilter = request.catalogFilter;
    m_ownOrder = 0;
    // Marker 1 means that one category is listed as if it were a container. If that category has
    // attribute bit 8, its own order is kept through m_sortOverride. The other branch need not
    // clear m_singleContainer or m_sortOverride, since Refresh has done so already.
    if (request.marker == 1) {
        m_singleCategory = 1;
        m_singleContainer = 1;
        if (!m_categories.empty() && (m_categories.front().GetAttributes() & 8)) {
            m_sortOverride = 1;
            m_ownOrder = 1;
        }
    } else {
        m_singleCategory = 0;
    }
    StartRequest(request.param);
}

// The common end of the three kinds of search. It does not go through Refresh, so it repeats the
// needed steps itself: switch the mode, update the control, empty the table, stop the
// classification. The folders and categories selected before stay in their members, and the
// caller's request is changed in place.
void CViewFilter::StartSearch(CBrowseParam& param, bool needsCalendar) {
    SetCancel(0);
    m_requestBusy.Set(1);
    // Kept so that ToggleCombinedMode can build on the mode that was active before the search.
    m_previousMode = m_mode;
    m_singleCategory = 0;
    m_mode = kModeSearch;
    if (m_list) m_list->UpdateController();
    m_singleContainer = 0;
    m_sortOverride = 0;
    if (m_control) m_control->UpdateControl();
    EmptyGroupTable();
    StopClassification();
    param.browseKind = kBrowseQuery;
    if (needsCalendar) {
        const CatalogRequestOptions options = RequestOptions();
        // Slot 0 means that the calendar field has no place in the catalog to compare with. The
        // list then shows an empty result, and the request counter is cleared because StartRequest
        // will not do it.
        if (options.calendarSlot == 0) {
            m_requestBusy.Set(0);
            if (m_list) m_list->PostListChanged(1);
            return;
        }
        // The field the search's date ranges are compared with, as for a calendar listing.
        if (!param.dateRanges.empty()) param.queryValues[0] = int32_t(options.calendarSlot);
    }
    StartRequest(param);
}

// Copies the search into a request of query kind 0. The mode changes only in StartSearch, so a
// caller that wants a history step must call PushHistory before this.
void CViewFilter::SearchFromUpdate(const SearchUpdatedUT& search) {
    CBrowseParam param = BaseRequest();
    param.queryKind = 0;
    for (int32_t i = 0; i < search.folders.GetCount(); ++i) param.folders.Add(search.folders.GetAt(i));
    param.hasFolders = param.folders.GetCount() > 0;
    param.categories = search.categories;
    param.dateRanges = search.dateRanges;
    param.phrases = search.phrases;
    param.text = search.pattern;
    param.strings = search.words;
    param.identifiers = search.wordFields;
    param.moreQueryValues[0] = int32_t(search.wordField);  // the word search's lookup field
    param.queryFlags = search.flags;
    StartSearch(param, true);
}

// Uses query kind 3, where the conditions travel as a list. It still depends on a usable calendar
// field, although it sets no date ranges of its own.
void CViewFilter::SearchFromParams(const std::vector<CSingleSearchParam>& searches) {
    CBrowseParam param = BaseRequest();
    param.queryKind = 3;
    param.searches = searches;
    StartSearch(param, true);
}

// Passes false for the calendar, which also protects queryValues[0]: StartSearch would otherwise
// be able to overwrite the value stored here with the calendar slot.
void CViewFilter::SearchFromText(const std::wstring& text, int32_t value) {
    CBrowseParam param = BaseRequest();
    param.queryKind = 0;
    param.text = text;
    param.queryValues[0] = value;
    StartSearch(param, false);
}

// Builds new groups from the items the manager already holds, without browsing again. The options
// are copied to locals first, so their lock is not held while the manager works. Without options
// the result is ungrouped (-1) and sorted by field 4, ascending.
void CViewFilter::Regroup() {
    if (!m_manager) return;
    int32_t field = -1, byID = 0, reverse = 0, sort = 4, sortReverse = 0;
    if (COptions* options = m_frame ? m_frame->GetOptions() : nullptr) {
        auto fileList = options->GetFileListOptions();
        auto lock = Locked(fileList);
        field = lock->m_groupingFieldTag;
        byID = lock->m_groupByID;
        reverse = lock->m_groupReverse;
        sort = lock->m_sortFieldTag;
        sortReverse = lock->m_sortReverse;
    }
    // The callback captures this filter, so it must not run after the filter is gone. release()
    // hands the table over to SetGroupTable, which takes ownership through a raw pointer.
    m_manager->RegroupMasterList(field, byID, reverse != 0, sort, sortReverse != 0,
                                 [this](std::unique_ptr<CGroupTable> groups) { SetGroupTable(groups.release()); });
}

// The parameters of a search are not kept in the filter, so Refresh could not repeat it. The items
// already found are grouped anew instead.
void CViewFilter::RefreshOrRegroup(int32_t a) {
    if (m_mode == kModeSearch) {
        Regroup();
        if (m_list) m_list->PostListChanged(0);
        return;
    }
    Refresh(a, 1);
}

// -- Modes -----------------------------------------------------------------------------------

void CViewFilter::ToggleCombinedMode(bool browse) {
    // Recorded before anything changes, since the history item holds the mode and the whole
    // selection.
    PushHistory();
    // Entering combined mode adds its bit to the previous mode. Leaving it follows the first
    // visible pane in the order folders, categories, calendar, and falls back to folders when none
    // is visible or there is no frame side.
    int32_t mode;
    if (!IsCombined()) {
        mode = m_previousMode | kModeCombined;
    } else if (m_frameSide && m_frameSide->IsPaneVisible(kFolderTreePane)) {
        mode = kModeFolders;
    } else if (m_frameSide && m_frameSide->IsPaneVisible(kCategoryTreePane)) {
        mode = kModeCategories;
    } else if (m_frameSide && m_frameSide->IsPaneVisible(kCalendarPane)) {
        mode = kModeCalendar;
    } else {
        mode = kModeFolders;
    }
    m_previousMode = m_mode;
    m_mode = mode;
    // The panes are read into locals, because the browse calls below take them as arguments and
    // store them through their usual path.
    CDirRefTable folders;
    std::vector<CCategory> categories;
    std::vector<int32_t> ratings;
    ValueTable values;
    int32_t type = 0;
    std::vector<CCalendarDateRange> ranges;
    // Everything is cleared first, so that no part chosen under the old mode lingers when the new
    // mode fills only one of them.
    m_folders.RemoveAll();
    m_categories.clear();
    m_ratings.clear();
    m_values.clear();
    m_dateRanges.clear();
    if (m_frameSide) {
        m_frameSide->CollectPaneFolders(folders);
        m_frameSide->CollectPaneCategories(categories, ratings, values, type);
        m_frameSide->CollectPaneDateRanges(ranges);
    }
    if (mode & kModeCombined) {
        m_folders = folders;
        m_categories = categories;
        m_ratings = ratings;
        m_values = values;
        m_browsingType = type;
        m_dateRanges = ranges;
        Refresh(0, 0);
    } else {
        // The step was recorded at the top of the method, so the browse call must not record a
        // second one.
        m_historyGuard = 1;
        if (mode == kModeFolders) {
            if (browse) BrowseFolders(folders, 0, 0);
            else m_folders = folders;
        } else if (mode == kModeCategories) {
            if (browse) BrowseCategories(&categories, type, &values, &ratings, 1);
            else m_categories = categories, m_ratings = ratings, m_values = values, m_browsingType = type;
        } else if (mode == kModeCalendar) {
            if (browse) BrowseDateRanges(ranges);
            else m_dateRanges = ranges;
        }
    }
    if (m_control) m_control->UpdateControl();
}

// Switching on changes something if at least one of the bits is missing; switching off does so
// only if all of them are set. With mode 1 and bits 3, on gives 3, while off leaves 1. The refresh
// and the call to the frame side happen in either case, but a history step is recorded only for a
// real change.
void CViewFilter::SetModeFlags(int32_t bits, bool on) {
    const bool changes = on ? (m_mode & bits) != bits : (m_mode & bits) == bits;
    if (changes) {
        PushHistory();
        m_mode = on ? m_mode | bits : m_mode & ~bits;
    }
    Refresh(0, 0);
    if (m_frameSide) m_frameSide->OnViewModeChanged();
}

// -- Removal ---------------------------------------------------------------------------------

template <class Drop>
bool CViewFilter::DropFolders(CDirRefTable& folders, Drop drop) {
    bool dropped = false;
    // Runs from the end, so that removing an entry does not shift the ones still to be tested.
    for (int32_t i = folders.GetCount() - 1; i >= 0; --i)
        if (drop(folders.GetAt(i))) {
            folders.RemoveAt(i);
            dropped = true;
        }
    return dropped;
}

template <class Drop>
void CViewFilter::DropFromHistory(Drop drop) {
    // Both stacks are walked from the end for the same reason as in DropFolders. The reference to
    // an item must not be used after DeleteAt.
    for (HistoryStack* stack : {&m_back, &m_forward})
        for (int32_t i = stack->GetCount(); i-- > 0;) {
            CHistoryItem& item = *stack->GetAt(i);
            DropFolders(item.folders, drop);
            // An item left without folders goes, whatever it listed (categories, dates too): the
            // item of a category or calendar browse goes at the first deletion.
            if (item.folders.GetCount() == 0) stack->DeleteAt(i);
        }
}

// Categories are matched by id and metadata values by IsSameValue. The history is left alone: its
// items hold category ids, and InvokeHistoryItem drops an id that no longer leads to a category.
// The refresh and the notification happen even if nothing selected was removed.
void CViewFilter::RemoveCategories(const std::vector<CCategory>& categories, const ValueTable& values) {
    for (size_t i = m_categories.size(); i-- > 0;)
        if (std::any_of(categories.begin(), categories.end(),
                        [&](const CCategory& c) { return c.GetID() == m_categories[i].GetID(); }))
            m_categories.erase(m_categories.begin() + ptrdiff_t(i));
    for (size_t i = m_values.size(); i-- > 0;)
        if (std::any_of(values.begin(), values.end(),
                        [&](const auto& v) { return v && m_values[i] && m_values[i]->IsSameValue(*v); }))
            m_values.erase(m_values.begin() + ptrdiff_t(i));
    Refresh(0, 0);
    CategoriesUpdatedUT update(kUpdateCategoriesRemoved, 1, 0, &categories, nullptr, &values);
    Notify(update);
}

// Works from the inside out: selection, history, listed items, the manager's running listing, then
// the observers. A new listing starts only if a selected folder was deleted; in the other cases
// taking the items out of the present table is enough.
void CViewFilter::RemoveDeletedFolders(const CDirRefTable& deleted) {
    const auto isDeleted = [&](const DirEntryRefCountPtr& folder) {
        for (int32_t i = 0; i < deleted.GetCount(); ++i)
            if (IsSameFolder(folder, deleted.GetAt(i))) return true;
        return false;
    };
    const bool changed = DropFolders(m_folders, isDeleted);
    DropFromHistory(isDeleted);
    if (changed) Refresh(0, 0);
    {
        std::lock_guard guard(GroupTableLock());
        m_groups->RemoveItems(deleted);
    }
    if (m_manager)
        for (int32_t i = 0; i < deleted.GetCount(); ++i) m_manager->RemoveFromListing(deleted.GetAt(i));
    DirEntriesDeletedUT update;
    update.kind = kUpdateDirEntriesDeleted;
    update.entries = deleted;
    Notify(update);
}

// Takes private folders out of the selection and of both history stacks, so that stepping back
// cannot show them again. A new listing starts only if one of them was selected.
void CViewFilter::RemovePrivateFolders() {
    const auto isPrivate = [](const DirEntryRefCountPtr& folder) {
        if (!folder) return false;
        const int32_t kind = folder->GetFolderKind();
        return kind == kPrivateFolderKind || kind == kPrivateDataFolderKind;
    };
    const bool changed = DropFolders(m_folders, isPrivate);
    DropFromHistory(isPrivate);
    if (changed) Refresh(0, 0);
}

void CViewFilter::OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, int32_t flag) {
    if (IsFolderSelected(folder)) {
        CDirRefTable collected;
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            const DirEntryRefCountPtr item = items.GetAt(i);
            // Folders are listed as items only in pure folder mode. As soon as another mode bit is
            // set, new folders are skipped and only files are taken.
            if (!item || ((m_mode & ~kModeFolders) != 0 && item->IsFolder())) continue;
            const size_t slash = item->GetPath().find_last_of(L'/');
            // The parent is the path up to the last slash, except directly under the root.
            // "/a/b.jpg" has its last slash at 2 and gives "/a"; "/b.jpg" has it at 0, and the
            // length 1 keeps the root "/".
            const std::wstring parent = slash == std::wstring::npos ? std::wstring() : item->GetPath().substr(0, slash ? slash : 1);
            for (int32_t s = 0; s < m_folders.GetCount(); ++s) {
                const DirEntryRefCountPtr selected = m_folders.GetAt(s);
                if (!selected || selected->GetPath() != parent) continue;
                // The browse may already have brought this item, so it is added only if the table
                // does not hold it. The lock covers just the lookup.
                bool held;
                {
                    std::lock_guard guard(GroupTableLock());
                    held = m_groups->Contains(item);
                }
                if (!held) collected.Add(item);
                // One matching folder is enough; going on could collect the same item twice.
                break;
            }
        }
        if (collected.GetCount() > 0) AddListedItems(collected);
    }
    // The observers are told even when the folder is not selected here, and they get all the
    // items, not just those added to the list.
    DirEntriesAddedUT update;
    update.kind = kUpdateDirEntriesAdded;
    update.folder = folder;
    update.entries = items;
    update.flag = flag;
    Notify(update);
}

// Does nothing unless exactly one folder is selected. A shortcut is followed first, so the parent
// is that of its target. The browse goes through the frame, and the path is cut as in
// OnDirEntriesAdded, so "/a" leads to "/".
void CViewFilter::BrowseParent() {
    if (m_folders.GetCount() != 1 || !m_frame) return;
    DirEntryRefCountPtr folder = m_folders.GetAt(0);
    if (folder && folder->IsShortcut())
        if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
    if (!folder || !m_dataManager) return;
    const std::wstring path = folder->GetPath();
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos || path == L"/") return;
    const DirEntryRefCountPtr parent = m_dataManager->GetDirEntry(path.substr(0, slash ? slash : 1));
    if (!parent) return;
    CDirRefTable one;
    one.Add(parent);
    m_frame->BrowseItems(one, 0, 0);
}

// Answers 1 only if the parent can be looked up and is itself browsable. The root and a path
// without a slash have no parent and give 0.
int32_t CViewFilter::CanBrowseParent() {
    if (m_folders.GetCount() != 1 || !m_dataManager) return 0;
    const DirEntryRefCountPtr folder = m_folders.GetAt(0);
    if (!folder) return 0;
    const std::wstring path = folder->GetPath();
    const size_t slash = path.find_last_of(L'/');
    if (slash == std::wstring::npos || path == L"/") return 0;
    const DirEntryRefCountPtr parent = m_dataManager->GetDirEntry(path.substr(0, slash ? slash : 1));
    return parent && parent->IsBrowsableFolder() ? 1 : 0;
}

// Stores the sort with the folder, where FolderListing finds it the next time the folder is listed
// alone. In any other state of the selection the call has no effect.
void CViewFilter::SetFolderSort(int32_t tag, bool reverse) {
    if (IsSingleFolderMode())
        if (const DirEntryRefCountPtr folder = m_folders.GetAt(0)) folder->SetFolderSort(tag, reverse, true);
}

// -- History ---------------------------------------------------------------------------------

std::unique_ptr<CHistoryItem> CViewFilter::CurrentState() const {
    // Builds a snapshot that later changes of the selection do not touch: metadata nodes are
    // copied, and categories are reduced to their ids, so a step back shows the category as it is
    // by then.
    auto item = std::make_unique<CHistoryItem>();
    item->folders = m_folders;
    item->browsingType = m_browsingType;
    for (const CCategory& category : m_categories) item->categoryIDs.push_back(category.GetID());
    item->ratings = m_ratings;
    for (const auto& value : m_values)
        if (value) item->values.push_back(std::make_shared<CMetadataValueNode>(*value));
    item->dateRanges = m_dateRanges;
    item->mode = m_mode;
    return item;
}

// A new step makes the forward steps meaningless, so they go even when nothing is recorded. While
// a search is being prepared the state is half changed, and no item is pushed.
void CViewFilter::PushHistory() {
    m_forward.RemoveAll();
    if (m_requestBusy.Get() != 0) return;
    m_back.Push(CurrentState());
}

// Returns false when there is nothing to step to. The present state is pushed onto the other stack
// first, because invoking the item overwrites it. Nothing called in between may push onto the
// stack being left, or the final Pop would remove the wrong item.
bool CViewFilter::Step(HistoryStack& from, HistoryStack& to, bool record) {
    if (from.IsEmpty()) return false;
    if (record) to.Push(CurrentState());
    // The item stays on its stack while it is browsed (the observers may read it), then goes.
    CHistoryItem* item = from.Top();
    if (m_frame)
        m_frame->BrowseFolder(*item);
    else
        InvokeHistoryItem(*item);
    from.Pop();
    return true;
}

// With A and B on the back stack and C shown, one step back shows B, leaves A on the back stack
// and puts C on the forward stack. While a search is being prepared, C is not kept.
bool CViewFilter::GoBack() { return Step(m_back, m_forward, m_requestBusy.Get() == 0); }

bool CViewFilter::GoForward() { return Step(m_forward, m_back, true); }

// The running browse is cancelled before the step, so that its work does not compete with the
// listing the step starts.
bool CViewFilter::CancelAndGoBack() {
    if (m_manager) m_manager->CancelAll();
    return GoBack();
}

// The result is written only on success. If the tree is bound its answer is final: an id missing
// there is not looked up in the category model as well.
bool CViewFilter::LookUpCategory(int64_t id, CCategory& out) const {
    if (m_categoryTree) {
        const CCategoryTree::CCategoryTreeNode* node = FindCategoryByID(id);
        if (!node || !node->GetCategory()) return false;
        out = *node->GetCategory();
        return true;
    }
    // Without the application's tree the category model answers (a frame that never showed
    // its category tree).
    if (!m_dataManager) return false;
    CDBCategoryRec record;
    if (CCategoryModel(m_dataManager).GetCategoryInfo(id, record) != 1) return false;
    out = CCategory(record);
    return true;
}

// Replaces the whole selection from the item and lists it without recording a history step; Step
// does the recording. The item is read until Notify returns, so it must stay alive that long.
void CViewFilter::InvokeHistoryItem(const CHistoryItem& item) {
    m_folders = item.folders;
    m_browsingType = item.browsingType;
    m_categories.clear();
    for (int64_t id : item.categoryIDs) {
        CCategory category;
        // Only ids were stored, so a category deleted since is silently left out of the selection.
        if (LookUpCategory(id, category)) m_categories.push_back(category);
    }
    m_ratings = item.ratings;
    m_dateRanges = item.dateRanges;
    m_values.clear();
    for (const auto& value : item.values) {
        if (!value) continue;
        // A value of the configurable set whose field was taken out of that set since is dropped.
        if (value->GetSetFlag() != 0 && (!m_metadataProvider || !m_metadataProvider->HasField(value->GetFieldIndex())))
            continue;
        m_values.push_back(std::make_shared<CMetadataValueNode>(*value));
    }
    // The exclusive or is nonzero only when exactly one of the two modes is combined, that is when
    // this step enters or leaves combined mode.
    if ((m_mode ^ item.mode) & kModeCombined) {
        m_previousMode = m_mode;
        if (m_list) m_list->UpdateController();
    }
    m_mode = item.mode;
    Refresh(0, 0);
    HistoryInvokedUT update(&item, &item.folders, 0);
    Notify(update);
}

// -- Persistence -----------------------------------------------------------------------------

namespace {

// The item kinds that are folders of their own wherever they lie.
bool IsFixedKind(int32_t kind) {
    return kind == 1 || kind == 2 || kind == 3 || kind == 7 || kind == 9 || kind == 11;
}

// "StartInLastDir", and the browser options' key, under which the selection is stored.
bool StartsInLastFolder(COptions& options, std::wstring& keyPath) {
    auto browser = options.GetBrowserOptions();
    auto lock = Locked(browser);
    keyPath = lock->GetKeyPath();
    return lock->m_startInLastDir != 0;
}

}  // namespace

// Mode and toc are stored in either case, the selection only if the program starts in the last
// folder. Without a frame or options nothing is written.
void CViewFilter::Save() {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options) return;
    std::wstring path;
    const bool lastDir = StartsInLastFolder(*options, path);
    ViewFilterStore store;
    store.mode = uint32_t(m_mode);
    store.toc = uint32_t(m_toc);
    if (lastDir) {
        // Folders are sorted into three stores by kind: disc ids, archive paths and item id lists.
        // Restore reads them in that order, so the order between kinds is not kept: a disk folder
        // followed by an archive comes back with the archive first.
        for (int32_t i = 0; i < m_folders.GetCount(); ++i) {
            DirEntryRefCountPtr folder = m_folders.GetAt(i);
            // The target is stored in place of the shortcut, so the next start opens the folder
            // itself.
            if (folder && folder->IsShortcut())
                if (DirEntryRefCountPtr target = folder->ResolveShortcut()) folder = target;
            if (!folder) continue;
            const int32_t kind = folder->GetFolderKind();
            // Private folders are never written down.
            if (folder->GetItemKind() == CDirEntry::kItemPrivateFolderRoot || kind == kPrivateFolderKind ||
                kind == kPrivateDataFolderKind)
                continue;
            // The id 0 is reserved as a marker for the offline root; Restore turns it back into
            // the offline media entry.
            if (kind == FolderKindOffline) {
                store.discFolders.push_back(0);
            } else if (kind == FolderKindNorrith) {
                const auto disc = std::dynamic_pointer_cast<CNorrith>(folder->GetFolder());
                const int64_t id = disc ? disc->GetItemsCatalogFolderID() : 0;
                // 0 would restore the root of all discs: a disc folder without its id is left out.
                if (id > 0)
                    store.discFolders.push_back(id);
                else
                    DebugTrace(L"CViewFilter::Save: no catalog id for %ls", folder->GetPath().c_str());
            } else if (kind == FolderKindArchive) {
                store.archiveFolders.push_back(folder->GetPath());
            } else if (LPITEMIDLIST list = GetItemIdListFromPath(folder->GetPath().c_str())) {
                // The raw bytes are copied into the store before the list is freed.
                const auto* bytes = reinterpret_cast<const uint8_t*>(list);
                store.folderLists.emplace_back(bytes, bytes + GetItemIdListSize(list));
                FreeItemIdList(list);
            }
        }
        store.browsingType = uint32_t(m_browsingType);
        for (const CCategory& category : m_categories) store.categories.push_back(category.GetID());
        store.ratings = m_ratings;
        CMetadataTreeProvider::WriteSelection(m_values, store.metadata);
        for (const CCalendarDateRange& range : m_dateRanges) {
            CDBTimestamp start, end;
            range.GetStartDate(start);
            range.GetEndDate(end);
            store.dateRanges.push_back({start.GetValue(), end.GetValue()});
        }
    }
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS) return;
    // Declared after the key, so at the end of the scope the batch is finished first, while the
    // key is still open.
    registry::WriteBatch batch;  // one durable transaction for all the values
    store.Write(key, lastDir);
}

// Reads the count from the registry and not from m_dateRanges, so it tells what the last save
// wrote. Without options or the key the answer is 0.
int32_t CViewFilter::GetSavedCalDateRangesCount() const {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options) return 0;
    std::wstring path;
    StartsInLastFolder(*options, path);
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS) return 0;
    return int32_t(key.GetDWORD(ViewFilterStore::kRangeCount, 0));
}

// Fills the members and lists nothing; Start does the listing when it finds m_restoredSelection
// set. Mode and toc come back even when the selection is not to be restored.
void CViewFilter::Restore() {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    if (!options) return;
    std::wstring path;
    const bool lastDir = StartsInLastFolder(*options, path);
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, path.c_str()) != ERROR_SUCCESS) return;
    const ViewFilterStore store = ViewFilterStore::Read(key, lastDir);
    key.Close();
    m_mode = int32_t(store.mode);
    m_toc = int32_t(store.toc);
    // A search is not stored: the list would stay empty under its caption. The folders come back.
    if (m_mode & kModeSearch) m_mode = kModeFolders;
    if (!lastDir || !m_dataManager) return;
    m_restoredSelection = true;

    m_folders.RemoveAll();
    CAssetStore* assets = m_dataManager->GetAssetStore();
    for (int64_t id : store.discFolders) {
        if (id == 0) {
            m_folders.Add(m_dataManager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kOfflineMediaEntry));
            continue;
        }
        // Three lookups have to succeed: the folder's record, the record of its root and the path
        // inside that root. If one fails, this id is skipped and the others are still restored.
        CDBFolderRec record;
        CDBFolderRootRec root;
        std::wstring inside;
        if (!assets || !assets->GetFolderInfoByID(id, record) || !assets->GetFolderRootRec(record.RootID, root) ||
            !assets->GetFolderPath(id, inside))
            continue;
        // Brings the inner path to the form "\a\b". "Photos/" loses its last character and gets a
        // leading backslash, giving "\Photos"; a lone "\" becomes empty, which means the root of
        // the disc.
        if (!inside.empty() && (inside.back() == L'\\' || inside.back() == L'/')) inside.pop_back();
        const bool isRoot = inside.empty();
        if (!isRoot && inside.front() != L'\\') inside.insert(inside.begin(), L'\\');
        m_folders.Add(MakeNorrithEntry(*m_dataManager, root.Name + inside, isRoot));
    }
    for (const std::wstring& archive : store.archiveFolders)
        if (DirEntryRefCountPtr folder = m_dataManager->GetDirEntry(archive)) m_folders.Add(folder);
    for (const std::vector<uint8_t>& list : store.folderLists) {
        // A list that is no well-formed path of folders names nothing here.
        if (!IsValidItemIdList(list.data(), list.size())) continue;
        const std::wstring folderPath = GetPathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(list.data()));
        DirEntryRefCountPtr folder = folderPath.empty() ? DirEntryRefCountPtr() : m_dataManager->GetDirEntry(folderPath);
        if (!folder) continue;
        // The range test relies on the drive constants lying next to each other. Folders on such
        // drives must exist now; with drive type 0 or 1 only the fixed kinds are kept; any further
        // type is kept without a test.
        const int32_t drive = folder->GetDriveType();
        bool keep = true;
        if (drive >= kDriveRemovable && drive <= kDriveCdRom)
            keep = folder->Exists(true);
        else if (drive == 0 || drive == 1)
            keep = IsFixedKind(folder->GetItemKind());
        if (keep) m_folders.Add(folder);
    }
    // Adds the pictures folder if the system names one and an entry for it can be made. Otherwise
    // the selection stays as it is.
    auto pictures = [this] {
        LPITEMIDLIST list = nullptr;
        if (GetMyPicturesIDList(&list) && list)
            if (DirEntryRefCountPtr folder = m_dataManager->GetDirEntry(GetFileSystemPath(list))) m_folders.Add(folder);
        FreeItemIdList(list);
    };
    // At least one folder was stored and none came back. The user is told, since the selection
    // shown will differ from the one left behind.
    if (store.promisedFolders >= 1 && m_folders.GetCount() == 0) {
        if (const auto show = GetDataManagerHooks().ShowMessage)
            show(kMessageNoFolderRestored,
                 L"The folders shown when the program was last closed no longer exist. Your Pictures folder is "
                 L"shown instead.");
        pictures();
    }

    m_browsingType = int32_t(store.browsingType);
    // An empty stored list leaves the member untouched; the same holds for the ratings, metadata
    // values and date ranges below.
    if (!store.categories.empty()) {
        m_categories.clear();
        for (int64_t id : store.categories) {
            // An id the catalog does not know (now) still gives a category, which then matches
            // nothing; it keeps its id, so that the next save does not lose it.
            CDBCategoryRec record;
            if (CCategoryModel(m_dataManager).GetCategoryInfo(id, record) != 1) {
                record = CDBCategoryRec();
                record.ID = id;
            }
            m_categories.emplace_back(record);
        }
    }
    if (!store.ratings.empty()) m_ratings = store.ratings;
    // The metadata provider has to be set before Init runs, or the stored values are not read.
    if (!store.metadata.empty() && m_metadataProvider) {
        ValueTable values;
        m_metadataProvider->ReadSelection(store.metadata.data(), store.metadata.size(), values);
        m_values = std::move(values);
    }
    // The reverse of the loop in Save: raw timestamp values are put back into ranges.
    if (!store.dateRanges.empty()) {
        m_dateRanges.clear();
        for (const ViewFilterStore::DateRange& stored : store.dateRanges) {
            CDBTimestamp start, end;
            start.SetValue(stored.start);
            end.SetValue(stored.end);
            CCalendarDateRange range;
            range.SetStartDate(start);
            range.SetEndDate(end);
            m_dateRanges.push_back(range);
        }
    }
    // The second use of the pictures folder, for a store that holds no selection at all. The
    // folder count is tested again so that the folder is not added twice.
    if (store.allCountsZero && m_folders.GetCount() == 0) pictures();
}

// -- Getters ---------------------------------------------------------------------------------

void CViewFilter::GetFolders(CDirRefTable& out, bool force) const {
    // Appends to the table and does not clear it first. Outside folder and combined mode nothing
    // is added, unless force asks for the folders regardless of the mode.
    if (force || (m_mode & (kModeFolders | kModeCombined)))
        for (int32_t i = 0; i < m_folders.GetCount(); ++i) out.Add(m_folders.GetAt(i));
}

void CViewFilter::GetCategories(std::vector<CCategory>& out) const {
    if (m_mode & (kModeCategories | kModeCombined)) out.insert(out.end(), m_categories.begin(), m_categories.end());
}

void CViewFilter::GetMetadataValues(ValueTable& out) const {
    // The caller gets copies of the nodes and can change them without touching the selection.
    if (m_mode & (kModeCategories | kModeCombined))
        for (const auto& value : m_values) out.push_back(std::make_shared<CMetadataValueNode>(*value));
}

void CViewFilter::GetDateRanges(std::vector<CCalendarDateRange>& out) const {
    if (m_mode & (kModeCalendar | kModeCombined)) out.insert(out.end(), m_dateRanges.begin(), m_dateRanges.end());
}

// Looks at the category side only: folders and date ranges do not count here.
bool CViewFilter::HasSelection() const {
    return CategorySideSelects(m_browsingType, m_categories.size(), m_ratings.size(), m_values.size());
}

// The first matching type decides. The four special types count as 1 even though no category is
// stored for them; in a ratings browse two categories and one rating give 3; a metadata browse
// counts only its values.
int32_t CViewFilter::GetSelectionCount() const {
    const int32_t type = m_browsingType;
    if (type & (kBrowseImageWell | kBrowseUncategorized | kBrowseTagged | kBrowseEmbedPending)) return 1;
    if (type & kBrowseRatings) return int32_t(m_categories.size() + m_ratings.size());
    if (type & kBrowseMetadata) return int32_t(m_values.size());
    return int32_t(m_categories.size());
}

// Ignores the mode: a folder stays selected while, say, categories are listed. IsFolderShown is
// the test that takes the mode into account.
bool CViewFilter::IsFolderSelected(const DirEntryRefCountPtr& item) const {
    for (int32_t i = 0; i < m_folders.GetCount(); ++i)
        if (IsSameFolder(m_folders.GetAt(i), item)) return true;
    return false;
}

bool CViewFilter::IsFolderShown(const DirEntryRefCountPtr& folder) {
    if (!folder || !(m_mode & (kModeFolders | kModeCombined))) return false;
    for (int32_t i = 0; i < m_folders.GetCount(); ++i)
        if (IsSameFolder(m_folders.GetAt(i), folder) || IsSameFileItem(m_folders.GetAt(i), folder)) return true;
    return false;
}

void CViewFilter::RefreshController() {
    if (m_list) m_list->RefreshController();
    if (m_refresh) m_refresh();
}

// The combined bit is not looked at, so combined mode with the folder bit alone and one folder
// also qualifies.
bool CViewFilter::IsSingleFolderMode() const {
    return (m_mode & kModeFolders) && !(m_mode & (kModeCategories | kModeCalendar)) && m_folders.GetCount() == 1;
}

bool CViewFilter::IsGrouped() const {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    return options && Locked(options->GetFileListOptions())->m_groupingFieldTag != -1;
}

const CCategoryTree::CCategoryTreeNode* CViewFilter::FindCategoryByID(int64_t id) const {
    // From the root, through the whole tree (a null start finds nothing).
    return m_categoryTree ? m_categoryTree->FindByID(m_categoryTree->GetRoot(), id, true) : nullptr;
}

// -- Group table -----------------------------------------------------------------------------

void CViewFilter::SetGroupTable(CGroupTable* groups) {
    {
        // Takes ownership of the table. A null argument empties the present table instead of
        // replacing it, which keeps m_groups non-null. The list is redrawn after the lock is
        // released, so that drawing on another thread need not wait for this one.
        std::lock_guard guard(GroupTableLock());
        if (groups)
            m_groups.reset(groups);
        else
            m_groups->RemoveAll();
    }
    if (m_list) m_list->RedrawList();
}

// The whole batch is added under one hold of the lock, so a reader that takes the lock sees all of
// it or none.
void CViewFilter::AddItems(const CDirRefTable& items) {
    {
        std::lock_guard guard(GroupTableLock());
        for (int32_t i = 0; i < items.GetCount(); ++i) m_groups->AddItem(items.GetAt(i));
    }
    if (m_list) m_list->RedrawList();
}

// Table and running listing are changed under the same hold of the lock. SetGroupTable needs that
// lock too, so no finished table can be installed between the two steps.
void CViewFilter::RemoveItems(const CDirRefTable& items) {
    std::lock_guard guard(GroupTableLock());
    m_groups->RemoveItems(items);
    // The running listing forgets them too, so that its next batch does not bring them back.
    if (m_manager)
        for (int32_t i = 0; i < items.GetCount(); ++i) m_manager->RemoveFromListing(items.GetAt(i));
}

// Sorts in place and returns false for an empty table. With grouping the items are sorted inside
// their groups. The lock is held to the end, so no reader that takes it finds the table empty
// between RemoveAll and AddItemsAsBlock.
bool CViewFilter::Sort(int32_t tag, BOOL reverse) {
    std::lock_guard guard(GroupTableLock());
    if (m_groups->GetTotalItemCount(true) == 0) return false;
    if (m_groups->IsGrouped()) {
        m_groups->SortGroupItems(m_dataManager, tag, reverse ? 1 : 0, 0, 0, 0, 0, 3);
        return true;
    }
    // One ungrouped block: folders first (in either direction), as the listings come.
    CDirRefTable items;
    m_groups->GetAllItems(items);
    items.Sort(m_dataManager, tag, reverse ? 1 : 0, 0, 0, 0, 1, 3);
    m_groups->RemoveAll();
    m_groups->AddItemsAsBlock(items);
    return true;
}

// The mode is compared as a whole and not bit by bit, so combined mode and searches are left in
// the order they came. The same goes for listings with m_sortOverride set.
void CViewFilter::SortFolderListing() {
    COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
    // A day of the calendar lists what the catalog holds of it in the order its records were
    // written, which a scan making its items side by side does not fix: it takes the list's order too.
    if (!options || (m_mode != kModeFolders && m_mode != kModeCalendar) || m_sortOverride) return;
    // Sorting by name is the starting value, used if the options leave the tag unchanged.
    int32_t tag = CMetadataSorter::kSortByName;
    BOOL reverse = 0;
    {
        auto fileList = options->GetFileListOptions();
        auto lock = Locked(fileList);
        lock->GetSortFieldTag(tag);
        reverse = lock->m_sortReverse ? 1 : 0;
    }
    // Called after the options lock is released, so that lock and the process lock are not nested
    // here.
    Sort(tag, reverse);
}

void CViewFilter::GetListedItems(CDirRefTable& out) const {
    std::lock_guard guard(GroupTableLock());
    m_groups->GetAllItems(out);
}

// A copy made under the lock lets the caller walk the groups afterwards without holding it.
void CViewFilter::CopyGroupTableTo(CGroupTable& other) const {
    std::lock_guard guard(GroupTableLock());
    other.CopyFrom(m_groups.get());
}

// -- Notifications ---------------------------------------------------------------------------

void CViewFilter::Notify(UpdateType& update) {
    // The updates passed here are local variables of the calling methods, so an observer must not
    // keep the pointer after it returns.
    if (m_frame) m_frame->NotifyObservers(&update);
}

// Reacts to the frame's updates and returns 1 in all cases. The kind selects the branch and the
// dynamic_cast then confirms the type; an update whose type does not fit its kind is ignored.
int32_t CViewFilter::Update(Observable*, UpdateType* update) {
    if (!update) return 1;
    switch (update->kind) {
    case kUpdateDirEntriesChanged: {
        const auto* changed = dynamic_cast<const DirEntriesChangedUT*>(update);
        COptions* options = m_frame ? m_frame->GetOptions() : nullptr;
        // When hidden files are shown, a changed name cannot make an item appear or vanish, so
        // nothing has to be done.
        if (!changed || !options || Locked(options->GetFileListOptions())->m_showHiddenFiles) break;
        bool hidden = false;
        // Stops at the first name that begins with a dot; one such item is enough to build the
        // groups anew.
        for (int32_t i = 0; i < changed->entries.GetCount() && !hidden; ++i)
            if (const DirEntryRefCountPtr item = changed->entries.GetAt(i))
                hidden = !item->GetName().empty() && item->GetName()[0] == L'.';
        if (!hidden) break;
        Regroup();
        RefreshController();
        break;
    }
    case kUpdateDirEntrySwapped: {
        const auto* swapped = dynamic_cast<const DirEntrySwappedUT*>(update);
        if (!swapped) break;
        bool replaced = false;
        for (int32_t i = 0; i < m_folders.GetCount(); ++i)
            if (IsSameFolder(m_folders.GetAt(i), swapped->oldEntry)) {
                // The new entry takes the same index, so the order of the selected folders does
                // not change. Only if no selected folder matched is the entry looked for among the
                // listed items.
                m_folders.RemoveAt(i);
                m_folders.InsertAt(i, swapped->newEntry);
                replaced = true;
            }
        if (!replaced) {
            std::lock_guard guard(GroupTableLock());
            m_groups->ReplaceItem(swapped->oldEntry, swapped->newEntry);
        }
        break;
    }
    case kUpdateFoldersRefresh:
    case kUpdateCategoriesRefresh:
        if (m_control) m_control->UpdateControl();
        break;
    case kUpdateSearch:
        if (const auto* search = dynamic_cast<const SearchUpdatedUT*>(update)) {
            // Must come before the search, which switches the mode that the history item has to
            // remember.
            PushHistory();
            SearchFromUpdate(*search);
            m_catalogFilter = 1;
        }
        break;
    case kUpdateSimpleSearch:
        if (const auto* search = dynamic_cast<const SimpleSearchUT*>(update)) {
            PushHistory();
            SearchFromText(search->text, search->mode);
            m_catalogFilter = 1;
        }
        break;
    case kUpdateListFilterReset:
        m_busy = 0;
        if (m_manager) m_manager->CancelAll();
        SetCancel(1);
        break;
    default: break;
    }
    return 1;
}

// -- Listing hooks (the browse thread) -------------------------------------------------------

void CViewFilter::InstallViewCallbacks() {
    // These functions are set once for the manager class and shared by all managers. Which filter
    // a call belongs to is told by the context that AttachToManager has given to the manager.
    BrowseViewCallbacks view;
    view.group = OnGroup;
    view.filter = OnFilter;
    view.takeFiltered = OnTakeFiltered;
    view.browseDone = OnBrowseDone;
    view.takeGroups = OnTakeGroups;
    CBrowseAndScanManager::SetViewCallbacks(view);
}

void CViewFilter::OnGroup(void* context, CGroupTable* groups, CDirRefTable* items, int32_t flag) {
    if (!groups || !items) return;
    if (auto* filter = static_cast<CViewFilter*>(context)) {
        // A table no one else sees yet: its own lock serves the workers.
        filter->ClassifyBatch(groups, *items, flag);
        return;
    }
    // A manager without a view filter lists everything.
    if (!groups->IsGrouped())
        groups->AddItemsAsBlock(*items);
    else
        for (int32_t i = 0; i < items->GetCount(); ++i) groups->AddItem(items->GetAt(i));
}

// Copies the items that pass the file type filter from source to destination. With a null context
// there is nothing to filter by, and all of them pass.
void CViewFilter::OnFilter(void* context, CDirRefTable* source, CDirRefTable* destination, int32_t) {
    if (!source || !destination) return;
    if (auto* filter = static_cast<CViewFilter*>(context)) {
        CDirRefTable sidecars;  // not shown, not kept
        filter->FilterByFileType(*source, *destination, sidecars, false);
        return;
    }
    for (int32_t i = 0; i < source->GetCount(); ++i) destination->Add(source->GetAt(i));
}

// Batches filtered by OnFilter can join the present table here, without waiting for a finished
// one.
void CViewFilter::OnTakeFiltered(void* context, CDirRefTable* items) {
    if (auto* filter = static_cast<CViewFilter*>(context); filter && items) filter->AddItems(*items);
}

// Ends the busy state that StartRequest began.
void CViewFilter::OnBrowseDone(void* context) {
    if (auto* filter = static_cast<CViewFilter*>(context)) filter->m_busy = 0;
}

// Owns the table it is given on each path: without a filter it is deleted here, otherwise
// SetGroupTable takes it over.
void CViewFilter::OnTakeGroups(void* context, CGroupTable* groups) {
    auto* filter = static_cast<CViewFilter*>(context);
    if (!filter) {
        delete groups;
        return;
    }
    // The retired table is moved out under the lock and destroyed after it, so a long release does
    // not hold up the other threads. This also frees the slot for the next call of
    // EmptyGroupTable.
    std::unique_ptr<CGroupTable> retired;
    {
        std::lock_guard guard(GroupTableLock());
        retired = std::move(filter->m_retired);
    }
    retired.reset();  // outside the lock, on this thread
    filter->SetGroupTable(groups);
}
