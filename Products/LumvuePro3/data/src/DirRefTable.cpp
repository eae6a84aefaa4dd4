#include "Data/DirRefTable.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Data/MetadataSorter.h"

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

int CDirRefTable::RemoveFlagged(const std::vector<bool>& drop) {
    int kept = 0;
    for (int i = 0; i < m_count; ++i) {
        if (size_t(i) < drop.size() && drop[size_t(i)]) continue;
        if (kept != i) m_items[kept] = std::move(m_items[i]);
        ++kept;
    }
    const int removed = m_count - kept;
    for (int i = kept; i < m_count; ++i) m_items[i] = DirEntryRefCountPtr();
    m_count = kept;
    return removed;
}

void CDirRefTable::SortByPath() { Base::Sort(); }

void CDirRefTable::Reserve(int capacity) {
    if (capacity <= m_lastIndex + 1) return;
    auto* items = new DirEntryRefCountPtr[size_t(capacity)];
    for (int i = 0; i < m_count; ++i) items[i] = std::move(m_items[i]);
    delete[] m_items;
    m_items = items;
    m_lastIndex = capacity - 1;
}

void CDirRefTable::Sort(const CMetadataSorter& sorter) {
    if (sorter.ComparesNamesOnly() && m_count > 1) {
        SortByNames(sorter);
        return;
    }
    const auto before = [&](const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) { return sorter.Compare(a, b) < 0; };
    // Listings are often sorted again in the order they have (a regrouped listing keeps the order
    // of its groups' items, and showing it sorts once more): one pass finds that, where the merge
    // sort would compare every item about log n times to leave them as they are.
    if (std::is_sorted(m_items, m_items + m_count, before)) return;
    std::stable_sort(m_items, m_items + m_count, before);
}

void CDirRefTable::SortByNames(const CMetadataSorter& sorter) {
    // An item builds its path from its folder's on every call: each is built once here, where a
    // comparison would build two, about 2 log n times an item.
    std::vector<std::wstring> paths(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) paths[size_t(i)] = m_items[i]->GetPath();
    std::vector<int> order(static_cast<size_t>(m_count));
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](int x, int y) {
        return sorter.CompareNames(CMetadataSorter::NameOf(paths[size_t(x)]), CMetadataSorter::NameOf(paths[size_t(y)])) < 0;
    };
    if (std::is_sorted(order.begin(), order.end(), before)) return;
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<DirEntryRefCountPtr> sorted;
    sorted.reserve(order.size());
    for (const int i : order) sorted.push_back(std::move(m_items[i]));
    for (int i = 0; i < m_count; ++i) m_items[i] = std::move(sorted[size_t(i)]);
}

void CDirRefTable::Sort(CDataManager* manager, int32_t sortKind, int32_t descending, int32_t groupingTest,
                        int32_t groupingSwitch, int32_t refresh, int32_t itemValueSwitch, int32_t readMode) {
    CMetadataSorter sorter;
    CMetadataHandler* handler = manager && sortKind != CMetadataSorter::kSortByName ? manager->GetMetadataHandler()
                                                                                     : nullptr;
    const MetadataField* field = handler ? handler->GetField(sortKind == 9 ? 8 : sortKind) : nullptr;
    // The value kind: text for the name, none while grouping, else the field's own.
    const int32_t valueKind = sortKind == CMetadataSorter::kSortByName ? MetadataField::kText
                              : groupingTest                          ? 0
                              : field                                 ? field->GetKind()
                                                                      : 0;
    sorter.SetSortParameters(sortKind, descending, refresh ? refresh : groupingTest, groupingTest, groupingSwitch,
                             itemValueSwitch, 1, valueKind, readMode);
    sorter.SetField(field);
    Sort(sorter);
}

void StepVisibleRange(const CVisibleRangeArray& ranges, int32_t& position, int32_t& rangeIndex) {
    ++position;
    if (rangeIndex < 0 || size_t(rangeIndex) >= ranges.size()) return;
    if (position <= ranges[size_t(rangeIndex)].last) return;
    ++rangeIndex;
    if (size_t(rangeIndex) < ranges.size()) position = ranges[size_t(rangeIndex)].first;
}
