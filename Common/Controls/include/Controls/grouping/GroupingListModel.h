// The grouping list's block: the row array with its groups, the layout of the seven view modes,
// the visible range, the scroll ranges, selection, keyboard and mouse rules, scrolling and group
// navigation. The window (ControlsUI/grouping/GroupingListCtrl.h) feeds sizes and input in and
// puts what the model decides on screen through the hooks below; tests derive from it instead.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One row: an item or a group header. The subclasses fill it; layout writes the rectangle.
struct Item_Tag {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // cell in content coordinates
    int32_t type = 1;                                   // 1 item, 2 group header
    int32_t flags = 0;                                  // bit 0 focused, 1 selected, 2 hot
    int32_t laidOut = 1;                                // 0 while its group is collapsed
    int32_t index = 0;                                  // item: position in its group; header: -1
    int32_t group = 0;                                  // item: its header's row; header: group key
    int32_t labelWidth = 0;
    int32_t groupOrdinal = 0;
    int32_t itemCount = 0;
    int32_t selectedCount = 0;
    int32_t expanded = 1;
};
static_assert(sizeof(Item_Tag) == 56, "Item_Tag is fourteen 32-bit fields");

// The list's messages, WM_USER based; the window turns them into events of the same numbers.
enum GroupingListMessage : int {
    WM_GL_COLUMNWIDTH = 0x401,
    WM_GL_REPAINT = 0x402,
    WM_GL_CELLSIZECHANGED = 0x403,
    WM_GL_VISIBLERANGE = 0x405,
    WM_GL_INVALIDATEROW = 0x406,
    WM_GL_SELCHANGED = 0x407,
    WM_GL_BEGINDRAG = 0x408,
    WM_GL_HOTROW = 0x409,
    WM_GL_FOCUSCHANGING = 0x40A,
    WM_GL_SCROLLTOROW = 0x40B,
    WM_GL_VISIBLERANGEPOSTED = 0x40C,
    WM_GL_HIDETOC = 0x40E,
    WM_GL_PREVGROUP = 0x40F,
    WM_GL_SHOWTOC = 0x410,
    WM_GL_NEXTGROUP = 0x411,
    WM_GL_TOCCOUNTFORMATS = 0x413,
    WM_GL_TOCEMPTYTEXT = 0x415,
    WM_GL_COLUMNORDER = 0x416,
};

// One scroll bar's state; position runs over [0, max - page].
struct GroupingScrollInfo {
    int pos = 0;
    int max = 0;
    int page = 0;
    bool visible = false;
    int Limit() const { return max > page ? max - page : 0; }
};

// Bar codes of the scroll messages.
enum GroupingScrollCode { GL_LINEUP = 0, GL_LINEDOWN = 1, GL_PAGEUP = 2, GL_PAGEDOWN = 3, GL_THUMBTRACK = 5 };
// Keys the list answers.
enum GroupingKey { GL_KEY_SPACE, GL_KEY_PRIOR, GL_KEY_NEXT, GL_KEY_END, GL_KEY_HOME, GL_KEY_LEFT, GL_KEY_UP, GL_KEY_RIGHT, GL_KEY_DOWN };

class CGroupingListModel {
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kGroupHeaderHeight = 30;
    static constexpr int kListRowHeight = 18;
    static constexpr int kMinSpacing = 1;
    static constexpr int kMaxSpacing = 18;
    static constexpr int kDragDistance = 5;

    CGroupingListModel();
    virtual ~CGroupingListModel() = default;

    // ---- hooks (the window's subclass virtuals and its screen work) ----
    // Sets the row's labelWidth and returns it.
    virtual int GetLabelWidth(int row);
    virtual bool GetGroupText(int /*groupKey*/, std::wstring& /*text*/) { return false; }
    virtual int HitTestItemPart(POINT pt, int row);
    virtual int HitTestGroupPart(POINT pt, int row);
    // A message to the window itself, sent (handled at once) or posted.
    virtual void Notify(int /*message*/, intptr_t /*wParam*/, intptr_t /*lParam*/, bool /*post*/) {}
    // Repaints the list area synchronously (one frame of a smooth scroll is one call).
    virtual void InvalidateList() {}
    virtual void InvalidateRow(int /*row*/) {}
    // The bars' state changed: mirror it on the real bars and place the buttons.
    virtual void ScrollBarsChanged() {}
    virtual void NavigationChanged(bool /*previousActive*/, bool /*nextActive*/) {}
    virtual void SetBandCapture(bool /*on*/) {}
    // Starts (5 ms) or stops the band's auto-scroll timer.
    virtual void SetAutoScrollTimer(bool /*on*/) {}
    // Fills and shows the table of contents, or hides it.
    virtual void ShowToc() {}
    virtual void HideToc() {}
    // Plays the frames of a group opening or closing (the rows are laid out expanded).
    virtual void AnimateGroup(int /*row*/, bool /*expanding*/) {}

