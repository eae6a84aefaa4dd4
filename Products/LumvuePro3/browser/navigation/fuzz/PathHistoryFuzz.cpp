// The path box's stored history as random bytes, as any version or a hand may have left the
// value: the reader never reads past it, every record it gives lies inside it, and what it gives
// writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BrowserNavigation/PathHistory.h"
#include "Foundation/ItemIdList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<PathHistoryRecord> records = ReadPathHistory(data, size);
    size_t bytes = 0;
    for (const PathHistoryRecord& record : records) {
        bytes += 7 + record.itemIdList.size() + record.path.size() * 2;
        // The path box turns a list record into a path; a damaged list must not take it further.
        if (record.kind == kPathHistoryItemIdList && record.itemIdList.size() >= 2) {
            std::vector<uint8_t> list = record.itemIdList;
            list.push_back(0), list.push_back(0);  // the walk stops inside the copy
            (void)GetPathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(list.data()));
        }
    }
    if (bytes > size) std::abort();  // no record holds more than the value gave it
    const std::vector<uint8_t> again = WritePathHistory(records, 0);
    if (ReadPathHistory(again.data(), again.size()) != records) std::abort();
    return 0;
}
