// The owner-drawn list window of the manage-mode file list, on the grouping list: rows built
// from the controller's group table, the layout kind and cell size of the six view styles,
// group headers, thumbnail, detail, list and icon rows, the owner-drawn column header, the grid,
// the empty list's message, the busy bar, and the visible item ranges that feed the thumbnail
// fetcher. Painting reads only what is cached: a thumbnail that is not in the image cache paints
// the item's icon or the empty frame and is left to the fetcher, which names the item again once
// it is made.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/timer.h>

#include "FileListUI/GroupingFileListView.h"
#include "FileListUI/ListBusyBar.h"
#include "FileList/AdvancedFileListLayout.h"
#include "FileList/AdvancedFileListView.h"
#include "FileList/FileListInput.h"
#include "ThumbnailUI/DeviceBitmapCache.h"
#include "ThumbnailUI/Thumbnail.h"

class CLabelEdit;
class CFileListControllerBase;
class CGroupTable;

// What the list asks of the manage-mode controller beyond its base and the thumbnail questions.
class IAdvancedFileListOwner {
public:
    virtual ~IAdvancedFileListOwner() = default;
    // The items in view in the picture styles, and the most cells the window holds.
    virtual void SetVisibleRanges(const std::vector<AdvancedFileList::GroupRange>& ranges, int maxCells) = 0;
    virtual bool GetGroupName(int group, std::wstring& name) = 0;
    // False when there is no such category.
    virtual bool GetCategoryName(int category, std::wstring& name) = 0;
    // The frame shows its own order: the header shows no sort mark.
    virtual bool IsCustomSortOrder() = 0;
    // In-place naming: whether the item may be renamed there (the controller allows it and the
    // file exists, or it lies in an archive), and the typed name given to the rename; true when
    // the item was renamed.
    virtual bool CanRenameInPlace(int /*group*/, int /*position*/) { return false; }
    virtual bool RenameInPlace(int /*group*/, int /*position*/, const std::wstring& /*typed*/) { return false; }
    // A click on the header's column: the listing sorts by it.
    virtual void SortByHeaderColumn(int /*column*/) {}
};

class CAdvancedFileListCtrl : public CGroupingFileListView<IAdvancedFileListView> {
public:
    static constexpr int kControlId = 114;
    static constexpr int kTypeAheadTimer = 699;
    static constexpr int kRenameTimer = 700;
    static constexpr int kLabelEditId = 99;
    // The part HitTestItemPart gives a point on an item's name while clicks rename.
    static constexpr int kLabelPart = 5;
    // The frame's and the group header's commands on every group.
    static constexpr int kCollapseAllCommand = 12260, kExpandAllCommand = 12261;

    CAdvancedFileListCtrl(wxWindow* parent, CFileListControllerBase* controller, IAFLThumnailController* items,
                          IAdvancedFileListOwner* owner, wxWindowID id = kControlId);
    ~CAdvancedFileListCtrl() override;
    // Another controller takes the list (a frame makes a new one for new data); the rows, the
    // converted pictures and the columns are made again for it. Null pointers leave it empty.
    void AttachController(CFileListControllerBase* controller, IAFLThumnailController* items,
                          IAdvancedFileListOwner* owner);

