#include "Controls/xlist/XListModel.h"

#include <algorithm>

CXListModel::CXListModel(COLORREF windowText, COLORREF window) : m_windowText(windowText), m_window(window) {}

XListCellData CXListModel::NewCell() const {
    XListCellData cell;
    cell.textColor = m_windowText;
    cell.backColor = m_window;
    return cell;
}

XListCellData* CXListModel::At(int row, int column) {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
    return &m_rows[size_t(row)].cells[size_t(column)];
}

const XListCellData* CXListModel::Cell(int row, int column) const {
    return const_cast<CXListModel*>(this)->At(row, column);
}

// --- columns

int CXListModel::InsertColumn(int index, const std::wstring& title, XListAlign align, int width) {
    if (index < 0) return -1;
    index = std::min(index, GetColumnCount());
    m_columns.insert(m_columns.begin() + index, XListColumn{title, width, align, 0});
    // Every row holds a record per column; before the first column its one record waits for it.
    if (GetColumnCount() > 1) {
        for (Row& row : m_rows) {
            row.cells.insert(row.cells.begin() + index, NewCell());
            if (index == 0) {  // the row's own values stay with column 0
                std::swap(row.cells[0].enabled, row.cells[1].enabled);
                std::swap(row.cells[0].itemData, row.cells[1].itemData);
            }
        }
    }
    CellChanged(-1, -1);
    HeaderChanged();
    return index;
}

bool CXListModel::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) return false;
    m_columns.erase(m_columns.begin() + column);
    for (Row& row : m_rows) {
        if (row.cells.size() == 1) {
            const XListCellData old = row.cells[0];
            row.cells[0] = NewCell();
            row.cells[0].enabled = old.enabled;
            row.cells[0].itemData = old.itemData;
            continue;
        }
        if (column == 0) {
            row.cells[1].enabled = row.cells[0].enabled;
            row.cells[1].itemData = row.cells[0].itemData;
        }
        row.cells.erase(row.cells.begin() + column);
    }
    if (m_editColumn == column) EndEdit();
    CellChanged(-1, -1);
    HeaderChanged();
    return true;
}

bool CXListModel::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return false;
    m_columns[size_t(column)].width = std::max(0, width);
    CellChanged(-1, -1);
    HeaderChanged();
    return true;
}

int CXListModel::GetHeaderCheck(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_columns[size_t(column)].headerCheck : -1;
}

bool CXListModel::SetHeaderCheck(int column, int state) {
    if (column < 0 || column >= GetColumnCount()) return false;
    m_columns[size_t(column)].headerCheck = state;
    HeaderChanged();
    return true;
}

void CXListModel::UpdateHeaderCheck(int column) {
    if (GetHeaderCheck(column) <= 0) return;
    const bool all = CountCheckedCells(column) == GetRowCount();
    SetHeaderCheck(column, all ? 2 : 1);
}

bool CXListModel::ColumnClick(int column) {
    const int header = GetHeaderCheck(column);
    if (header <= 0) return false;
    const bool checked = header != 2;
    SetHeaderCheck(column, checked ? 2 : 1);
    for (int row = 0; row < GetRowCount(); ++row) {
        XListCellData* cell = At(row, column);
        if (cell->checkState == -1) continue;
        cell->checkState = checked ? 1 : 0;  // the header clears locked boxes too
        CellChanged(row, column);
    }
    return true;
}

// --- rows

int CXListModel::InsertRow(int index, const std::wstring& text, COLORREF textColor, COLORREF backColor, int image) {
    if (index < 0) return -1;
    index = std::min(index, GetRowCount());
    Row row;
    row.cells.assign(size_t(std::max(1, GetColumnCount())), NewCell());
    row.cells[0].text = text;
    row.cells[0].textColor = textColor;
    row.cells[0].backColor = backColor;
    row.cells[0].image = image;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    if (m_focusedRow >= index) ++m_focusedRow;
    if (m_editRow >= index) ++m_editRow;
    CellChanged(-1, -1);
    return index;
}

