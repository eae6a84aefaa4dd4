#include "FileList/AFLDirEntryMap.h"

bool CAFLDirEntryMap::Lookup(int32_t id, std::vector<int32_t>& rows) const {
    const auto it = m_rows.find(id);
    if (it == m_rows.end()) return false;
    rows.resize(size_t(it->second.GetCount()));
    for (int32_t i = 0; i < it->second.GetCount(); ++i) rows[size_t(i)] = it->second.GetAt(i);
    return true;
}
