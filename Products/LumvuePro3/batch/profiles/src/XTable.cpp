/*
 * Stores cells sparsely in a map ordered by column, then row, and owns the values in them. Writes
 * and appends all end in SetCell, which places the value and keeps the table's size and each
 * column's next free row up to date. Lookups walk one column of the map and hand out borrowed
 * pointers, which last until the cell is replaced or the table is cleared or destroyed.
 */
#include "BatchProfiles/XTable.h"

#include <algorithm>

#include "BatchProfiles/BatchText.h"
#include "Win/CaseFold.h"

CXTable::CXTable() : m_options(16, {L"EQUAL", L"GREATER", L"LESS", L"CONTAIN", L"MATCH_CASE"}) {}

// The options survive; pointers handed out earlier do not.
void CXTable::Clear() {
    m_cells.clear();
    m_nextRow.clear();
    m_nRows = 0;
    m_nColumns = 0;
}

// A null value or a negative position is ignored, so null does not empty a cell. A first write at
// column 2, row 5 makes the table 3 by 6, with gaps that GetCell answers with null.
void CXTable::SetCell(int32_t column, int32_t row, std::unique_ptr<CXTData> value) {
    if (!value || column < 0 || row < 0) return;
    value->SetPosition(column, row);
    m_cells[{column, row}] = std::move(value);  // the old value, if any, is deleted here
    m_nColumns = std::max(m_nColumns, column + 1);
    m_nRows = std::max(m_nRows, row + 1);
    // A new column starts at 0. The counter follows the highest row written, not the first gap:
    // after a write at row 5, the next append goes to row 6.
    int32_t& next = m_nextRow[column];
    next = std::max(next, row + 1);
}

CXTData* CXTable::GetCell(int32_t column, int32_t row) const {
    const auto found = m_cells.find({column, row});
    return found == m_cells.end() ? nullptr : found->second.get();
}

void CXTable::SetInt(int32_t column, int32_t row, int32_t value) { SetCell(column, row, std::make_unique<CXTInt>(value)); }

void CXTable::SetString(int32_t column, int32_t row, std::wstring_view text) {
    SetCell(column, row, std::make_unique<CXTStr>(text));
}

int32_t CXTable::NextFreeRow(int32_t column) const {
    const auto found = m_nextRow.find(column);
    return found == m_nextRow.end() ? 0 : found->second;
}

void CXTable::AppendToColumn(int32_t column, std::unique_ptr<CXTData> value) {
    SetCell(column, NextFreeRow(column), std::move(value));
}

void CXTable::AppendStringToColumn(int32_t column, std::wstring_view text) {
    AppendToColumn(column, std::make_unique<CXTStr>(text));
}

// Matches are added to the result in row order, without clearing it first. MATCH_EQUAL wins if
// both kinds are set; with neither, nothing matches.
void CXTable::SelectInColumn(int32_t column, std::wstring_view text, int32_t match,
                             std::vector<CXTData*>& result) const {
    if (column < 0 || column >= m_nColumns) return;
    const bool ignoreCase = (match & MATCH_IGNORE_CASE) != 0;
    const std::wstring foldedText = ignoreCase ? win::FoldCase(text) : std::wstring();
    // The map's order keeps a column's cells together, so the walk can stop at the first cell of
    // another column.
    for (auto it = m_cells.lower_bound({column, 0}); it != m_cells.end() && it->first.first == column; ++it) {
        const std::wstring cell = it->second->ToString();
        bool matches = false;
        if (match & MATCH_EQUAL)
            matches = ignoreCase ? win::EqualsNoCase(cell, text) : cell == text;
        else if (match & MATCH_CONTAIN)
            matches = ignoreCase ? win::FoldCase(cell).find(foldedText) != std::wstring::npos
                                 : cell.find(text) != std::wstring::npos;
        if (matches) result.push_back(it->second.get());
    }
}

// Treats column 0 as keys and column 1 as their values. A key found twice gives null, just like a
// missing one.
CXTData* CXTable::FindValue(std::wstring_view key) const {
    std::vector<CXTData*> found;
    SelectInColumn(0, key, MATCH_EQUAL | MATCH_IGNORE_CASE, found);
    return found.size() == 1 ? GetCell(1, found.front()->GetRow()) : nullptr;
}

std::unique_ptr<CXTable> CXTable::Clone() const {
    auto copy = std::make_unique<CXTable>();
    copy->m_options = m_options;
    // Cloned values have no position; SetCell gives them one and rebuilds the next free rows.
    for (const auto& [position, value] : m_cells) copy->SetCell(position.first, position.second, value->Clone());
    copy->m_nRows = m_nRows;
    copy->m_nColumns = m_nColumns;
    return copy;
}

void CXTable::Dump() const {
    if (m_cells.empty()) return;
    const bool pretty = m_options.Test(PRETTY_PRINT), typed = m_options.Test(PRINT_TYPE);
    const auto cellText = [&](int32_t column, int32_t row) {
        const CXTData* cell = GetCell(column, row);
        if (!cell) return std::wstring(L"<null>");
        std::wstring text = cell->ToString();
        if (typed) text = std::wstring(L"<") + std::wstring(CXTData::TypeName(cell->GetType())).substr(0, 1) + L">" + text;
        return text;
    };
    // Widths stay 0 without PRETTY_PRINT, so nothing is padded. With it, a longest text of 5
    // characters gives a width of 8.
    std::vector<size_t> widths(size_t(m_nColumns), 0);
    if (pretty)
        for (int32_t column = 0; column < m_nColumns; ++column)
            for (int32_t row = 0; row < m_nRows; ++row)
                widths[size_t(column)] = std::max(widths[size_t(column)], cellText(column, row).size() + 3);
    for (int32_t row = 0; row < m_nRows; ++row) {
        std::wstring line;
        for (int32_t column = 0; column < m_nColumns; ++column) {
            std::wstring text = cellText(column, row);
            if (text.size() < widths[size_t(column)]) text.resize(widths[size_t(column)], L' ');
            if (column) line += L"    ";
            line += text;
        }
        batch::Trace(L"[%d] : %ls", int(row), line.c_str());
    }
}