    // ---- filling ----
    void DeleteAllRows();
    // Replaces the rows (already filled as a subclass fills them) and lays them out for the client.
    void SetRows(std::vector<Item_Tag> rows, bool grouping);
    // Inserts a copy of the record; selection, focus and groups follow the rows they named.
    void InsertRow(int position, const Item_Tag& record);
    int RowCount() const { return m_nRowCount; }
    int ItemCount() const { return m_nItemCount; }
    int GroupCount() const { return m_nGroupCount; }
    bool IsGrouping() const { return m_bGrouping != 0; }
    const Item_Tag& Row(int row) const { return m_rows[size_t(row)]; }
    Item_Tag& Row(int row) { return m_rows[size_t(row)]; }
    bool IsValidRow(int row) const { return row >= 0 && row < m_nRowCount; }

    // ---- view modes and layout ----
    int SetViewMode(int mode);
    int GetViewMode() const { return m_nViewMode; }
    void SetThumbnailSize(int width, int height);
    bool SetCellSize(SIZE size);
    SIZE GetCellSize(int mode) const { return m_cellSize[mode]; }
    SIZE GetThumbnailSize() const { return m_cellSize[0]; }
    void SetSpacing(int spacing);
    int GetSpacing() const { return m_nSpacing; }
    int GetCellMargin() const;
    // Sum of the header's column widths, which sizes the detail rows.
    void SetColumnsWidth(int width) { m_nColumnsWidth = width; }
    int GetColumnsWidth() const { return m_nColumnsWidth; }
    void ApplyColumnWidths();
    int LinesForHeight(int height) const;
    int CellsForWidth(int width) const;
    int GetMaxLabelWidth();
    void ShowHeader(bool show) { m_bShowHeader = show; }
    bool IsHeaderShown() const { return m_bShowHeader; }
    int ListTop() const { return m_bShowHeader ? kHeaderHeight : 0; }
    void ToggleGrouping();
    void SetAllGroupsExpanded(bool expanded);
    void SetScrollBarWidth(int cx) { m_cxVScroll = cx; }
    int ScrollBarWidth() const { return m_cxVScroll; }

    // The window's size change (both bars, range, focus kept in view, repaint).
    void OnSize(int cx, int cy);
    SIZE ClientSize() const { return {m_cx, m_cy}; }
    // Lays out for a client size; true when anything moved.
    bool Relayout(int cx, int cy, bool force);
    bool LayoutColumns(int cx, int cy);
    void Layout(int firstRow, int y);
    void UpdateScrollBars();
    void UpdateVerticalScrollBar();
    void UpdateHorizontalScrollBar();
    void ResizeGroupHeaders();
    int ContentHeight() const { return m_nContentHeight; }
    int ContentWidth() const;
    int CellsPerLine() const { return m_nCellsPerLine; }
    int LinesPerColumn() const { return m_nLinesPerColumn; }
    const GroupingScrollInfo& VScroll() const { return m_vScroll; }
    const GroupingScrollInfo& HScroll() const { return m_hScroll; }
    bool ButtonsShown() const { return m_vScroll.visible && m_bGrouping && m_vScroll.max > 0; }

