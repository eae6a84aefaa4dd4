// The windows' half of a folder tree's kept state: a capture reads the expanded and selected rows
// of a folder tree control into file items; a restore collapses and deselects everything and asks
// the folder model to walk to the recorded folders, which get their rows expanded and selected as
// they load. A folder deleted meanwhile is simply not found.
#pragma once

#include <memory>

#include "BrowserTrees/FolderTreeStateRecord.h"
#include "BrowserTrees/TreeTraversal.h"
#include "ControlsUI/trees/TreeCtrl.h"

class CBaseFolderTreeCtrl;
class CDataManager;
class CFolderTree;

namespace folder_tree_state_impl {

// The rows of a tree control for the walks.
class TreeRows : public ITreeItemWalkSource<TreeItem> {
public:
    explicit TreeRows(const CTreeCtrl& tree) : m_tree(tree) {}
    TreeItem GetRootItem() override { return m_tree.GetRootItem(); }
    TreeItem GetNextSiblingItem(TreeItem item) override { return m_tree.GetNextSiblingItem(item); }
    TreeItem GetChildItem(TreeItem item) override { return m_tree.GetChildItem(item); }

private:
    const CTreeCtrl& m_tree;
};

// Appends the file item of every expanded row (rows without one are passed over).
class CaptureExpandedNodesConsumer : public INodeConsumer<TreeItem> {
public:
    CaptureExpandedNodesConsumer(const CBaseFolderTreeCtrl& tree, CDirRefTable& target) : m_tree(tree), m_target(target) {}
    void Consume(TreeItem item) override;

private:
    const CBaseFolderTreeCtrl& m_tree;
    CDirRefTable& m_target;
};

// The same for the selected rows.
class CaptureSelectedNodesConsumer : public INodeConsumer<TreeItem> {
public:
    CaptureSelectedNodesConsumer(const CBaseFolderTreeCtrl& tree, CDirRefTable& target) : m_tree(tree), m_target(target) {}
    void Consume(TreeItem item) override;

private:
    const CBaseFolderTreeCtrl& m_tree;
    CDirRefTable& m_target;
};

class CollapseAllNodesConsumer : public INodeConsumer<TreeItem> {
public:
    explicit CollapseAllNodesConsumer(CBaseFolderTreeCtrl& tree) : m_tree(tree) {}
    void Consume(TreeItem item) override;

private:
    CBaseFolderTreeCtrl& m_tree;
};

class DeselectAllNodesConsumer : public INodeConsumer<TreeItem> {
public:
    explicit DeselectAllNodesConsumer(CBaseFolderTreeCtrl& tree) : m_tree(tree) {}
    void Consume(TreeItem item) override;

private:
    CBaseFolderTreeCtrl& m_tree;
};

}  // namespace folder_tree_state_impl

class FolderTreeStateBase : public FolderTreeStateRecord {
public:
    // Records the parts of `parts` (kSelectionPart, kExpansionPart) from the tree.
    virtual void Capture(CBaseFolderTreeCtrl& tree, CFolderTree& model, int parts);
    // Puts the recorded parts back; `manager` serves the trees that must open a folder first.
    virtual void Restore(CBaseFolderTreeCtrl& tree, CFolderTree& model, CDataManager* manager) const;
    virtual std::unique_ptr<FolderTreeStateBase> Clone() const = 0;

    virtual void CaptureSelection(CBaseFolderTreeCtrl& tree);
    virtual void CaptureExpansion(CBaseFolderTreeCtrl& tree);
    virtual void RestoreSelection(CBaseFolderTreeCtrl& tree, CFolderTree& model) const;
    virtual void RestoreExpansion(CBaseFolderTreeCtrl& tree, CFolderTree& model) const;
};

class FolderTreeState : public FolderTreeStateBase {
public:
    std::unique_ptr<FolderTreeStateBase> Clone() const override { return std::make_unique<FolderTreeState>(*this); }
};

class FavoritesTreeState : public FolderTreeStateBase {
public:
    std::unique_ptr<FolderTreeStateBase> Clone() const override { return std::make_unique<FavoritesTreeState>(*this); }
};

// The private folder is listed (once open) before the walks; a record without a part does not
// even fill the tree, so that a closed private folder is not asked for.
class PrivateFolderTreeState : public FolderTreeStateBase {
public:
    void Restore(CBaseFolderTreeCtrl& tree, CFolderTree& model, CDataManager* manager) const override;
    std::unique_ptr<FolderTreeStateBase> Clone() const override {
        return std::make_unique<PrivateFolderTreeState>(*this);
    }
};

// A pane's state: a new one of `State` captured from its tree (null without a tree), and a state
// handed to a pane, applied to its tree at once or kept (a copy, replacing an earlier one) until
// the tree is made.
template <class State>
std::unique_ptr<FolderTreeStateBase> CaptureState(CBaseFolderTreeCtrl* tree, CFolderTree* model) {
    if (!tree || !model) return nullptr;
    auto state = std::make_unique<State>();
    state->Capture(*tree, *model, FolderTreeStateRecord::kAllParts);
    return state;
}
void RestoreOrKeepState(const FolderTreeStateBase& state, CBaseFolderTreeCtrl* tree, CFolderTree* model,
                        CDataManager* manager, std::unique_ptr<FolderTreeStateBase>& pending);
