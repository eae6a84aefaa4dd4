// The controller of the manage-mode file list, the one big list of the browser frame. It copies
// the view filter's grouped listing into its own group table, maps item IDs to list rows, keeps
// the selection and the focus across refreshes, switches view styles and sorts, sets the text of
// an empty list, and follows the program's update notifications (items added, removed, changed,
// swapped; listings and searches starting; search results; options).
//
// It reaches its list window only through IAdvancedFileListView and the frame's view filter
// only through IFileListViewFilter, so its rules run against the tests' own views and filters
// without a display.
//
// Threads: everything runs on the user-interface thread except the base's thumbnail fetcher,
// which takes the list's changed ranges through TakeChangedRanges. An update notified on another
// thread is copied and handled when the copy reaches the user-interface thread, because handling
// it rebuilds rows and selects. The controller lock is never held while the view filter's or a
// group table's lock is taken.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/event.h>

#include "Browser/SelectionProperties.h"
#include "Chrome/MenuModel.h"
#include "DataUI/DropTarget.h"
#include "ControlsUI/WindowFader.h"
#include "Data/DirRefTable.h"
#include "FileList/AFLDirEntryMap.h"
#include "FileList/AdvancedFileListView.h"
#include "FileList/FileListViewState.h"
#include "FileList/OverlayHotSpots.h"
#include "FileList/SavedSelection.h"
#include "ThumbnailUI/AFLThumbnailController.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListControllerBase.h"
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"
#include "FileList/FileListViewFilter.h"
#include "Foundation/Observer.h"
#include "Foundation/ThreadStore.h"

class MetadataValue;
class CControlEvent;
class CLumvueColorManager;
class CThumbnailInfoTips;
struct CategoryAssignJob;
class IPostTarget;
class FileListPointerHooks;
class IBrowser;
struct FileListWindows;

namespace filelist_detail {
// What the controller base asks of its frame, answered by the browser frame's IBrowser and the
// view filter. A base of the controller ahead of the file-list base, so it exists when that
// base is built.
class BrowserFrameLink : public IFileListFrame {
public:
    BrowserFrameLink(IBrowser* frame, IFileListViewFilter* filter) : m_frame(frame), m_filter(filter) {}
    COptions* GetOptions() override;
    CDataManager* GetDataManager() override;
    CImageCache* GetImageCache() override;
    CDBNotificationHandlers* GetNotificationHandlers() override;
    bool SortViewFilter(int32_t tag, BOOL reverse) override;
    BOOL GetFolderRunFlag() override;
    bool IsCustomOrderActive() override;

protected:
    IBrowser* m_frame;
    IFileListViewFilter* m_filter;
};
}  // namespace filelist_detail

