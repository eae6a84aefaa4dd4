#include "FileList/AFLDirEntryMap.h"

#include <algorithm>

bool CAFLDirEntryMap::Lookup(int32_t id, std::vector<int32_t>& rows) const {
    const auto it = m_rows.find(id);
    if (it == m_rows.end()) return false;
    rows = it->second;
    return true;
}

void CAFLDirEntryMap::AddRow(int32_t id, int32_t row) {
    std::vector<int32_t>& rows = m_rows[id];
    // Rows arrive in ascending order while the list is rebuilt: appending is the usual case.
    if (rows.empty() || rows.back() < row) {
        rows.push_back(row);
        return;
    }
    const auto at = std::lower_bound(rows.begin(), rows.end(), row);
    if (*at != row) rows.insert(at, row);
}
