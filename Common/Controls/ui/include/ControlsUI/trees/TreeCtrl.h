// The tree window of the program's folder and category trees: the native tree (wxDataViewCtrl,
// a GtkTreeView) over our own model and renderer, offering the classic tree-view operations:
// item handles, next/previous/child/parent walks, callback items, state and overlay images,
// custom-draw stages, hit tests and label editing. No tree engine of its own: rows, keys,
// scrolling, type-ahead and accessibility are the toolkit's. docs/trees.md has the mapping.
#pragma once

#include <wx/dataview.h>
#include <wx/imaglist.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CTreeCtrl;
class CTreeCtrlModel;
struct TreeNode;

// A handle of one tree item. It keeps its node's memory alive (the node is counted) and the
// generation it was made with: once the item is deleted, the handle answers "none" everywhere.
class TreeItem {
public:
    TreeItem() = default;
    explicit TreeItem(TreeNode* node);
    TreeItem(const TreeItem& other);
    TreeItem(TreeItem&& other) noexcept;
    TreeItem& operator=(TreeItem other) noexcept;
    ~TreeItem();

    // True for a live item; a deleted one, or none, is false.
    bool IsOk() const;
    explicit operator bool() const { return IsOk(); }
    // Made for an item that has since been deleted (none is not stale).
    bool IsStale() const { return m_node && !IsOk(); }
    // The node while live, else null (also what goes into the toolkit's item).
    TreeNode* Node() const;
    wxDataViewItem ToView() const { return wxDataViewItem(Node()); }
    // Handles of the same live node are equal; all stale and empty handles equal none.
    bool operator==(const TreeItem& other) const { return Node() == other.Node(); }
    bool operator!=(const TreeItem& other) const { return !(*this == other); }
    // For ordered maps of items.
    bool operator<(const TreeItem& other) const { return Node() < other.Node(); }

private:
    TreeNode* m_node = nullptr;
    uint32_t m_generation = 0;
};

struct TreeItemHash {
    size_t operator()(const TreeItem& item) const { return std::hash<const void*>()(item.Node()); }
};

// Where a new item goes among its siblings.
enum class TreeInsert { First, Last, Sort, After };

// What a new item carries. Text, image and the has-children flag may each come from the owner
// on demand (callback) instead.
struct TreeItemSpec {
    wxString text;
    bool textCallback = false;
    int image = -1;          // index in the normal image list
    int selectedImage = -1;  // -1: as image
    bool imageCallback = false;
    // Children the item has before any are inserted: 0 no, 1 yes, -1 ask the owner.
    int children = 0;
    uintptr_t data = 0;  // the owner's value (lParam)
    int integral = 1;    // rows the item takes
};

// The owner's answers for callback items; asked only when the toolkit asks for the value.
class ITreeItemSource {
public:
    virtual ~ITreeItemSource() = default;
    virtual wxString GetItemText(const TreeItem& item) { return {}; }
    virtual int GetItemImage(const TreeItem& item, bool selected) { return -1; }
    virtual bool ItemHasChildren(const TreeItem& item) { return false; }
};

// Item state bits (the classic tree-view names).
enum : unsigned {
    kTreeStateSelected = 0x0002,
    kTreeStateCut = 0x0004,
    kTreeStateDropHilited = 0x0008,
    kTreeStateBold = 0x0010,
    kTreeStateExpanded = 0x0020,
    kTreeStateOverlayMask = 0x0F00,    // overlay index << 8
    kTreeStateImageMask = 0xF000,      // state image index << 12
};

// Which item `GetNextItem` answers.
enum class TreeNext { Root, Next, Previous, Parent, Child, FirstVisible, NextVisible, PreviousVisible, Caret, DropHilite };

// Hit-test flags (the classic values).
enum : unsigned {
    kTreeHitNowhere = 0x0001,
    kTreeHitOnIcon = 0x0002,
    kTreeHitOnLabel = 0x0004,
    kTreeHitOnIndent = 0x0008,
    kTreeHitOnButton = 0x0010,
    kTreeHitOnRight = 0x0020,
    kTreeHitOnStateIcon = 0x0040,
    kTreeHitOnItem = kTreeHitOnIcon | kTreeHitOnLabel | kTreeHitOnStateIcon,
};

