/*
 * Maps an item's id to the list positions where it occurs, kept in ascending order.
 * CSortedIntArray holds the smallest value in m_first and the rest, sorted, in m_more, so a single
 * position needs no vector storage. Rebuild has to run again when positions shift.
 */
#include "FileList/IdMap.h"

#include <algorithm>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "FileList/ThumbnailFetcher.h"

// Keeps duplicates. Adding 1 to 3, 5, 9 moves 3 to the front of m_more and makes 1 the first
// value.
void CSortedIntArray::Add(int32_t value) {
    if (m_count == 0) {
        m_first = value;
    } else if (value < m_first) {
        m_more.insert(m_more.begin(), m_first);
        m_first = value;
    } else if (m_more.empty() || m_more.back() <= value) {
        // Indexes arrive in ascending order while a map is rebuilt: appending is the usual case.
        m_more.push_back(value);
    } else {
        m_more.insert(std::upper_bound(m_more.begin(), m_more.end(), value), value);
    }
    ++m_count;
}

bool CSortedIntArray::AddOnce(int32_t value) {
    // Appending after the last value is the usual case, and needs no search.
    const int32_t last = m_count == 0 ? 0 : m_more.empty() ? m_first : m_more.back();
    // A value above the last can't be present, so the search is skipped.
    if (m_count != 0 && value <= last && Contains(value)) return false;
    Add(value);
    return true;
}

bool CSortedIntArray::Remove(int32_t value) {
    if (m_count == 0) return false;
    if (m_first == value) {
        if (!m_more.empty()) {
            // The next smallest value moves up, so m_first stays the minimum.
            m_first = m_more.front();
            m_more.erase(m_more.begin());
        }
        --m_count;
        return true;
    }
    const auto it = std::lower_bound(m_more.begin(), m_more.end(), value);
    if (it == m_more.end() || *it != value) return false;
    m_more.erase(it);
    --m_count;
    return true;
}

bool CSortedIntArray::Contains(int32_t value) const {
    // The count is tested first because removing the last value leaves it behind in m_first.
    return m_count > 0 && (m_first == value || std::binary_search(m_more.begin(), m_more.end(), value));
}

void CFileListIdMap::Rebuild(const CDirRefTable& items) {
    m_map.clear();
    const int32_t count = items.GetCount();
    m_map.reserve(size_t(std::max(0, count)));
    for (int32_t i = 0; i < count; ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        // A null item is skipped but still uses up its position: with a gap at 1, the others keep
        // 0 and 2.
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

// The pointer leads into the map and is valid only until the next Rebuild, which clears it.
const CSortedIntArray* CFileListIdMap::Find(int32_t id) const {
    const auto it = m_map.find(id);
    return it == m_map.end() ? nullptr : &it->second;
}
