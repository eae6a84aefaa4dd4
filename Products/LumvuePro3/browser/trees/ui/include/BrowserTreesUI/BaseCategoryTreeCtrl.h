// The tree of one catalog's categories together with the other things the manage mode picks
// files by: ratings, the special sets, metadata field groups and saved searches, each group under
// a head row. Category rows carry their CCategoryTreeNode as item data, every other row its
// CCategoryTreeBaseItem (owned here). Texts and icons are asked of the control when the toolkit
// shows a row; head rows are drawn by the control's draw hook.
//
// The control holds its category tree through a counted handle: the application's cache may let
// go of a tree while a window still shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BrowserTrees/CategoryTree.h"
#include "BrowserTrees/CategoryTreeItems.h"
#include "BrowserTrees/MetadataTreeProvider.h"
#include "BrowserTreesUI/BaseTreeCtrl.h"

class IBrowser;
class CBaseCategoryTreeCtrl;
class wxMenu;

// A small push button at the right end of a head row, drawn by the row's draw hook and placed
// from the row's rectangle at every paint and every mouse event, so scrolling never leaves it
// behind. A press, a move out and a release send nothing.
class CCategoryTreeButton {
public:
    static constexpr int kArrowWidth = 7;

    void SetTarget(const TreeItem& item, CBaseCategoryTreeCtrl* tree, int command);
    // The width grows by the arrow's.
    void SetSize(bool arrow, int width, int height);
    void LoadIcon(UINT id, int width, int height);
    // The distance of the button's left edge from the row's right end.
    void SetRightOffset(int offset) { m_rightOffset = offset; }
    int GetRightOffset() const { return m_rightOffset; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    const TreeItem& GetItem() const { return m_item; }
    int GetCommand() const { return m_command; }
    bool HasArrow() const { return m_arrow; }
    bool IsHot() const { return m_hot; }
    bool IsPressed() const { return m_pressed; }
    // Window co-ordinates; empty while the row is not shown.
    wxRect GetRect() const;
    // The button on a head row drawn at `row` (the row's band in the paint's co-ordinates).
    void Draw(wxDC& dc, const wxRect& row) const;

    // Each answers whether the button took the event.
    bool OnMouseMove(bool leftDown, const wxPoint& point);
    bool OnLButtonDown(const wxPoint& point);
    bool OnLButtonUp(const wxPoint& point);

private:
    wxRect RectIn(const wxRect& row) const;
    void Redraw() const;

    TreeItem m_item;
    CBaseCategoryTreeCtrl* m_tree = nullptr;
    int m_command = 0;
    bool m_hot = false, m_pressed = false, m_disabled = false;
    int m_width = 22, m_height = 22;
    int m_iconWidth = 16, m_iconHeight = 16;
    bool m_arrow = false;
    int m_rightOffset = 0;
    wxBitmap m_icon;
};

class CBaseCategoryTreeCtrl : public CBaseTreeCtrl {
public:
    // Style flags: which heads the tree has and how it looks.
    enum : int {
        kMetadataHead = 0x001,
        kSpecialSetsHead = 0x002,
        kCategoriesHead = 0x004,
        kRatingsHead = 0x008,
        kTallHeads = 0x010,       // head rows two rows high, on a band of the tree's background
        kImages = 0x020,          // rows carry icons
        kCheckStates = 0x040,     // rows carry state images given by the derived control
        kSchemeColours = 0x080,   // colours of the colour scheme; heads drawn by the control
        kSavedSearchesHead = 0x100,
        kHeadButtons = 0x200,
        kClickSelects = 0x400,    // a click on an ordinary row goes on to selection
    };
    // The head texts (string ids), which also name the heads here.
    static constexpr UINT kCategoriesText = 1389, kRatingsText = 1391, kSpecialSetsText = 1386, kMetadataText = 193,
                          kSavedSearchesText = 21472;
    // The command of the saved-searches head's clickable text when there are none.
    static constexpr int32_t kNewSavedSearchCommand = 21476;
    static constexpr UINT kNoSavedSearchesText = 21511;
    // The first of the eleven category icons; a branch's icon id minus this is its image index.
    static constexpr UINT kFirstCategoryIcon = 17213;
    static constexpr int kCategoryIconCount = 11;

    CBaseCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree, wxWindow* companion,
                          int style, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize);
    // Without a window (the category accelerators' source of menus): the rows of `style`,
    // built by BuildTree, walked by the structure calls; nothing is drawn.
    CBaseCategoryTreeCtrl(IBrowser* frame, std::shared_ptr<CCategoryTree> tree, int style);
    ~CBaseCategoryTreeCtrl() override;

    // A popup of the category rows below `parent` (none: the categories head), in row order;
    // a row with children becomes a sub-menu headed by its own entry, a leaf an entry. Each
    // entry's command, from `nextCommand` on, maps to its node. Names are texts: "&" is doubled.
    void BuildCategoryMenu(wxMenu& menu, std::map<int, const CCategoryTree::CCategoryTreeNode*>& commands,
                           int& nextCommand, const TreeItem& parent = {}) const;

    // Every row again: heads, their items and the categories of the tree.
    virtual void BuildTree();
    // The saved-search rows again; with none, one clickable text.
    virtual void RefreshSavedSearches();
    bool IsBuilt() const { return m_built; }
    int GetStyle() const { return m_style; }
    IBrowser* GetFrame() const { return m_frame; }
    const std::shared_ptr<CCategoryTree>& GetCategoryTree() const { return m_tree; }
    // A new tree (after a catalog switch); rebuilds.
    void SetCategoryTree(std::shared_ptr<CCategoryTree> tree);
    // The catalog's categories as they now are (another frame or program changed them): those it
    // no longer has leave the tree and their rows, new ones arrive, names and attributes follow.
    // Nothing is written; the rows left keep their state.
    void ReloadFromCatalog();

    // The head row named by its text id; none when the style has no such head.
    TreeItem GetHeadItem(UINT textID) const;
    // The row's special item, or null for a category row and a row without data.
    CCategoryTreeBaseItem* SpecialOf(const TreeItem& item) const;
    bool IsSpecialItem(const TreeItem& item) const { return SpecialOf(item) != nullptr; }
    // The row's category node, or null for a special row.
    CCategoryTree::CCategoryTreeNode* CategoryNodeOf(const TreeItem& item) const;
    TreeItem FindCategoryItem(const CCategoryTree::CCategoryTreeNode* node) const { return FindItemOfNode(node); }

    // Category rows: one node under its parent's row (the categories head for a top category);
    // false when the parent has no row.
    bool InsertCategoryItem(CCategoryTree::CCategoryTreeNode* node, CCategoryTree::CCategoryTreeNode* parent);
    // The node, its subtree, and its children sorted by name.
    bool InsertCategorySubtree(CCategoryTree::CCategoryTreeNode* node, CCategoryTree::CCategoryTreeNode* parent);
    void DeleteNodeItem(CCategoryTree::CCategoryTreeNode* node);
    // The first child whose text equals `text` exactly (case counts).
    TreeItem FindChildItemByText(const TreeItem& parent, const wxString& text) const;
    // A child named `name` that a rebuilt tree may not list yet (kept state asks for it); the
    // category rows are all listed, so this is the listed child.
    virtual TreeItem FindMissingChild(const TreeItem& parent, const std::wstring& name) {
        return FindChildItemByText(parent, wxString(name));
    }

    // The selection, sorted out: categories, rating values, copies of metadata values and
    // saved-search names; `flags` gets 1 image well, 2 uncategorised, 4 ratings, 8 tagged,
    // 0x10 metadata values, 0x20 embed pending.
    enum : int { kPickedImageWell = 1, kPickedUncategorized = 2, kPickedRatings = 4, kPickedTagged = 8,
                 kPickedValues = 0x10, kPickedEmbedPending = 0x20 };
    void CollectSelection(std::vector<CCategory>& categories, std::vector<int32_t>& ratings,
                          CMetadataTreeProvider::ValueTable& values, std::vector<std::wstring>& savedSearches,
                          int& flags) const;

