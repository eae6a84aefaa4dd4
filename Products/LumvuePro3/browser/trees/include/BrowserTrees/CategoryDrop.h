// Where a dragged, cut or copied category may go, and the merge of a category into a sibling of
// the same name, without a window. The catalog changes through the category tree, which keeps
// itself in step only with what the catalog took.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Browser/DropFormats.h"
#include "BrowserTrees/CategoryTree.h"

namespace category_drop {

using Node = CCategoryTree::CCategoryTreeNode;

// Whether `node` may go below `target` (the tree's root stands for the top level): never onto
// itself, its own parent or anything below it.
bool CanDropCategory(const CCategoryTree& tree, const Node* node, const Node* target);

// The child of `parent` named like `node` (case ignored), other than `node` itself; null for none.
Node* SameNamedChild(const CCategoryTree& tree, const Node* parent, const Node* node);

// What a merge did.
struct MergeResult {
    bool complete = false;     // every step was taken; after a move the merged category is gone
    int categoriesMoved = 0;   // children moved or copied below the kept category
    int categoriesMerged = 0;  // categories whose files went to a same-named one (the first included)
};

// Gives `into` the files of `node`, then moves (with `copy`, copies) each child of `node` below
// `into`, merging a child into a same-named child of `into` the same way. Only when every step
// was taken, and not for a copy, is `node` deleted from the catalog; after a failure it keeps
// whatever it still holds, and nothing is lost.
// `beforeStep` (may be empty) is called before each catalog change after the first.
MergeResult MergeCategoryInto(CCategoryTree& tree, Node* node, Node* into, bool copy,
                              const std::function<void()>& beforeStep = {});

// The folder of the tree's own catalog (empty without one) and its identity.
std::wstring CatalogFolderOf(const CCategoryTree& tree);
std::optional<CatalogIdentity> IdentityOfTreeCatalog(const CCategoryTree& tree);
// Whether a category payload's identity is the tree's own catalog's (`IsCatalogInFolder`).
bool IsOwnCatalog(const CCategoryTree& tree, const std::optional<CatalogIdentity>& identity);

}  // namespace category_drop
