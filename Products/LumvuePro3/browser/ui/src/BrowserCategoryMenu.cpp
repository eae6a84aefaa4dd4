// The category menu of the frame's Edit menu: the catalog's categories with their state for the
// selection, given or taken away through the category tree; and the category commands of View By.
#include "BrowserUI/Browser.h"

#include <functional>

#include "Browser/OrganiseRules.h"
#include "Browser/ViewCommands.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserTreesUI/CategoryTreeBar.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "BrowserUI/ImageBasket.h"
#include "Data/CategoryModel.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// The menu's state of a category from the tree's mark: 1 every selected item has it, 2 some.
int StateOfMark(unsigned mark) {
    return mark == CCategoryTreeCtrl::kMarkCategoryAll ? 1 : mark == CCategoryTreeCtrl::kMarkCategorySome ? 2 : 0;
}

}  // namespace

CCategoryTreeCtrl* CBrowser::CategoryTreeControl() {
    auto* bar = dynamic_cast<CCategoryTreeBar*>(FindDockingPane("CategoryTree"));
    return bar ? bar->GetTree() : nullptr;
}

void CBrowser::FillCategoryMenuSources(PopupMenuSources& sources) {
    CCategoryTreeCtrl* control = CategoryTreeControl();
    const std::shared_ptr<CCategoryTree> tree = control ? control->GetCategoryTree() : nullptr;
    if (!tree || !tree->GetRoot()) return;
    sources.categoryTreeReady = true;
    // The marks of the selection as the menu opens.
    control->RefreshAssignmentMarks(0, 0);
    const std::function<std::vector<CategoryMenuNode>(const CTree::Node*)> nodes = [&](const CTree::Node* parent) {
        std::vector<CategoryMenuNode> out;
        for (const Node* node = CCategoryTree::GetFirstChild(parent); node; node = CCategoryTree::GetNextSibling(node)) {
            const CCategory* category = CCategoryTree::GetNodeCategory(node);
            if (!category) continue;
            const TreeItem row = control->FindCategoryItem(node);
            out.push_back({category->GetID(), CCategoryTree::GetNodeName(node), row ? StateOfMark(control->GetMark(row)) : 0,
                           nodes(node)});
        }
        return out;
    };
    sources.categories = nodes(tree->GetRoot());
}

bool CBrowser::CanChangeCategoriesOfSelection() {
    CImageBasket* basket = ActivePaneKind() == kPaneImageBasket ? ImageBasketList() : nullptr;
    return CanRateOrCaption(FactsOf(basket ? basket->GetSelectionProperties() : GetFileListSelectionProperties()));
}

void CBrowser::RunCategoryCommand(int command) {
    if (m_menuMaps.categoryMatchMenu) {
        ChooseViewByCategory(command);
        return;
    }
    const auto category = m_menuMaps.categoryCommands.find(command);
    if (category == m_menuMaps.categoryCommands.end() || !CanChangeCategoriesOfSelection()) return;
    CCategoryTreeCtrl* control = CategoryTreeControl();
    const std::shared_ptr<CCategoryTree> tree = control ? control->GetCategoryTree() : nullptr;
    const Node* node = tree ? tree->FindByID(tree->GetRoot(), category->second, true) : nullptr;
    const TreeItem row = node ? control->FindCategoryItem(node) : TreeItem();
    if (!row) return;
    // The tree's own toggle: the marks it shows decide between giving and taking away.
    control->RefreshAssignmentMarks(0, 0);
    control->ToggleAssignment(row, nullptr);
}

void CBrowser::RemoveAllCategoriesOfSelection() {
    const CDirRefTable selection = ActivePaneItems(GetActivePane());
    if (selection.GetCount() == 0 || !dataManager_) return;
    if (!CCategoryModel(dataManager_).Uncategorize(selection, false)) return;
    OnDirEntriesChanged(selection);
    NotifyKind44();
}
