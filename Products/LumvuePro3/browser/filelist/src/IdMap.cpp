#include "FileList/IdMap.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "FileList/ThumbnailFetcher.h"

void CSortedIntArray::Add(int32_t value) {
    // Indexes arrive in ascending order while a map is rebuilt: appending is the usual case.
    if (m_values.empty() || m_values.back() <= value) {
        m_values.push_back(value);
        return;
    }
    m_values.insert(std::upper_bound(m_values.begin(), m_values.end(), value), value);
}

bool CSortedIntArray::Remove(int32_t value) {
    const auto it = std::lower_bound(m_values.begin(), m_values.end(), value);
    if (it == m_values.end() || *it != value) return false;
    m_values.erase(it);
    return true;
}

bool CSortedIntArray::Contains(int32_t value) const {
    return std::binary_search(m_values.begin(), m_values.end(), value);
}

void CFileListIdMap::Rebuild(const CDirRefTable& items) {
    m_map.clear();
    const int32_t count = items.GetCount();
    m_map.reserve(size_t(std::max(0, count)));
    for (int32_t i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (item) Add(item->GetUniqueID(), i);
    }
}

void CFileListIdMap::Rebuild(const ItemSnapshot& items) {
    m_map.clear();
    m_map.reserve(items.items.size());
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr& item = items.items[size_t(i)];
        if (item) Add(item->GetUniqueID(), i);
    }
}

bool CFileListIdMap::FindIndexOfId(int32_t id, int32_t* index) const {
    const CSortedIntArray* indexes = Find(id);
    if (!indexes || indexes->IsEmpty()) return false;
    if (index) *index = indexes->GetAt(0);
    return true;
}

const CSortedIntArray* CFileListIdMap::Find(int32_t id) const {
    const auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : &it->second;
}