// The cell layout the renderer draws: [state image][icon][gap][text]. Pure arithmetic, shared by
// painting and hit testing.
struct TreeCellLayout {
    int stateWidth = 0;  // 0 without a state image list
    int iconWidth = 0;   // 0 without a normal image list
    int gap = 3;         // between the pictures and the text
    int textWidth = 0;
    int TextLeft() const { return stateWidth + iconWidth + gap; }
    int Right() const { return TextLeft() + textWidth + gap; }
};
// The hit flags of a point `x` on a row whose cell starts at `cellLeft` (window coordinates),
// with `indentUnit` pixels per level, the expander occupying the last unit before the cell.
unsigned ClassifyTreeHit(int x, int cellLeft, int indentUnit, bool hasButton, const TreeCellLayout& layout);

// Custom drawing of one item: the owner may change colours and font, draw everything itself
// (`skipDefault`), or draw over the default (`postPaint`).
struct TreeDrawItem {
    TreeItem item;
    wxDC* dc = nullptr;
    wxRect cell;          // the renderer's cell
    unsigned state = 0;   // item state bits, with selected and drop-highlight as painted
    bool focused = false; // the tree has the keyboard focus
    bool hot = false;     // the owner's hot item
    wxColour text, background;  // invalid: the tree's colours
    bool skipDefault = false;
    std::function<void(TreeDrawItem&)> postPaint;
};

// The model the toolkit reads: links, bits and the owner's value; GetParent is O(1).
class CTreeCtrlModel : public wxDataViewModel {
public:
    explicit CTreeCtrlModel(ITreeItemSource* source = nullptr);
    ~CTreeCtrlModel() override;

    void SetSource(ITreeItemSource* source) { m_source = source; }

    // Structure. `after` only with TreeInsert::After. Notifies ItemAdded.
    TreeItem Insert(const TreeItem& parent, const TreeItemSpec& spec, TreeInsert where = TreeInsert::Last,
                    const TreeItem& after = {});
    // A batch under one parent, one ItemsAdded notice for all; the items in order of `specs`.
    std::vector<TreeItem> InsertBatch(const TreeItem& parent, const std::vector<TreeItemSpec>& specs,
                                      TreeInsert where = TreeInsert::Last);
    // Removes the item and its subtree from the control (ItemDeleted first), then from the links.
    bool Delete(const TreeItem& item);
    void DeleteAll();
    // Orders a node's children by `less` and hands them to the control again in one batch.
    void SortChildren(const TreeItem& parent, const std::function<bool(const TreeItem&, const TreeItem&)>& less,
                      const std::function<void()>& beforeRemove = {}, const std::function<void()>& afterAdd = {});

    // Links (none at the ends); a null parent is the invisible root.
    TreeItem Parent(const TreeItem& item) const;
    TreeItem FirstChild(const TreeItem& item) const;
    TreeItem LastChild(const TreeItem& item) const;
    TreeItem NextSibling(const TreeItem& item) const;
    TreeItem PrevSibling(const TreeItem& item) const;
    size_t Count() const { return m_count; }
    int Depth(const TreeItem& item) const;

    // Values.
    wxString Text(const TreeItem& item) const;
    bool SetText(const TreeItem& item, const wxString& text);  // false for a callback text
    int Image(const TreeItem& item, bool selected) const;
    bool SetImage(const TreeItem& item, int image, int selectedImage);
    uintptr_t Data(const TreeItem& item) const;
    void SetData(const TreeItem& item, uintptr_t data);
    unsigned State(const TreeItem& item) const;  // the stored bits (cut, bold, drop, images)
    void SetState(const TreeItem& item, unsigned state, unsigned mask);
    int Integral(const TreeItem& item) const;
    void SetIntegral(const TreeItem& item, int rows);
    // The has-children flag: children inserted, a children count of 1 given at insertion, or the
    // owner's answer for an item that asks.
    bool HasChildren(const TreeItem& item) const;
    void SetChildren(const TreeItem& item, int children);

    // wxDataViewModel
    unsigned GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned col) const override;
    bool SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned col) override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    unsigned GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override;
    bool HasContainerColumns(const wxDataViewItem&) const override { return false; }

    // The item of the last GetValue: the renderer's item while the toolkit prepares a cell.
    TreeNode* LastValueNode() const { return m_lastValue; }

private:
    TreeNode* Link(TreeNode* parent, const TreeItemSpec& spec, TreeInsert where, TreeNode* after);
    void Unlink(TreeNode* node);
    void Kill(TreeNode* node);
    TreeNode* ParentNode(const TreeItem& item) const;
    void HidePlaceholder(TreeNode* node);
    bool Listed(const TreeNode* node) const;
    void ForgetListed(TreeNode* node);
    void Unlisted(TreeNode* parent, bool wasLeaf);
    void Readd(TreeNode* node);

