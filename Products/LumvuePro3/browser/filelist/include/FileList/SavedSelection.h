// A file list's selection by item IDs, never by rows: it outlives a re-browse, which gives the
// same files new rows. The focus is -1 for none; a cleared selection is also not valid.
#pragma once

#include <cstdint>
#include <unordered_set>

struct SavedSelection {
    int32_t focus = -1;
    std::unordered_set<int32_t> ids;
    bool valid = false;

    void Clear() {
        focus = -1;
        ids.clear();
        valid = false;
    }
    bool IsCleared() const { return focus == -1 && ids.empty() && !valid; }
    bool operator==(const SavedSelection&) const = default;
};
