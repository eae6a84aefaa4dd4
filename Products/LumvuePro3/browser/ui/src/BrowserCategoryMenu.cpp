// The category menu of the frame's Edit menu: the catalog's categories with their state for the
// selection, given or taken away through the category tree; and the category commands of View By.
#include "BrowserUI/BrowserCategoryMenu.h"

#include <algorithm>
#include <functional>

#include <wx/utils.h>

#include "AppInterface/ILumvueApp.h"
#include "Browser/IBrowser.h"
#include "Browser/OrganiseRules.h"
#include "Browser/PopupMenuHook.h"
#include "Browser/ViewCommands.h"
#include "BrowserTrees/CategoryTree.h"
#include "BrowserTreesUI/CategoryTreeCtrl.h"
#include "Data/CategoryModel.h"
#include "ListOptionsAccess.h"

namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// The menu's state of a category from the tree's mark: 1 every selected item has it, 2 some.
int StateOfMark(unsigned mark) {
    // A mark other than these two gives 0, the state of a category the selection does not have.
    return mark == CCategoryTreeCtrl::kMarkCategoryAll ? 1 : mark == CCategoryTreeCtrl::kMarkCategorySome ? 2 : 0;
}

}  // namespace

std::vector<CommandRange> CCategoryMenuCommands::Commands() const {
    return {{kCategoryFirstCommand, kCategoryLastCommand}, {kAllCategoriesCommand, kAllCategoriesCommand},
            {kNoCategoryCommand, kNoCategoryCommand}};
}

// An id that is not one of the two single commands is taken as a category command.
// RunCategoryCommand then ignores it if the menu maps have no entry for it.
void CCategoryMenuCommands::Run(wxCommandEvent& event) {
    switch (const int command = event.GetId()) {
    case kAllCategoriesCommand: RemoveAllCategoriesOfSelection(); break;
    case kNoCategoryCommand:
        if (CCategoryTreeCtrl* tree = host_.CategoryTree()) tree->CreateCategory({});
        break;
    default: RunCategoryCommand(command); break;
    }
}

void CCategoryMenuCommands::UpdateUI(wxUpdateUIEvent& event) {
    // Neither Enable nor Check is called here, so wxWidgets leaves this item's state as it was.
    if (event.GetId() == kNoCategoryCommand) return;
    if (event.GetId() == kAllCategoriesCommand) {
        event.Enable(CanChangeCategoriesOfSelection());
        return;
    }
    const PopupMenuMaps& maps = host_.MenuMaps();
    if (maps.categoryMatchMenu) {
        // In this menu the ticks follow the view options, not the selection. The stored category
        // is a zero-based position: 2 ticks kCategoryFirstCommand + 2, the third item. Nothing is
        // ticked while another view-by kind is set.
        const auto [rating, category] = ReadList(host_.Browser().GetOptions(), [](CFileListOptions& o) {
            return std::pair(o.m_viewByRating, o.m_viewByCategory);
        });
        SetTick(event, rating == kViewByCategoryValue && category + kCategoryFirstCommand == event.GetId());
        return;
    }
    event.Enable(CanChangeCategoriesOfSelection());
    // State 1 alone gives a tick; state 2, where some of the selected items have the category, and
    // a missing entry both show none.
    const auto state = maps.categoryStates.find(event.GetId());
    event.Check(state != maps.categoryStates.end() && state->second == 1);
}

// FillCategoryMenuSources uses the control, the tree and its root without testing them again, so
// this must stay false while one of the three is missing.
bool CCategoryMenuCommands::HasCategoryModel() {
    CCategoryTreeCtrl* control = host_.CategoryTree();
    const std::shared_ptr<CCategoryTree> tree = control ? control->GetCategoryTree() : nullptr;
    return tree && tree->GetRoot();
}

void CCategoryMenuCommands::FillCategoryMenuSources(PopupMenuSources& sources) {
    if (!HasCategoryModel()) return;
    CCategoryTreeCtrl* control = host_.CategoryTree();
    const std::shared_ptr<CCategoryTree> tree = control->GetCategoryTree();
    sources.categoryTreeReady = true;
    // The marks of the selection as the menu opens.
    control->RefreshAssignmentMarks(0, 0);
    // Builds one level and calls itself for the level below. It reads the marks refreshed just
    // above; run before that refresh, it could report the marks of an earlier selection.
    const std::function<std::vector<CategoryMenuNode>(const CTree::Node*)> nodes = [&](const CTree::Node* parent) {
        std::vector<CategoryMenuNode> out;
        for (const Node* node = CCategoryTree::GetFirstChild(parent); node; node = CCategoryTree::GetNextSibling(node)) {
            const CCategory* category = CCategoryTree::GetNodeCategory(node);
            // A node without a category is left out together with the nodes under it.
            if (!category) continue;
            const TreeItem row = control->FindCategoryItem(node);
            out.push_back({category->GetID(), CCategoryTree::GetNodeName(node), row ? StateOfMark(control->GetMark(row)) : 0,
                           nodes(node)});
        }
        return out;
    };
    sources.categories = nodes(tree->GetRoot());
}

// UpdateUI and RunCategoryCommand share this test, so a category item greyed for a selection also
// does nothing when its command arrives another way, such as by key.
bool CCategoryMenuCommands::CanChangeCategoriesOfSelection() {
    return CanRateOrCaption(FactsOf(host_.ActiveListSelection()));
}

