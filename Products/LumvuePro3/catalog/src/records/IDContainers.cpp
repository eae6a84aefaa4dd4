/*
 * Keeps lists of 64-bit identifiers, combines two of them by removal, intersection or union, and
 * searches lists of folder root records. The walks over identifiers share one cursor per list:
 * GetFirst sets it, GetNext moves it and Contains leaves it on the match. Combining lists moves
 * cursors too, so a walk has to start again with GetFirst afterwards.
 */
#include "Catalog/records/IDContainers.h"

#include <unordered_map>

#include "Win/CaseFold.h"

void CDBIDVector::AddArray(const int64_t* ids, int count) {
    if (ids && count > 0) m_ids.insert(m_ids.end(), ids, ids + count);
}

int64_t CDBIDVector::GetAt(int index) const {
    // An index out of range gives 0, which a caller cannot tell from a stored 0.
    return index >= 0 && size_t(index) < m_ids.size() ? m_ids[size_t(index)] : 0;
}

bool CDBIDVector::GetFirst(int64_t* id) {
    m_cursor = 0;
    if (m_ids.empty()) return false;
    *id = m_ids[0];
    return true;
}

bool CDBIDVector::GetNext(int64_t* id) {
    // The cursor stops at the size, so calls past the end keep failing without moving it.
    if (m_cursor < m_ids.size()) ++m_cursor;
    if (m_cursor >= m_ids.size()) return false;
    *id = m_ids[m_cursor];
    return true;
}

bool CDBIDVector::Contains(int64_t id) {
    for (m_cursor = 0; m_cursor < m_ids.size(); ++m_cursor)
        if (m_ids[m_cursor] == id) return true;
    return false;
}

// The hash-assisted forms give exactly what the plain walks give (the tests hold the
// two side by side); the walks are quadratic, and full-text search combines word
// results of tens of thousands of ids.

void CDBIDVector::RemoveIDs(CDBIDVector& other) {
    other.m_cursor = other.m_ids.size();
    if (other.m_ids.empty() || m_ids.empty()) return;
    // Removing the first occurrence k times removes the first k occurrences.
    std::unordered_map<int64_t, size_t> toRemove;
    toRemove.reserve(other.m_ids.size());
    for (int64_t id : other.m_ids) ++toRemove[id];
    size_t kept = 0;
    for (int64_t id : m_ids) {
        // Each count is used up from the front and the order is kept: removing {5, 5} from {5, 7,
        // 5, 5} leaves {7, 5}.
        auto it = toRemove.find(id);
        if (it != toRemove.end() && it->second > 0) {
            --it->second;
            continue;
        }
        m_ids[kept++] = id;
    }
    m_ids.resize(kept);
    m_cursor = m_ids.size();
}

void CDBIDVector::Intersect(CDBIDVector& other) {
    if (m_ids.empty()) return;
    // Where each identifier first occurs in `other`: a scan for it stops there.
    std::unordered_map<int64_t, size_t> first;
    first.reserve(other.m_ids.size());
    for (size_t i = 0; i < other.m_ids.size(); ++i) first.emplace(other.m_ids[i], i);
    size_t kept = 0;
    for (int64_t id : m_ids) {
        auto it = first.find(id);
        other.m_cursor = it == first.end() ? other.m_ids.size() : it->second;
        // Duplicates in this list survive even if `other` has the identifier once: {3, 3, 9} with
        // {3} gives {3, 3}.
        if (it != first.end()) m_ids[kept++] = id;
    }
    m_ids.resize(kept);
    m_cursor = m_ids.size();
}

void CDBIDVector::Union(CDBIDVector& other) {
    other.m_cursor = other.m_ids.size();
    std::unordered_set<int64_t> present(m_ids.begin(), m_ids.end());
    for (int64_t id : other.m_ids)
        if (present.insert(id).second) m_ids.push_back(id);
    m_cursor = m_ids.size();
}

bool CDBFolderRootList::AddArray(CDBFolderRootRec* records, int count) {
    for (int i = 0; i < count; ++i)
        if (!Add(records[i].ID, &records[i])) return false;
    return true;
}

CDBFolderRootRec* CDBFolderRootList::FindByDisplayPath(std::wstring_view path) const {
    for (CDBFolderRootRec* root : m_records)
        if (win::EqualsNoCase(root->GetDisplayPath(), path)) return root;
    return nullptr;
}

void CDBFolderRootList::CopyRootsOfType(std::wstring_view rootType, CDBRecordVector<CDBFolderRootRec>& out) const {
    out.RemoveAll();
    for (CDBFolderRootRec* root : m_records) {
        if (!win::EqualsNoCase(root->RootType, rootType)) continue;
        // An owning `out` gets its own copy; otherwise it borrows this list's pointer, which is
        // good only while the record lives.
        out.m_records.push_back(out.m_owner ? new CDBFolderRootRec(*root) : root);
    }
}
