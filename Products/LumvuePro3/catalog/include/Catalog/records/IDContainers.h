// Identifier containers and the named record lists of the request layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Foundation/CollectionClass.h"

// Catalog identifiers in insertion order (duplicates allowed) with one read cursor.
// Operations that change the sequence leave the cursor undefined until GetFirst.
class CDBIDVector {
public:
    CDBIDVector() = default;
    CDBIDVector(const CDBIDVector&) = default;
    CDBIDVector& operator=(const CDBIDVector&) = default;
    virtual ~CDBIDVector() = default;

    void Add(int64_t id) { m_ids.push_back(id); }
    void AddArray(const int64_t* ids, int count);
    void Append(const CDBIDVector& other) { m_ids.insert(m_ids.end(), other.m_ids.begin(), other.m_ids.end()); }
    int GetCount() const { return int(m_ids.size()); }
    // 0 for an index outside the vector.
    int64_t GetAt(int index) const;
    bool GetFirst(int64_t* id);
    bool GetNext(int64_t* id);
    // Walks the own cursor: it stands on the first match, or at the end.
    bool Contains(int64_t id);
    void RemoveAll() { m_ids.clear(); }

    // The set operations keep this vector's order and move the other vector's cursor
    // as a walk with it would: RemoveIDs and Union leave it at the end, Intersect on
    // the first occurrence of this vector's last identifier (or at the end).
    //
    // For each identifier of `other`, removes its first occurrence here.
    void RemoveIDs(CDBIDVector& other);
    // Keeps the identifiers that occur in `other` (duplicates here survive together).
    void Intersect(CDBIDVector& other);
    // Appends each identifier of `other` that does not occur yet (so once each).
    void Union(CDBIDVector& other);

    // Names the catalog tables use for the same operations.
    void AppendAll(const CDBIDVector& other) { Append(other); }
    void AddMissing(CDBIDVector& other) { Union(other); }
    void RemoveEach(CDBIDVector& other) { RemoveIDs(other); }

    const std::vector<int64_t>& GetIDs() const { return m_ids; }
    size_t GetCursor() const { return m_cursor; }

private:
    std::vector<int64_t> m_ids;
    size_t m_cursor = 0;
};

// Catalog identifiers for quick membership tests.
class CDBIDSet {
public:
    virtual ~CDBIDSet() = default;

    void Insert(int64_t id) { m_ids.insert(id); }
    bool Contains(int64_t id) const { return m_ids.count(id) != 0; }
    int Remove(int64_t id) { return int(m_ids.erase(id)); }
    void Clear() { m_ids.clear(); }
    int GetCount() const { return int(m_ids.size()); }

private:
    std::unordered_set<int64_t> m_ids;
};

// Records in order with a cursor; owning or an index over records someone else owns.
template <class T>
using CDBRecordVector = VectorClassBase<T>;

// Folder roots keyed by root id. An owning list deletes its records; a list built by
// AddArray is an index over records another list owns and must not own them.
class CDBFolderRootList : public CollectionClass<CDBFolderRootRec> {
public:
    explicit CDBFolderRootList(bool owner = true) { m_owner = owner; }

    // Stores the address of each record (no copy) until the first id already present,
    // after which it stops and returns false; true when every record was added.
    virtual bool AddArray(CDBFolderRootRec* records, int count);
    // The first root, in insertion order, whose display path equals `path` without
    // regard to case; null when none.
    CDBFolderRootRec* FindByDisplayPath(std::wstring_view path) const;
    // Empties `out`, then gives it each root of that type (without regard to case) in
    // insertion order: copies when `out` owns its records, else the list's own records.
    void CopyRootsOfType(std::wstring_view rootType, CDBRecordVector<CDBFolderRootRec>& out) const;
};

// The categories of one root, keyed by category id in the order the catalog delivered
// them; the tree shape is in each record's ParentID and RootID.
class CDBCategoryTree : public CollectionClass<CDBCategoryRec> {};
