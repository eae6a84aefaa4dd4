#include "BrowserTreesUI/FolderTreeState.h"

#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

namespace folder_tree_state_impl {

void CaptureExpandedNodesConsumer::Consume(TreeItem item) {
    if (!m_tree.IsItemExpanded(item)) return;
    if (DirEntryRefCountPtr entry = m_tree.GetItemDirEntry(item)) m_target.Add(entry);
}

void CaptureSelectedNodesConsumer::Consume(TreeItem item) {
    if (!m_tree.IsItemSelected(item)) return;
    if (DirEntryRefCountPtr entry = m_tree.GetItemDirEntry(item)) m_target.Add(entry);
}

void CollapseAllNodesConsumer::Consume(TreeItem item) {
    if (m_tree.IsItemExpanded(item)) m_tree.Expand(item, CTreeCtrl::ExpandCode::Collapse);
}

void DeselectAllNodesConsumer::Consume(TreeItem item) { m_tree.RemoveFromSelection(item); }

}  // namespace folder_tree_state_impl

using namespace folder_tree_state_impl;

void FolderTreeStateBase::Capture(CBaseFolderTreeCtrl& tree, CFolderTree&, int parts) {
    Begin(parts);
    if (parts & kExpansionPart) CaptureExpansion(tree);
    if (parts & kSelectionPart) CaptureSelection(tree);
}

void FolderTreeStateBase::CaptureSelection(CBaseFolderTreeCtrl& tree) {
    SetCaret(tree.GetItemDirEntry(tree.GetCaretItem()));
    tree.CollectSelectedEntries(Selected());
    TreeRows rows(tree);
    CaptureSelectedNodesConsumer consumer(tree, Highlighted());
    DepthFirstTreeTraversal<TreeItem>(rows, consumer).Run();
}

void FolderTreeStateBase::CaptureExpansion(CBaseFolderTreeCtrl& tree) {
    TreeRows rows(tree);
    CaptureExpandedNodesConsumer consumer(tree, Expanded());
    DepthFirstTreeTraversal<TreeItem>(rows, consumer).Run();
}

void FolderTreeStateBase::Restore(CBaseFolderTreeCtrl& tree, CFolderTree& model, CDataManager*) const {
    if (GetParts() & kExpansionPart) RestoreExpansion(tree, model);
    if (GetParts() & kSelectionPart) RestoreSelection(tree, model);
}

void FolderTreeStateBase::RestoreExpansion(CBaseFolderTreeCtrl& tree, CFolderTree& model) const {
    TreeRows rows(tree);
    CollapseAllNodesConsumer consumer(tree);
    DepthFirstTreeTraversal<TreeItem>(rows, consumer).Run();
    if (GetExpandedEntries().GetCount() > 0) model.ExpandEntries(GetExpandedEntries());
}

void FolderTreeStateBase::RestoreSelection(CBaseFolderTreeCtrl& tree, CFolderTree& model) const {
    tree.CBaseTreeCtrl::ClearSelection();
    tree.SelectDropTarget({});
    TreeRows rows(tree);
    DeselectAllNodesConsumer consumer(tree);
    DepthFirstTreeTraversal<TreeItem>(rows, consumer).Run();
    if (!GetCaretEntry().IsNull()) model.SelectEntry(GetCaretEntry());
    if (GetSelectedEntries().GetCount() > 0) model.OnFoldersUpdated(GetSelectedEntries(), 1, 0, 0);
    if (GetHighlightedEntries().GetCount() > 0) model.SetEntriesSelected(GetHighlightedEntries());
}

void PrivateFolderTreeState::Restore(CBaseFolderTreeCtrl& tree, CFolderTree& model, CDataManager* manager) const {
    if ((GetParts() & kAllParts) == 0) return;
    if (manager) model.PopulatePrivateFolder(*manager);
    FolderTreeStateBase::Restore(tree, model, manager);
}

void RestoreOrKeepState(const FolderTreeStateBase& state, CBaseFolderTreeCtrl* tree, CFolderTree* model,
                        CDataManager* manager, std::unique_ptr<FolderTreeStateBase>& pending) {
    if (tree && model)
        state.Restore(*tree, *model, manager);
    else
        pending = state.Clone();
}
