// The expansion and the selection of a category tree kept across a rebuild of its rows: taken as
// paths of row texts, put back on the new rows by those paths. A renamed category loses its
// expansion (its path is gone); a selected row whose last name is not listed yet is looked up
// below its parent through the control.
#pragma once

#include <vector>

#include "BrowserTrees/CategoryTreePath.h"
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"

class CategoryTreeState {
public:
    // What a capture takes and a restore puts back.
    enum : int { kSelection = 1, kExpansion = 2, kAll = kSelection | kExpansion };

    void Capture(const CBaseCategoryTreeCtrl& tree, int what = kAll);
    // Puts back what was captured; `what` limits it further (kSelection: the selection only).
    void Restore(CBaseCategoryTreeCtrl& tree, int what = kAll) const;
    void Clear();
    // Drops the parts of `bits`; the state stays valid while a part is left.
    void Forget(int bits);
    bool IsValid() const { return m_valid; }
    int GetWhat() const { return m_what; }
    const std::vector<CategoryTreePath>& Expanded() const { return m_expanded; }

    // The path of a row (empty for none or a row without data).
    static CategoryTreePath PathOf(const CBaseCategoryTreeCtrl& tree, const TreeItem& item);
    // The row of a path; with only its last name missing, the control's look-up below the deepest
    // match.
    static TreeItem Find(CBaseCategoryTreeCtrl& tree, const CategoryTreePath& path);

private:
    bool m_valid = false;
    int m_what = 0;
    std::vector<CategoryTreePath> m_expanded, m_selected;
    CategoryTreePath m_caret;
};
