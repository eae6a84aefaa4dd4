// The folder scan's visible-range callback over the manage-mode file list, so that the scan makes
// first the thumbnails the list shows. The list counts its items in the controller's sorted
// order, the scan in its task's table: the items in view go from one to the other by ID. The scan
// asks from its own thread between two items; the thumbnail fetcher takes the same ranges as
// another reader, so neither hides a change from the other.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "Data/DirRefTable.h"

class CBrowseScanTask;
class CFileListController;

class CScanVisibleRanges {
public:
    // CScanParam::visibleRange with this object as the context.
    static int32_t Callback(void* context, CVisibleRangeArray& ranges);

    // The controller of the list (null: the scan hears of nothing). User-interface thread.
    void SetController(CFileListController* controller);
    // The table of the scan about to start, whose positions the ranges give from then on.
    void SetScanTable(const CBrowseScanTask& task);
    void SetScanTable(const CDirRefTable& items);
    // True with the positions in the scan's table of the items in view, as ascending runs, when
    // they changed since the last call and the scan lists any of them.
    bool Take(CVisibleRangeArray& ranges);

private:
    std::mutex m_lock;
    CFileListController* m_controller = nullptr;
    std::unordered_map<int32_t, int32_t> m_positions;  // item ID -> first position in the scan's table
};
