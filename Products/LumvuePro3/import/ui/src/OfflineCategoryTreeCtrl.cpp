#include "ImportUI/OfflineCategoryTreeCtrl.h"

#include <wx/menu.h>

#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "BrowserTreesUI/CategoryDialogs.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Foundation/ResourceModule.h"
#include "Import/OfflineCategories.h"

namespace {

constexpr int kIconSize = 16;
constexpr unsigned kStateShift = 12;

unsigned StateBits(int state) { return unsigned(state) << kStateShift; }

}  // namespace

COfflineCategoryTreeCtrl::COfflineCategoryTreeCtrl(wxWindow* parent, CCategoryTree* tree, wxWindowID id,
                                                   const wxPoint& pos, const wxSize& size)
    : CBaseTreeCtrl(parent, id, nullptr, pos, size, wxBORDER_NONE), m_tree(tree) {
    SetItemSource(&m_names);
    // Double clicks open nothing; the command's state is always on, even over no row.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [](wxDataViewEvent&) {});
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, kNewCategoryCommand);
    // The menu key gives the window's event; a right click on the rows (or below them) the
    // toolkit's own.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at = event.GetPosition();
        ShowContextMenu(at == wxDefaultPosition ? at : ScreenToClient(at));
    });
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        const wxPoint at = ScreenToClient(wxGetMousePosition());
        unsigned flags = 0;
        // A right click on a label makes that row the selected one first.
        if (const TreeItem item = HitTest(at, &flags); item && (flags & kTreeHitOnLabel)) SelectByClick(item, false);
        ShowContextMenu(at);
    });
    Initialize();
}

COfflineCategoryTreeCtrl::~COfflineCategoryTreeCtrl() {
    SetItemSource(nullptr);
    SetStateImageList(nullptr);
}

wxString COfflineCategoryTreeCtrl::Names::GetItemText(const TreeItem& item) {
    return wxString(CCategoryTree::GetNodeName(tree->GetItemNode(item)));
}

void COfflineCategoryTreeCtrl::Initialize() {
    SetStateImageList(nullptr);
    m_stateImages = std::make_unique<wxImageList>(kIconSize, kIconSize, false, 4);
    for (const UINT icon : kStateIcons) m_stateImages->Add(CBaseCategoryTreeCtrl::LoadSmallIcon(icon));
    SetStateImageList(m_stateImages.get());
    ClearSelection();
    DeleteAllItems();
    if (m_tree) Fill(m_tree->GetRoot(), {});
}

void COfflineCategoryTreeCtrl::Fill(const CTree::Node* node, const TreeItem& parent) {
    std::vector<TreeItemSpec> specs;
    std::vector<const Node*> nodes;
    for (const Node* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child)) {
        TreeItemSpec spec;
        spec.textCallback = true;
        spec.data = reinterpret_cast<uintptr_t>(child);
        // Told before its children come, so the row is listed as a branch once.
        spec.children = CCategoryTree::GetFirstChild(child) ? 1 : 0;
        specs.push_back(std::move(spec));
        nodes.push_back(child);
    }
    // Below the top level the control has listed no branch yet (the rows were all made anew):
    // it asks for a branch's children when it opens it, so the model takes them without a
    // notice to the control, one per branch, that nothing would read.
    std::vector<TreeItem> items;
    if (!parent) {
        items = InsertItems(parent, specs);
    } else {
        items = Model().InsertBatch(parent, specs);
        Model().TakeUnlistedInsert();
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // Not painted yet: the stored bits are enough.
        Model().SetState(items[i], StateBits(OfflineCategories::kUnassigned), kTreeStateImageMask);
        if (specs[i].children) Fill(nodes[i], items[i]);
    }
}

bool COfflineCategoryTreeCtrl::Walk(const TreeItem& parent, const std::function<bool(const TreeItem&)>& visit) const {
    for (TreeItem item = parent ? GetChildItem(parent) : GetRootItem(); item; item = GetNextSiblingItem(item))
        if (!visit(item) || !Walk(item, visit)) return false;
    return true;
}

int COfflineCategoryTreeCtrl::GetCheckState(const TreeItem& item) const {
    return item ? int(GetItemState(item, kTreeStateImageMask) >> kStateShift) : 0;
}

void COfflineCategoryTreeCtrl::SetCheckState(const TreeItem& item, int state) {
    if (GetCheckState(item) != state) SetItemState(item, StateBits(state), kTreeStateImageMask);
}

void COfflineCategoryTreeCtrl::SetStates(const AssignedMultiValues& values, const TreeItem& parent) {
    Walk(parent, [&](const TreeItem& item) {
        const CCategory* category = CCategoryTree::GetNodeCategory(GetItemNode(item));
        SetCheckState(item, category ? OfflineCategories::StateOf(values, category->GetID())
                                     : OfflineCategories::kUnassigned);
        return true;
    });
}