public:
    // Called before and after a row leaves the control and comes back (a leaf that became a
    // container): the control forgets its selection and caret meanwhile.
    void SetReaddHook(std::function<void(const TreeItem&, bool before)> hook) { m_readd = std::move(hook); }
    // True once after a row must be told that it has children: an insertion under a branch the
    // control had not listed (no notice went), or a row that came back as a container.
    bool TakeUnlistedInsert() { return std::exchange(m_unlistedInsert, false); }
    // The row that stands for children still to come; none of the tree's walks return it.
    static bool IsPlaceholder(const TreeNode* node);

private:

    ITreeItemSource* m_source;
    TreeNode* m_root;
    size_t m_count = 0;
    mutable TreeNode* m_lastValue = nullptr;
    mutable std::unordered_map<TreeNode*, TreeNode*> m_placeholders;
    std::unordered_map<const TreeNode*, wxString> m_texts;  // texts of the items that are not callbacks
    bool m_unlistedInsert = false;
    std::function<void(const TreeItem&, bool)> m_readd;
};

// The drawing and editing of the tree's single column.
class CTreeItemRenderer : public wxDataViewCustomRenderer {
public:
    explicit CTreeItemRenderer(CTreeCtrl& tree);

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;
    wxSize GetSize() const override;

    bool HasEditorCtrl() const override { return true; }
    wxWindow* CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value) override;
    bool GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value) override;

private:
    CTreeCtrl& m_tree;
    wxString m_text;
    TreeNode* m_node = nullptr;
};