bool CXListModel::DeleteRow(int row) {
    if (row < 0 || row >= GetRowCount()) return false;
    if (row == m_editRow) EndEdit();
    m_rows.erase(m_rows.begin() + row);
    if (m_focusedRow == row) m_focusedRow = -1;
    else if (m_focusedRow > row) --m_focusedRow;
    if (m_editRow > row) --m_editRow;
    CellChanged(-1, -1);
    return true;
}

bool CXListModel::DeleteAllRows() {
    EndEdit();
    m_rows.clear();
    m_focusedRow = -1;
    CellChanged(-1, -1);
    return true;
}

int CXListModel::IsRowEnabled(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].cells[0].enabled : 0;
}

bool CXListModel::EnableRow(int row, bool enable) {
    if (row < 0 || row >= GetRowCount()) return false;
    m_rows[size_t(row)].cells[0].enabled = enable;
    CellChanged(row, -1);
    return true;
}

uint32_t CXListModel::GetRowData(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].cells[0].itemData : 0;
}

bool CXListModel::SetRowData(int row, uint32_t value) {
    if (row < 0 || row >= GetRowCount()) return false;
    m_rows[size_t(row)].cells[0].itemData = value;
    return true;
}

// --- cells

int CXListModel::CountCheckedCells(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [column](const Row& r) { return r.cells[size_t(column)].checkState == 1; }));
}

bool CXListModel::SetCellToolTip(int row, int column, const std::wstring& text) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->toolTip = text;
    return true;
}

std::wstring CXListModel::GetCellToolTip(int row, int column) const {
    const XListCellData* cell = Cell(row, column);
    return cell ? cell->toolTip : std::wstring();
}

void CXListModel::ClearAllToolTips() {
    for (Row& row : m_rows)
        for (XListCellData& cell : row.cells) cell.toolTip.clear();
}

bool CXListModel::SetCellImage(int row, int column, int image) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->image = image;
    CellChanged(row, column);
    return true;
}

bool CXListModel::SetCellText(int row, int column, const std::wstring& text) {
    const XListCellData* cell = Cell(row, column);
    return cell && SetCellText(row, column, &text, cell->textColor, cell->backColor);
}

bool CXListModel::SetCellText(int row, int column, const std::wstring* text, COLORREF textColor, COLORREF backColor) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    if (text) cell->text = *text;
    cell->textColor = textColor == CLR_INVALID ? m_windowText : textColor;
    cell->backColor = backColor == CLR_INVALID ? m_window : backColor;
    CellChanged(row, column);
    return true;
}

std::wstring CXListModel::GetCellText(int row, int column) const {
    const XListCellData* cell = Cell(row, column);
    return cell ? cell->text : std::wstring();
}

int CXListModel::GetCellCheck(int row, int column) const {
    const XListCellData* cell = Cell(row, column);
    return cell ? cell->checkState : -1;
}

bool CXListModel::SetCellCheck(int row, int column, int state) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->checkState = cell->checkLocked ? 1 : state;
    CellChanged(row, column);
    UpdateHeaderCheck(column);
    return true;
}

bool CXListModel::LockCellChecked(int row, int column) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->checkLocked = 1;
    cell->checkState = 1;
    CellChanged(row, column);
    UpdateHeaderCheck(column);
    return true;
}

int CXListModel::IsCellBold(int row, int column) const {
    const XListCellData* cell = Cell(row, column);
    return cell ? cell->bold : 0;
}

bool CXListModel::SetCellBold(int row, int column, bool bold) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->bold = bold;
    CellChanged(row, column);
    return true;
}

bool CXListModel::SetCellCombo(int row, int column, bool enable, const std::vector<std::wstring>* items, int lines,
                               int initialSel) {
    XListCellData* cell = At(row, column);
    if (!cell || !items) return false;
    cell->hasCombo = enable;
    if (enable) {
        cell->comboItems = items;
        cell->comboLines = std::max(1, lines);
        cell->comboInitialSel = initialSel >= 0 && initialSel < int(items->size()) ? initialSel : 0;
        if (!items->empty()) cell->text = (*items)[size_t(cell->comboInitialSel)];
    }
    CellChanged(row, column);
    return true;
}