class CFileListController : public Observer,
                            private filelist_detail::BrowserFrameLink,
                            public CFileListControllerBase,
                            public IAFLThumnailController,
                            public IFileListStateHost,
                            public IAdvancedFileListOwner,
                            public CMyDropTargetHandler,
                            public ISelectiveBrowsingTarget {
public:
    // The owner's edit of every menu of the list just before it is built (the menu and then each
    // pop-up inside it): the owner fills its dynamic lists there.
    void SetMenuHook(std::function<void(std::vector<MenuItem>&)> hook) { m_menuHook = std::move(hook); }
    // The "selection kind" answers.
    enum { kNoSelection = -1, kOneItem = 0, kSeveralItems = 1 };
    // Message ids of the empty-list texts chosen by ViewByRating.
    static constexpr int kRatingMessage = 208, kCategoryMessage = 212;

    // `frame` is the browser frame (its options, data manager and image cache), `filter` the
    // listing it shows; `colourManager` may be null. None is owned.
    CFileListController(IBrowser* frame, CLumvueColorManager* colourManager, IFileListViewFilter* filter);
    // Stops and joins the thumbnail fetcher first (it reads the list's ranges and posts to the
    // list window), then lets the fader and the list go.
    ~CFileListController() override;

    // The list window. With `owned` the controller deletes it (through `window` when given).
    // The frame calls this once the window exists; null detaches. The window's selection
    // notices (WM_GL_SELCHANGED) reach OnSelectionChanged while it is attached.
    void SetListWindow(IAdvancedFileListView* list, wxWindow* window, bool owned);
    IAdvancedFileListView* GetAdvancedList() { return m_list; }
    IFileListViewFilter* GetViewFilter() { return m_filter; }

    // Observer: the kinds of the file list; see the source for each.
    int32_t Update(Observable* source, UpdateType* update) override;
    // Observer's added operations.
    virtual void GetItemsLocked(CDirRefTable& out, bool fromGroups, bool allGroups);
    virtual void SetListMessage(int stringID, BOOL repaintIfEmpty, int iconFlag, int argument);

    // Listings.
    void ShowListing();
    // The test event log's "listing complete": the folder and each listed item's name, date taken
    // and rating as the list shows them (nothing is read when the log is off).
    void NoteListingComplete(const std::wstring& folder);
    void ShowListingFinished(bool selectIdentifiers, bool selectWithFocus, const std::vector<int32_t>& identifiers,
                             const DirEntryRefCountPtr& focusItem);
    void RefreshFromGroupTable();
    void RefreshList();
    void RebuildItemMap();
    void SetViewStyle(int style, bool applyPendingSelection);
    void RelayoutThumbnails();
    void ResetColumns(bool on);
    void SortByColumn(int column);
    void SortByHeaderColumn(int column) override { SortByColumn(column); }
    void InvalidateList();
    void SetListAnimations(bool on);
    void FinishLabelEdit();
    void RememberCollapsedGroups();
    void DestroyFader();

    // Selection memory.
    void SaveSelection(SavedSelection* target);
    void ClearSelectionMemory() { m_currentSelection.Clear(); }
    void SetPendingSelection(const SavedSelection& selection) override { m_pendingSelection = selection; }
    void RestoreSelection(int32_t focusId, bool commitPending);
    void ApplySelectionMemory(const SavedSelection& memory, int32_t focusId, bool focusIsGroup);
    const SavedSelection& GetCurrentSelectionMemory() const { return m_currentSelection; }
    const SavedSelection& GetPendingSelectionMemory() const { return m_pendingSelection; }

    // Selection data.
    int GetSelection(CDirRefTable& out);
    int GetSelectedCount() override;
    DirEntryRefCountPtr GetFocusedItem() override;
    int GetSelectedItems(CDirRefTable* out) override { return out ? GetSelection(*out) : 0; }
    bool HasNoFocus();
    bool IsFocusOnLastRow();
    int GetSelectionKind();
    CSelectionProperties& GetSelectionProperties() { return m_selectionProperties; }
    uint64_t GetSelectionSize() const { return m_selectionSize; }
    uint64_t GetListingSize() const { return m_listingSize; }
    void ResetSizes();
    virtual void OnSelectionChanged();
    // Selects the items of the IDs (every row of each), focusing the first row found.
    void SelectIdentifiers(const std::vector<int32_t>& identifiers);
    void SelectIdentifiersFocus(const std::vector<int32_t>& identifiers, int32_t focusId);
    void SelectAndFocusRow(int row);

    // Rows and items.
    bool GetRowsOfItem(int32_t id, std::vector<int32_t>& rows) const { return m_rowMap.Lookup(id, rows); }
    // The item of a row; empty for a header row or a row outside the list.
    DirEntryRefCountPtr GetItemOfRow(int row);
    bool GetGroupName(int group, std::wstring& name) override;
    BOOL GetItemPath(int group, int index, std::wstring& out);
    int GetItemCount(BOOL includeFolders) override;

    // Window pass-throughs: each does nothing without its window.
    void RedrawItems(const CDirRefTable& items);
    void RedrawItemById(int id) override;
    bool TakeChangedRanges(CVisibleRangeArray& ranges);
    // The folder scan's side of the visible ranges: true when they changed since the scan last
    // asked, with the items in view by ID in list order. Callable from any thread.
    bool TakeVisibleItems(std::vector<int32_t>& ids);
    void SetVisibleRanges(const std::vector<IntTriple_tag>& ranges, int cells);
    // IAdvancedFileListOwner: the list's visible (group, first, last) parts go to the fetcher.
    void SetVisibleRanges(const std::vector<AdvancedFileList::GroupRange>& ranges, int maxCells) override;
    // No category store is reached from here yet: the message shows without the name.
    bool GetCategoryName(int, std::wstring&) override { return false; }
    bool IsCustomSortOrder() override;
    void ResetThumbnailRequests(bool sendNow);
    // The fetcher here walks the list's (group, first, last) parts, so the page is asked for
    // again in that form: the list names its visible parts anew, and the fetcher walks them even
    // when they are the parts it took last.
    void RequestVisibleThumbnails(int unused = 0) override;
    void FocusListWindow();
    void RedrawInsertionMark(int row, bool previous);
    void ClearTransientState() {}
    COLORREF GetBackgroundColor();

    // IFileListStateHost (the saved list state of the trees); the side panes come with the
    // wrapper, so their switches are kept here until then.
    void SaveSelection(SavedSelection& target) override { SaveSelection(&target); }
    int32_t GetTOCPaneAutoHide() override { return m_tocAutoHide; }
    void SetTOCPaneAutoHide(int32_t autoHide) override { m_tocAutoHide = autoHide; }
    int32_t GetSelectiveBrowsingAutoHide() override { return m_selectiveAutoHide; }
    void SetSelectiveBrowsingAutoHide(int32_t autoHide) override { m_selectiveAutoHide = autoHide; }
    void RefreshSelectiveBrowsingCaption() override {}

    // IThumbnailInterface overrides.
    BOOL IsShortcutOverlayShown() override;
    BOOL IsTaggedOverlayShown() override;
    BOOL IsUnTaggedOverlayShown() override;
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override { BeginDrag(); }

    // IAFLThumnailController: the painter's questions by (group, position), answered from the
    // listed item; pictures come from the image cache only (a miss paints the item's icon).
    CDIBPtr GetThumbnailImage(int group, int item) override;
    CDIBPtr GetThumbnailImageLarge(int group, int item) override;
    int GetItemIconIndex(int group, int item) override;
    IconRef GetItemIcon(int group, int item, BOOL large) override;
    SIZE GetItemDimensions(int group, int item) override;
    BOOL GetThumbsLineText(int group, int item, int line, std::wstring& out) override;
    BOOL GetTilesLineText(int group, int item, int line, std::wstring& out) override;
    // Draws the item's status icons over its picture, whose rectangle is `image`.
    void DrawOverlays(int group, int item, wxDC& dc, const wxRect& image, BOOL fullOpacity) override;
    using CFileListControllerBase::GetItemIconIndex;
    using CFileListControllerBase::GetItemIcon;

    bool IsSearchInProgress() const { return m_searchInProgress != 0; }

    // Overlays, their clicks and the hover tips (FileListOverlays.cpp). The hot spots follow the
    // list's picture rectangle; relaid on every style or size change.
    void LayoutHotSpots();
    const OverlayHotSpots& GetHotSpots() const { return m_hotSpots; }
    // A click on an item's picture whose top-left is `origin`: the frame's answer for a handled
    // spot, else 0.
    int OverlayClick(int group, int index, wxPoint origin, wxPoint point, bool rowSelected);
    // True when a double click at `point` is the tag box's and must not open the item.
    bool TagBoxActivate(wxPoint origin, wxPoint point, int group, int index);
    void GetInfoTipText(int group, int index, std::wstring& text, int size);
    using CFileListControllerBase::GetInfoTipText;
    // Shows the item's tip at `anchor` (screen); false when the item gets none.
    bool ShowItemInfoTip(int group, int index, const std::wstring& text, wxPoint anchor, wxWindow* list);
    bool ShowGroupInfoTip(int group, wxPoint anchor, wxWindow* list);
    void HideInfoTip() override;
    // The tip object; the controller makes its own on first use unless one is given (not owned).
    void SetInfoTips(CThumbnailInfoTips* tips);
    CThumbnailInfoTips* GetInfoTips();
    // The picture of the item's tip: the stored large thumbnail when the options keep one, else
    // its first page decoded for a 320 x 320 box. Empty when the file cannot be read.
    wxImage TipPicture(const DirEntryRefCountPtr& item);
    // What the overlays show of an item.
    virtual OverlayItemState OverlayStateOf(const DirEntryRefCountPtr& item);
    OverlaySwitches CurrentOverlaySwitches();
    // Follows the pointer over `window` (null: over none).
    void AttachPointerHooks(wxWindow* window);

    // ---- Commands on the items (FileListCommands.cpp) ----
    // Menu and message ids the commands use.
    static constexpr int kContextMenu = 410, kOnlineContextMenu = 21894;
    static constexpr int kNoFileText = 51, kPastedImageName = 963;
    static constexpr int kRateSubfoldersText = 1068, kHideCommandText = 21779;
    static constexpr int kRatingDoneMessage = 10143;
    static constexpr int kCategoryDirectItems = 50, kCategoryProgressText = 1499, kCategoryProgressCaption = 1498;
    void OpenFocused();
    void ShellOpenFocused();
    void OpenViewerOnSelection();
    void RenameFocusedItem();
    // The file operation's result; 0 without an item at (group, index). The frame's folder
    // watchers stop for the operation and start again after it, whatever its result.
    int32_t RenameItem(int group, int index, const std::wstring& newName);
    // The name typed for the item, with the extension its shown name hides, to RenameItem when it
    // differs and is a valid name; true when renamed.
    bool CommitNewName(int group, int index, const std::wstring& typed);
    // IAdvancedFileListOwner: the list's in-place editor asks and commits through these.
    bool CanRenameInPlace(int group, int position) override;
    bool RenameInPlace(int group, int position, const std::wstring& typed) override;
    int32_t DeleteItems(const CDirRefTable& items);
    void DeleteSelection();
    void CreateNewFolder();
    // The file clipboard's files, else its picture as a new file, into the folder.
    void PasteIntoFolder(const DirEntryRefCountPtr& folder);
    // Ratings 0 to 5 of the items (folders, after a question, with their files).
    void ApplyRating(int rating, const CDirRefTable& items);
    // Puts the items into the category (a category dropped on them): folders among them give
    // their files or are mirrored as sub-categories, as dialog 228 asks; more than
    // kCategoryDirectItems items or any folder run under the progress dialog.
    virtual void AssignCategoryToItems(int64_t category, const CDirRefTable& items);

    // ---- Drag and drop (FileListDragDrop.cpp) ----
    // The selection dragged out of the list; in custom order a drop inside the list moves it.
    void BeginDrag();
    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keyState, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    int32_t OnDropEx(wxWindow* window, IDropDataSource* data, uint32_t defaultEffect, uint32_t effects,
                     wxPoint point) override;
    void OnDragLeave(wxWindow* window) override;
    bool HitTestDropTarget(DirEntryRefCountPtr& target, const wxPoint* point, int32_t highlight,
                           DragDataKind kind) override;
    void* GetOnlineDropContext() override { return nullptr; }
    // Moves the selected items of the single group before position `target` of the group and
    // stores the group's order (the shown category's, else each item's folder's).
    void MoveSelectionTo(int target);
    bool IsOwnDrag() const { return m_ownDrag; }
    bool IsInDragLoop() const { return m_inDragLoop; }
    int GetInsertionMark(bool* after = nullptr) const {
        if (after) *after = m_insertionAfter > 0;
        return m_insertionMark;
    }

    // ---- Selection commands and context menus (FileListSelection.cpp) ----
    enum Criterion { kNotFolder = 0, kImage = 1, kRating = 2, kInFolder = 3, kTagged = 4 };
    void SelectByCriterion(int kind, int value, bool scrollToFirst);
    bool MatchesCriterion(const DirEntryRefCountPtr& item, int kind, int value);
    void SelectAllFiles() { SelectByCriterion(kNotFolder, 0, false); }
    void SelectAllImages() { SelectByCriterion(kImage, 0, false); }
    // -1: the unrated items. The first match is scrolled into view.
    void SelectByRating(int rating) override { SelectByCriterion(kRating, rating, true); }
    // ISelectiveBrowsingTarget: the selective browsing pane's entries select their items.
    // The items listed directly in `folder`.
    void SelectItemsOfFolder(const DirEntryRefCountPtr& folder) override;
    void SelectMatchingItems(int criterion, int value) override { SelectByCriterion(criterion, value, true); }
    // The items whose value of the calendar's date field lies in the range, both ends included;
    // an item without a value is deselected. The first match is scrolled into view.
    void SelectInDateRange(const CCalendarDateRange& range);
    void SelectByDateRange(const CCalendarDateRange& range) override { SelectInDateRange(range); }
    // The items in the categories under the catalog's match mode, asked of the catalog on a worker
    // (SelectInCategories); every row of a matched item is selected.
    void SelectByCategories(const std::vector<CCategory>& categories, int mode) override;
    // The items whose value of the node's field matches it: a lookup entry's range (both ends
    // included), a catalog value's exact text, or a known value among a list's entries. The
    // first match is scrolled into view.
    void SelectByMetadataValue(const CMetadataValueNode& criterion) override;
    static bool MatchesMetadataValue(const MetadataValue& value, const CMetadataValueNode& criterion);
    void ClearMatchSelection() override;
    // Selects the rows whose item passes `match` and unselects the others.
    void SelectWhere(const std::function<bool(const DirEntryRefCountPtr&)>& match, bool scrollToFirst);
    std::vector<DirEntryRefCountPtr> CategoryMatchItems() override;
    void ApplyCategoryMatch(const std::vector<DirEntryRefCountPtr>& items, const std::vector<int32_t>& flags) override;
    void SelectTagged() { SelectByCriterion(kTagged, 0, false); }
    void InvertSelection();
    int GetContextMenuId() override { return kContextMenu; }
    // The list's menu at a point of the list window.
    void ShowContextMenu(int x, int y);
    // The submenu of menu 410 for the selection and the row under the point; -1 for none.
    int ChooseContextSubmenu(int x, int y);
    // The flags of the last delete request; the row being named in place (-1 for none).
    uint32_t GetLastDeleteFlags() const { return m_lastDeleteFlags; }
    int GetEditRow() const { return m_editRow; }

    // The windows of the file-list area (FileListWindows.cpp): the wrapper inside `area` and
    // everything it lays out, the list included; `frameRecordWindow` (may be null) moves into the
    // wrapper. False when a tool bar cannot be made; what exists then goes with the controller.
    struct WindowSetup {
        std::wstring keyPath;  // the application key of the panes' settings
        bool onlineMode = false;
        std::function<void(bool final)> applyThumbnailSize;
        std::function<wxWindow*(wxWindow* parent)> makePreview;
    };
    bool CreateWindows(wxWindow* area, wxWindow* frameRecordWindow, WindowSetup setup);
    // A new controller of the same frame takes the windows over (the frame makes one for new
    // data): the list stays where it is.
    std::unique_ptr<FileListWindows> ReleaseWindows();
    void AdoptWindows(std::unique_ptr<FileListWindows> windows);
    FileListWindows* GetWindows() const { return m_windows.get(); }
    wxWindow* GetWrapperWnd() const;
    void UpdateTocPane();
    void SetTocPaneRange(int a, int b, int c, int d);
    void ResetTocPane();
    void RefreshSelectiveBrowsingPane();
    void RefreshTocPane();
    void RelayoutWrapper();
    void ResizeWrapper();
    void ToggleTopToolBar();
    void ToggleBottomToolBar();
    void ShowTopToolBar(bool show);
    void ShowBottomToolBar(bool show);
    bool IsTopToolBarVisible() const;
    bool IsBottomToolBarVisible() const;
    // Both bars' state under `profile` (the chrome's saved bar state); true only when every step
    // succeeded, a missing bar failing its steps.
    bool LoadToolBarState(const std::wstring& profile, int index, int id);
    bool SaveToolBarState(const std::wstring& profile, int index, int id);
    // The area's own bar state under the application key: loaded when the windows are made,
    // saved when they go with the controller. False when a bar or the stored state is missing.
    bool LoadBarState();
    bool SaveBarState();
    // The size control up or down by 20, within its range.
    void ZoomThumbnails(bool larger);

protected:
    // What the commands ask of the desktop and the user; the tests answer them.
    virtual bool IsShiftDown();
    virtual bool IsCtrlDown();
    virtual int ShowMessage(int stringID, long style);
    // Dialog 114 on `name`; true for OK.
    virtual bool AskNewName(std::wstring& name);
    virtual int RunShellVerbFor(const std::wstring& path, const std::wstring& folder, const std::wstring& verb);
    virtual bool ChooseApplication(const std::wstring& path);
    virtual bool ShowShellMenu(const std::vector<std::wstring>& paths, wxPoint screen);
    // The data layer's file operation; its result.
    virtual int32_t RunFileOperation(CDataManager& manager, struct CFileOperationRequest& request);
    // The popup of submenu `submenu` of `menuId` at a list point; the chosen command is run.
    virtual void ShowListMenu(int menuId, int submenu, wxPoint point);
    // The in-place editor over the row (the list's label edit).
    virtual void StartLabelEdit(int row);
    // The decoder's entry flags of the item's format; 0 without a decoder.
    virtual uint32_t DecoderFlagsOf(const DirEntryRefCountPtr& item);
    // The rating work over the items, run on the calling thread below 51 items (`withProgress`
    // false) and in the progress dialog otherwise.
    virtual void RunRating(struct RatingWorkerParam& param, bool withProgress);
    // The item's rating (-1 for none) and tag from its catalog record.
    virtual int RatingOf(const DirEntryRefCountPtr& item);
    virtual bool IsTaggedItem(const DirEntryRefCountPtr& item);
    // The row under a list point and its part (2: outside the item's cell); -1 for none.
    virtual int RowAtPoint(POINT point, int* part);
    bool IsGroupHeaderAt(POINT point);
    // The system's drag loop over the data object; the effect carried out (0 for none).
    virtual uint32_t RunDragLoop(DirEntriesDataObject& data);
    // Where the pointer is in the list window now (a drag's start).
    virtual wxPoint PointerInList();
    // Dialog 228; false when cancelled.
    virtual bool AskFolderChoice(int& choice);
    // The job's worker, directly or in the progress dialog.
    virtual void RunCategoryJob(CategoryAssignJob& job, bool withProgress);
    void ReadDroppedCategory(CategoryAssignJob& job);
    // The items a rating or category goes to: excluded ones and shortcuts whose target is gone
    // left out, shortcuts replaced by their targets. True when a folder is among them.
    static bool CollectDroppedItems(const CDirRefTable& items, CDirRefTable& out);
    // `work` on the progress dialog's thread (it gets the dialog to post its end to), the dialog
    // modal above the list until then.
    void RunUnderProgressDialog(int messageID, int captionID, const CThreadStore::QuitPtr& quit,
                                const std::function<void(IPostTarget* dialog)>& work);
    int FirstSelectedRow();

protected:
    // The fade over a new listing; the tests count it instead.
    virtual std::unique_ptr<CWindowFader> MakeFader();
    // The fetcher's turn: it takes the list's changed ranges.
    void OnFetcherTurn() override;

private:
    SIZE m_postedCell{0, 0};  // the cell size of the last visible ranges given to the fetcher
    std::atomic<bool> m_repeatVisible{false};  // the next visible ranges are walked even as a repeat

    // The four steps after most updates: copy the filter's table, the row map, the rows, the
    // table-of-contents pane.
    void RefreshStep();
    void CopyFilterTable();
    void BuildListRows();
    // The selection a new listing starts from when nothing else chose one: the rows are built
    // anew for every listing of the same items too (a scan's results, a folder read again), and
    // the selected items still there stay selected, the focus with them.
    SavedSelection SelectionToKeep();
    void ScrollFocusIntoView();
    void ApplyFocusToRow(int row);
    int32_t IdOfRow(int row);
    int32_t HandleUpdate(UpdateType& update);
    int32_t ItemsAdded(const struct DirEntriesAddedUT& update);
    int32_t ItemsRemoved(const CDirRefTable& removed);
    void OptionsChanged(uint32_t flags);
    void ListingStarts();
    void SearchStarts();
    void SearchResults(const CDirRefTable& results, bool complete);
    void Redraw(const DirEntryRefCountPtr& item);
    void ApplyEmptyListMessage();
    void OnSelectionSizeChanged();
    void StartFader();
    void OnListNotify(CControlEvent& event);
    void KeepRowsOfItemsInStep(int row, bool selectOthers);
    // Double click, Enter, Delete, F2, the context menu and the menus' commands of the list window.
    void BindCommandInput(wxWindow* window, bool bind);
    void OnListDoubleClick(wxMouseEvent& event);
    void OnListKey(wxKeyEvent& event);
    void OnListContextMenu(wxContextMenuEvent& event);
    void OnListCommandUpdate(wxUpdateUIEvent& event);
    void OnListCommand(wxCommandEvent& event);
    void OpenLabelEditor(int row);

    IBrowser* m_pFrame;
    IFileListViewFilter* m_filter;
    CLumvueColorManager* m_pColorManager;
    IAdvancedFileListView* m_list = nullptr;
    wxWindow* m_window = nullptr;
    bool m_ownsList = false;

    CSelectionProperties m_selectionProperties{1};
    CAFLDirEntryMap m_rowMap;
    // By row: the (group, position) of its item; position -1 for a group header.
    std::vector<std::pair<int32_t, int32_t>> m_rows;
    std::unique_ptr<CWindowFader> m_fader;
    uint64_t m_listingSize = 0;
    uint64_t m_selectionSize = 0;
    int m_searchInProgress = 0;
    int m_insertionMark = -1, m_insertionAfter = -1;
    int m_drawnMark = -1, m_drawnAfter = -1;
    // A drag out of this list runs (also the re-entry guard), its system loop runs, its start.
    bool m_ownDrag = false, m_inDragLoop = false;
    wxPoint m_dragStart;
    CMyDropTarget m_dropTarget;
    SavedSelection m_currentSelection;
    SavedSelection m_pendingSelection;
    int32_t m_tocAutoHide = 0, m_selectiveAutoHide = 0;
    CVisibleRangeArray m_takenRanges;  // under the controller lock
    OverlayHotSpots m_hotSpots = ::LayoutHotSpots(0, 0);
    CThumbnailInfoTips* m_tips = nullptr;
    std::shared_ptr<CThumbnailInfoTips> m_ownTips;
    // The list window's pointer: hover tips, overlay clicks, the tag box's double click.
    std::shared_ptr<FileListPointerHooks> m_pointer;
    // Receives the copies of updates notified on other threads.
    wxEvtHandler m_updates;
    // The commands' state: the flags of the last delete request, the row being named in place,
    // whether the next menu leaves out its edit command, a menu asked from the keyboard.
    uint32_t m_lastDeleteFlags = 0;
    int m_editRow = -1;
    bool m_hideEditCommand = false;
    bool m_menuFromKeyboard = false;
    std::function<void(std::vector<MenuItem>&)> m_menuHook;
    // Calls queued on the list window run only while this lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::unique_ptr<FileListWindows> m_windows;
};
