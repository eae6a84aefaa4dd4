/*
 * Decides whether a category may be dropped on another and merges one category tree into another,
 * by move or by copy. The merge descends both trees together: categories with the same name are
 * joined, the others are moved or copied whole. The remaining functions tie a tree to the catalog
 * folder its data manager has open.
 */
#include "BrowserTrees/CategoryDrop.h"

#include <vector>

#include "Data/AssetStore.h"
#include "Data/DataManager.h"

namespace category_drop {

// Refuses the root, the node itself, its present parent and any target inside the node's own
// subtree, which would close a loop.
bool CanDropCategory(const CCategoryTree& tree, const Node* node, const Node* target) {
    if (!node || !target || node == tree.GetRoot() || node == target) return false;
    if (CCategoryTree::GetParent(node) == target) return false;
    for (const CTree::Node* up = target; up; up = up->GetParent())
        if (up == node) return false;
    return true;
}

Node* SameNamedChild(const CCategoryTree& tree, const Node* parent, const Node* node) {
    if (!parent || !node) return nullptr;
    Node* same = tree.FindChildByName(parent, CCategoryTree::GetNodeName(node));
    return same == node ? nullptr : same;
}

namespace {

struct Merge {
    CCategoryTree& tree;
    bool copy;
    const std::function<void()>& beforeStep;
    MergeResult& result;
    bool first = true;

    // Calls the hook between steps, not before the first one.
    void Step() {
        if (!first && beforeStep) beforeStep();
        first = false;
    }

    // The files of `node` to `into`, then its children below `into`; false at the first refusal.
    bool Into(Node* node, Node* into) {
        Step();
        if (!tree.MergeCategories(node, into)) return false;
        ++result.categoriesMerged;
        // The children are listed first because moving one changes the sibling links this walk
        // follows.
        std::vector<Node*> children;
        for (Node* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child))
            children.push_back(child);
        for (Node* child : children) {
            if (Node* same = SameNamedChild(tree, into, child)) {
                if (!Into(child, same)) return false;
                // Deleted only after its files and children have been taken over; a copy leaves
                // the source standing.
                if (!copy) {
                    Step();
                    if (!tree.DeleteCategory(child, true)) return false;
                }
                continue;
            }
            Step();
            Node* made = nullptr;
            if (!(copy ? tree.CopyCategory(into, child, made) : tree.MoveCategory(into, child))) return false;
            ++result.categoriesMoved;
        }
        return true;
    }
};

}  // namespace

// Moving A with children X and Y into B, which has an X, takes five steps: merge A, merge X,
// delete the old X, move Y, delete A. That counts two merged and one moved. The first refusal
// stops the work, and steps already done stay done.
MergeResult MergeCategoryInto(CCategoryTree& tree, Node* node, Node* into, bool copy,
                              const std::function<void()>& beforeStep) {
    MergeResult result;
    if (!node || !into || node == into) return result;
    Merge merge{tree, copy, beforeStep, result};
    bool done = merge.Into(node, into);
    if (done && !copy) {
        merge.Step();
        done = tree.DeleteCategory(node, true) != 0;
    }
    result.complete = done;
    return result;
}

// Gives an empty path when the tree has no data manager or no asset store.
std::wstring CatalogFolderOf(const CCategoryTree& tree) {
    CDataManager* manager = tree.GetDataManager();
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    return store ? store->GetCatalogPath() : std::wstring();
}

std::optional<CatalogIdentity> IdentityOfTreeCatalog(const CCategoryTree& tree) {
    return IdentityOfCatalogFolder(CatalogFolderOf(tree));
}

bool IsOwnCatalog(const CCategoryTree& tree, const std::optional<CatalogIdentity>& identity) {
    return IsCatalogInFolder(identity, CatalogFolderOf(tree));
}

}  // namespace category_drop
