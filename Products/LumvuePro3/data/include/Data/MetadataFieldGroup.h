// The registry's definition of one metadata field group: its fields in order, its name and
// icon, and its place in the group tree. The icon is a resource id; the UI makes the bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MetadataFieldGroup {
    // Stores the group and name IDs; the name comes from the language resources when its
    // ID is not 0. An icon ID of 0 means no icon.
    void SetInfo(int32_t id, int32_t nameStringID, int32_t iconResourceID);

    std::vector<int32_t> fields;  // in the order they were added
    int64_t dbID = 0;
    int32_t displayOrder = 0;
    int32_t iconID = 0;
    int32_t groupID = 0;
    std::wstring name;
    int32_t nameID = 0;
    int32_t parent = -1;
    std::vector<int32_t> children;
};
