// Which rows of the advanced file list show an item, by the item's unique ID. A grouped listing
// shows one item in each of its groups, so an ID keeps every row, ascending and each once. The
// controller rebuilds the map with its rows and selects, focuses and redraws through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "FileList/IdMap.h"

class CAFLDirEntryMap {
public:
    virtual ~CAFLDirEntryMap() = default;

    // True with a copy of the ID's rows; false, `rows` untouched, for an ID not in the map.
    bool Lookup(int32_t id, std::vector<int32_t>& rows) const;
    // Adds `row` to the ID's rows in its ascending place; a row already there stays once.
    void AddRow(int32_t id, int32_t row) { m_rows[id].AddOnce(row); }
    void RemoveAll() { m_rows.clear(); }
    // True when the ID was in the map.
    bool RemoveKey(int32_t id) { return m_rows.erase(id) != 0; }
    size_t GetCount() const { return m_rows.size(); }

private:
    std::unordered_map<int32_t, CSortedIntArray> m_rows;
};