void CCategoryMenuCommands::RunCategoryCommand(int command) {
    const PopupMenuMaps& maps = host_.MenuMaps();
    if (maps.categoryMatchMenu) {
        ChooseViewByCategory(command);
        return;
    }
    const auto category = maps.categoryCommands.find(command);
    if (category == maps.categoryCommands.end() || !CanChangeCategoriesOfSelection()) return;
    CCategoryTreeCtrl* control = host_.CategoryTree();
    const std::shared_ptr<CCategoryTree> tree = control ? control->GetCategoryTree() : nullptr;
    // A missing control, tree, category or row ends in an empty row and a plain return. A node can
    // come only from the control's own tree, so control is not null where FindCategoryItem is
    // called.
    const Node* node = tree ? tree->FindByID(tree->GetRoot(), category->second, true) : nullptr;
    const TreeItem row = node ? control->FindCategoryItem(node) : TreeItem();
    if (!row) return;
    // The tree's own toggle: the marks it shows decide between giving and taking away.
    control->RefreshAssignmentMarks(0, 0);
    control->ToggleAssignment(row, nullptr);
}

void CCategoryMenuCommands::RemoveAllCategoriesOfSelection() {
    const CDirRefTable selection = host_.PaneSelection(host_.ActivePane());
    CDataManager* data = host_.DataManager();
    if (selection.GetCount() == 0 || !data) return;
    if (!CCategoryModel(data).Uncategorize(selection, false)) return;
    host_.Browser().OnDirEntriesChanged(selection);
    host_.Browser().NotifyKind44();
}

// Numbers the categories afresh from kCategoryFirstCommand and records the id behind each number
// in the menu maps. The former entries go first, even when no tree is found. With a parent A, its
// child A1 and then B, the commands are first + 0, first + 1 and first + 2.
std::vector<MenuItem> CCategoryMenuCommands::ViewByCategoryItems() {
    PopupMenuMaps& maps = host_.MenuMaps();
    maps.categoryCommands.clear();
    maps.categoryStates.clear();
    ILumvueApp* app = GetLumvueApp();
    CDataManager* data = host_.DataManager();
    const std::shared_ptr<CCategoryTree> tree = app && data ? app->GetCategoryTree(data, true) : nullptr;
    if (!tree || !tree->GetRoot()) return {};
    std::vector<MenuItem> items;
    int command = kCategoryFirstCommand;
    // Every category in tree order, a sub-category indented under its parent.
    std::function<void(const CTree::Node*, int)> add = [&](const CTree::Node* parent, int depth) {
        // The counter is shared by all levels, so this bound ends the whole walk once the command
        // range is used up; later categories get no item.
        for (const CTree::Node* node = CCategoryTree::GetFirstChild(parent); node && command <= kCategoryLastCommand;
             node = CCategoryTree::GetNextSibling(node)) {
            const CCategory* category = CCategoryTree::GetNodeCategory(node);
            if (!category) continue;
            std::wstring text(size_t(depth) * 4, L' ');
            // wxWidgets takes a single & as the mark of an access key; doubled, it is shown as
            // text, so R&B becomes R&&B.
            for (wchar_t c : CCategoryTree::GetNodeName(node)) text += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
            items.push_back(Check(command, text.c_str()));
            maps.categoryCommands[command++] = category->GetID();
            add(node, depth + 1);
        }
    };
    add(tree->GetRoot(), 0);
    return items;
}

void CCategoryMenuCommands::FillViewByMenu(std::vector<MenuItem>& popup) {
    const auto holds = [](const std::vector<MenuItem>& items, int command) {
        return std::any_of(items.begin(), items.end(), [&](const MenuItem& i) { return i.command == command; });
    };
    PopupMenuMaps& maps = host_.MenuMaps();
    // A top-level menu says whether the category commands choose a filter or assign; the view-by
    // pop-up itself gets the categories.
    if (std::any_of(popup.begin(), popup.end(), [](const MenuItem& i) { return i.popup; }) || popup.empty())
        maps.categoryMatchMenu = false;
    if (!holds(popup, kViewByAllCommand) || holds(popup, kCategoryFirstCommand)) return;
    // This comes after the reset above, so a view-by menu that has submenus of its own still ends
    // with the flag true.
    maps.categoryMatchMenu = true;
    std::vector<MenuItem> categories = ViewByCategoryItems();
    if (categories.empty()) return;
    popup.push_back(MenuItem::Separator());
    popup.push_back(MenuItem::Popup(L"Cate&gory", std::move(categories)));
}

void CCategoryMenuCommands::ChooseViewByCategory(int command) {
    const PopupMenuMaps& maps = host_.MenuMaps();
    if (!maps.categoryMatchMenu) return;
    const auto category = maps.categoryCommands.find(command);
    if (category == maps.categoryCommands.end()) return;
    COptions* options = host_.Browser().GetOptions();
    // A position left from an earlier choice counts as current only while the category filter is
    // in force; otherwise -1 is passed.
    const int current = ReadList(options, [](CFileListOptions& o) {
        return o.m_viewByRating == kViewByCategoryValue ? o.m_viewByCategory : -1;
    });
    const std::optional<int> index = ViewByCategoryOfCommand(command, current);
    if (!index) return;
    WriteList(options, [&](CFileListOptions& o) {
        o.m_viewByCategory = *index;
        o.m_viewByRating = kViewByCategoryValue;
        // The id is kept beside the position, which shifts when categories are added or moved in
        // the tree.
        o.m_viewByCategoryID = int(category->second);
    });
    host_.ListAgainThroughViewFilter();
}
