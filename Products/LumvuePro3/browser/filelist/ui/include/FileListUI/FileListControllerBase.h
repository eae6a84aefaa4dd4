// The common base of every file-list controller. The list control keeps no items: it asks its
// controller for the count, texts, icons, thumbnails, colours and behaviours by list index. The
// base keeps the items in display order with their groups and an id map, reads the view and
// column settings from the file-list options, answers the thumbnail renderer, and owns the
// thumbnail fetcher that keeps the visible rows' thumbnails in the frame's image cache.
//
// Threads: everything runs on the user-interface thread but the fetcher and the category match.
// The fetcher sees the items only through the snapshot PublishItems hands it, and reports a made
// thumbnail by posting the item's ID to the list window (kItemUpdatedByIDMessage), which answers
// with RedrawItemById. The category match asks the catalog on a worker of its own, which sees
// only the asset IDs, and its answer comes back through the application's event queue.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/window.h>

#include "Data/DirRefTable.h"
#include "Data/GroupTable.h"
#include "FileList/CategoryMatchWorkers.h"
#include "FileList/FileListFrame.h"
#include "FileList/FileListTexts.h"
#include "FileList/FileListView.h"
#include "FileList/IdMap.h"
#include "FileList/ThumbnailFetcher.h"
#include "ThumbnailUI/ThumbnailInterface.h"
#include "Options/Options.h"

class CDataManager;
class CDBNotificationHandlers;
class CMetadataHandler;
// The hover tip window of the lists; made on first show once its library is linked.
class CThumbnailInfoTips;

class CFileListControllerBase : public IThumbnailInterface {
public:
    // View styles of the option FLStyle.
    enum ViewStyle { kThumbnails = 0, kDetails = 1, kList = 2, kIcons = 3, kTiles = 4, kThumbsPlus = 5 };

    CFileListControllerBase(IFileListFrame* browser, OptionsPtr<CFileListOptions> fileListOptions,
                            BOOL useDisplayThumbnail);
    ~CFileListControllerBase() override;
    CFileListControllerBase(const CFileListControllerBase&) = delete;
    CFileListControllerBase& operator=(const CFileListControllerBase&) = delete;

    // The list and the window it paints in; the derived controller sets them once its list
    // window exists and clears them (null, null) before that window goes.
    void SetList(IFileListView* list, wxWindow* window);

    // IThumbnailInterface.
    BOOL IsThumbsModeTextShown() override { return 1; }
    BOOL IsAnyOverlayShown() override;
    BOOL IsShortcutOverlayShown() override { return 1; }
    BOOL IsTaggedOverlayShown() override { return 1; }
    BOOL IsUnTaggedOverlayShown() override { return 1; }
    int GetThumbsModeItem(int i) override { return m_texts.GetThumbsModeItem(i); }
    BOOL GetThumbsModeItemText(int index, int i, std::wstring& out) override;
    int GetThumbsModeItemCount() override { return m_texts.GetThumbsModeItemCount(); }
    int GetThumbsModeLineCount() override { return m_texts.GetThumbsModeLineCount(); }
    int GetTilesModeItem(int i) override { return m_texts.GetTilesModeItem(i); }
    BOOL GetTilesModeItemText(int index, int i, std::wstring& out) override;
    int GetTilesModeItemCount() override { return m_texts.GetTilesModeItemCount(); }
    int GetItemIconIndex(int index) override;
    IconRef GetItemIcon(int index, BOOL large) override;
    CDIBPtr GetDisplayThumbnail(int index, int flags) override;
    CDIBPtr GetThumbnail(int index, int flags) override;
    BOOL GetShowLabels() override;
    BOOL GetShowDropShadow() override;
    BOOL GetShowThumbBorder() override;
    BOOL GetShowThumbBackground() override;
    BOOL GetShowOuterBorder() override;
    BOOL UsesDisplayThumbnail() override { return m_bUseDisplayThumbnail; }
    // The image cache converts every picture it makes through the catalog's colour settings, so
    // the device is never asked to manage colours again: 0 in both directions.
    BOOL SetColorManagement(wxDC& dc, BOOL on) override;
    void GetOriginalImageSize(wxSize* size, int index) override;
    COLORREF GetFocusBackColor() override;
    COLORREF GetItemFrameColor(int index) override;
    COLORREF GetThumbnailBackColor() override;
    COLORREF GetInfoTextColor() override;
    COLORREF GetLabelTextColor() override;
    BOOL GetThumbHighQualityScaling() override;
    void DrawItemOverlays(int index, wxDC& dc, const wxRect& rect, BOOL selected) override = 0;
    BOOL HandleOverlayClick(int index, const wxRect& overlayArea, const wxPoint& point, BOOL selected) override = 0;
    BOOL IsItemTagged(int index) override;

