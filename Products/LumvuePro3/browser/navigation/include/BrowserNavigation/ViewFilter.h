// The view filter: what the manage mode's file list shows. The browser frame owns one and routes
// every request of its panes through it (folders from the folder trees, a category selection from
// the category tree, date ranges from the calendar, searches, and the combined mode of selective
// browsing). It keeps the selection of each kind and the mode word that says which kinds are in
// force, turns them into one listing request that the browse-and-scan manager runs on its thread,
// and tells the other panes what it did through the frame's Observable.
//
// Threads: every operation runs on the frame's user-interface thread and returns at once. The
// listing hooks (InstallViewCallbacks) run on the manager's browse thread; they and the filter's
// own accesses reach the group table inside GroupTableLock().
//
// What the file list reads of it (the controller's side):
//   grouped listing:   GetGroupTable() inside GroupTableLock(), or GetListedItems(), CopyGroupTableTo()
//   custom order:      GetOwnOrder() (the one container listed keeps an order of its own)
//   empty-list text:   GetMode() and HasSelection() (the text id is the caller's rule)
//   list changed:      IViewFilterList::PostListChanged(wparam), wparam 1 for an empty list
// The controller reads it through IFileListViewFilter, which the filter implements.
// What the trees, the calendar and the search panes call (through the frame):
//   BrowseFolders, BrowseCategories, BrowseDateRanges, SearchFromParams, Update (kinds 29, 30, 32)
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BrowserNavigation/CatalogRequest.h"
#include "BrowserNavigation/ListingWork.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserTrees/Interlocked.h"
#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DirRefTable.h"
#include "FileList/FileListViewFilter.h"
#include "Foundation/Observer.h"
#include "Foundation/Table.h"
#include "Foundation/ThreadStore.h"

class CDataManager;
class CGroupTable;
class COptions;
class IBrowser;
class SearchUpdatedUT;
class SimpleSearchUT;

// The one lock of the view filters' group tables, shared with the browse threads and the
// classification workers (recursive). It comes before every table's own lock: a thread that holds
// a table's lock and takes it anew counts as a lock-order fault (GroupTableLockOrderFaults), which
// the tests expect to stay zero.
class CGroupTableLock {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    std::recursive_mutex m_mutex;
};
// Made at first use; the application makes it at start.
CGroupTableLock& GroupTableLock();
// How often, since the program started, a thread took GroupTableLock() inside a table's lock.
int32_t GroupTableLockOrderFaults();

// The file list's side: its controller and the window the listings report to.
class IViewFilterList {
public:
    virtual ~IViewFilterList() = default;
    // The listing changed (WM_APP+2): wparam 1 says the list shows nothing. User-interface thread.
    virtual void PostListChanged(int32_t wparam) = 0;
    // The group table was replaced or grew; may come from the browse thread, so it posts.
    virtual void RedrawList() {}
    // The mode or the selection changed: the controller reads the filter again.
    virtual void UpdateController() {}
    // The controller re-reads its items (after a rebuild of the groups).
    virtual void RefreshController() {}
    // The controller's part of a request (display fields, metadata tags of the selected values).
    virtual void FillRequest(CBrowseParam&) {}
};

// The view filter control (path box and quick search box) as the filter sees it.
class IViewFilterControl {
public:
    virtual ~IViewFilterControl() = default;
    virtual void UpdateControl() {}
    virtual bool HasFocus() { return false; }
};

// The frame's panes and dialogs that the filter asks for.
class IViewFilterFrame {
public:
    virtual ~IViewFilterFrame() = default;
    // Pane ids: 2001 folder tree, 2002 category tree, 2005 calendar.
    virtual bool IsPaneVisible(int32_t /*paneID*/) { return false; }
    // Fills the selections from the panes (entering or leaving the combined mode).
    virtual void CollectPaneFolders(CDirRefTable&) {}
    virtual void CollectPaneCategories(std::vector<CCategory>&, std::vector<int32_t>& /*ratings*/,
                                       CMetadataTreeProvider::ValueTable&, int32_t& /*browsingType*/) {}
    virtual void CollectPaneDateRanges(std::vector<CCalendarDateRange>&) {}
    virtual void OnViewModeChanged() {}
    // Catalogues the disc in the drive; nonzero when it did.
    virtual int32_t CatalogueNorrith() { return 0; }
    // The excluded-drive warnings (modal over the frame): the CD one answers 1 when the user
    // chose to catalogue the disc.
    virtual void ShowRemovableDriveWarning() {}
    virtual int32_t ShowCDDriveWarning() { return 0; }
    // A default folder that no longer exists (message 17161 with its path).
    virtual void ShowNoSuchFolder(const std::wstring& /*path*/) {}
};