bool CXListModel::ShowCellProgress(int row, int column, bool showText, const std::wstring& text) {
    XListCellData* cell = At(row, column);
    if (!cell) return false;
    cell->showProgress = 1;
    cell->progressPercent = 0;
    cell->showProgressText = showText;
    cell->progressText = text;
    CellChanged(row, column);
    return true;
}

void CXListModel::HideCellProgress(int row, int column) {
    if (XListCellData* cell = At(row, column)) {
        cell->showProgress = 0;
        cell->progressPercent = 0;
        CellChanged(row, column);
    }
}

void CXListModel::SetCellProgress(int row, int column, int percent) {
    if (XListCellData* cell = At(row, column)) {
        cell->progressPercent = std::clamp(percent, 0, 100);
        CellChanged(row, column);
    }
}

std::wstring CXListModel::ProgressCaption(const XListCellData& cell) {
    if (!cell.showProgressText || cell.progressPercent <= 0) return {};
    // The caller's format is text, never a printf format: only the percent goes in.
    const std::wstring format = cell.progressText.empty() ? L"%d%%" : cell.progressText;
    std::wstring out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size()) {
            const wchar_t next = format[i + 1];
            if (next == L'd' || next == L'i') {
                out += std::to_wstring(cell.progressPercent);
                ++i;
                continue;
            }
            if (next == L'%') {
                out += L'%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

int CXListModel::ProgressFillRight(int left, int right, int percent) {
    return left + 2 + (right - (left + 2)) * std::clamp(percent, 0, 100) / 100;
}

// --- selection

bool CXListModel::IsSelected(int row) const { return row >= 0 && row < GetRowCount() && m_rows[size_t(row)].selected; }

int CXListModel::GetFirstSelectedRow() const {
    for (int row = 0; row < GetRowCount(); ++row)
        if (m_rows[size_t(row)].selected) return row;
    return -1;
}

bool CXListModel::SelectAndFocusRow(int row) {
    if (row < 0 || row >= GetRowCount()) return false;
    if (singleSelection)
        for (int r = 0; r < GetRowCount(); ++r)
            if (r != row && m_rows[size_t(r)].selected) {
                m_rows[size_t(r)].selected = false;
                CellChanged(r, -1);
            }
    m_rows[size_t(row)].selected = true;
    m_focusedRow = row;
    CellChanged(row, -1);
    return true;
}

// --- geometry

int CXListModel::ColumnLeft(int column) const {
    int left = 0;
    for (int c = 0; c < column && c < GetColumnCount(); ++c) left += m_columns[size_t(c)].width;
    return left;
}

bool CXListModel::GetCellRect(int row, int column, RECT& rect) const {
    if (!Cell(row, column)) return false;
    const int left = ColumnLeft(column);
    rect = {left, row * rowHeight, left + m_columns[size_t(column)].width, (row + 1) * rowHeight};
    return true;
}

int CXListModel::RowAt(int y) const {
    if (y < 0 || rowHeight <= 0) return -1;
    const int row = y / rowHeight;
    return row < GetRowCount() ? row : -1;
}

int CXListModel::ColumnAt(int x) const {
    for (int c = 0, left = 0; c < GetColumnCount(); ++c) {
        const int right = left + m_columns[size_t(c)].width;
        if (x >= left && x < right) return c;
        left = right;
    }
    return -1;
}

RECT CXListModel::CheckBoxRect(int row, int column) {
    XListCellData* cell = At(row, column);
    RECT r{};
    if (!cell || !GetCellRect(row, column, r)) return {};
    const int side = int(r.bottom - 1 - r.top);
    const int width = int(r.right - r.left);
    const int left = cell->text.empty() ? int(r.left) + width / 2 - side / 2 - 1 : int(r.left) + 9;
    cell->checkRect = {left, r.top, left + side, r.top + side};
    return cell->checkRect;
}

// --- input

XListClick CXListModel::ButtonDown(int x, int y) {
    XListClick click;
    int row = RowAt(y);
    const bool emptyMode = row < 0 && singleSelection && fullRowSelect && selectOnEmptyClick;
    if (emptyMode) row = GetFirstSelectedRow();
    if (row < 0) {
        if (m_listOpen) CancelEdit();
        return click;
    }
    click.row = row;
    if (!IsRowEnabled(row) || GetColumnCount() == 0) {
        click.swallowed = true;
        return click;
    }
    const int column = emptyMode ? 0 : ColumnAt(x);
    click.column = column;
    XListCellData* cell = At(row, column);
    if (!cell) {
        if (m_listOpen) CancelEdit();
    } else if (cell->checkState != -1) {
        if (!emptyMode) {
            const RECT box = CheckBoxRect(row, column);
            if (box.right > box.left && x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
                const int before = cell->checkState;
                cell->checkState = cell->checkLocked ? 1 : before == 0 ? 1 : 0;
                CellChanged(row, column);
                click.checkToggled = cell->checkState != before;
            }
        }
        UpdateHeaderCheck(column);
    } else if (cell->hasCombo) {
        if (m_listOpen) {
            EndEdit();
            click.closeList = true;
        }
        RECT r{};
        GetCellRect(row, column, r);
        if (InDropButton(r, x)) {
            cell->comboButtonDown = 1;
            m_buttonHeld = true;
            m_editRow = row;
            m_editColumn = column;
            CellChanged(row, column);
            StartTimer(kTimerHeld);
            click.openList = true;
        }
    } else if (m_listOpen) {
        CancelEdit();
    }
    SelectAndFocusRow(row);
    return click;
}

// --- the choice edit

int CXListModel::ListEntries(std::vector<std::wstring>& entries) {
    entries.clear();
    XListCellData* cell = At(m_editRow, m_editColumn);
    if (!cell || !cell->comboItems) return -1;
    for (const std::wstring& item : *cell->comboItems)
        if (!item.empty()) entries.push_back(item);
    if (entries.empty()) return -1;
    if (cell->text.empty()) {
        cell->text = entries[0];
        return 0;
    }
    const auto found = std::find(entries.begin(), entries.end(), cell->text);
    return found == entries.end() ? 0 : int(found - entries.begin());
}

void CXListModel::ListOpened(const std::wstring& selected) {
    m_listOpen = true;
    m_savedText = selected;
}

void CXListModel::ReleaseButton() {
    if (m_releasing) return;
    m_releasing = true;
    if (XListCellData* cell = At(m_editRow, m_editColumn)) {
        cell->comboButtonDown = 0;
        CellChanged(m_editRow, m_editColumn);
    }
    m_buttonHeld = false;
    m_releasing = false;
}

void CXListModel::ListReturn() {
    StopTimer(kTimerHeld);
    StartTimer(kTimerCommit);
}

void CXListModel::ListKeyDown() { StartTimer(kTimerPreview); }

void CXListModel::CancelEdit() {
    StopTimer(kTimerHeld);
    StartTimer(kTimerCancel);
    if (XListCellData* cell = At(m_editRow, m_editColumn); cell && m_listOpen) {
        cell->text = m_savedText;
        CellChanged(m_editRow, m_editColumn);
    }
}

void CXListModel::EndEdit() {
    if (m_buttonHeld) ReleaseButton();
    m_listOpen = false;
    m_timers = 0;
}

XListTick CXListModel::Timer(int id, bool cursorInHeld, const std::wstring* selection) {
    XListTick tick;
    XListCellData* cell = At(m_editRow, m_editColumn);
    switch (id) {
    case kTimerHeld:
        if (m_buttonHeld && !cursorInHeld) ReleaseButton();
        else if (m_listOpen) tick.reshowList = true;
        else StopTimer(kTimerHeld);
        break;
    case kTimerCancel:
        StopTimer(kTimerCancel);
        tick.closeList = m_listOpen;
        EndEdit();
        break;
    case kTimerCommit:
        StopTimer(kTimerCommit);
        if (selection && cell && m_listOpen) {
            cell->text = *selection;
            CellChanged(m_editRow, m_editColumn);
            tick.notifySelection = true;
        }
        tick.closeList = m_listOpen;
        EndEdit();
        break;
    case kTimerPreview:
        StopTimer(kTimerPreview);
        if (selection && cell && m_listOpen) {
            cell->text = *selection;
            CellChanged(m_editRow, m_editColumn);
        }
        break;
    }
    return tick;
}