    // Own operations.
    virtual COptions* GetOptions() { return m_pOptions; }
    // With 0, folders are not counted.
    virtual int GetItemCount(BOOL includeFolders);
    virtual BOOL GetColumnText(int index, int column, std::wstring& out);
    virtual BOOL GetFieldText(int index, int tag, std::wstring& out);
    virtual BOOL IsFolder(int index);
    // A folder of an archive kind; for the parent, the folder that holds the item.
    virtual BOOL IsContainerFolder(int index, BOOL resolveShortcut);
    virtual BOOL IsParentContainerFolder(int index, BOOL resolveShortcut);
    virtual BOOL IsImage(int index);
    virtual BOOL IsShortcut(int index);
    virtual BOOL ItemExists(int index);
    virtual void GetItemName(int index, std::wstring& out);
    virtual void GetItemPath(int index, std::wstring& out);
    // The modification date as a day count from 1899-12-30 (0 for no item).
    virtual double GetItemDate(int index);
    virtual BOOL CanRename(int index);
    // Gives the item the file name `name`; false (nothing renamed) by default.
    virtual BOOL RenameItem(int /*index*/, const std::wstring& /*name*/) { return 0; }
    virtual void OnMouseWheel(BOOL /*up*/) {}
    virtual void GetInfoTipText(int index, std::wstring& text, int size);
    virtual void ShowInfoTip(int index, const wchar_t* text, int x, int y);
    virtual void OnHook30(int, int) {}
    virtual BOOL OnItemDoubleClick(const wxRect* /*itemRect*/, int /*index*/, int /*x*/, int /*y*/) { return 0; }
    virtual void OnKeyDown(int /*key*/, int /*flags*/) {}
    virtual BOOL OnItemClick(int /*index*/, const wxRect* /*itemRect*/, const wxPoint* /*point*/) { return 0; }
    virtual void OnSetFocus() {}
    virtual void OnListReset() {}
    virtual int64_t OnHook36() { return 0; }
    virtual void OnHotItemChanged(int, int) {}
    virtual void HideInfoTip();
    virtual BOOL FindIndexOfId(int id, int* index);
    virtual void OnActivate() {}
    virtual void OnBeginDrag() = 0;
    virtual int GetContextMenuId() { return 0; }
    virtual int GetColumnAlignment(int column);
    virtual void GetColumnTitle(int column, std::wstring& out);
    virtual BOOL IsThumbnailsMode() { return GetViewStyle() == kThumbnails; }
    virtual BOOL IsDetailsMode() { return GetViewStyle() == kDetails; }
    virtual BOOL IsTilesMode() { return GetViewStyle() == kTiles; }
    virtual BOOL IsThumbsPlusMode() { return GetViewStyle() == kThumbsPlus; }
    virtual BOOL IsPictureMode() { return IsThumbnailsMode() || IsTilesMode() || IsThumbsPlusMode(); }
    virtual BOOL IsFilmstripMode();
    virtual int GetViewStyle();
    virtual int GetColumnCount() { return m_texts.GetColumnCount(); }
    virtual int GetColumnWidth(int column);
    virtual void SetColumnWidth(int column, int width);
    virtual BOOL GetSortColumn(int* column);
    // The frame shows the items in its own order: no column carries a sort mark.
    bool IsCustomOrderShown() { return m_pBrowser && m_pBrowser->IsCustomOrderActive(); }
    // A copy of the column order (empty when none was stored).
    virtual std::vector<int> GetColumnOrder();
    virtual void SetColumnOrder(const int* order);
    virtual BOOL GetHotTracking();
    virtual void SetSortColumn(int column);
    virtual void GetThumbSpacing(wxSize* size);
    virtual void GetThumbSize(wxSize* size);
    virtual BOOL GetSortReverse();
    virtual void SetSortReverse(BOOL reverse);
    virtual BOOL GetFullRowSelect();
    virtual BOOL GetShowGrid();
    virtual BOOL GetShowInfoTips();
    virtual BOOL GetShowPopupsWithShift();
    virtual int GetHighlightStyle();
    virtual BOOL GetColumnAutoWidth();
    virtual BOOL GetHighlightSortColumn();
    virtual double GetDisplayGamma();
    virtual int GetPreviewDelay();
    virtual BOOL GetClickToRename();
    virtual BOOL IsEditingLabel() { return m_pList && m_pList->IsEditingLabel(); }
    virtual void SetFocus() {
        if (m_pList) m_pList->SetFocus();
    }
    virtual void RedrawItemById(int id);
    virtual wxWindow* GetListWindow() { return m_listWindow; }
    // The text the list shows while it has no items; with `redraw` and no items it repaints now.
    virtual void SetEmptyText(int stringID, BOOL redraw);
    int GetEmptyText() const { return m_emptyTextID; }
    virtual void OnColumnClick(int /*column*/) {}
    // Appends the selected items; the count appended.
    virtual int GetSelectedItems(CDirRefTable* out);
    virtual int GetSelectedCount() { return m_pList ? m_pList->GetSelectedCount() : 0; }
    virtual DirEntryRefCountPtr GetFocusedItem();
    virtual BOOL IsFirstFocused() { return FocusedIndex() == 0; }
    // True also on an empty list without focus (-1 + 1 is the count 0).
    virtual BOOL IsLastFocused() { return FocusedIndex() == GetItemCount(1) - 1; }
    virtual void RebuildIdMap();
    // Deselects every item of the list.
    virtual void SelectNone();
    // Selects exactly the items of the IDs; the item of `focusId` (-1: the first one found) is
    // focused, scrolled into view and becomes the anchor and the selection mark. The list is
    // repainted at once, also when no ID is listed; without items OnListReset runs instead.
    virtual void SelectItemsById(const std::vector<int32_t>& ids, int32_t focusId = -1);
    // Selects the items the catalog finds in the categories under `mode` (the catalog's search
    // bits: 0x2 subcategories too, 0x4 every category, 0x8 the uncategorised, which needs no
    // category) and deselects the others; nothing without categories or items. The catalog is
    // asked on a worker; its answer is applied on this thread only when the request succeeded,
    // the list still shows the same items and no other selection command came in between.
    virtual void SelectInCategories(const std::vector<int64_t>& categories, int32_t mode);
    // Category matches whose answer has not been handled yet.
    int GetPendingCategoryMatches() const { return m_pendingMatches; }
    // Reloads the list (ReloadKeepingFocus) and selects again every item whose ID was selected,
    // wherever the reload put it.
    virtual void ReloadKeepingSelection();
    // Lists the items again, the focus kept on its index; nothing in the base.
    virtual void ReloadKeepingFocus() {}
    // Keyboard stepping: the next or previous item becomes the only selected and the focused one,
    // scrolled into view; with `extend` (Shift held) the selection runs from the anchor to it,
    // else the anchor moves there. The index answered; at the last item FocusNext answers it and
    // changes nothing, at the first FocusPrevious answers 0.
    virtual int FocusNext(BOOL extend);
    virtual int FocusPrevious(BOOL extend);
    // Selects and focuses item 0, the selection mark on it.
    virtual void FocusFirst();
    // The red insertion marker of a drag in front of item `index`, or behind the last item when
    // `index` is the item count; the list paints it until it is erased, which repaints where it
    // would lie.
    virtual void DrawInsertMarker(int index, BOOL erase);
    virtual void OnKillFocus() {}
    virtual void GetRequiredMetadata(ScanMetadataNeeds* needs);
    virtual BOOL GetUseEmbeddedThumbnails();
    virtual void OnHook110(int, int) {}
    virtual IFileListView* GetListCtrl() { return m_pList; }