    // ---- visible range and navigation ----
    void ComputeVisibleRange(int start, bool down);
    virtual void UpdateNavigationState();
    int FirstVisibleRow() const { return m_nFirstVisibleRow; }
    int LastVisibleRow() const { return m_nLastVisibleRow; }
    int GetFirstVisibleRow();
    int GetFirstVisibleItemRow() const;
    int TocFirstGroup() const { return m_nTocFirstGroup; }
    int TocLastGroup() const { return m_nTocLastGroup; }
    int TocFirstState() const { return m_nTocFirstState; }
    int TocLastState() const { return m_nTocLastState; }
    bool IsLastGroupInView() const { return m_nTocLastGroup + 1 == m_nGroupCount; }
    bool AreAllGroupsInView() const;
    bool GetRowRect(int row, RECT* rect, bool clientCoordinates) const;
    POINT ContentToClient(POINT pt, bool toContent) const;
    RECT ContentToClient(RECT rc, bool toContent) const;
    bool IsRowInView(int row) const { return row >= m_nFirstVisibleRow && row <= m_nLastVisibleRow; }
    bool IsRowFullyVisible(int row) const;
    int InsertionRowFromPoint(POINT pt) const;
    // The insertion mark's three rectangles (client coordinates); empty for a bad position.
    std::vector<RECT> InsertionMarkRects(int position, bool after) const;

    // ---- selection and focus ----
    void SetFocusedRow(int row);
    int GetFocusedRow() const { return m_nFocusedRow; }
    void SetHotRow(int row);
    int GetHotRow() const { return m_nHotRow; }
    void SelectRow(int row, bool setAnchor, bool setColumnAnchor);
    void DeselectRow(int row);
    void SelectRange(int a, int b, bool setAnchor, bool setColumnAnchor);
    void DeselectAll();
    void SelectAll();
    // Every item row flips its selected state and each header counts its selected items again;
    // the whole list is repainted once, nothing is notified.
    void InvertSelection();
    void SelectGroup(int headerRow);
    void SelectRowAndNotify(int row, bool notify);
    void SetAnchorRow(int row);
    int GetAnchorRow() const { return m_nAnchorRow; }
    int GetSelectedCount() const { return int(m_selectedRows.size()); }
    const std::set<int>& SelectedRows() const { return m_selectedRows; }
    int GetNextSelectedRow(int after, int* groupKey, int* index) const;
    int GetFocusedItem(int* groupKey, int* index) const;
    int GetGroupKeyOfRow(int row) const;
    bool IsRowSelected(int row) const { return IsValidRow(row) && (Row(row).flags & 2); }
    bool IsRowFocused(int row) const { return IsValidRow(row) && (Row(row).flags & 1); }
    bool IsRowHot(int row) const { return IsValidRow(row) && (Row(row).flags & 4); }
    void RedrawDirtyRows();
    void DeleteSelectedRows();
    void SetDropTargetRow(int row) { m_nDropTargetRow = row; }
    void ClearDropTargetRow() { m_nDropTargetRow = -1; }
    int GetDropTargetRow() const { return m_nDropTargetRow; }
    void SetItemHotArea(RECT rc) { m_rcItemHotArea = rc; }

    // ---- hit testing and input ----
    // `pt` in client coordinates, turned into content coordinates; returns the part, row -1 for none.
    virtual int HitTest(POINT& pt, int* row, int* rowType, int* part, bool ignoreMargin);
    void LButtonDown(POINT pt, bool ctrl, bool shift);
    void LButtonUp(POINT pt);
    void RButtonDown(POINT pt, bool ctrl, bool shift);
    void RButtonUp();
    // A move with no button held: a press whose release went elsewhere (to the popup menu that
    // the press opened) starts no drag.
    void MouseMove(POINT pt, bool buttonHeld = true);
    void AutoScrollTick();
    void KeyDown(GroupingKey key, bool ctrl, bool shift);
    bool IsBandActive() const { return m_bBandActive; }
    // The band in content coordinates, and whether it is big enough to draw.
    RECT BandRect() const { return m_rcBand; }
    bool IsBandVisible() const;
    int DragRow() const { return m_nDragRow; }
    int AutoScrollStep() const { return m_nAutoScrollStep; }