void COfflineCategoryTreeCtrl::GetChecked(std::vector<int64_t>& ids, const TreeItem& parent) const {
    Walk(parent, [&](const TreeItem& item) {
        const int state = GetCheckState(item);
        const CCategory* category = CCategoryTree::GetNodeCategory(GetItemNode(item));
        if (category && (state == OfflineCategories::kAssignedToAll || state == OfflineCategories::kAssignedToSome))
            ids.push_back(category->GetID());
        return true;
    });
}

TreeItem COfflineCategoryTreeCtrl::FindItem(const CTree::Node* node, const TreeItem& parent) const {
    TreeItem found;
    if (node)
        Walk(parent, [&](const TreeItem& item) {
            if (GetItemNode(item) == node) found = item;
            return !found;
        });
    return found;
}

bool COfflineCategoryTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    unsigned flags = 0;
    const TreeItem item = HitTest(point, &flags);
    const Node* node = item ? GetItemNode(item) : nullptr;
    if (!node || !(flags & kTreeHitOnStateIcon)) return CBaseTreeCtrl::OnLeftPress(point, event);
    // The box alone changes: the press selects nothing.
    const uint32_t value = OfflineCategories::ClickedValue(GetCheckState(item));
    SetCheckState(item, OfflineCategories::StateOfClick(value));
    CControlEvent clicked(kCheckClickedMessage, this);
    clicked.WithInts(long(value));
    clicked.SetClientData(node->GetCategory());
    NotifyOwner(clicked);
    return true;
}

std::unique_ptr<wxMenu> COfflineCategoryTreeCtrl::BuildContextMenu() const {
    std::unique_ptr<wxMenu> menu = PopupMenuFromTemplate(nullptr, kContextMenu, 0);
    if (!menu) menu = std::make_unique<wxMenu>();
    for (size_t i = menu->GetMenuItemCount(); i-- > 0;)
        if (wxMenuItem* entry = menu->FindItemByPosition(i); entry->GetId() != kNewCategoryCommand) menu->Destroy(entry);
    // Without the bundle's menu the command is still offered.
    if (menu->GetMenuItemCount() == 0)
        menu->Append(kNewCategoryCommand, wxString(LoadResourceStringOr(nullptr, kNewCategoryText, L"New Category")) + "...");
    menu->Enable(kNewCategoryCommand, true);
    return menu;
}

void COfflineCategoryTreeCtrl::ShowContextMenu(const wxPoint& point) {
    wxPoint at = point;
    if (at == wxDefaultPosition) {
        const std::vector<TreeItem> selected = GetSelectedItems();
        const wxRect row = selected.empty() ? wxRect() : GetItemRect(selected.front(), true);
        at = row.IsEmpty() ? wxPoint(0, 0) : wxPoint(row.x + row.width / 2, row.y + row.height / 2);
    }
    HideRowTooltip();
    std::unique_ptr<wxMenu> menu = BuildContextMenu();
    int chosen = 0;
    if (runMenu) {
        chosen = runMenu(*menu, at);
    } else {
        chosen = GetPopupMenuSelectionFromUser(*menu, at);
    }
    if (chosen == kNewCategoryCommand) NewCategory(at.x, at.y);
}

void COfflineCategoryTreeCtrl::NewCategory(int x, int y) {
    if (!m_tree) return;
    unsigned flags = 0;
    const TreeItem hit = HitTest(wxPoint(x, y), &flags);
    const TreeItem selected = hit && (flags & kTreeHitOnLabel) ? hit : TreeItem();
    Node* parent = selected ? GetItemNode(selected) : nullptr;
    const unsigned nameID =
        parent && parent->GetCategory() && m_tree->IsBesideDefaultCategory(parent) ? kNewCategoryText : kNewSubCategoryText;
    CCategoryCreateDlg dialog(this, m_tree, parent, nameID);
    if (dialog.ShowModal() != wxID_OK || !dialog.GetCreatedNode()) return;
    // The dialog may have put it elsewhere than under the row it was asked from.
    Node* made = dialog.GetCreatedNode();
    const Node* above = CCategoryTree::GetParent(made);
    const TreeItem under = above && above != m_tree->GetRoot() ? FindItem(above) : TreeItem();
    TreeItemSpec spec;
    spec.textCallback = true;
    spec.data = reinterpret_cast<uintptr_t>(made);
    const TreeItem row = InsertItem(spec, under);
    SetItemState(row, StateBits(OfflineCategories::kUnassigned), kTreeStateImageMask);
    // Only the new row's own level is sorted, and the top level not at all (as in the category
    // pane): the other levels keep the category tree's order.
    if (under) {
        SortChildren(under);
        Expand(under);
    }
    if (selected && selected != under) Expand(selected);
}
