// The controller of the manage-mode file list, the one big list of the browser frame. It copies
// the view filter's grouped listing into its own group table, maps item IDs to list rows, keeps
// the selection and the focus across refreshes, switches view styles and sorts, sets the text of
// an empty list, and follows the program's update notifications (items added, removed, changed,
// swapped; listings and searches starting; search results; options).
//
// It reaches its list window only through IAdvancedFileListView and the frame's view filter
// only through IFileListViewFilter, so its rules run against fakes without a display.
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
#include "ControlsUI/WindowFader.h"
#include "Data/DirRefTable.h"
#include "FileList/AFLDirEntryMap.h"
#include "FileList/AdvancedFileListView.h"
#include "FileList/FileListViewState.h"
#include "FileList/SavedSelection.h"
#include "FileListUI/AFLThumbnailController.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileList/FileListViewFilter.h"
#include "Foundation/Observer.h"

class CControlEvent;
class CLumvueColorManager;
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
                            public IAdvancedFileListOwner {
public:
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
    void ShowListingFinished(bool selectIdentifiers, bool selectWithFocus, const std::vector<int32_t>& identifiers,
                             const DirEntryRefCountPtr& focusItem);
    void RefreshFromGroupTable();
    void RefreshList();
    void RebuildItemMap();
    void SetViewStyle(int style, bool applyPendingSelection);
    void RelayoutThumbnails();
    void ResetColumns(bool on);
    void SortByColumn(int column);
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
    bool IsCustomSortOrder() override { return false; }
    void ResetThumbnailRequests(bool sendNow);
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
    void OnBeginDrag() override {}

    // IAFLThumnailController: the painter's questions by (group, position), answered from the
    // listed item; pictures come from the image cache only (a miss paints the item's icon).
    CDIBPtr GetDisplayThumbnail(int group, int item, int flags) override;
    CDIBPtr GetThumbnail(int group, int item, int flags) override;
    int GetItemIconIndex(int group, int item) override;
    IconRef GetItemIcon(int group, int item, BOOL large) override;
    SIZE GetOriginalImageSize(int group, int item) override;
    BOOL GetThumbsModeItemText(int group, int item, int i, std::wstring& out) override;
    BOOL GetTilesModeItemText(int group, int item, int i, std::wstring& out) override;
    void DrawItemOverlays(int, int, wxDC&, const wxRect&, BOOL) override {}
    using CFileListControllerBase::GetDisplayThumbnail;
    using CFileListControllerBase::GetThumbnail;
    using CFileListControllerBase::GetItemIconIndex;
    using CFileListControllerBase::GetItemIcon;
    using CFileListControllerBase::GetOriginalImageSize;
    using CFileListControllerBase::GetThumbsModeItemText;
    using CFileListControllerBase::GetTilesModeItemText;
    using CFileListControllerBase::DrawItemOverlays;

    bool IsSearchInProgress() const { return m_searchInProgress != 0; }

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
    // The size control up or down by 20, within its range.
    void ZoomThumbnails(bool larger);

protected:
    // The fade over a new listing; the tests count it instead.
    virtual std::unique_ptr<CWindowFader> MakeFader();
    // The fetcher's turn: it takes the list's changed ranges.
    void OnFetcherTurn() override;

private:
    // The four steps after most updates: copy the filter's table, the row map, the rows, the
    // table-of-contents pane.
    void RefreshStep();
    void CopyFilterTable();
    void BuildListRows();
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
    SavedSelection m_currentSelection;
    SavedSelection m_pendingSelection;
    int32_t m_tocAutoHide = 0, m_selectiveAutoHide = 0;
    CVisibleRangeArray m_takenRanges;  // under the controller lock
    // Receives the copies of updates notified on other threads.
    wxEvtHandler m_updates;
    std::unique_ptr<FileListWindows> m_windows;
};