    // ---- scrolling and groups ----
    void OnVScroll(int code, int trackPos = 0);
    void OnHScroll(int code, int trackPos = 0);
    // Returns true when handled; `linesPerAction` is the system's wheel lines.
    bool OnMouseWheel(int delta, bool shift, int linesPerAction);
    void ScrollRowToTop(int row, bool repaint, bool smooth);
    void ScrollRowToBottom(int row);
    void ScrollRowToLeft(int row);
    bool EnsureRowVisible(int row, bool smooth);
    void RefreshAfterScroll(bool down, bool vertical);
    void SmoothScrollTo(int target);
    // The positions a smooth scroll passes through, the target last (one repaint each).
    static std::vector<int> SmoothScrollSteps(int from, int to);
    int PageMove(int row, bool down);
    void ToggleGroup(int row);
    // The height a group's items take on screen (to the next row, at most the client below the
    // header), and the offsets of its animation frames: speed 1 growing by v^1.1 until three
    // quarters of the way, then slowing by v^(1/1.3), each step at least 1.
    int GroupAnimationDistance(int row) const;
    static std::vector<int> AnimationOffsets(int distance, bool expanding);
    // Collapsing near the end of a scrolled view, the rows below cannot fill what the items
    // leave: the rows down to the header move down (`above`, the fall of the scroll position)
    // while the rows after the group rise from `belowStart` (client y) by `below`. `above` is 0
    // when the one-band frames apply.
    struct CollapseBands {
        int above = 0;
        int below = 0;
        int belowStart = 0;
    };
    CollapseBands GroupCollapseBands(int row) const;
    // The two bands' offsets frame by frame, each on its own speed curve; the shorter band holds
    // its last offset.
    static std::vector<std::pair<int, int>> TwoBandOffsets(int above, int below);
    void PreviousGroup();
    void NextGroup();
    // WM_GL_SCROLLTOROW from the table of contents.
    void ScrollToRowFromToc(int row);
    bool m_bAnimate = true;

protected:
    void SetVPos(int pos);
    void RowsChanged();

private:
    bool BarWouldChange() const;
    int ItemsEnd(int header) const { return header + 1 + m_rows[size_t(header)].itemCount; }
    bool IsColumnMode() const { return m_nViewMode == 2 || m_nViewMode == 5; }
    int LayoutStartY() const { return ListTop(); }
    void MarkDirty(int row);
    void ClickItem(int row);
    void BeginBand(POINT contentPt, bool ctrl, bool shift);
    void UpdateBand(POINT pt);
    void EndBand();
    bool SelectByBand(int from, int to, const RECT& band);
    void AfterKeyMove(int target, bool ctrl, bool shift, bool column, bool follow);
    int LineStart(int row) const;
    int CellOnLine(int lineRow, int x, bool atOrLeft) const;
    int NextLineRow(int row) const;
    int PrevLineRow(int row) const;
    void ApplyHPos(int pos);

    std::vector<Item_Tag> m_rows;
    int m_nRowCount = 0;
    int m_nItemCount = 0;
    int m_nGroupCount = 0;
    int m_bGrouping = 0;
    int m_nFirstVisibleRow = -1;
    int m_nLastVisibleRow = -1;
    std::set<int> m_selectedRows;
    std::set<int> m_dirtyRows;
    std::set<int> m_bandBaseSelection;
    int m_nHotRow = -1;
    int m_nFocusedRow = -1;
    int m_nAnchorRow = 0;
    int m_nColumnAnchorRow = 0;
    bool m_bCtrlAtDown = false;
    bool m_bShiftAtDown = false;
    bool m_bBandActive = false;
    POINT m_ptBandStart{-1, -1};
    RECT m_rcBand{};
    int m_nBandMode = 0;
    int m_nAutoScrollStep = 0;
    int m_nDragRow = -1;
    bool m_bDragPending = false;
    POINT m_ptMouseDown{};
    int m_nDropTargetRow = -1;
    RECT m_rcItemHotArea{};
    SIZE m_cellSize[7];
    int m_nViewMode = 0;
    int m_cxVScroll = 16;
    int m_nTocFirstGroup = -1, m_nTocLastGroup = -1;
    int m_nTocFirstState = 0, m_nTocLastState = 0;
    int m_nCellsPerLine = 0;
    int m_nLinesPerColumn = 0;
    int m_nSpacing = 10;
    int m_nContentHeight = 0;
    int m_nColumnsWidth = 0;
    bool m_bShowHeader = false;
    int m_cx = 0, m_cy = 0;
    GroupingScrollInfo m_vScroll;
    GroupingScrollInfo m_hScroll;
};
