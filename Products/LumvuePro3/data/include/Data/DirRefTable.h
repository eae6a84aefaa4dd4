// Tables of file-item handles, their last-in first-out form, and the steps through
// the visible index ranges of a list.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Data/DirEntry.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/Table.h"

// Orders two items by full path. Paths are exact keys here: letter case counts.
int CompareDirEntryPaths(const DirEntryRefCountPtr* a, const DirEntryRefCountPtr* b);

class CDirRefTable : public STable<CDirEntry, DirEntryRefCountPtr> {
public:
    using Base = STable<CDirEntry, DirEntryRefCountPtr>;

    CDirRefTable();
    explicit CDirRefTable(int initialSize);
    CDirRefTable(const CDirRefTable& other);
    CDirRefTable& operator=(const CDirRefTable& other);
    ~CDirRefTable() override = default;

    // Removes the handle at `index`; an index below 0 gives 0 and one at or past the
    // count gives the count, changing nothing.
    int RemoveAt(int index);
    // Removes in one pass every handle whose flag is set (the flags run beside the handles);
    // the others keep their order. Returns how many went.
    int RemoveFlagged(const std::vector<bool>& drop);

    using Base::Sort;
    void SortByPath();
    // Makes room for `capacity` handles at once (the table otherwise grows by 64).
    void Reserve(int capacity);
    // Sorts by a metadata field of `manager`'s handler (4: the name) with the item-sort
    // comparator; the options go to it as they are. Any number of sorts may run at once.
    void Sort(CDataManager* manager, int32_t sortKind, int32_t descending, int32_t groupingTest,
              int32_t groupingSwitch, int32_t refresh, int32_t itemValueSwitch, int32_t readMode);
    void Sort(const class CMetadataSorter& sorter);

    // The release callback: drops the reference of the copy it is given.
    static void ReleaseHandle(DirEntryRefCountPtr handle);

private:
    // A sort that only the names decide, with each item's name read once.
    void SortByNames(const class CMetadataSorter& sorter);
};

class CDirEntryStack : public Stack<CDirEntry, DirEntryRefCountPtr> {
public:
    explicit CDirEntryStack(int capacity = kInitialCapacity)
        : Stack(capacity, &CDirRefTable::ReleaseHandle) {}
};

// One run of list indexes, both ends included.
struct Range_Tag {
    int32_t first;
    int32_t last;
    bool operator==(const Range_Tag&) const = default;
};

using CVisibleRangeArray = std::vector<Range_Tag>;

// Moves `position` to the next index shown by `ranges`, `rangeIndex` naming the current run.
void StepVisibleRange(const CVisibleRangeArray& ranges, int32_t& position, int32_t& rangeIndex);

// The unique IDs of the items already taken while merging several listings.
class CUniqueIDSet {
public:
    virtual ~CUniqueIDSet() = default;
    bool Contains(const int32_t* id) const { return m_ids.count(*id) != 0; }
    void Insert(const int32_t* id) { m_ids.insert(*id); }
    size_t Remove(const int32_t* id) { return m_ids.erase(*id); }
    void Clear() { m_ids.clear(); }

private:
    std::unordered_set<int32_t> m_ids;
};