    // ---- the metadata section ----
    // The frame's provider of metadata fields and values (none: the section's groups stay
    // empty). The rows of the former provider's fields go; the groups are filled from the new one.
    void SetMetadataTreeProvider(CMetadataTreeProvider* provider);
    CMetadataTreeProvider* GetMetadataTreeProvider() const { return m_provider; }
    // The group of the commonly used fields (`configured`) or of all fields; none without the head.
    TreeItem GetFieldGroupItem(bool configured) const { return configured ? m_configuredGroup : m_allGroup; }
    // The row's field node, or null for a row of another kind.
    CMetadataFieldNode* FieldNodeOf(const TreeItem& item) const;
    // The row of a field of the given set (1 the commonly used fields) and slot; none when not shown.
    TreeItem FindFieldItem(int32_t setFlag, int32_t slot) const;
    // One row per field below `group`, known values inserted at once; the group sorted.
    void InsertFieldItems(const CMetadataTreeProvider::FieldSet& fields, const TreeItem& group);
    // The field's values as the provider has them, below its row; false when it has none.
    bool InsertValueItems(const TreeItem& fieldItem);
    // Asks the provider's worker for a field's catalog values; its row opens when they come.
    void RequestValues(const TreeItem& fieldItem);
    // Selected once its field's values are in the tree.
    void AddPendingValue(const CMetadataTreeProvider::ValueNodePtr& value) { m_pendingValues.push_back(value); }
    // The field's value rows that stand for `value` (same text, field and set).
    std::vector<TreeItem> FindValueItems(const CMetadataValueNode& value) const;

    // Hands the selection to the frame to list (IBrowser::BrowseQuery); nothing when it selects
    // nothing the catalog can list.
    void BrowseSelection();

    // The caret's category (null for none or a special row) and the caret's special kind (-1).
    CCategory* GetSelectedCategory() const;
    int32_t GetSelectedKind() const;

    // The scheme's colours again: the band of entry 201 behind the rows.
    void ApplySchemeColors();

    bool CanSelectItem(const TreeItem& item) const override;
    bool IsFullRowItem(const TreeItem& item) const override;
    int GetFullRowItemRows() const override { return m_style & kTallHeads ? 2 : 1; }
    void ExpandAll(const TreeItem& item) override;
    bool OnItemClicked(const TreeItem& item) override;

    // An image list (".ais") taken in as a new category below the default category, its row
    // inserted: true when the user picked a file. Tests answer the file question.
    bool ImportImageList();
    std::function<std::wstring()> chooseImageList;
    static constexpr UINT kImageListFilterText = 1362;

    // The x range (from the row's left) where a click toggles a head.
    static constexpr int kHeadToggleLeft = 5, kHeadToggleRight = 21;

    // The head buttons (style 0x200) and their commands: new saved search, the saved searches'
    // match menu, new category, the category options menu.
    static constexpr int kSavedSearchMatchMenuCommand = 1425, kCategoryOptionsMenuCommand = 1424,
                         kNewCategoryCommand = 2083;
    const std::vector<std::unique_ptr<CCategoryTreeButton>>& GetButtons() const { return m_buttons; }
    CCategoryTreeButton* FindButton(int command) const;
    // The tool tip's text of the button under `point` (window co-ordinates); -1 when none is hit.
    int ButtonToolHitTest(const wxPoint& point, wxString& text) const;
    // A head row's band: the cell widened to the view's right end.
    wxRect HeadBand(const wxRect& cell) const;

