// A row of a category tree named by the texts of the row and its ancestors, root-most first: it
// survives the deletion of every row, so expansion and selection can be put back on a rebuilt
// tree. Names compare exactly (case counts): old catalogs may hold siblings that differ only in
// case, and they stay apart.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct CategoryTreePath {
    std::deque<std::wstring> names;
    int32_t kind = 0;  // a special row's kind, 0 for a category row
    bool IsValid() const { return !names.empty(); }
    void Clear() {
        names.clear();
        kind = 0;
    }
};

// The outcome of following a path down a tree whose rows are opaque handles (0: none).
struct CategoryPathMatch {
    uintptr_t item = 0;     // the row of the whole path, 0 when a name had no match
    uintptr_t deepest = 0;  // the deepest row that matched (0: not even the first name)
    std::vector<std::wstring> left;  // the names not matched, in order
    // Only the last name is missing: the row may still come, below `deepest`.
    bool OnlyLastMissing() const { return !item && left.size() == 1 && deepest; }
};

// Follows `path` from the top rows (parent 0); `children` lists the rows below a row with their
// texts, in order.
using CategoryTreeChildren = std::function<std::vector<std::pair<uintptr_t, std::wstring>>(uintptr_t parent)>;
CategoryPathMatch MatchCategoryPath(const CategoryTreePath& path, const CategoryTreeChildren& children);