class CTreeCtrl : public wxDataViewCtrl {
public:
    CTreeCtrl();
    // A tree without a window: the model holds the items and answers the structure calls (insert,
    // delete, sort, walks, texts, data); nothing is shown, expanded or selected. Menus and other
    // lists may be built from it.
    struct Windowless {};
    explicit CTreeCtrl(Windowless);
    bool HasTreeWindow() const { return GetHandle() != nullptr; }
    CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);
    ~CTreeCtrl() override;
    // `style`: wxDV_MULTIPLE, wxDV_VARIABLE_LINE_HEIGHT and the border flags are passed on.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    CTreeCtrlModel& Model() { return *m_model; }
    const CTreeCtrlModel& Model() const { return *m_model; }
    void SetItemSource(ITreeItemSource* source) { m_model->SetSource(source); }

    // Structure
    TreeItem InsertItem(const TreeItemSpec& spec, const TreeItem& parent = {}, TreeInsert where = TreeInsert::Last,
                        const TreeItem& after = {});
    TreeItem InsertItem(const wxString& text, const TreeItem& parent = {}, TreeInsert where = TreeInsert::Last);
    std::vector<TreeItem> InsertItems(const TreeItem& parent, const std::vector<TreeItemSpec>& specs,
                                      TreeInsert where = TreeInsert::Last);
    bool DeleteItem(const TreeItem& item);
    bool DeleteAllItems();
    // Orders the children by `less` (by text when none); expansion and selection are kept.
    void SortChildren(const TreeItem& parent, std::function<bool(const TreeItem&, const TreeItem&)> less = {});
    size_t GetCount() const { return m_model->Count(); }

    // Walks
    TreeItem GetNextItem(const TreeItem& item, TreeNext code) const;
    TreeItem GetRootItem() const { return GetNextItem({}, TreeNext::Root); }
    TreeItem GetChildItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::Child); }
    TreeItem GetNextSiblingItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::Next); }
    TreeItem GetPrevSiblingItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::Previous); }
    TreeItem GetParentItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::Parent); }
    TreeItem GetFirstVisibleItem() const { return GetNextItem({}, TreeNext::FirstVisible); }
    TreeItem GetNextVisibleItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::NextVisible); }
    TreeItem GetPrevVisibleItem(const TreeItem& item) const { return GetNextItem(item, TreeNext::PreviousVisible); }
    TreeItem GetCaretItem() const { return GetNextItem({}, TreeNext::Caret); }
    TreeItem GetDropHilightItem() const { return m_dropHilite; }
    bool SelectCaret(const TreeItem& item);
    bool SelectDropTarget(const TreeItem& item);
    // Visible: every ancestor expanded.
    bool IsItemVisible(const TreeItem& item) const;

    // Values and states
    wxString GetItemText(const TreeItem& item) const { return m_model->Text(item); }
    bool SetItemText(const TreeItem& item, const wxString& text);
    uintptr_t GetItemData(const TreeItem& item) const { return m_model->Data(item); }
    void SetItemData(const TreeItem& item, uintptr_t data) { m_model->SetData(item, data); }
    bool SetItemImage(const TreeItem& item, int image, int selectedImage = -1);
    unsigned GetItemState(const TreeItem& item, unsigned mask = ~0u) const;
    void SetItemState(const TreeItem& item, unsigned state, unsigned mask);
    bool ItemHasChildren(const TreeItem& item) const { return m_model->HasChildren(item); }
    void SetItemHasChildren(const TreeItem& item, int children);
    bool IsItemExpanded(const TreeItem& item) const;
    // Rows the item takes; more than one only in trees made with wxDV_VARIABLE_LINE_HEIGHT.
    int GetItemIntegral(const TreeItem& item) const { return m_model->Integral(item); }
    void SetItemIntegral(const TreeItem& item, int rows);
    bool IsItemSelectedNatively(const TreeItem& item) const;
    // Changes of the native selection made here never come back as user selection changes.
    void SetNativeSelection(const std::vector<TreeItem>& items);

    enum class ExpandCode { Expand, Collapse, Toggle };
    // Programmatic expansion does not ask the expanding hook; false when there is nothing
    // inserted to show.
    bool Expand(const TreeItem& item, ExpandCode code = ExpandCode::Expand);

    // Images
    void SetNormalImageList(wxImageList* images) { m_normalImages = images; Refresh(false); }
    void SetStateImageList(wxImageList* images) { m_stateImages = images; Refresh(false); }
    // Overlay images are entries of the normal list, by overlay index 1..15.
    void SetOverlayImage(int overlay, int image);
    wxImageList* GetNormalImageList() const { return m_normalImages; }
    wxImageList* GetStateImageList() const { return m_stateImages; }

    // Geometry
    bool SetItemHeight(int height);
    int GetItemHeight() const { return m_rowHeight; }
    // Window coordinates; `textOnly` the label's rectangle. Empty when the item is not shown.
    wxRect GetItemRect(const TreeItem& item, bool textOnly = false) const;
    TreeItem HitTest(const wxPoint& point, unsigned* flags = nullptr) const;
    TreeCellLayout CellLayout(const TreeItem& item) const;
    int GetVisibleCount() const;

    // Colours read at each paint; invalid: the theme's.
    void SetTreeBackColour(const wxColour& c) { m_backColour = c; }
    void SetTreeTextColour(const wxColour& c) { m_textColour = c; }
    void SetTreeLineColour(const wxColour& c) { m_lineColour = c; }

    // Label edit: the renderer's editor, `maxLength` characters at most (0: no limit).
    bool EditItem(const TreeItem& item);
    void SetLabelLimit(int maxLength) { m_labelLimit = maxLength; }
    int GetLabelLimit() const { return m_labelLimit; }
    bool IsEditingLabel() const { return m_editing.IsOk(); }
    TreeItem GetEditItem() const { return m_editing; }
    void SetEditLabelsEnabled(bool enable) { m_editLabels = enable; }
    bool EditLabelsEnabled() const { return m_editLabels; }
    void EndEditLabelNow(bool cancel);

    // Redraw off and on (nests).
    void SetRedraw(bool redraw);
    // A tooltip per row: asked of `provider` when the mouse enters a row.
    void SetRowTooltipProvider(std::function<wxString(const TreeItem&)> provider) { m_tooltips = std::move(provider); }
    // Takes the row's tooltip down (before a menu opens over it); the next row entered has its own.
    void HideRowTooltip();
    // The wait cursor on the main window (and this one).
    static void ShowWaitCursor(bool wait);

    // Calls OnPrePaint and OnPostPaint around each paint (off: a drawing context less per paint).
    void EnablePaintStages(bool enable) { m_paintStages = enable; }

    // Row movement news (expand, collapse, row height, scroll) for windows beside the tree.
    void SetRowsMovedHandler(std::function<void()> handler) { m_rowsMoved = std::move(handler); }
    // How many times the tree has drawn: rows can only have moved on screen when it has drawn
    // since a window beside it last looked (the toolkit places new rows in its idle time).
    unsigned long PaintCount() const { return m_paintCount; }

    // The GtkTreeView (a GtkWidget*).
    void* TreeViewWidget() const;

