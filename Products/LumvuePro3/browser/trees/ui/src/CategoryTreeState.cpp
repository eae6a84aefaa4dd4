#include "BrowserTreesUI/CategoryTreeState.h"

namespace {

template <typename Visit>
void EachRow(const CTreeCtrl& tree, const TreeItem& parent, const Visit& visit) {
    for (TreeItem row = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); row; row = tree.GetNextSiblingItem(row)) {
        visit(row);
        EachRow(tree, row, visit);
    }
}

// The rows below a row (0: the top rows) with their texts, for the path matcher.
CategoryTreeChildren ChildrenOf(const CTreeCtrl& tree) {
    return [&tree](uintptr_t parent) {
        std::vector<std::pair<uintptr_t, std::wstring>> rows;
        const TreeItem start(reinterpret_cast<TreeNode*>(parent));
        for (TreeItem row = parent ? tree.GetChildItem(start) : tree.GetRootItem(); row; row = tree.GetNextSiblingItem(row))
            rows.emplace_back(reinterpret_cast<uintptr_t>(row.Node()), tree.GetItemText(row).ToStdWstring());
        return rows;
    };
}

}  // namespace

CategoryTreePath CategoryTreeState::PathOf(const CBaseCategoryTreeCtrl& tree, const TreeItem& item) {
    CategoryTreePath path;
    if (!item || !tree.GetItemData(item)) return path;
    if (const CCategoryTreeBaseItem* special = tree.SpecialOf(item)) path.kind = special->GetKind();
    for (TreeItem row = item; row; row = tree.GetParentItem(row)) path.names.push_front(tree.GetItemText(row).ToStdWstring());
    return path;
}

TreeItem CategoryTreeState::Find(CBaseCategoryTreeCtrl& tree, const CategoryTreePath& path) {
    const CategoryPathMatch match = MatchCategoryPath(path, ChildrenOf(tree));
    if (match.item) return TreeItem(reinterpret_cast<TreeNode*>(match.item));
    if (!match.OnlyLastMissing()) return {};
    return tree.FindMissingChild(TreeItem(reinterpret_cast<TreeNode*>(match.deepest)), match.left.back());
}

void CategoryTreeState::Capture(const CBaseCategoryTreeCtrl& tree, int what) {
    Clear();
    m_valid = true;
    m_what = what;
    if (what & kExpansion)
        EachRow(tree, {}, [&](const TreeItem& row) {
            if (tree.IsItemExpanded(row)) m_expanded.push_back(PathOf(tree, row));
        });
    if (what & kSelection) {
        m_caret = PathOf(tree, tree.GetCaretItem());
        for (const TreeItem& row : tree.GetSelectedItems())
            if (CategoryTreePath path = PathOf(tree, row); path.IsValid()) m_selected.push_back(std::move(path));
    }
}

void CategoryTreeState::Restore(CBaseCategoryTreeCtrl& tree, int what) const {
    what &= m_what;
    if (what & kExpansion) {
        std::vector<TreeItem> open;
        EachRow(tree, {}, [&](const TreeItem& row) {
            if (tree.IsItemExpanded(row)) open.push_back(row);
        });
        // Children before parents: a collapsed parent keeps its children's state otherwise.
        for (auto it = open.rbegin(); it != open.rend(); ++it) tree.Expand(*it, CTreeCtrl::ExpandCode::Collapse);
        for (const CategoryTreePath& path : m_expanded) {
            const CategoryPathMatch match = MatchCategoryPath(path, ChildrenOf(tree));
            if (match.item) tree.Expand(TreeItem(reinterpret_cast<TreeNode*>(match.item)));
        }
    }
    if (what & kSelection) {
        tree.ClearSelection();
        tree.SelectDropTarget({});
        if (m_caret.IsValid())
            if (const TreeItem caret = Find(tree, m_caret)) tree.SelectCaret(caret);
        for (const CategoryTreePath& path : m_selected)
            if (const TreeItem row = Find(tree, path)) tree.AddToSelection(row);
    }
}

void CategoryTreeState::Clear() {
    m_expanded.clear();
    m_selected.clear();
    m_caret.Clear();
    m_valid = false;
    m_what = 0;
}

void CategoryTreeState::Forget(int bits) {
    if (bits & kSelection) {
        m_selected.clear();
        m_caret.Clear();
        m_what &= ~kSelection;
    }
    if (bits & kExpansion) {
        m_expanded.clear();
        m_what &= ~kExpansion;
    }
    m_valid = m_what != 0;
}
