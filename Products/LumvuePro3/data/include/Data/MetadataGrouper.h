// Which group of a grouped file list an item falls into, by one metadata field: a display
// text and a 64-bit key that orders the groups. Dates group by day, month or year; file and
// picture sizes by class; rating, tagged state and free text by their texts; every other
// field by the first letter of the file name. Holds no state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"

class CMetadataGrouper {
public:
    // The multi-valued field: one group per value.
    static constexpr int32_t kListField = 22;
    // Date modes.
    enum : int32_t { kByDay = 1, kByMonth = 2, kByYear = 3 };

    virtual ~CMetadataGrouper() = default;

    // 0 when the item has no group value (folders); 1 with the text (possibly empty) and key.
    int32_t GetGroup(const DirEntryRefCountPtr& item, std::wstring& text, int32_t field, int32_t dateMode,
                     uint64_t& key) const;
    // 0 for folders; 1 with the item's texts of the list field appended.
    int32_t GetGroupList(const DirEntryRefCountPtr& item, std::vector<std::wstring>& texts) const;
    // The text of the group of items without a value.
    static void GetNoValueText(int32_t field, std::wstring& text);
};
