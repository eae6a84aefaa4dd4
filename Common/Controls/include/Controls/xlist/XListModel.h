// The extended list control without its window: the columns, one record per row and column with
// the cell's looks, check box, choices and progress, the selection, the geometry of rows and cells,
// the click and header-check rules and the choice edit's state machine. The window (CXListCtrl)
// draws what the records say and turns the edit's timer bits into real timers.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The notifications the list sends its parent (first: row, second: column).
constexpr int WM_XLISTCTRL_COMBO_SELECTION = 10460;
constexpr int WM_XLISTCTRL_CHECKBOX_CLICKED = 10461;

struct XListCellData {
    int enabled = 1;  // row level: only column 0's record counts
    int bold = 0;
    int image = -1;
    std::wstring toolTip;
    int hasCombo = 0;
    int comboButtonDown = 0;
    const std::vector<std::wstring>* comboItems = nullptr;  // not owned
    int comboLines = 10;
    int comboInitialSel = 0;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    int showProgress = 0;
    int progressPercent = 0;
    std::wstring progressText;
    int showProgressText = 1;
    int checkState = -1;  // -1 none, 0 clear, 1 checked
    uint32_t itemData = 0;
    int checkLocked = 0;
    RECT checkRect{};
    std::wstring text;
};

enum class XListAlign { Left, Right, Center };

struct XListColumn {
    std::wstring title;
    int width = 100;
    XListAlign align = XListAlign::Left;
    int headerCheck = 0;  // header image: 0 none, 1 unchecked, 2 checked
};

// What a click asks of the window after the model applied it.
struct XListClick {
    int row = -1, column = -1;
    bool swallowed = false;     // no default processing (disabled row, no records)
    bool checkToggled = false;  // send "checkbox clicked" (row, column)
    bool closeList = false;     // destroy an open pop-up list now
    bool openList = false;      // a choice button went down: open the pop-up under the cell
};

// What a timer tick asks of the window.
struct XListTick {
    bool closeList = false;
    bool reshowList = false;
    bool notifySelection = false;  // send "combo selection" (edit row, edit column)
};

class CXListModel {
public:
    static constexpr int kTimerHeld = 1, kTimerCancel = 2, kTimerCommit = 3, kTimerPreview = 4;
    static constexpr int kHeldPeriod = 100, kQuickPeriod = 50;

    CXListModel(COLORREF windowText, COLORREF window);
    virtual ~CXListModel() = default;

