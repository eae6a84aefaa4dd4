/*
 * Follows a path of names down from row 0, level by level, and reports how far it got.
 */
#include "BrowserTrees/CategoryTreePath.h"

CategoryPathMatch MatchCategoryPath(const CategoryTreePath& path, const CategoryTreeChildren& children) {
    CategoryPathMatch match;
    uintptr_t at = 0;
    size_t matched = 0;
    for (; matched < path.names.size(); ++matched) {
        uintptr_t found = 0;
        for (const auto& [row, text] : children(at))
            if (text == path.names[matched]) {
                found = row;
                break;
            }
        if (!found) break;
        at = found;
    }
    // For A, B, C with no C under B, deepest is B, left holds C and item stays unset.
    match.deepest = at;
    match.left.assign(path.names.begin() + std::ptrdiff_t(matched), path.names.end());
    if (matched == path.names.size() && matched > 0) match.item = at;
    return match;
}