// One state of the filter in its history: a copy of the selection of every kind with the mode
// word, so that a step back restores the combined mode, a calendar or a category view exactly.
// Categories are kept by id: the item outlives changes to the category model.
class CHistoryItem {
public:
    CDirRefTable folders;  // handles shared with the filter
    int32_t browsingType = 0;
    std::vector<int64_t> categoryIDs;
    std::vector<int32_t> ratings;
    CMetadataTreeProvider::ValueTable values;  // copies of the value nodes
    std::vector<CCalendarDateRange> dateRanges;
    int32_t mode = kInitialMode;
};

// Last in, first out; owns its items.
class HistoryStack : public Stack<CHistoryItem, CHistoryItem*> {
public:
    HistoryStack() : Stack(kInitialCapacity, [](CHistoryItem* item) { delete item; }) { m_owner = 1; }
    HistoryStack(const HistoryStack&) = delete;
    HistoryStack& operator=(const HistoryStack&) = delete;
    void Push(std::unique_ptr<CHistoryItem> item) { Stack::Push(item.release()); }
    bool IsEmpty() const { return GetCount() == 0; }
};

class CViewFilter : public Observer, public IFileListViewFilter {
public:
    using ValueTable = CMetadataTreeProvider::ValueTable;
    // The manager's browse requests report to this window.
    CViewFilter();
    virtual ~CViewFilter();
    CViewFilter(const CViewFilter&) = delete;
    CViewFilter& operator=(const CViewFilter&) = delete;

    // Binds the frame (Observable, options, data and browse-and-scan manager), the file list and
    // the window the listings report to. `frameSide` and `control` may be null.
    void Init(IBrowser* frame, IViewFilterList* list, BrowseWindow window, IViewFilterFrame* frameSide = nullptr,
              IViewFilterControl* control = nullptr);
    // Enables the filter and runs the first listing: `folder`, else the default folder. 1 done.
    int32_t Start(const DirEntryRefCountPtr& folder, bool browse);
    bool IsStarted() const { return m_enabled != 0; }