    // --- columns (rows keep one record per column)
    int InsertColumn(int index, const std::wstring& title, XListAlign align = XListAlign::Left, int width = 100);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return int(m_columns.size()); }
    const XListColumn& Column(int column) const { return m_columns[size_t(column)]; }
    bool SetColumnWidth(int column, int width);
    int GetHeaderCheck(int column) const;
    bool SetHeaderCheck(int column, int state);

    // --- rows
    int GetRowCount() const { return int(m_rows.size()); }
    // -1 for a negative index; past the end appends.
    int InsertRow(int index, const std::wstring& text, COLORREF textColor, COLORREF backColor, int image = -1);
    int InsertRow(int index, const std::wstring& text) { return InsertRow(index, text, m_windowText, m_window); }
    bool DeleteRow(int row);
    bool DeleteAllRows();
    int IsRowEnabled(int row) const;
    bool EnableRow(int row, bool enable);
    uint32_t GetRowData(int row) const;
    bool SetRowData(int row, uint32_t value);

    // --- cells; out of range answers the failure value and changes nothing
    const XListCellData* Cell(int row, int column) const;
    int CountCheckedCells(int column) const;
    bool SetCellToolTip(int row, int column, const std::wstring& text);
    std::wstring GetCellToolTip(int row, int column) const;
    void ClearAllToolTips();
    bool SetCellImage(int row, int column, int image);
    bool SetCellText(int row, int column, const std::wstring& text);
    // Colours of CLR_INVALID take the list's defaults; a null text keeps the text.
    bool SetCellText(int row, int column, const std::wstring* text, COLORREF textColor, COLORREF backColor);
    std::wstring GetCellText(int row, int column) const;
    int GetCellCheck(int row, int column) const;
    bool SetCellCheck(int row, int column, int state);
    bool LockCellChecked(int row, int column);
    int IsCellBold(int row, int column) const;
    bool SetCellBold(int row, int column, bool bold);
    bool SetCellCombo(int row, int column, bool enable, const std::vector<std::wstring>* items, int lines = 10,
                      int initialSel = 0);
    bool ShowCellProgress(int row, int column, bool showText, const std::wstring& text = {});
    void HideCellProgress(int row, int column);
    void SetCellProgress(int row, int column, int percent);

    static int ToolTipId(int row, int column) { return row * 1000 + column + 1; }
    // The caption a progress cell draws; empty when none is drawn (no caption, or 0 %). The format
    // knows "%d" (and "%i") for the percent and "%%"; anything else is copied as it stands.
    static std::wstring ProgressCaption(const XListCellData& cell);
    // Right edge of a progress bar's filled part inside the bar's [left, right).
    static int ProgressFillRight(int left, int right, int percent);

    // --- selection
    bool singleSelection = true;
    bool fullRowSelect = true;
    bool showSelectionAlways = true;
    bool selectOnEmptyClick = false;
    bool IsSelected(int row) const;
    int GetFirstSelectedRow() const;
    bool SelectAndFocusRow(int row);
    int FocusedRow() const { return m_focusedRow; }
    int SetSelectOnEmptyClick(bool on) {
        selectOnEmptyClick = on;
        return 1;
    }

    // --- geometry in content coordinates (row 0 at y 0)
    int rowHeight = 18;
    int ColumnLeft(int column) const;
    int TotalWidth() const { return ColumnLeft(GetColumnCount()); }
    bool GetCellRect(int row, int column, RECT& rect) const;
    int RowAt(int y) const;
    int ColumnAt(int x) const;
    // The check box square of a cell (stored as its hit area).
    RECT CheckBoxRect(int row, int column);
    // The drop-down button area: the square at the cell's right end.
    static bool InDropButton(const RECT& cell, int x) { return x >= cell.right - (cell.bottom - cell.top) && x < cell.right; }

    // --- input
    XListClick ButtonDown(int x, int y);
    // Flips the column's header check and every check box of the column; false when it has none.
    bool ColumnClick(int column);

    // --- the choice edit
    bool IsEditing() const { return m_listOpen; }
    bool IsButtonHeld() const { return m_buttonHeld; }
    int EditRow() const { return m_editRow; }
    int EditColumn() const { return m_editColumn; }
    // Bits (1 << id) of the timers that should run.
    int Timers() const { return m_timers; }
    // The entries of the pop-up list for the edited cell (the non-empty choices) and the one to
    // select: the cell's text, or choice 0 (which becomes the text) when the text is empty.
    int ListEntries(std::vector<std::wstring>& entries);
    // The pop-up list opened with this text selected (the text Escape restores).
    void ListOpened(const std::wstring& selected);
    void ListFailed() { m_listOpen = false; }
    // Clears the held button of the edited cell; re-entry does nothing.
    void ReleaseButton();
    void ListReturn();  // Return or a click in the pop-up list: commit shortly
    void ListKeyDown();  // a key moved the selection: preview shortly
    void CancelEdit();  // Escape or a click elsewhere: restore the text, close shortly
    // A timer fired; `cursorInHeld` tells whether the pointer is over the held button and
    // `selection` is the pop-up list's selected text (null when none).
    XListTick Timer(int id, bool cursorInHeld, const std::wstring* selection);
    const RECT& HeldButton() const { return m_heldRect; }
    void SetHeldButton(const RECT& rect) { m_heldRect = rect; }

protected:
    // The window repaints a cell (column -1: the row; row -1: everything).
    virtual void CellChanged(int row, int column) {}
    virtual void HeaderChanged() {}

private:
    struct Row {
        std::vector<XListCellData> cells;
        bool selected = false;
    };
    XListCellData* At(int row, int column);
    XListCellData NewCell() const;
    void UpdateHeaderCheck(int column);
    void StartTimer(int id) { m_timers |= 1 << id; }
    void StopTimer(int id) { m_timers &= ~(1 << id); }
    void EndEdit();

    COLORREF m_windowText, m_window;
    std::vector<XListColumn> m_columns;
    std::vector<Row> m_rows;
    int m_focusedRow = -1;

    bool m_buttonHeld = false;
    bool m_listOpen = false;
    bool m_releasing = false;  // per list: the button release's re-entry guard
    int m_editRow = -1, m_editColumn = -1;
    RECT m_heldRect{};
    std::wstring m_savedText;
    int m_timers = 0;
};
