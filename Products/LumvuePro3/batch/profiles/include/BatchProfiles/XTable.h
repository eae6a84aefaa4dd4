// A sparse table of owned variant values keyed by column and row. The profile reader keeps the
// key paths of one element in column 0 and their values in column 1 of the same row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BatchProfiles/XTData.h"

class CXTable {
public:
    // Options flags: 0 to 4 are named for callers' own use; Dump reads the last two.
    enum Option { EQUAL = 0, GREATER = 1, LESS = 2, CONTAIN = 3, MATCH_CASE = 4, PRETTY_PRINT = 5, PRINT_TYPE = 6 };
    // Match options of SelectInColumn (a bit mask): the text form equals, or contains (used
    // only without MATCH_EQUAL); either compared ignoring case.
    enum Match : int32_t { MATCH_EQUAL = 1, MATCH_CONTAIN = 2, MATCH_IGNORE_CASE = 4 };

    CXTable();
    CXTable(const CXTable&) = delete;
    CXTable& operator=(const CXTable&) = delete;

    CXTFlags& GetOptions() { return m_options; }
    int32_t GetRowCount() const { return m_nRows; }
    int32_t GetColumnCount() const { return m_nColumns; }

    // Deletes every cell; counts back to 0, options kept.
    void Clear();
    // Ignores a null value or a negative position; deletes the value already there.
    void SetCell(int32_t column, int32_t row, std::unique_ptr<CXTData> value);
    CXTData* GetCell(int32_t column, int32_t row) const;
    void SetInt(int32_t column, int32_t row, int32_t value);
    void SetString(int32_t column, int32_t row, std::wstring_view text);
    // Stores at the column's next free row: one past the highest row holding a cell there.
    void AppendToColumn(int32_t column, std::unique_ptr<CXTData> value);
    void AppendStringToColumn(int32_t column, std::wstring_view text);
    int32_t NextFreeRow(int32_t column) const;

    // Appends each cell of the column whose text form matches, in row order.
    void SelectInColumn(int32_t column, std::wstring_view text, int32_t match, std::vector<CXTData*>& result) const;
    // The value beside the one key in column 0 that equals `key` ignoring case; null when no key
    // or more than one does, or when the position beside it is empty.
    CXTData* FindValue(std::wstring_view key) const;

    std::unique_ptr<CXTable> Clone() const;
    // One trace line per row: "[row] : " and the row's cells four blanks apart ("<null>" where
    // empty), padded (PRETTY_PRINT) and typed (PRINT_TYPE) as the options say.
    void Dump() const;

private:
    CXTFlags m_options;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    // Keyed by (column, row), so each column's cells lie together in row order.
    std::map<std::pair<int32_t, int32_t>, std::unique_ptr<CXTData>> m_cells;
    // One past the highest row of each column that holds a cell; cells are only added between
    // clears, so this is what a scan from the bottom would find.
    std::map<int32_t, int32_t> m_nextRow;
};