    // Thumbnail fetching.
    virtual int GetTopIndex();
    virtual int GetVisibleRanges(CVisibleRangeArray* ranges, BOOL refresh);
    virtual void RequestVisibleThumbnails(int unused = 0);
    virtual void PostThumbnailRange(int first, int last, int perRow, int rows);
    virtual void ResetThumbnailQueue();
    static void ClampRange(int* from, int* to, int count) { ThumbnailFetcher::ClampRange(from, to, count); }
    virtual void OnHook123(const DirEntryRefCountPtr&, int, const DirEntryRefCountPtr&, int) {}
    virtual void OnHook124(const DirEntryRefCountPtr&, int) {}

    // Non-virtual helpers.
    int GetTopIndexCached(BOOL refresh);
    int GetGroupCount() { return m_groups.GetGroupCount(); }
    int GetGroupItemCount(int group) { return m_groups.GetItemCount(group, true); }
    DirEntryRefCountPtr GetGroupItem(int group, int index) { return m_groups.GetItem(group, index); }
    BOOL IsGroupItemFolder(int group, int index);
    // A file of a picture type (a folder never is).
    BOOL IsGroupItemImage(int group, int index) { return IsImageItem(GetGroupItem(group, index)); }
    virtual bool IsImageItem(const DirEntryRefCountPtr& item);
    BOOL GetGroupItemFieldText(int group, int index, int tag, std::wstring& out);
    BOOL GetGroupColumnText(int group, int index, int column, std::wstring& out);
    void AppendGroupItemName(int group, int index, std::wstring& out);
    BOOL GetColumnTag(int column, int* tag);
    void GetItems(CDirRefTable* out, BOOL all);
    void ClearItems();
    BOOL GetFrameFolderFlag() { return m_pBrowser ? m_pBrowser->GetFolderRunFlag() : 0; }
    // Stops the fetcher; true when its thread has ended within the time.
    BOOL StopThumbnailThread(uint32_t timeoutMs);
    ThumbnailFetcher* GetFetcher() { return m_fetcher.get(); }
    // 1 (the base's): range requests at the fixed size; 0: list requests over the groups.
    void SetThumbMode(int mode) {
        if (m_fetcher) m_fetcher->SetMode(mode);
    }
    // The item at a list index; empty outside the table.
    DirEntryRefCountPtr GetItem(int index) const { return m_items.GetAt(index); }
    // A list with a cell size of its own (the import list's): the fetcher, the cache look-ups and
    // the layout take it in place of the options' size; 0 x 0 goes back to the options'.
    void SetOwnThumbCell(SIZE cell);
    // Hands the fetcher the items and groups as they are now: call after every change of them.
    void PublishItems();
    // Replaces the items (and the groups by one block of them), publishes and rebuilds the id map.
    void SetItems(const CDirRefTable& items);

protected:
    // The fetcher's thread took a request (ThumbnailFetcher::Hooks::turn). A controller that
    // overrides it must end the fetcher in its own destructor (EndThumbnailFetcher).
    virtual void OnFetcherTurn() {}
    void WantFetcherTurns() { m_wantsFetcherTurns.store(true); }
    // Stops the fetcher and waits for its thread to end; nothing is fetched from then on.
    void EndThumbnailFetcher();
    int FocusedIndex() { return m_pList ? m_pList->GetFocusedItem() : -1; }
    int FocusIndex(int index, BOOL extend);
    // Every selection command notes itself, so that an older category match is dropped.
    void NoteSelectionCommand() { ++m_selectionRound; }
    // The items a category match runs over, in order, and how its answer selects them: the base
    // takes its list indices.
    virtual std::vector<DirEntryRefCountPtr> CategoryMatchItems();
    virtual void ApplyCategoryMatch(const std::vector<DirEntryRefCountPtr>& items, const std::vector<int32_t>& flags);
    // One value of an option group, read under its lock.
    template <class T, class F>
    static auto Read(const OptionsPtr<T>& options, F read) -> decltype(read(std::declval<T&>())) {
        auto lock = options.Lock();
        T* group = lock.Get();
        return group ? read(*group) : decltype(read(*group))();
    }
    // One change of an option group, under its lock.
    template <class T, class F>
    static void Write(const OptionsPtr<T>& options, F write) {
        auto lock = options.Lock();
        if (T* group = lock.Get()) write(*group);
    }
    OptionsPtr<CThumbnailOptions> ThumbnailOptions();
    CMetadataHandler* MetadataHandler();
    // The thumbnail cell of the options, with or without the fixed 80-pixel size.
    SIZE ThumbCell(bool fixed);
    // The item's cached picture at the cell size, or empty: painting never loads, a miss is left
    // to the fetcher. With `resolve` a shortcut's target is asked.
    CDIBPtr CachedImage(DirEntryRefCountPtr item, bool resolve);
    // The item's picture size from its metadata; 0 x 0 when unknown.
    static SIZE OriginalSizeOf(const DirEntryRefCountPtr& item);