    // The browse operations; each does nothing before Start.
    void BrowseFolders(const CDirRefTable& folders, int32_t a, int32_t b);
    void BrowseCategories(const std::vector<CCategory>* categories, int32_t browsingType, const ValueTable* values,
                          const std::vector<int32_t>* ratings, int32_t value);
    void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int32_t ignored = 0);
    // Makes `folder` the browse location; with `addToHistory` 1 the step is one of the history's
    // (even the first browse), with 0 it records nothing.
    void ShowFolder(const DirEntryRefCountPtr& folder, int32_t addToHistory);
    // The search listings (mode 8): the search pane's update, saved searches, the quick search.
    void SearchFromUpdate(const SearchUpdatedUT& search);
    void SearchFromParams(const std::vector<CSingleSearchParam>& searches);
    void SearchFromText(const std::wstring& text, int32_t value);

    void Refresh(int32_t a, int32_t b);
    // Refresh with the shown folders read afresh from the disk: the browse manager otherwise keeps
    // the listing of a folder asked for again (another program changed the folder).
    void RelistFolders();
    void RefreshOrRegroup(int32_t a);
    void ToggleCombinedMode(bool browse);
    void SetModeFlags(int32_t bits, bool on);
    void RemoveCategories(const std::vector<CCategory>& categories, const ValueTable& values);
    void RemoveDeletedFolders(const CDirRefTable& deleted);
    void RemovePrivateFolders();
    void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, int32_t flag);
    void BrowseParent();
    int32_t CanBrowseParent();

    // History. PushHistory records the current state on the back stack before a change (not
    // while a search request is prepared) and empties the forward stack. GoBack and GoForward
    // hand the top of their stack to the frame's IBrowser::BrowseFolder, which calls
    // InvokeHistoryItem; false, with nothing changed, when the stack is empty.
    void PushHistory();
    bool GoBack();
    bool GoForward();
    // Cancels every browse-and-scan task first.
    bool CancelAndGoBack();
    bool CanGoBack() const { return !m_back.IsEmpty(); }
    bool CanGoForward() const { return !m_forward.IsEmpty(); }
    // Makes `item` current (it stays the caller's) and tells the observers (kind 21).
    void InvokeHistoryItem(const CHistoryItem& item);
    HistoryStack& BackStack() { return m_back; }
    HistoryStack& ForwardStack() { return m_forward; }

    // Persistence: Save writes the mode word, the table-of-contents flag and, with the browser
    // option "StartInLastDir", the selection under the application key in one registry
    // transaction; the destructor calls it. Init reads them back.
    void Save();
    // The metadata value nodes of the store and of the history are checked against this
    // provider's fields; without one, stored metadata values are not restored.
    void SetMetadataTreeProvider(CMetadataTreeProvider* provider) { m_metadataProvider = provider; }

    // Captions: what the caption bar says the list shows (with one folder listed, its path and,
    // when asked, its icon index), and the caption's image id. The parts are also used alone.
    void GetCaption(std::wstring& text, int32_t* icon = nullptr) const;
    int32_t GetCaptionImageID() const;
    void GetFolderCaption(std::wstring& text) const;
    void GetCategoryCaption(std::wstring& text) const;
    void GetDateRangeCaption(std::wstring& text) const;

    // Observer: the frame's kinds 15, 16, 19, 29, 30, 32 and 43; others are ignored.
    int32_t Update(Observable* source, UpdateType* update) override;

    // Getters.
    int32_t GetMode() const { return m_mode; }
    int32_t GetPreviousMode() const { return m_previousMode; }
    bool HasMode(int32_t bits) const { return (m_mode & bits) == bits; }
    bool IsCombined() const { return (m_mode & kModeCombined) != 0; }
    void GetFolders(CDirRefTable& out, bool force) const;
    int32_t GetFolderCount() const { return m_folders.GetCount(); }
    void GetCategories(std::vector<CCategory>& out) const;
    void GetMetadataValues(ValueTable& out) const;
    void GetDateRanges(std::vector<CCalendarDateRange>& out) const;
    int32_t GetDateRangeCount() const { return int32_t(m_dateRanges.size()); }
    // The number of calendar ranges the store holds ("ViewFilterSavedCalDateRangesCount"): a
    // calendar filter that comes back with the frame.
    int32_t GetSavedCalDateRangesCount() const;
    int32_t GetSelectionCount() const;
    bool HasSelection() const;
    bool IsFolderSelected(const DirEntryRefCountPtr& item) const;
    bool IsSingleFolderMode() const;
    bool IsGrouped() const;
    // The node of the application's category tree; null without a tree or when it is unknown.
    const CCategoryTree::CCategoryTreeNode* FindCategoryByID(int64_t id) const;
    void SetCategoryTree(std::shared_ptr<CCategoryTree> tree) { m_categoryTree = std::move(tree); }
    int32_t GetBrowsingType() const { return m_browsingType; }
    // How a category's items are matched, as the category tree's options say: 4 when every
    // category must hold an item, 2 when sub-categories count.
    int32_t GetCategoryMatchMode() const;
    const std::vector<int32_t>& GetRatings() const { return m_ratings; }
    int32_t IsBusy() const { return m_busy.load(); }
    int32_t GetCatalogFilter() const { return m_catalogFilter; }
    int32_t GetOwnOrder() const { return m_ownOrder; }
    void SetOwnOrder(int32_t value) { m_ownOrder = value; }
    int32_t IsSingleContainer() const { return m_singleContainer; }
    int32_t IsSingleCategory() const { return m_singleCategory; }
    int32_t GetTOC() const { return m_toc; }
    void ToggleTOC() { m_toc = !m_toc; }
    bool ControlHasFocus() const { return m_control && m_control->HasFocus(); }
    void SetFolderSort(int32_t tag, bool reverse);

    // The group table (inside GroupTableLock()).
    CGroupTable* GetGroupTable() const { return m_groups.get(); }
    void SetGroupTable(CGroupTable* groups);  // takes it; null only empties the table
    void AddItems(const CDirRefTable& items);
    void RemoveItems(const CDirRefTable& items);
    void GetListedItems(CDirRefTable& out) const;
    void CopyGroupTableTo(CGroupTable& other) const;

    // IFileListViewFilter: the file list controller's side. The source folders are those of the
    // folder modes; an own order (a category's custom order) allows custom ordering; an empty
    // listing says message 1319; Sort orders every group's items by a field (the data manager
    // reads the fields), an ungrouped listing with its folders first.
    void CopyGroupTable(CGroupTable& target) override { CopyGroupTableTo(target); }
    bool IsFolderShown(const DirEntryRefCountPtr& folder) override;
    void GetSourceFolders(CDirRefTable& out) override { GetFolders(out, false); }
    bool IsCustomOrderAllowed() override { return m_ownOrder != 0; }
    int64_t GetShownCategoryID() override {
        return m_singleCategory && !m_categories.empty() ? m_categories.front().GetID() : 0;
    }
    int32_t GetListMessage() override { return kNoItemsMessage; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t tag, BOOL reverse) override;
    // A folder's or a calendar day's listing in the file list's sort order (its field and
    // direction in the options); other listings keep the order their request gave, and so does a
    // folder's own order.
    void SortFolderListing();
    void SetRefreshHandler(std::function<void()> refresh) override { m_refresh = std::move(refresh); }

    // The worker threads' side: the cancel flag (1: work for the previous selection is stale),
    // the worker count the destructor waits on, the request-busy count.
    SharedBlockPtr<std::atomic<int32_t>> GetCancelFlag() const { return m_cancel; }
    CWhenZero<unsigned char>& WorkerCount() { return m_workers; }
    CWhenZero<int32_t>& RequestBusy() { return m_requestBusy; }
    CThreadStore& ClassificationThreads() { return m_threads; }

    // Listing post-processing (the browse thread). FilterByFileType keeps what the file-type
    // view settings show (the calendar's own rule while date ranges are listed) and moves the
    // ".thm" and ".xmp" sidecars that are not shown into `sidecars`; ClassifyBatch sorts the
    // survivors of a batch into `groups`, a large batch on the filter's worker threads.
    void FilterByFileType(const CDirRefTable& source, CDirRefTable& result, CDirRefTable& sidecars,
                          bool clear) const;
    void ClassifyBatch(CGroupTable* groups, const CDirRefTable& items, int32_t flag);
    // The user changed the grouping (field, "GroupByID" for dates, "GroupReverse"): the listed
    // items are sorted into groups again on the workers, inside GroupTableLock(), then
    // SortGroups (0, a, b).
    void Regroup(int32_t a, int32_t b);
    // Sorts the groups' items by the stored sort; `post` tells the list afterwards (with
    // `wparam`), outside the lock.
    void SortGroups(int32_t a, bool post, int32_t wparam);
    // "GroupReverse" applied to the shown groups.
    void SetGroupReverse(bool post, int32_t wparam);
    // Items that appeared in a listed folder: filtered, added, and put into the running listing.
    void AddListedItems(const CDirRefTable& items);
    // The shown container (one category, or the listed folder) drops its own order.
    void ClearOwnOrder();

    // The hooks of the browse-and-scan manager (group, filter, take filtered, browse done, take
    // groups) for every manager; each manager's contexts name its frame's filter.
    static void InstallViewCallbacks();
    // The manager's contexts for this filter (all five); null detaches the manager.
    void AttachToManager(CBrowseAndScanManager* manager);

    // Restores a captured selection (the snapshot's side).
    friend class CViewFilterSnapshot;

