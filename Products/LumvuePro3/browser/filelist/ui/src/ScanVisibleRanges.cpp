/*
 * Tells a scan which of its items are visible, as ranges of positions in the scan's table. The
 * controller reports unique IDs, a map turns them into positions, and neighbouring positions are
 * merged. One lock guards both the controller pointer and the map.
 */
#include "FileListUI/ScanVisibleRanges.h"

#include <algorithm>
#include <vector>

#include "Data/BrowseScanTask.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListController.h"

int32_t CScanVisibleRanges::Callback(void* context, CVisibleRangeArray& ranges) {
    return context && static_cast<CScanVisibleRanges*>(context)->Take(ranges) ? 1 : 0;
}

// Waits for a running Take, so the former controller is no longer used here once this returns.
void CScanVisibleRanges::SetController(CFileListController* controller) {
    std::lock_guard guard(m_lock);
    m_controller = controller;
}

void CScanVisibleRanges::SetScanTable(const CBrowseScanTask& task) {
    CDirRefTable items;
    const int32_t count = task.GetItemCount();
    items.Reserve(count);
    for (int32_t i = 0; i < count; ++i) items.Add(task.GetItemAt(i));
    SetScanTable(items);
}

void CScanVisibleRanges::SetScanTable(const CDirRefTable& items) {
    std::unordered_map<int32_t, int32_t> positions;
    positions.reserve(size_t(std::max(0, items.GetCount())));
    // An empty entry still uses up its index; for a repeated ID, emplace keeps the first position.
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (const DirEntryRefCountPtr item = items.GetAt(i)) positions.emplace(item->GetUniqueID(), i);
    std::lock_guard guard(m_lock);
    m_positions = std::move(positions);
}

// On a false return `ranges` is left as the caller passed it.
bool CScanVisibleRanges::Take(CVisibleRangeArray& ranges) {
    std::vector<int32_t> ids;
    std::vector<int32_t> positions;
    {
        // Then the controller's lock and the list's: the user-interface thread never holds
        // either while it takes this one.
        std::lock_guard guard(m_lock);
        if (!m_controller || !m_controller->TakeVisibleItems(ids)) return false;
        positions.reserve(ids.size());
        for (const int32_t id : ids)
            if (const auto found = m_positions.find(id); found != m_positions.end()) positions.push_back(found->second);
    }
    if (positions.empty()) return false;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    ranges.clear();
    // Sorted and free of duplicates, positions 3, 4, 5, 9 become 3-5 and 9-9 by comparing with the
    // last range alone.
    for (const int32_t position : positions) {
        if (!ranges.empty() && ranges.back().last + 1 == position)
            ranges.back().last = position;
        else
            ranges.push_back({position, position});
    }
    return true;
}