    IFileListView* m_pList = nullptr;
    wxWindow* m_listWindow = nullptr;
    std::mutex m_lock;  // the collection of the selection and the type-ahead
    IFileListFrame* m_pBrowser;
    CDataManager* m_pDataManager;
    CDBNotificationHandlers* m_pNotificationHandlers;
    CDirRefTable m_items;
    CFileListIdMap m_idIndex;
    CGroupTable m_groups;
    CThumbnailInfoTips* m_pInfoTip = nullptr;
    COptions* m_pOptions;
    OptionsPtr<CFileListOptions> m_fileListOptions;
    BOOL m_bNoSortColumn = 0;
    BOOL m_bUseDisplayThumbnail;
    std::atomic<int> m_topIndex{0};
    int m_emptyTextID = 0;
    FileListTexts m_texts;

private:
    void OnItemUpdated(wxThreadEvent& event);
    void PostItemUpdated(int32_t id);
    void OnCategoryMatch(uint64_t round, const std::vector<DirEntryRefCountPtr>& items,
                         const std::vector<int32_t>& flags);
    CategoryMatchWorkers m_matchWorkers;
    std::shared_ptr<int> m_matchAlive = std::make_shared<int>(0);  // expires with the controller
    uint64_t m_selectionRound = 0;
    int m_pendingMatches = 0;

    std::mutex m_windowLock;  // the list window as the fetcher's reports reach it
    wxWindow* m_postWindow = nullptr;
    std::unique_ptr<CImageCacheThumbnailMaker> m_maker;
    std::atomic<bool> m_wantsFetcherTurns{false};
    std::atomic<bool> m_missAsked{false};  // a painted cell without its picture asked the fetcher
    std::atomic<uint64_t> m_ownCell{0};     // SetOwnThumbCell's width and height, 0 for none
    // Last: started when everything it reads exists, ended before anything goes.
    std::unique_ptr<ThumbnailFetcher> m_fetcher;
};
