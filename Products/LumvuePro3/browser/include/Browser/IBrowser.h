// What panes, dialogs, controllers, plug-in hosts, worker notifications and the application ask
// of a top-level frame of the program. The browser frame, the viewer frame and the online view
// answer it; a frame without the behaviour keeps the default body (nothing happens, 0, an empty
// handle), which every caller accepts. The operations of the items and selection, the listing,
// the focus and the updates go to the part a frame hands out for that subject (the sides of
// Browser/BrowserSides.h), so that a frame answers them without declaring each one again.
//
// The frame is the callers' subject: they observe it (Observable) and it is the consumer of
// component interfaces (IComponentConsumer: the first six operations). The toolkit is never
// included here: windows are only named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Chrome/ToolBarModel.h"
#include "Data/DateRange.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Browser/BrowserSides.h"
#include "Foundation/Observer.h"
#include "PlugIns/ComponentManager.h"

class CBrowseAndScanManager;
class CCategoryHotkeys;
class CCmdExtList;
class CDBNotificationHandlers;
class CDataManager;
class CExternalEditors;
class CFilterObject;
class CHistoryItem;
class CImageCache;
class CLumvueColorManager;
class CMetadataTreeProvider;
class COptions;
class CQuerySource;
class CViewFilter;
class SavedSearch;
class SearchUpdatedUT;
class wxWindow;

// The date of a calendar event as the description sync carries it.
struct CalendarDateRecord {
    int32_t year = 0, month = 0, day = 0, span = 0;
    bool operator==(const CalendarDateRecord&) const = default;
};

// Where GetItems, GetItemCount and GetFocusedItem take their items from.
enum SelectionSource : int {
    kSourceFileList = 0,
    kSourceImageBasket = 1,
    kSourceBurnBasket = 2,
    kSourceCurrentFolder = 3,
    kSourceFocusedTree = 4,
    kSourceViewFilter = 5,
    kSourceFocusedPane = 6,         // a basket with focus and selection, else the tree, else the list
    kSourceFocusedPaneOrList = 7,   // as 6, preferring the file list over the trees
    kSourceComparison = 8,
    kSourceBurnBasketOrPane = 9,
};

// The flags of PostFileListSync.
enum FileListSyncFlag : int {
    kSyncViewSettings = 1,
    kSyncThumbnailSize = 2,
    kSyncResort = 4,
};

// The places of the frame's own observers in its list, whichever registers first (the trees
// and panes make their content when first shown): `Observable::AddObserverRanked`.
enum FrameObserverRank {
    kFrameObserverRankFrame = 0,
    kFrameObserverRankFavoritesTree,
    kFrameObserverRankPrivateFolderTree,
    kFrameObserverRankFolderTree,
    kFrameObserverRankPropertiesPane,
    kFrameObserverRankViewFilter,
    kFrameObserverRankFileListController,
    kFrameObserverRankBurnBasket,
    kFrameObserverRankPreviewPane,
};

class IBrowser : public Observable, public IComponentConsumer {
public:
    ~IBrowser() override = default;

    // The parts that answer a subject's operations; null where the frame keeps the defaults.
    virtual IBrowserSelectionSide* SelectionSide() { return nullptr; }
    virtual IBrowserListingSide* ListingSide() { return nullptr; }
    virtual IBrowserFocusSide* FocusSide() { return nullptr; }
    virtual IBrowserUpdateSide* UpdateSide() { return nullptr; }