    // ---- base overrides ----
    int HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin) override;
    COLORREF GetBkColor() const override;
    int GetLabelWidth(int row) override;
    bool GetGroupText(int groupKey, std::wstring& text) override;
    void DrawRow(wxDC& dc, const wxRect& rect, int row) override;
    int HitTestItemPart(POINT pt, int row) override;
    int HitTestGroupPart(POINT pt, int row) override;
    void DrawBackground(wxDC& dc) override;
    void DrawHeaderRest(wxDC& dc, const wxRect& rect) override;
    void HeaderColumnClicked(int column) override {
        if (m_owner) m_owner->SortByHeaderColumn(column);
    }
    // The column takes the width of its widest text, and keeps it.
    void HeaderDividerDoubleClicked(int column) override;
    // The table of contents' texts: the count formats (strings 189, 190) and the empty text (203).
    void GetTocCountFormats(std::wstring& plural, std::wstring& singular) override;
    std::wstring GetTocEmptyText() override;
    bool DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool hot, bool pressed) override;

    // ---- IFileListView ----
    int GetItemCount() override { return Model().RowCount(); }
    int GetView() override { return Model().GetViewMode(); }
    int GetTopIndex() override { return Model().GetFirstVisibleRow(); }
    int FindNearestItem(POINT point) override;
    int GetItemsPerRow() override { return Model().CellsPerLine(); }
    int GetRowsPerPage() override;
    void EnsureVisible(int index) override { Model().EnsureRowVisible(index, false); }
    int HeaderHitTest(POINT point) override;
    bool IsEditingLabel() override { return m_editor != nullptr; }
    bool HasFocus() override;

    // ---- IAdvancedFileListView ----
    void ApplyStyle() override;
    void OnOptionsChanged() override;
    void RefreshCellSize() override;
    void SetListAnimations(bool on) override { Model().m_bAnimate = on; }
    void BuildRows(CGroupTable* groups) override;
    void ClearRows() override;
    void RememberCollapsedGroups() override;
    void SetRedraw(bool on) override;
    void InvalidateAll(bool erase) override;
    void UpdateNow() override { Update(); }
    bool GetItemAtRow(int row, int* group, int* position) override;
    int GetGroupOfRow(int row) override;
    bool IsRowSelected(int row) override { return Model().IsRowSelected(row); }
    bool IsRowDropHighlighted(int row) override;
    void SetDropHighlightRow(int row) override;
    bool IsRowVisible(int row) override;
    void FocusRow(int row) override;
    void SelectRowByStep(int step) override;
    void DeselectAll() override;
    void PostRedrawRow(int row) override;
    void PostSelectionChanged(int row, bool rowsChanged) override;
    void PostRefresh() override;
    void RequestVisibleRanges(bool sendNow) override;
    bool TakeChangedRanges(CVisibleRangeArray& ranges, int reader = kFetcherRanges) override {
        static_assert(int(kFetcherRanges) == int(AdvancedFileList::VisibleRangeStore::kFetcher) &&
                      int(kScanRanges) == int(AdvancedFileList::VisibleRangeStore::kScan));
        return m_ranges.Take(ranges, reader);
    }
    void UpdateColumns(bool recreate) override;
    void InsertColumns() override;
    void DeleteColumns() override;
    void SetColumnOrder(int count, const int* order) override;
    void SaveColumnOrder() override;
    void AutoFitColumns() override;
    void StoreListMessage(int stringID, int argument, int iconFlag) override;
    void ShowBusy(bool show) override;
    bool IsBusyShown() override;
    void RedrawInsertionMark(int row, bool after) override { DrawInsertionMark(row, row < 0, after); }
    // Commits the open edit (or drops it when `cancel`); nothing without one.
    void EndLabelEdit(bool cancel) override;
    bool IsListShown() override { return IsShownOnScreen(); }
    RECT GetListScreenRect() override;
    void Shutdown() override;

    // ---- own ----
    void UpdateCellSize();
    // The idle turn's work: the type-ahead search for what was typed since the last turn.
    void DeliverIdle();
    // What the type-ahead has gathered; empty once the typing paused.
    const std::wstring& TypeAheadText() const { return m_typeAhead; }
    // The editor over the row's name, when the row is an item the owner lets be renamed.
    bool BeginLabelEdit(int row);
    bool HasFocusedEditor();
    CLabelEdit* GetLabelEditor() const { return m_editor; }
    // The row whose selected name the last button press hit (-1 none) and the click's timer.
    int GetLabelClickRow() const { return m_labelClickRow; }
    bool IsRenameTimerRunning() const { return m_renameTimer.IsRunning(); }
    // The item's name in client coordinates (empty for other rows).
    RECT LabelZoneOfRow(int row);
    bool CanCollapseAllGroups();
    bool CanExpandAllGroups();
    void SetAllGroupsExpanded(bool expanded);
    void AutoFitColumn(int column);
    // The status text for other windows (kinds 0 to 10 of the empty list).
    bool GetEmptyListText(int kind, int argument, std::wstring& text);
    RECT GetThumbnailRect(int row);
    RECT GetImageRect();
    // The picture of an item row in client coordinates, where the painter puts it (thumbnails
    // and tiles); false for other rows and styles.
    bool GetRowImageRect(int row, wxRect* image);
    // The group header under the cursor (-1 none), and whether the cursor is on its button.
    void SetHotHeaderRow(int row, bool onButton);
    int GetHotHeaderRow() const { return m_hotHeaderRow; }
    bool IsHotOnHeaderButton() const { return m_hotOnButton; }
    // The colour scheme or colour handling changed: the converted pictures go.
    void ColorsChanged();
    void ApplySchemeColors();

    CDeviceBitmapCache& BitmapCache() { return m_bitmaps; }
    // The items whose cell showed their thumbnail when it was last painted (picture styles).
    int CountThumbnails() const { return int(m_shownThumbnails.size()); }
    // Screens whose every visible cell was painted with its thumbnail (folders and files without
    // a picture count once drawn), each told once to the test event log as "first screen painted".
    // Counted only while the log is on or WatchWholeScreens was called.
    int CountWholeScreens() const { return m_wholeScreens; }
    // The item IDs of the last of those screens, in painting order.
    const std::vector<int32_t>& LastWholeScreen() const { return m_wholeScreen; }
    static void WatchWholeScreens() { s_watchScreens = true; }
    CAFLThumbnail& Painter() { return m_painter; }
    const AdvancedFileList::VisibleRangeStore& Ranges() const { return m_ranges; }
    int RowsChanged() const { return m_rowsChanged; }
    void ClearRowsChanged() { m_rowsChanged = 0; }
    // Paints handled by the window's paint handler, and full repaints the icon style asked for.
    int PaintCount() const { return m_paintCount; }
    int RepaintRequests() const { return m_repaintRequests; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnNotify(CControlEvent& event);
    // The row under the pointer changed (or not): with hot tracking on and Ctrl held, the
    // controller hears of the item, (-1, -1) for a header or no row.
    void OnHotRow(int row);
    // The hot item is forgotten, and the controller told when it heard of it.
    void EndHotTracking();
    // The header under `point` becomes the hot one (none away from headers).
    void TrackHotHeader(wxPoint point);
    void OnChar(wxKeyEvent& event);
    void RunTypeAhead();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnLabelEditEnded();
    AdvancedFileList::LabelGeometry LabelGeometryOfRow(int row);
    void ReportVisibleRanges();
    // After a paint: whether the screen now shows every visible thumbnail, noted once per screen.
    void NoteWholeScreen();
    void NoteInsertionMark();
    int Style();
    int CellKind();
    SIZE ThumbSize();
    // The cell of the style without margins (the painter's item size).
    SIZE PainterCell();
    int32_t ItemId(int group, int position);
    void DropItemOfRow(int row);
    void ForgetRowPicture(int row) override { DropItemOfRow(row); }
    void DrawGroupHeader(wxDC& dc, const wxRect& rect, int row);
    void DrawThumbnailRow(wxDC& dc, const wxRect& rect, int row, int group, int position);
    void DrawDetailRow(wxDC& dc, const wxRect& rect, int row, int group, int position);
    void DrawListRow(wxDC& dc, const wxRect& rect, int row, int group, int position);
    void DrawIconRow(wxDC& dc, const wxRect& rect, int row, int group, int position);
    void DrawEmptyList(wxDC& dc);
    void DrawGrid(wxDC& dc);
    // The cell colours of an item (kinds 1 and 4, the list and icon rows).
    void CellColors(int row, int column, bool thumbsPlus, COLORREF* back, COLORREF* text);
    std::wstring ItemName(int group, int position);
    std::wstring ListMessage();
    UINT ItemDrawFlags(int row, int group, int position);

    CFileListControllerBase* m_controller;
    IAFLThumnailController* m_items;
    IAdvancedFileListOwner* m_owner;
    int m_rowsChanged = 0;
    CAFLThumbnail m_painter;
    CListBusyBar m_busy;
    wxTimer m_typeAheadTimer;
    std::wstring m_typeAhead;
    bool m_typeAheadPending = false;
    wxTimer m_renameTimer;
    int m_labelClickRow = -1;
    CLabelEdit* m_editor = nullptr;
    bool m_editCancelled = false;  // Escape
    bool m_editByEnter = false;
    wxSize m_editListSize;  // the window's size when the edit began
    wxFont m_labelFont, m_listFontCopy, m_boldFont;
    wxImageList m_overlayImages;
    wxBitmap m_measureBitmap;
    wxMemoryDC m_measure;  // measures labels outside painting
    int m_hotItemRow = -1;
    bool m_hotReported = false;  // the controller heard of a hot item it has not been told has gone
    int m_listMessage[3] = {1319, -1, 0};
    int m_hotHeaderRow = -1;
    bool m_hotOnButton = false;
    AdvancedFileList::VisibleRangeStore m_ranges;
    std::vector<std::wstring> m_collapsedGroups;
    CDeviceBitmapCache m_bitmaps;
    std::unordered_map<int32_t, SIZE> m_shownThumbnails;  // item IDs and their pictures' decoded sizes
    std::vector<int32_t> m_wholeScreen;  // the item IDs of the last screen noted whole
    std::vector<int64_t> m_wholeScreenPictures;  // its pictures' decoded sizes (width << 32 | height)
    SIZE m_wholeScreenCell{0, 0};        // and the thumbnail size it was painted at
    int m_notedMark = -1;                // the insertion mark the event log was last told of
    bool m_notedMarkAfter = false;
    int m_wholeScreens = 0;
    static inline bool s_watchScreens = false;
    int m_sortColumn = -1;
    int m_sortImage = -1;  // 0 up, 1 down, -1 none
    std::vector<int> m_savedOrder;
    bool m_paintedEmpty = false;
    bool m_shutdown = false;
    wxRect m_clipBox;
    int m_paintCount = 0;
    int m_repaintRequests = 0;
    bool m_fullRepaintAsked = false;
};