protected:
    // Owner hooks; the defaults allow everything and draw nothing extra.
    virtual bool OnItemExpanding(const TreeItem& item, bool expand) { return true; }
    virtual void OnItemExpanded(const TreeItem& item, bool expanded) {}
    virtual bool OnBeginLabelEdit(const TreeItem& item) { return true; }
    // `cancelled` for Escape or focus loss without change; false refuses (the old label stays).
    virtual bool OnEndLabelEdit(const TreeItem& item, const wxString& text, bool cancelled) { return !cancelled; }
    // A left press on the item area outside the expander; true when the owner took it (the
    // toolkit then neither selects nor moves the caret).
    virtual bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) { return false; }
    // The left button's release anywhere over the rows (the press's window keeps the pointer
    // until then); true when the owner took it.
    virtual bool OnLeftRelease(const wxPoint& point, const wxMouseEvent& event) { return false; }
    // The native caret moved (keys, type-ahead) to `item`.
    virtual void OnCaretChanged(const TreeItem& item) {}
    // The user is about to select (or unselect) `item`; false refuses the change, by mouse and
    // keys alike (the caret still moves). Changes made by SetNativeSelection are not asked.
    // Asked only after EnableSelectionVeto: the toolkit's own selection helpers expect no select
    // function, so a tree that selects programmatically (Select, SetSelections) leaves it off.
    virtual bool OnSelectionChanging(const TreeItem& item, bool select) { return true; }
    void EnableSelectionVeto();
    virtual void OnPrePaint(wxDC& dc, const wxRect& client) {}
    virtual void OnDrawItem(TreeDrawItem& draw) {}
    virtual void OnPostPaint(wxDC& dc, const wxRect& client) {}
    virtual bool IsHotItem(const TreeItem& item) const { return false; }
    // Each item of a subtree that is being deleted, parents first, while the handles are live.
    virtual void OnItemDeleting(const TreeItem& item) {}
    virtual void OnMouseMove(const wxPoint& point, bool ctrl) {}
    virtual void OnMouseLeave() {}
    virtual void OnControlReleased() {}
    void NotifyRowsMoved();

private:
    friend class CTreeItemRenderer;
    friend struct TreeGtkGlue;
    void Init();
    void OnExpanding(wxDataViewEvent& event);
    void OnExpandedOrCollapsed(wxDataViewEvent& event);
    void OnSelectionChanged(wxDataViewEvent& event);
    bool AllowSelectionChange(void* viewItem, bool select);
    void OnStartEditing(wxDataViewEvent& event);
    void OnEditingDone(wxDataViewEvent& event);
    void HandleMotion(const wxPoint& point, bool ctrl);
    bool HandleButtonPress(int x, int y, const wxMouseEvent& event);
    void DrawItem(wxDC& dc, const wxRect& cell, int state, TreeNode* node, const wxString& label);
    void BeginPaint();
    int IndentUnit() const;
    int RowSeparator() const;
    void ChildrenToggled(const TreeItem& parent, const TreeItem& only = {});
    void RowChildrenToggled(const TreeItem& item);
    void ForgetState(TreeNode* node);
    void TellDeleting(const TreeItem& item);

    CTreeCtrlModel* m_model = nullptr;  // counted by the toolkit
    CTreeItemRenderer* m_renderer = nullptr;
    wxDataViewColumn* m_column = nullptr;
    wxImageList* m_normalImages = nullptr;
    wxImageList* m_stateImages = nullptr;
    int m_overlays[16] = {};
    int m_rowHeight = 0;
    TreeItem m_dropHilite;
    bool m_readdSelected = false, m_readdCaret = false;
    TreeItem m_editing;
    wxString m_editOriginal;
    int m_labelLimit = 0;
    bool m_editLabels = false;
    int m_selectionGuard = 0;
    int m_frozen = 0;
    bool m_programmaticExpand = false;
    bool m_paintStages = false;
    unsigned long m_paintCount = 0;
    wxColour m_backColour, m_textColour, m_lineColour;
    std::function<wxString(const TreeItem&)> m_tooltips;
    std::function<void()> m_rowsMoved;
    TreeNode* m_tooltipNode = nullptr;
    unsigned long m_scrollHandler = 0;
    std::vector<unsigned long> m_signals;
    struct PaintState {
        bool focused = false;
        wxColour text, highlight, highlightText;
        wxFont font, bold;
        int separator = 0;
    } m_paint;
};