private:
    // The selection setters (cancel, store, mode word, Refresh).
    int32_t SetFolders(const CDirRefTable& folders);
    void SetCategories(const std::vector<CCategory>* categories, const ValueTable* values, int32_t browsingType,
                       const std::vector<int32_t>* ratings);
    void SetDateRanges(const std::vector<CCalendarDateRange>& ranges);
    int32_t CheckExcludedDrives(const CDirRefTable& folders);
    void FolderListing(int32_t a, int32_t b);
    void CatalogListing();
    void StartSearch(CBrowseParam& param, bool needsCalendar);
    void Regroup();
    void EmptyGroupTable();
    void StopClassification() { m_threads.StopAllThreads(0); }
    void SetCancel(int32_t value) { m_cancel->store(value, std::memory_order_release); }
    CBrowseParam BaseRequest();
    CatalogRequestOptions RequestOptions();
    void Notify(UpdateType& update);
    // The table changed without a new listing: the list and the controller read it again.
    void RefreshController();
    void StartRequest(const CBrowseParam& param);
    bool IsSameFolder(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) const;
    std::unique_ptr<CHistoryItem> CurrentState() const;
    // The filter's one way of stepping: `from` gives its top to the frame, `to` gets the
    // current state when `record` holds.
    bool Step(HistoryStack& from, HistoryStack& to, bool record);
    // The category of an id: the category tree's node, else the category model's record.
    bool LookUpCategory(int64_t id, CCategory& out) const;
    void Restore();
    std::wstring KeyPath() const;
    // Removes the folders matching `drop` from `folders`; true when any went.
    template <class Drop>
    static bool DropFolders(CDirRefTable& folders, Drop drop);
    template <class Drop>
    void DropFromHistory(Drop drop);

    struct FileTypeView {
        bool all = true, images = true, media = true, archives = true, folders = true;
        bool hidden = false, thm = false, xmp = false;
        bool calendar = false;  // the calendar's rule: visible images only
    };
    FileTypeView ReadFileTypeView() const;
    bool PassesFileType(const FileTypeView& view, const DirEntryRefCountPtr& item) const;
    bool IsImageItem(const DirEntryRefCountPtr& item) const;
    static bool IsArchiveItem(const DirEntryRefCountPtr& item);
    bool IsShown(const FileTypeView& view, const DirEntryRefCountPtr& item) const;
    void ClassifyRange(CDirRefTable& shown, const CDirRefTable& items, int32_t first, int32_t end,
                       const FileTypeView& view) const;

    static void OnGroup(void* context, CGroupTable* groups, CDirRefTable* items, int32_t flag);
    static void OnFilter(void* context, CDirRefTable* source, CDirRefTable* destination, int32_t);
    static void OnTakeFiltered(void* context, CDirRefTable* items);
    static void OnBrowseDone(void* context);
    static void OnTakeGroups(void* context, CGroupTable* groups);

    int32_t m_historyGuard = 1;
    int32_t m_ownOrder = 0;
    int32_t m_singleContainer = 0;
    int32_t m_singleCategory = 0;
    std::atomic<int32_t> m_busy{0};
    // Calendar mode with date ranges selected, as the last Refresh saw it (read by the hooks).
    std::atomic<bool> m_listsDateRanges{false};  // cleared by the browse-done hook on the browse thread
    int32_t m_catalogFilter = 0;
    // The next folder listing drops the kept listings (RelistFolders).
    bool m_relist = false;
    int32_t m_mode = kInitialMode;
    int32_t m_previousMode = kInitialPreviousMode;
    IBrowser* m_frame = nullptr;
    IViewFilterList* m_list = nullptr;
    std::function<void()> m_refresh;  // the controller's, user-interface thread
    BrowseWindow m_window = nullptr;
    IViewFilterFrame* m_frameSide = nullptr;
    IViewFilterControl* m_control = nullptr;
    CThreadStore m_threads;
    // The classification threads; they only run inside ClassifyBatch.
    std::unique_ptr<CListingPool> m_pool = std::make_unique<CListingPool>();
    std::unique_ptr<CGroupTable> m_groups;
    // An emptied table whose items the next listing's browse thread lets go (GroupTableLock()).
    std::unique_ptr<CGroupTable> m_retired;
    int32_t m_toc = 0;
    CDirRefTable m_folders;
    std::vector<CCategory> m_categories;
    std::vector<int32_t> m_ratings;
    ValueTable m_values;
    int32_t m_browsingType = 0;
    std::vector<CCalendarDateRange> m_dateRanges;
    CDataManager* m_dataManager = nullptr;
    CBrowseAndScanManager* m_manager = nullptr;
    std::shared_ptr<CCategoryTree> m_categoryTree;
    CMetadataTreeProvider* m_metadataProvider = nullptr;
    bool m_restored = false;           // Init read the registry
    bool m_restoredSelection = false;  // with "StartInLastDir": Start lists what was read
    HistoryStack m_back;
    HistoryStack m_forward;
    CWhenZero<unsigned char> m_workers{0, true};
    // Written here on the user-interface thread, read by the workers: an atomic behind the handle.
    SharedBlockPtr<std::atomic<int32_t>> m_cancel;
    std::atomic<int32_t>* m_cancelValue = nullptr;  // owned; the handle never deletes it
    CWhenZero<int32_t> m_requestBusy{0, true};
    int32_t m_enabled = 0;
    // A sort-override that makes the sort read as tag 2 for this listing.
    int32_t m_sortOverride = 0;
};