    // RegisterInterface ... NotifyInterfaceListeners come from IComponentConsumer.
    virtual int GetConsumerValue() { return 0; }
    virtual void SetConsumerValue(int) {}
    virtual void ShowBackgroundEngineStatus() {}
    virtual void BrowseFolder(const CHistoryItem& item) { if (auto* s = ListingSide()) s->BrowseFolder(item); }
    virtual void BrowseItems(const CDirRefTable& items, int first, int second) {
        if (auto* s = ListingSide()) s->BrowseItems(items, first, second);
    }
    virtual void RefreshFolders(int value) { if (auto* s = UpdateSide()) s->RefreshFolders(value); }
    virtual void BrowseQuery(CQuerySource* source) { if (auto* s = ListingSide()) s->BrowseQuery(source); }
    virtual void RefreshCategories(int value) { if (auto* s = UpdateSide()) s->RefreshCategories(value); }
    virtual void PostUpdate(UpdateType* update) { if (auto* s = UpdateSide()) s->PostUpdate(update); }
    // The calendar's selection; `control` is 1 when it was made with Ctrl held (not used yet).
    virtual void BrowseDateRanges(const std::vector<CCalendarDateRange>& ranges, int control = 0) {
        if (auto* s = ListingSide()) s->BrowseDateRanges(ranges, control);
    }
    // 1 while the view filter lists items by calendar dates.
    virtual int IsFilteringByCalendarDates() {
        if (auto* s = ListingSide()) return s->IsFilteringByCalendarDates();
        return 0;
    }
    virtual void OnDirEntriesUpdated(const CDirRefTable& items) {
        if (auto* s = UpdateSide()) s->OnDirEntriesUpdated(items);
    }
    // The search pane's criteria (kind 29) go to the frame's observers, which run the search;
    // the end comes back as kind 20, 32 or 33. Stopping notifies kind 32.
    virtual void StartSearch(SearchUpdatedUT* search) { if (auto* s = ListingSide()) s->StartSearch(search); }
    virtual void StopSearch() { if (auto* s = ListingSide()) s->StopSearch(); }
    // `newItem` now stands where `oldItem` was listed.
    virtual void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) {
        if (auto* s = UpdateSide()) s->OnDirEntrySwapped(oldItem, newItem);
    }
    // Items below `folder` were added; with `select` the frame selects them.
    virtual void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) {
        if (auto* s = UpdateSide()) s->OnDirEntriesAdded(folder, items, select);
    }
    // Items are gone: the file list drops them.
    virtual void RemoveDirEntries(const CDirRefTable& items) {
        if (auto* s = UpdateSide()) s->RemoveDirEntries(items);
    }
    // Items changed on disk or in the catalog: the frame refreshes them.
    virtual void OnDirEntriesChanged(const CDirRefTable& items) {
        if (auto* s = UpdateSide()) s->OnDirEntriesChanged(items);
    }
    virtual void OnSelectionChanged(const CDirRefTable& selected) {
        if (auto* s = SelectionSide()) s->OnSelectionChanged(selected);
    }
    // 3 image basket, 4 burn basket, 5 file list; other kinds do nothing.
    virtual void UpdateListSizeText(int) {}
    virtual void NotifyAndRelist(UpdateType* update) { if (auto* s = UpdateSide()) s->NotifyAndRelist(update); }
    virtual void SetFilterObject(CFilterObject*) {}
    virtual void NotifyKind32AndRelist() { if (auto* s = UpdateSide()) s->NotifyKind32AndRelist(); }
    virtual void NotifyKind38() { if (auto* s = UpdateSide()) s->NotifyKind38(); }
    virtual void NotifyKind37() { if (auto* s = UpdateSide()) s->NotifyKind37(); }
    virtual void OnOptionsUpdated(int value, bool refresh) {
        if (auto* s = UpdateSide()) s->OnOptionsUpdated(value, refresh);
    }
    virtual void SetPendingSelection(const CDirRefTable& items) {
        if (auto* s = SelectionSide()) s->SetPendingSelection(items);
    }
    virtual void EvaluateSelection(const CDirRefTable& items) {
        if (auto* s = SelectionSide()) s->EvaluateSelection(items);
    }
    virtual void NotifyKinds46And45() { if (auto* s = UpdateSide()) s->NotifyKinds46And45(); }
    // The file list's drags: whether the listing is shown in its own order (a drag inside the list
    // reorders it), the listing sorted again after a reorder, the frame's turn after a drop, and
    // the bracket around a drop's file operation.
    virtual bool IsCustomOrderActive() { return false; }
    virtual void ApplyCustomOrder() {}
    virtual void OnAfterDrop() {}
    virtual void BeginFileOperation() {}
    virtual void EndFileOperation() {}
    virtual int GetViewFilterState() { return 0; }
    // Watches that the clipboard keeps holding `text`.
    virtual void StartTimer(const std::wstring&) {}
    virtual void StopTimer(int) {}
    virtual void ActivateFileList() {}
    // After a browse or a search from the path box or the quick search box: the file list takes
    // the keys a moment later (timer 10), once the box has finished with the key that ran it.
    virtual void StartListFocusStep() {}
    virtual void SetViewFilterValue(int) {}
    virtual void GetItems(int source, CDirRefTable& items, bool selected) {
        if (auto* s = SelectionSide()) s->GetItems(source, items, selected);
    }
    virtual void GetItemCount(int source, int& count) {
        if (auto* s = SelectionSide()) s->GetItemCount(source, count);
    }
    virtual void GetFocusedItem(DirEntryRefCountPtr& item, int source) {
        if (auto* s = SelectionSide()) s->GetFocusedItem(item, source);
    }
    // A click on an overlay mark of `item` at (x, y) of the file list; true when handled.
    virtual bool OnOverlayClicked(const DirEntryRefCountPtr& item, int x, int y, int kind, int flag) { return false; }
    virtual void GetViewFilterFlag(int&) {}
    virtual void ShowOptionsPage() {}
    virtual void RefreshItems(const CDirRefTable&) {}
    virtual void RefreshView() { if (auto* s = ListingSide()) s->RefreshView(); }
    // The table is the call's own copy; the options are the edit mode, the table as given, the
    // missing-file check's value and the develop mode.
    virtual void OpenViewer(CDirRefTable items, int position, bool several, int editMode, int asGiven, int missingCheck,
                            int developMode) {}
    virtual void RefreshFileList() { if (auto* s = UpdateSide()) s->RefreshFileList(); }
    virtual void ClearSearchText() { if (auto* s = ListingSide()) s->ClearSearchText(); }
    virtual void PostCommand() {}
    virtual void SetFileListRunFlag() {}
    virtual void CycleFocus(bool forward) { if (auto* s = FocusSide()) s->CycleFocus(forward); }
    virtual wxWindow* GetFocusedPaneWnd() {
        if (auto* s = FocusSide()) return s->GetFocusedPaneWnd();
        return nullptr;
    }
    virtual void StartFolderWatchers() { if (auto* s = ListingSide()) s->StartFolderWatchers(); }
    virtual int StopFolderWatchers() { if (auto* s = ListingSide()) return s->StopFolderWatchers(); return 0; }
    // While an import writes into the folders: the frame's folder watches stop, and start again
    // on the resume (the stops are counted).
    virtual void SuspendFolderWatching() { StopFolderWatchers(); }
    virtual void ResumeFolderWatching() { StartFolderWatchers(); }
    virtual void SetViewFilterObjects(CFilterObject*, CFilterObject*) {}
    virtual int GetMediaWindowValue() { return 0; }
    // The unique number (CDirEntry::GetUniqueID) of the item whose sound the frame plays; 0 when
    // none plays.
    virtual int GetPlayingSoundItem() { return 0; }
    virtual bool GetFolderRunFlag() { return false; }
    // True and the item when exactly one item is selected in the file list.
    virtual bool GetSingleSelectedItem(DirEntryRefCountPtr& item) {
        if (auto* s = SelectionSide()) return s->GetSingleSelectedItem(item);
        return false;
    }
    virtual void ShowPlugInView(const DirEntryRefCountPtr&) {}
    virtual void GetCurrentFolder(DirEntryRefCountPtr& item) {
        if (auto* s = SelectionSide()) s->GetCurrentFolder(item);
    }
    virtual void SetCurrentFolder(const DirEntryRefCountPtr& item) {
        if (auto* s = SelectionSide()) s->SetCurrentFolder(item);
    }
    // A tree's keyboard selection came to rest on items it does not browse (a shortcut to a file).
    virtual void NotifyFolderChanged(const CDirRefTable&) {}
    virtual void ExcludeItems(wxWindow*, int, const CDirRefTable&, bool, bool) {}
    virtual void ExcludeItem(const DirEntryRefCountPtr&, int, int, int, int) {}
    // Keeps folders out of the catalog (`exclude` 1) or takes them back (0) through the frame's
    // exclusion controller; nonzero when done. A frame without a catalog of its own (the
    // viewer's) changes nothing and answers 0.
    virtual int SetFoldersExcluded(wxWindow*, int, const CDirRefTable&, int /*showMessages*/, int /*skipChecks*/) {
        return 0;
    }
    virtual int SetFolderExcluded(wxWindow* owner, int exclude, const DirEntryRefCountPtr& item, int showMessages,
                                  int skipChecks) {
        CDirRefTable items;
        items.Add(item);
        return SetFoldersExcluded(owner, exclude, items, showMessages, skipChecks);
    }
    virtual int ShowFrame() { return 0; }
    virtual CComponentManager* GetComponentManager() { return nullptr; }
    virtual void SetNotificationHandlers(CDBNotificationHandlers*) {}
    virtual void NotifyKind44() { if (auto* s = UpdateSide()) s->NotifyKind44(); }
    virtual void GetViewFilterItems(CDirRefTable&, int) {}
    virtual void GetViewFilterDateItems(CDirRefTable&, CFilterObject*, const std::vector<CCalendarDateRange>&) {}
    virtual void ShowSearch(SavedSearch*) {}
    virtual int SelectDiscFolder(int, int) { return 0; }
    virtual bool IsHiddenForComparison() { return false; }
    // The browser frame of the online storage mode: its file list shows the short menu.
    virtual bool IsOnlineModeFrame() { return false; }
    // The frame's key table; null when it has none.
    virtual const std::vector<ShortcutEntry>* GetAccelTable() { return nullptr; }
    virtual void RebuildAccelerators(const std::vector<ShortcutEntry>&) {}
    // Asks for the category keys to be rebuilt soon (once more when a rebuild is under way).
    virtual void SetTimer() {}
    virtual void CopyAccelerators() {}
    virtual wxWindow* GetFrameWnd() { return nullptr; }
    // Which of its two context menus the folder tree shows: 0 the manage mode's, else the other.
    virtual int GetMenuVariant() { return 0; }
    virtual COptions* GetOptions() { return nullptr; }
    virtual CViewFilter* GetViewFilter() { return nullptr; }
    // The metadata fields and values of the category trees' metadata section; none in a frame
    // without a catalog (and in the viewer).
    virtual CMetadataTreeProvider* GetMetadataTreeProvider() { return nullptr; }
    virtual CDataManager* GetDataManager() { return nullptr; }
    virtual CCmdExtList* GetCmdExtList() { return nullptr; }
    // The quick search box's word searched in the catalog (nothing for an empty word), and the
    // page of the options where the fields it searches are chosen.
    virtual void RunQuickSearch(const std::wstring& text) { if (auto* s = ListingSide()) s->RunQuickSearch(text); }
    virtual void ShowQuickSearchOptions() { if (auto* s = ListingSide()) s->ShowQuickSearchOptions(); }
    virtual CDBNotificationHandlers* GetNotificationHandlers() { return nullptr; }
    virtual CExternalEditors* GetExternalEditors() { return nullptr; }
    virtual CBrowseAndScanManager* GetBrowseManager() { return nullptr; }
    virtual CLumvueColorManager* GetColorManager() { return nullptr; }
    virtual CImageCache* GetImageCache() { return nullptr; }
    virtual CCategoryHotkeys* GetCategoryHotkeys() { return nullptr; }
    virtual void PassToViewFilter(void*) {}
    virtual bool GetNoBarState() { return false; }
    // Tells the other frames of the catalog to copy this frame's file-list settings (flags above).
    virtual void PostFileListSync(int flags) { if (auto* s = UpdateSide()) s->PostFileListSync(flags); }
    virtual void PostCalendarDescriptionSync(const CalendarDateRecord& date, const std::wstring& description) {
        if (auto* s = UpdateSide()) s->PostCalendarDescriptionSync(date, description);
    }

    // What the application asks of every frame beyond the interface above.
    // Opens the folder of `path` with the item selected once the folder is listed.
    virtual void SelectAfterBrowse(const std::wstring& path) {
        if (auto* s = ListingSide()) s->SelectAfterBrowse(path);
    }
    virtual void ActivateFromViewer(bool refresh) {}
    virtual void ActivateFromOnline() {}
    // Browsing that was held (a modal operation) goes on.
    virtual void ResumeBrowsing() { if (auto* s = ListingSide()) s->ResumeBrowsing(); }
    // The private folders were closed: the frame leaves them (browses nothing when it showed one,
    // drops them from its history and view filter) and closes its private-folder pane.
    virtual void OnPrivateFolderClosed() {}
    // The frame's idle work; true when it wants another idle turn.
    virtual bool OnIdleTurn() { return false; }

    // Asked of the viewer frame as well; a frame without them keeps these defaults.
    // Items were refreshed (message 20149): by default the same as a change.
    virtual void OnDirEntriesRefreshed(const CDirRefTable& items) { OnDirEntriesChanged(items); }
    // The frame's selection replaces the content of `selection`.
    virtual void GetSelection(CDirRefTable& selection) { if (auto* s = SelectionSide()) s->GetSelection(selection); }
    // The categories' keyboard accelerators are to be rebuilt soon (coalesced).
    virtual void ScheduleCategoryAccelUpdate() {}
    // The frame's observers are told to refresh.
    virtual void NotifyRefresh() {}
    // A long change of many items runs between SetBatchUpdating(1) and (0); meanwhile the panes
    // leave the catalog's item notices alone (the change refreshes them when it ends). Nested.
    virtual void SetBatchUpdating(int on) { if (auto* s = UpdateSide()) s->SetBatchUpdating(on); }
    virtual bool IsBatchUpdating() { if (auto* s = UpdateSide()) return s->IsBatchUpdating(); return false; }
};
