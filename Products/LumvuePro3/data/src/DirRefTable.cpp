#include "Data/DirRefTable.h"

int CompareDirEntryPaths(const DirEntryRefCountPtr* a, const DirEntryRefCountPtr* b) {
    return a->GetPointer()->GetPath().compare(b->GetPointer()->GetPath());
}

void CDirRefTable::ReleaseHandle(DirEntryRefCountPtr handle) { handle.Release(); }

CDirRefTable::CDirRefTable() : Base(&CompareDirEntryPaths, &ReleaseHandle) { m_owner = 1; }

CDirRefTable::CDirRefTable(int initialSize)
    : Base(initialSize + kInitialCapacity, &CompareDirEntryPaths, &ReleaseHandle) {
    m_owner = 1;
}

CDirRefTable::CDirRefTable(const CDirRefTable& other) : Base(other) { m_owner = 0; }

CDirRefTable& CDirRefTable::operator=(const CDirRefTable& other) {
    Base::operator=(other);
    return *this;
}

int CDirRefTable::RemoveAt(int index) {
    if (index < 0) return 0;
    if (index >= m_count) return m_count;
    Base::RemoveAt(index);
    return index;
}

void CDirRefTable::SortByPath() { Sort(); }

void StepVisibleRange(const CVisibleRangeArray& ranges, int32_t& position, int32_t& rangeIndex) {
    ++position;
    if (rangeIndex < 0 || size_t(rangeIndex) >= ranges.size()) return;
    if (position <= ranges[size_t(rangeIndex)].last) return;
    ++rangeIndex;
    if (size_t(rangeIndex) < ranges.size()) position = ranges[size_t(rangeIndex)].first;
}