    // A 16 x 16 icon of the bundle; a missing one is transparent.
    static wxBitmap LoadSmallIcon(UINT id);

protected:
    bool OnItemExpanding(const TreeItem& item, bool expand) override;
    // The worker's answer on this window's thread: the field's values are in the provider.
    virtual void OnValuesLoaded(const CMetadataTreeProvider::FieldNodePtr& node);
    void OnPostPaint(wxDC& dc, const wxRect& client) override;
    // Whether a head button's command can run now; a button that cannot is drawn greyed and
    // sends nothing. The base has no commands of its own: every button may.
    virtual bool IsButtonEnabled(int command) { return true; }
    // A click on a head button: its command goes to the tree through the queue.
    virtual void OnButtonClicked(CCategoryTreeButton& button);
    friend class CCategoryTreeButton;
    void OnDrawItem(TreeDrawItem& draw) override;
    void OnItemDeleting(const TreeItem& item) override;
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    bool OnLeftRelease(const wxPoint& point, const wxMouseEvent& event) override;
    void OnMouseMove(const wxPoint& point, bool ctrl) override;
    void OnMouseLeave() override;
    // The state of a new row with check states; none here.
    virtual unsigned GetItemCheckState(const TreeItem& item) { return 0; }
    virtual unsigned GetCheckStateMask() { return 0; }
    // The saved-search names (sorted); none until saved searches are stored.
    virtual std::vector<std::wstring> ListSavedSearches() { return {}; }

private:
    // The reload's two walks: rows and nodes of categories the catalog no longer has go; the
    // catalog's categories are found or added, below the node that stands for their parent.
    // True when a row of this view points at a node no longer in the shared tree.
    bool MapsNodesGone() const;
    void PruneGone(CCategoryTree::CCategoryTreeNode* own, const CCategoryTree& fresh, const CTree::Node* freshNode);
    void GraftNew(const CCategoryTree& fresh, const CTree::Node* freshNode, CCategoryTree::CCategoryTreeNode* own);
    void ForgetRows(const CCategoryTree::CCategoryTreeNode* node);
    // The node's children and their subtrees below its row, each level sorted by name.
    void InsertCategoryChildren(CCategoryTree::CCategoryTreeNode* node);
    void ClearRows();
    TreeItem InsertSpecial(std::shared_ptr<CCategoryTreeBaseItem> item, const TreeItem& parent, int children = 0);
    // Binds to the provider's answers (windows only) and lets go of the former one.
    void TakeProvider(CMetadataTreeProvider* provider);
    // The groups' field rows from the provider; `building`: the rows are being made.
    void FillFieldGroups(bool building);
    // The test event log's account of the rows shown, when it changed since the last paint.
    void ReportRows();
    void LoadImages();
    int AddIcon(UINT id);
    void DrawHead(TreeDrawItem& draw);
    wxString RowText(const TreeItem& item) const;
    int RowImage(const TreeItem& item) const;

    class Source : public ITreeItemSource {
    public:
        explicit Source(CBaseCategoryTreeCtrl& tree) : m_tree(tree) {}
        wxString GetItemText(const TreeItem& item) override { return m_tree.RowText(item); }
        int GetItemImage(const TreeItem& item, bool) override { return m_tree.RowImage(item); }

    private:
        CBaseCategoryTreeCtrl& m_tree;
    };

    Source m_source{*this};
    IBrowser* m_frame;
    std::shared_ptr<CCategoryTree> m_tree;
    int m_style;
    bool m_built = false;
    wxImageList m_images;
    int m_savedSearchImage = -1;
    // The special rows' items, owned here (field and value nodes with their provider), and their rows.
    std::unordered_map<const CCategoryTreeBaseItem*, std::shared_ptr<CCategoryTreeBaseItem>> m_items;
    std::unordered_map<const CCategoryTreeBaseItem*, TreeItem> m_specialRows;
    std::unordered_map<UINT, TreeItem> m_heads;
    wxPoint m_press;  // the left press being handled
    std::vector<std::unique_ptr<CCategoryTreeButton>> m_buttons;
    int m_tipCommand = -1;  // the button whose tool tip shows
    CMetadataTreeProvider* m_provider = nullptr;
    bool m_providerBound = false;
    int m_metadataImage = -1;
    TreeItem m_configuredGroup, m_allGroup;
    // Values selected before their field's values were loaded.
    CMetadataTreeProvider::ValueTable m_pendingValues;
    std::string m_reportedRows;
    void MakeButtons();
    void UpdateButtonTip(const wxPoint& point);
};
