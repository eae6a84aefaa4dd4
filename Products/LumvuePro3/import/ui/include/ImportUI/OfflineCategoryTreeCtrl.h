// The tree of the offline property pane's categories tab: the catalog's categories in the
// category tree's order, each with a three-state check box over the files being imported (none,
// every file, some of them). A click on a box tells the tab (message 3025), which changes the
// records; the context menu's one command makes a new category in the catalog at once.
//
// Rows carry their category tree node as item data and are told apart by the category's 64-bit
// ID. User-interface thread only.
#pragma once

#include <wx/imaglist.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "BrowserTrees/CategoryTree.h"
#include "BrowserTreesUI/BaseTreeCtrl.h"
#include "Properties/MultiValueOwner.h"

class CCategoryCreateDlg;
class wxMenu;

class COfflineCategoryTreeCtrl : public CBaseTreeCtrl {
public:
    using Node = CCategoryTree::CCategoryTreeNode;

    static constexpr int kControlID = 3594;
    // To the parent on a click on a box: the CCategory* as client data, First() the new state
    // (OfflineCategories::kClickedOff or kClickedOn).
    static constexpr int kCheckClickedMessage = 3025;
    static constexpr UINT kContextMenu = 402;
    static constexpr int kNewCategoryCommand = 2083;
    // The state images, by state index; slot 0 only fills the place the tree keeps for rows
    // without one.
    static constexpr UINT kStateIcons[4] = {338, 338, 314, 337};
    static constexpr unsigned kNewCategoryText = 1247, kNewSubCategoryText = 1250;

    // Made over the whole of `parent`'s client area by the tab; filled from the tree's root.
    COfflineCategoryTreeCtrl(wxWindow* parent, CCategoryTree* tree, wxWindowID id = kControlID,
                             const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~COfflineCategoryTreeCtrl() override;

    // The state images again, and every row again from the category tree, each unassigned.
    void Initialize();
    // The state of every row below `parent` (the root level when none), depth first, from the
    // counted categories.
    void SetStates(const AssignedMultiValues& values, const TreeItem& parent = {});
    // Appends the IDs of the categories below `parent` checked for every or some files, in tree
    // order.
    void GetChecked(std::vector<int64_t>& ids, const TreeItem& parent = {}) const;
    // The row of the node below `parent`, depth first; none when it has none.
    TreeItem FindItem(const CTree::Node* node, const TreeItem& parent = {}) const;
    // The new-category command for a point of the client area: a sub-category of the row whose
    // label is there, else a top category, as the creation dialog is then left.
    void NewCategory(int x, int y);
    // The context menu at a point of the client area (wxDefaultPosition: at the selected row).
    void ShowContextMenu(const wxPoint& point);

    // 1 to 3 (OfflineCategories::State); 0 for no row.
    int GetCheckState(const TreeItem& item) const;
    Node* GetItemNode(const TreeItem& item) const { return reinterpret_cast<Node*>(GetItemData(item)); }
    CCategoryTree* GetCategoryTree() const { return m_tree; }

    // The window tests answer the menu without a modal loop (the command chosen, 0 for none).
    std::function<int(wxMenu&, const wxPoint&)> runMenu;

protected:
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;

private:
    // Rows show their category's name as the tree has it now, asked only for rows on screen.
    struct Names : ITreeItemSource {
        explicit Names(const COfflineCategoryTreeCtrl* tree) : tree(tree) {}
        wxString GetItemText(const TreeItem& item) override;
        const COfflineCategoryTreeCtrl* tree;
    };

    void Fill(const CTree::Node* node, const TreeItem& parent);
    void SetCheckState(const TreeItem& item, int state);
    std::unique_ptr<wxMenu> BuildContextMenu() const;
    // Depth first below `parent` until `visit` answers false.
    bool Walk(const TreeItem& parent, const std::function<bool(const TreeItem&)>& visit) const;

    std::unique_ptr<wxImageList> m_stateImages;
    CCategoryTree* m_tree;
    Names m_names{this};
};
