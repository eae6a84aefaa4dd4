/*
 * Keeps a tree of reference-counted nodes in a wxDataViewModel and shows it through a one-column
 * wxDataViewCtrl on GTK. Changes enter through the control and pass to the model, which relinks
 * the nodes and notifies the toolkit; the toolkit asks back through GetChildren, GetValue and the
 * renderer, which hands drawing to DrawItem. GTK signals bring presses, motion, scrolling and
 * paint stages to the control. A branch's kListed flag decides whether the toolkit is told of
 * changes among its children, and m_selectionGuard mutes the selection hooks while the code itself
 * changes rows.
 */
#include "ControlsUI/trees/TreeCtrl.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>

#include "Foundation/TestEvents.h"

// One item: links, bits and the owner's value. Counted: the model holds one reference while the
// node is linked, each TreeItem one more, so a stale handle never reads freed memory.
struct TreeNode {
    // Siblings form a doubly linked list whose ends the parent holds in first and last. Top-level
    // items have the model's hidden root as parent, and Kill sets parent to null.
    TreeNode* parent = nullptr;
    TreeNode* first = nullptr;
    TreeNode* last = nullptr;
    TreeNode* next = nullptr;
    TreeNode* prev = nullptr;
    uintptr_t data = 0;
    uint32_t refs = 0;
    // A TreeItem remembers the value it was made with and counts as valid only while the two
    // agree.
    uint32_t generation = 1;  // bumped when the item is deleted
    uint16_t state = 0;       // cut, bold, drop-highlight, overlay and state image
    int16_t image = -1, selectedImage = -1;
    // Height in units of the control's row height, kept between 1 and 255 to fit the byte.
    uint8_t integral = 1;
    uint8_t flags = 0;

    enum : uint8_t { kTextCallback = 1, kImageCallback = 2, kChildrenYes = 4, kChildrenAsk = 8, kPlaceholder = 16, kShown = 32,
                       // The control has listed the children (its copy of the branch is built).
                       kListed = 64 };
};

namespace {
void AddRef(TreeNode* node) {
    if (node) ++node->refs;
}
// The last reference deletes the node. Links to parent, siblings and children hold no reference of
// their own, so a node must be out of the links before the model lets go of it.
void Release(TreeNode* node) {
    if (node && --node->refs == 0) delete node;
}
// Bits that SetItemState writes into the node as they are. Selection and expansion are read from
// the control instead, and the drop highlight goes through SelectDropTarget, which keeps it on one
// item.
constexpr unsigned kStoredStateMask = kTreeStateCut | kTreeStateBold | kTreeStateOverlayMask | kTreeStateImageMask;
}  // namespace

// ---- TreeItem ----

TreeItem::TreeItem(TreeNode* node) : m_node(node), m_generation(node ? node->generation : 0) { AddRef(m_node); }
TreeItem::TreeItem(const TreeItem& other) : m_node(other.m_node), m_generation(other.m_generation) { AddRef(m_node); }
// The count passes over unchanged: the source is emptied, so its destructor releases nothing.
TreeItem::TreeItem(TreeItem&& other) noexcept : m_node(other.m_node), m_generation(other.m_generation) {
    other.m_node = nullptr;
}
// Taking the argument by value makes the copy first; the old node is released when that copy goes.
// Assigning an item to itself therefore works.
TreeItem& TreeItem::operator=(TreeItem other) noexcept {
    std::swap(m_node, other.m_node);
    std::swap(m_generation, other.m_generation);
    return *this;
}
TreeItem::~TreeItem() { Release(m_node); }
// A handle taken at generation 1 fails here once Kill has raised the node to 2, although its
// reference still keeps the memory alive.
bool TreeItem::IsOk() const { return m_node && m_node->generation == m_generation; }
TreeNode* TreeItem::Node() const { return IsOk() ? m_node : nullptr; }

// ---- layout ----

unsigned ClassifyTreeHit(int x, int cellLeft, int indentUnit, bool hasButton, const TreeCellLayout& layout) {
    // Left of the cell lie the expander and the indentation. With the cell at 40 and a unit of 20,
    // x = 25 is the button if the row has one, and x = 15 is indent in either case.
    if (x < cellLeft) {
        if (hasButton && x >= cellLeft - indentUnit) return kTreeHitOnButton;
        return kTreeHitOnIndent;
    }
    // From here the bands follow one another: with state and icon widths of 16 each, x = 50 is
    // offset 10, the state icon, and x = 60 is offset 20, the icon. A width of 0 removes its band.
    const int at = x - cellLeft;
    if (at < layout.stateWidth) return kTreeHitOnStateIcon;
    if (at < layout.stateWidth + layout.iconWidth) return kTreeHitOnIcon;
    if (at < layout.Right()) return kTreeHitOnLabel;
    return kTreeHitOnRight;
}

// ---- model ----

CTreeCtrlModel::CTreeCtrlModel(ITreeItemSource* source) : m_source(source), m_root(new TreeNode) { AddRef(m_root); }

CTreeCtrlModel::~CTreeCtrlModel() {
    // Unlink must come before Kill, because it needs the parent pointer that Kill clears. No
    // notice goes to a control here.
    while (m_root->first) {
        TreeNode* child = m_root->first;
        Unlink(child);
        Kill(child);
    }
    Release(m_root);
}

// Both an empty and a stale handle give the root. Callers that must tell them apart test IsStale
// first, or an insert under a deleted item would land at the top level.
TreeNode* CTreeCtrlModel::ParentNode(const TreeItem& item) const { return item.IsOk() ? item.Node() : m_root; }

// Creates a node and places it among the parent's children without telling the control; Insert and
// InsertBatch do that afterwards. The reference taken here is the model's own, which Kill gives
// back.
TreeNode* CTreeCtrlModel::Link(TreeNode* parent, const TreeItemSpec& spec, TreeInsert where, TreeNode* after) {
    auto* node = new TreeNode;
    AddRef(node);
    node->parent = parent;
    node->data = spec.data;
    node->image = int16_t(spec.image);
    // A negative selected image means the same image in both states.
    node->selectedImage = int16_t(spec.selectedImage < 0 ? spec.image : spec.selectedImage);
    node->integral = uint8_t(std::clamp(spec.integral, 1, 255));
    if (spec.textCallback)
        node->flags |= TreeNode::kTextCallback;
    else
        m_texts[node] = spec.text;  // beside the nodes: callback items pay nothing for it
    if (spec.imageCallback) node->flags |= TreeNode::kImageCallback;
    if (spec.children > 0) node->flags |= TreeNode::kChildrenYes;
    if (spec.children < 0) node->flags |= TreeNode::kChildrenAsk;

    TreeNode* before = nullptr;  // insert before this one; null: at the end
    switch (where) {
        case TreeInsert::First: before = parent->first; break;
        case TreeInsert::Last: break;
        // An anchor that is missing or belongs to another parent puts the node at the end.
        case TreeInsert::After: before = after && after->parent == parent ? after->next : nullptr; break;
        case TreeInsert::Sort: {
            // The new node is not linked yet, but its text can already be read, from m_texts or
            // from the source. The scan stops at the first sibling with a greater text, ignoring
            // case, so equal texts keep their order of insertion. It expects the siblings to be
            // sorted already.
            const wxString key = Text(TreeItem(node));
            for (TreeNode* c = parent->first; c; c = c->next)
                if (Text(TreeItem(c)).CmpNoCase(key) > 0) {
                    before = c;
                    break;
                }
            break;
        }
    }
    // With before null the node becomes the last child; otherwise it goes directly ahead of
    // before. The next two statements mend the neighbours, or the parent's first and last where
    // there is no neighbour.
    node->next = before;
    node->prev = before ? before->prev : parent->last;
    (node->prev ? node->prev->next : parent->first) = node;
    (before ? before->prev : parent->last) = node;
    ++m_count;
    return node;
}

// Takes the node out of its sibling list but leaves its parent pointer and its own children alone.
// The parent must still be set.
void CTreeCtrlModel::Unlink(TreeNode* node) {
    TreeNode* parent = node->parent;
    (node->prev ? node->prev->next : parent->first) = node->next;
    (node->next ? node->next->prev : parent->last) = node->prev;
    node->prev = node->next = nullptr;
    // An empty branch is listed again by the control when it next asks.
    if (!parent->first && parent != m_root) parent->flags &= ~TreeNode::kListed;
}

// Called after an insert under a branch the control has not listed, so no notice goes out for the
// new row itself. The flag tells CTreeCtrl that GTK may need to hear about the parent's children.
// The root counts as listed, so parent here is a real item with a parent of its own.
void CTreeCtrlModel::Unlisted(TreeNode* parent, bool wasLeaf) {
    m_unlistedInsert = true;
    // The control keeps leaves and containers apart and never turns one into the other: a row
    // it holds as a leaf leaves and comes back as a container (its children listed on demand).
    if (wasLeaf && Listed(parent->parent)) Readd(parent);
}

void CTreeCtrlModel::Readd(TreeNode* node) {
    const wxDataViewItem parent(node->parent == m_root ? nullptr : node->parent);
    // The hook runs on both sides of the exchange, so that CTreeCtrl can save selection and caret
    // before the row leaves and restore them once it is back. The model's links stay untouched
    // throughout.
    if (m_readd) m_readd(TreeItem(node), true);
    ItemDeleted(parent, wxDataViewItem(node));
    ItemAdded(parent, wxDataViewItem(node));
    if (m_readd) m_readd(TreeItem(node), false);
}

bool CTreeCtrlModel::Listed(const TreeNode* node) const {
    // The top level is always shown; a branch the control has not listed yet learns its
    // children when it lists them (one pass), not one notice per child (each a pass).
    return node == m_root || (node->flags & TreeNode::kListed);
}

// Clears the mark on the whole subtree, since removing a row makes the control drop everything
// below it too.
void CTreeCtrlModel::ForgetListed(TreeNode* node) {
    node->flags &= ~TreeNode::kListed;
    for (TreeNode* c = node->first; c; c = c->next) ForgetListed(c);
}

// Ends an already unlinked node and its descendants, children first. Side tables are keyed by the
// node's address, so its entries must go before the address can be reused. Raising the generation
// turns outstanding handles stale, and the memory goes with the last of them.
void CTreeCtrlModel::Kill(TreeNode* node) {
    while (TreeNode* child = node->first) {
        Unlink(child);
        Kill(child);
    }
    // The renderer picks this pointer up after GetValue, so it must not outlive the node.
    if (m_lastValue == node) m_lastValue = nullptr;
    m_texts.erase(node);
    // The placeholder is dropped without a notice of its own, as the row above it has already left
    // the control or goes with it.
    if (const auto it = m_placeholders.find(node); it != m_placeholders.end()) {
        ++it->second->generation;
        Release(it->second);
        m_placeholders.erase(it);
    }
    ++node->generation;
    node->parent = nullptr;
    --m_count;
    Release(node);
}

TreeItem CTreeCtrlModel::Insert(const TreeItem& parent, const TreeItemSpec& spec, TreeInsert where,
                                const TreeItem& after) {
    if (parent.IsStale()) return {};
    TreeNode* p = ParentNode(parent);
    // Asked before the node is linked; afterwards the parent would have a child in any case and
    // the change from leaf to container would go unnoticed.
    const bool wasLeaf = p != m_root && !HasChildren(TreeItem(p));
    HidePlaceholder(p);
    TreeNode* node = Link(p, spec, where, after.Node());
    if (Listed(p))
        ItemAdded(wxDataViewItem(p == m_root ? nullptr : p), wxDataViewItem(node));
    else
        Unlisted(p, wasLeaf);
    return TreeItem(node);
}

// Inserts several items under one parent and sends a single notice for them all, where repeated
// calls of Insert would send one each. An empty list or a stale parent changes nothing and returns
// no items.
std::vector<TreeItem> CTreeCtrlModel::InsertBatch(const TreeItem& parent, const std::vector<TreeItemSpec>& specs,
                                                  TreeInsert where) {
    std::vector<TreeItem> items;
    if (specs.empty() || parent.IsStale()) return items;
    TreeNode* p = ParentNode(parent);
    const bool wasLeaf = p != m_root && !HasChildren(TreeItem(p));
    HidePlaceholder(p);
    items.reserve(specs.size());
    wxDataViewItemArray added;
    added.reserve(specs.size());
    // Remembers the previous node of the batch. With First, items a and b put ahead of x give a,
    // b, x; placing each at the front would give b, a, x.
    TreeNode* after = nullptr;
    for (const TreeItemSpec& spec : specs) {
        // First: the batch keeps its order at the front.
        TreeNode* node = where == TreeInsert::First && after ? Link(p, spec, TreeInsert::After, after)
                                                             : Link(p, spec, where, nullptr);
        after = node;
        items.emplace_back(node);
        added.push_back(wxDataViewItem(node));
    }
    if (Listed(p))
        ItemsAdded(wxDataViewItem(p == m_root ? nullptr : p), added);
    else
        Unlisted(p, wasLeaf);
    return items;
}

bool CTreeCtrlModel::Delete(const TreeItem& item) {
    TreeNode* node = item.Node();
    if (!node) return false;
    TreeNode* parent = node->parent;
    // Out of the links first, then out of the control, then out of memory: the toolkit never
    // sees the node in GetChildren after it was told, nor asks a freed one. A branch it has not
    // listed holds no row to remove.
    const bool told = Listed(parent);
    // The listed state was read above because Unlink clears the mark when the last child leaves.
    Unlink(node);
    if (told) ItemDeleted(wxDataViewItem(parent == m_root ? nullptr : parent), wxDataViewItem(node));
    Kill(node);
    return true;
}

// Unlinks all top-level items, sends one Cleared notice, and only then ends the nodes. The control
// therefore already finds an empty root when it reacts, while the pointers it may still hold stay
// valid until it has let go.
void CTreeCtrlModel::DeleteAll() {
    std::vector<TreeNode*> gone;
    while (TreeNode* child = m_root->first) {
        Unlink(child);
        gone.push_back(child);
    }
    Cleared();
    for (TreeNode* node : gone) Kill(node);
}

// Sorts one level by taking the children out of the control and adding them again in the new
// order. The two callbacks run only if the control has listed the parent and the order really
// changes; otherwise neither is called, which lets the caller pair work such as Freeze and Thaw in
// them.
void CTreeCtrlModel::SortChildren(const TreeItem& parent,
                                  const std::function<bool(const TreeItem&, const TreeItem&)>& less,
                                  const std::function<void()>& beforeRemove, const std::function<void()>& afterAdd) {
    if (parent.IsStale()) return;
    TreeNode* p = ParentNode(parent);
    std::vector<TreeItem> children;
    for (TreeNode* c = p->first; c; c = c->next) children.emplace_back(c);
    if (children.size() < 2) return;
    std::vector<TreeItem> sorted = children;
    std::stable_sort(sorted.begin(), sorted.end(), less);
    // An order that is already right costs no notices, and the stable sort keeps equal items where
    // they were, so sorting twice changes nothing the second time.
    if (sorted == children) return;
    // A branch the control has not listed learns its children in order when it lists them;
    // telling it of rows it never held breaks its copy of the tree.
    const bool told = Listed(p);
    if (told && beforeRemove) beforeRemove();
    wxDataViewItemArray items;
    for (const TreeItem& c : children) items.push_back(c.ToView());
    const wxDataViewItem parentView(p == m_root ? nullptr : p);
    // The parent is emptied before the notice, so that a control calling GetChildren meanwhile
    // does not find the rows being removed. The handles in children and sorted keep the nodes
    // reachable until they are linked again.
    p->first = p->last = nullptr;
    // The children come back as new rows: their branches are listed again on demand.
    for (const TreeItem& c : children) ForgetListed(c.Node());
    if (told) ItemsDeleted(parentView, items);
    // Rebuilds the sibling list from the sorted order; both links are overwritten, so what they
    // held before does not matter.
    TreeNode* prev = nullptr;
    items.clear();
    for (const TreeItem& c : sorted) {
        TreeNode* n = c.Node();
        n->prev = prev;
        n->next = nullptr;
        (prev ? prev->next : p->first) = n;
        prev = n;
        items.push_back(wxDataViewItem(n));
    }
    p->last = prev;
    if (!told) return;
    ItemsAdded(parentView, items);
    if (afterAdd) afterAdd();
}

// A top-level item yields an empty handle, which keeps the hidden root from reaching callers.
TreeItem CTreeCtrlModel::Parent(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n && n->parent != m_root ? TreeItem(n->parent) : TreeItem();
}
// An empty handle asks for the first top-level item, while a stale one yields nothing.
TreeItem CTreeCtrlModel::FirstChild(const TreeItem& item) const {
    return item.IsStale() ? TreeItem() : TreeItem(ParentNode(item)->first);
}
TreeItem CTreeCtrlModel::LastChild(const TreeItem& item) const {
    return item.IsStale() ? TreeItem() : TreeItem(ParentNode(item)->last);
}
TreeItem CTreeCtrlModel::NextSibling(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n ? TreeItem(n->next) : TreeItem();
}
TreeItem CTreeCtrlModel::PrevSibling(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n ? TreeItem(n->prev) : TreeItem();
}
// A top-level item has depth 0 and its child depth 1; an empty or stale handle gives -1.
int CTreeCtrlModel::Depth(const TreeItem& item) const {
    int depth = -1;
    for (TreeNode* n = item.Node(); n && n != m_root; n = n->parent) ++depth;
    return depth;
}

// Callback items ask the source each time and give an empty text when there is none. The others
// look up m_texts.
wxString CTreeCtrlModel::Text(const TreeItem& item) const {
    TreeNode* n = item.Node();
    if (!n) return {};
    if (n->flags & TreeNode::kTextCallback) return m_source ? m_source->GetItemText(item) : wxString();
    const auto it = m_texts.find(n);
    return it == m_texts.end() ? wxString() : it->second;
}
bool CTreeCtrlModel::SetText(const TreeItem& item, const wxString& text) {
    TreeNode* n = item.Node();
    // The text of a callback item belongs to the source, so it is refused here and the caller gets
    // false.
    if (!n || (n->flags & TreeNode::kTextCallback)) return false;
    m_texts[n] = text;
    ItemChanged(item.ToView());
    return true;
}
int CTreeCtrlModel::Image(const TreeItem& item, bool selected) const {
    TreeNode* n = item.Node();
    if (!n) return -1;
    if (n->flags & TreeNode::kImageCallback) return m_source ? m_source->GetItemImage(item, selected) : -1;
    return selected ? n->selectedImage : n->image;
}
bool CTreeCtrlModel::SetImage(const TreeItem& item, int image, int selectedImage) {
    TreeNode* n = item.Node();
    if (!n) return false;
    // Setting images explicitly ends the callback for this item; left on, the bit would make Image
    // go on asking the source.
    n->flags &= ~TreeNode::kImageCallback;
    n->image = int16_t(image);
    n->selectedImage = int16_t(selectedImage < 0 ? image : selectedImage);
    ItemChanged(item.ToView());
    return true;
}
uintptr_t CTreeCtrlModel::Data(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n ? n->data : 0;
}
void CTreeCtrlModel::SetData(const TreeItem& item, uintptr_t data) {
    if (TreeNode* n = item.Node()) n->data = data;
}
unsigned CTreeCtrlModel::State(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n ? n->state : 0;
}
void CTreeCtrlModel::SetState(const TreeItem& item, unsigned state, unsigned mask) {
    TreeNode* n = item.Node();
    if (!n) return;
    // Bits outside the storable set, such as selected or expanded, are dropped. Within the mask
    // old bits are replaced: state 0 with the bold mask clears bold and leaves the rest. No notice
    // goes out, so the caller has to repaint.
    mask &= kStoredStateMask | kTreeStateDropHilited;
    n->state = uint16_t((n->state & ~mask) | (state & mask));
}
int CTreeCtrlModel::Integral(const TreeItem& item) const {
    TreeNode* n = item.Node();
    return n ? n->integral : 0;
}
void CTreeCtrlModel::SetIntegral(const TreeItem& item, int rows) {
    if (TreeNode* n = item.Node()) {
        n->integral = uint8_t(std::clamp(rows, 1, 255));
        ItemChanged(item.ToView());
    }
}
// Real children or kChildrenYes settle the answer; the source is asked only when both are absent
// and kChildrenAsk is set. True therefore does not mean that FirstChild finds anything.
bool CTreeCtrlModel::HasChildren(const TreeItem& item) const {
    TreeNode* n = item.Node();
    if (!n) return false;
    if (n->first || (n->flags & TreeNode::kChildrenYes)) return true;
    return (n->flags & TreeNode::kChildrenAsk) && m_source && m_source->ItemHasChildren(item);
}
// A positive value claims children, a negative one leaves the question to the source, and 0 claims
// none. Children already inserted still count in each case.
void CTreeCtrlModel::SetChildren(const TreeItem& item, int children) {
    TreeNode* n = item.Node();
    if (!n) return;
    // The old answer must be taken before the flags change, since only a step from leaf to
    // container needs the row taken out and added again.
    const bool was = HasChildren(item);
    HidePlaceholder(n);
    n->flags &= ~(TreeNode::kChildrenYes | TreeNode::kChildrenAsk);
    if (children > 0) n->flags |= TreeNode::kChildrenYes;
    if (children < 0) n->flags |= TreeNode::kChildrenAsk;
    if (!was && HasChildren(item) && Listed(n->parent)) {
        m_unlistedInsert = true;
        Readd(n);
    } else {
        ItemChanged(item.ToView());
    }
}

void CTreeCtrlModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned) const {
    auto* n = static_cast<TreeNode*>(item.GetID());
    // The value handed to the renderer is only a text. The renderer's SetValue fetches this
    // pointer to learn which node it belongs to, so it relies on being called after this method
    // and before another row's value is read.
    m_lastValue = n;
    value = n && !IsPlaceholder(n) ? Text(TreeItem(n)) : wxString();
}
bool CTreeCtrlModel::SetValue(const wxVariant&, const wxDataViewItem&, unsigned) {
    // Labels change through the tree's label-edit end, never behind the owner's back.
    return false;
}
bool CTreeCtrlModel::IsPlaceholder(const TreeNode* node) { return node && (node->flags & TreeNode::kPlaceholder); }

void CTreeCtrlModel::HidePlaceholder(TreeNode* node) {
    const auto it = m_placeholders.find(node);
    if (it == m_placeholders.end()) return;
    TreeNode* placeholder = it->second;
    m_placeholders.erase(it);
    if (placeholder->flags & TreeNode::kShown) ItemDeleted(wxDataViewItem(node), wxDataViewItem(placeholder));
    // The same ending as in Kill: the generation rises first, then the model's reference goes.
    // m_count is untouched, because placeholders were not created by Link and are not counted.
    ++placeholder->generation;
    if (m_lastValue == placeholder) m_lastValue = nullptr;
    Release(placeholder);
}

wxDataViewItem CTreeCtrlModel::GetParent(const wxDataViewItem& item) const {
    auto* n = static_cast<TreeNode*>(item.GetID());
    return wxDataViewItem(n && n->parent != m_root ? n->parent : nullptr);
}
bool CTreeCtrlModel::IsContainer(const wxDataViewItem& item) const {
    // An expander shows only where a child row exists: children still to come are one
    // placeholder row (GetChildren).
    auto* n = static_cast<TreeNode*>(item.GetID());
    // The invisible root is a container, a placeholder is not, and other rows are judged by
    // HasChildren, so a row with promised children gets its expander before they exist.
    return !n || (!IsPlaceholder(n) && HasChildren(TreeItem(n)));
}
// Hands the control the children of a branch and records that it now knows them. After that Insert
// and Delete must report each change below it. A branch with promised but missing children returns
// one placeholder row.
unsigned CTreeCtrlModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const {
    auto* n = static_cast<TreeNode*>(item.GetID());
    if (n && IsPlaceholder(n)) return 0;
    TreeNode* parent = n ? n : m_root;
    unsigned count = 0;
    for (TreeNode* c = parent->first; c; c = c->next, ++count) children.push_back(wxDataViewItem(c));
    if (count > 0) parent->flags |= TreeNode::kListed;
    // The root gets no placeholder, so an empty tree has no rows.
    if (count == 0 && n && HasChildren(TreeItem(n))) {
        // The control now holds the placeholder in its copy of the branch.
        TreeNode*& placeholder = m_placeholders[n];
        // A placeholder is made once per node and reused on later calls, so the control sees the
        // same item identity each time.
        if (!placeholder) {
            placeholder = new TreeNode;
            AddRef(placeholder);
            placeholder->parent = n;
            placeholder->flags = TreeNode::kPlaceholder;
        }
        placeholder->flags |= TreeNode::kShown;
        children.push_back(wxDataViewItem(placeholder));
        count = 1;
    }
    return count;
}

// ---- renderer ----

CTreeItemRenderer::CTreeItemRenderer(CTreeCtrl& tree)
    : wxDataViewCustomRenderer("string", wxDATAVIEW_CELL_INERT, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL), m_tree(tree) {}

bool CTreeItemRenderer::SetValue(const wxVariant& value) {
    m_text = value.GetString();
    // Pairs the text with the node whose value the model gave out last. For a placeholder row this
    // is the placeholder, which DrawItem then skips.
    m_node = m_tree.m_model->LastValueNode();
    return true;
}
bool CTreeItemRenderer::GetValue(wxVariant& value) const {
    value = m_text;
    return true;
}

wxSize CTreeItemRenderer::GetSize() const {
    // Never 0 in either dimension: the toolkit would then ignore the height for good.
    const int rows = m_node ? std::max<int>(1, m_node->integral) : 1;
    // Width comes from the same layout that drawing and hit testing use. With a row height of 20,
    // a separator of 2 and an integral of 2, the cell is 38 high.
    const TreeCellLayout layout = m_tree.CellLayout(TreeItem(m_node));
    // The row's pitch is the cell and the view's separator between rows.
    return wxSize(std::max(1, layout.Right()), std::max(1, m_tree.m_rowHeight * rows - m_tree.RowSeparator()));
}

bool CTreeItemRenderer::Render(wxRect cell, wxDC* dc, int state) {
    m_tree.DrawItem(*dc, cell, state, m_node, m_text);
    return true;
}

wxWindow* CTreeItemRenderer::CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value) {
    const TreeCellLayout layout = m_tree.CellLayout(m_tree.m_editing);
    // The cell also covers state image and icon, so the editor is moved right to the label. With
    // the text 20 from the left in a cell 100 wide, it starts 18 in and is 82 wide; it does not
    // shrink below 40.
    labelRect.x += layout.TextLeft() - 2;
    labelRect.width = std::max(40, labelRect.width - layout.TextLeft() + 2);
    auto* edit = new wxTextCtrl(parent, wxID_ANY, value.GetString(), labelRect.GetPosition(), labelRect.GetSize(),
                                wxTE_PROCESS_ENTER);
    // A limit of 0 or less leaves the length open.
    if (m_tree.m_labelLimit > 0) edit->SetMaxLength(unsigned(m_tree.m_labelLimit));
    edit->SelectAll();
    // The toolkit gives the editor its focus on a later idle turn.
    edit->Bind(wxEVT_SET_FOCUS, [edit](wxFocusEvent& event) {
        event.Skip();
        // Reading the selection is put off until the focus event has been handled. The call is
        // queued on the editor itself, so it is dropped if the editor is destroyed first.
        edit->CallAfter([edit] {
            long from = 0, to = 0;
            edit->GetSelection(&from, &to);
            test_events::Event("label editor shown")
                .Add("text", edit->GetValue().utf8_string())
                .Add("selectedFrom", int(from))
                .Add("selectedTo", int(to))
                .Add("caret", int(edit->GetInsertionPoint()));
        });
    });
    return edit;
}

bool CTreeItemRenderer::GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value) {
    value = static_cast<wxTextCtrl*>(editor)->GetValue();
    return true;
}

// ---- GTK glue: presses, motion, scrolling and paint stages of the tree view ----

struct TreeGtkGlue {
    // Turns a GTK press into the control's left press. TRUE keeps the tree view from acting on it,
    // FALSE leaves it to the toolkit.
    static gboolean Press(GtkWidget* widget, GdkEventButton* event, CTreeCtrl* tree) {
        // GTK reports a double click as an extra event of another type, which is passed over here
        // along with the other buttons.
        if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
        // Only the window holding the rows counts; its coordinates scroll with the content and are
        // converted to widget coordinates below, which HitTest expects.
        if (event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget))) return FALSE;
        // The toolkit records the pressed button, which a drag begun from a later motion needs,
        // only in its own press handler on the control's outer widget, and the tree view keeps
        // its presses from reaching it: that handler is handed the press as well.
        if (GtkWidget* outer = tree->GetConnectWidget(); outer && outer != widget)
            gtk_widget_event(outer, reinterpret_cast<GdkEvent*>(event));
        int wx = 0, wy = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(widget), int(event->x), int(event->y), &wx, &wy);
        wxMouseEvent mouse(wxEVT_LEFT_DOWN);
        mouse.SetControlDown(event->state & GDK_CONTROL_MASK);
        mouse.SetShiftDown(event->state & GDK_SHIFT_MASK);
        mouse.m_x = wx;
        mouse.m_y = wy;
        return tree->HandleButtonPress(wx, wy, mouse) ? TRUE : FALSE;
    }
    static gboolean Release(GtkWidget* widget, GdkEventButton* event, CTreeCtrl* tree) {
        if (event->type != GDK_BUTTON_RELEASE || event->button != 1) return FALSE;
        if (event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget))) return FALSE;
        // And the release, which clears what the press recorded.
        if (GtkWidget* outer = tree->GetConnectWidget(); outer && outer != widget)
            gtk_widget_event(outer, reinterpret_cast<GdkEvent*>(event));
        int wx = 0, wy = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(widget), int(event->x), int(event->y), &wx, &wy);
        wxMouseEvent mouse(wxEVT_LEFT_UP);
        mouse.m_x = wx;
        mouse.m_y = wy;
        return tree->OnLeftRelease(wxPoint(wx, wy), mouse) ? TRUE : FALSE;
    }
    static gboolean Motion(GtkWidget* widget, GdkEventMotion* event, CTreeCtrl* tree) {
        int wx = 0, wy = 0;
        gtk_tree_view_convert_bin_window_to_widget_coords(GTK_TREE_VIEW(widget), int(event->x), int(event->y), &wx, &wy);
        // An event from another window of the widget is not in row coordinates, so its position
        // replaces the converted one.
        if (event->window != gtk_tree_view_get_bin_window(GTK_TREE_VIEW(widget))) {
            wx = int(event->x);
            wy = int(event->y);
        }
        tree->HandleMotion(wxPoint(wx, wy), event->state & GDK_CONTROL_MASK);
        return FALSE;
    }
    static gboolean Leave(GtkWidget*, GdkEventCrossing*, CTreeCtrl* tree) {
        tree->OnMouseLeave();
        return FALSE;
    }
    // Looks at the key itself, as the modifier state of a release event still includes the key
    // being released.
    static gboolean KeyRelease(GtkWidget*, GdkEventKey* event, CTreeCtrl* tree) {
        if (event->keyval == GDK_KEY_Control_L || event->keyval == GDK_KEY_Control_R) tree->OnControlReleased();
        return FALSE;
    }
    // Scrolling moves the rows without changing the model, so listeners that follow row positions
    // are told as for an insert.
    static void Scrolled(GtkAdjustment*, CTreeCtrl* tree) { tree->NotifyRowsMoved(); }
    // The native selection's select function: the owner may refuse a change.
    static gboolean Selectable(GtkTreeSelection*, GtkTreeModel* model, GtkTreePath* path, gboolean selected,
                               gpointer data) {
        GtkTreeIter iter;
        if (!gtk_tree_model_get_iter(model, &iter, path)) return TRUE;
        // GTK passes the present state of the row, so the wanted change is its opposite. A row
        // that cannot be resolved is allowed to change.
        return static_cast<CTreeCtrl*>(data)->AllowSelectionChange(iter.user_data, !selected) ? TRUE : FALSE;
    }
    static gboolean Draw(GtkWidget* widget, cairo_t* cr, CTreeCtrl* tree) {
        Stage(widget, cr, tree, true);
        return FALSE;
    }
    static gboolean DrawAfter(GtkWidget* widget, cairo_t* cr, CTreeCtrl* tree) {
        Stage(widget, cr, tree, false);
        return FALSE;
    }
    // Runs before and after the tree view's own drawing. BeginPaint happens on each first pass,
    // even with the paint stages off, because DrawItem depends on the values it gathers.
    static void Stage(GtkWidget* widget, cairo_t* cr, CTreeCtrl* tree, bool pre) {
        if (pre) tree->BeginPaint();
        if (!tree->m_paintStages) return;
        cairo_save(cr);
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        if (gc) {
            // The wxGCDC takes over the graphics context and deletes it at the end of this block,
            // before cairo_restore puts the caller's drawing state back.
            wxGCDC dc(gc);
            const wxRect client(0, 0, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
            if (pre)
                tree->OnPrePaint(dc, client);
            else
                tree->OnPostPaint(dc, client);
        }
        cairo_restore(cr);
    }
};

// ---- control ----

namespace {
// Placeholders become empty handles, so the owner's hooks do not meet a row that stands for no
// item.
TreeItem FromView(const wxDataViewItem& view) {
    auto* node = static_cast<TreeNode*>(view.GetID());
    return node && !CTreeCtrlModel::IsPlaceholder(node) ? TreeItem(node) : TreeItem();
}
}  // namespace

CTreeCtrl::CTreeCtrl() = default;

// Builds the model alone, without a window. Methods that need the native tree test HasTreeWindow
// and return early or answer from the model.
CTreeCtrl::CTreeCtrl(Windowless) : m_model(new CTreeCtrlModel) {}

void CTreeCtrl::EnableSelectionVeto() {
    auto* view = GTK_TREE_VIEW(TreeViewWidget());
    gtk_tree_selection_set_select_function(gtk_tree_view_get_selection(view), TreeGtkGlue::Selectable, this, nullptr);
}

bool CTreeCtrl::AllowSelectionChange(void* viewItem, bool select) {
    // Changes made by the code itself pass without asking the owner.
    if (m_selectionGuard) return true;
    return OnSelectionChanging(FromView(wxDataViewItem(viewItem)), select);
}

CTreeCtrl::CTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    Create(parent, id, pos, size, style);
}

CTreeCtrl::~CTreeCtrl() {
    // The toolkit's destructor still ends an edit and tells the control's handlers, which are
    // gone by then: they leave first.
    Unbind(wxEVT_DATAVIEW_ITEM_EXPANDING, &CTreeCtrl::OnExpanding, this);
    Unbind(wxEVT_DATAVIEW_ITEM_COLLAPSING, &CTreeCtrl::OnExpanding, this);
    Unbind(wxEVT_DATAVIEW_ITEM_EXPANDED, &CTreeCtrl::OnExpandedOrCollapsed, this);
    Unbind(wxEVT_DATAVIEW_ITEM_COLLAPSED, &CTreeCtrl::OnExpandedOrCollapsed, this);
    Unbind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CTreeCtrl::OnSelectionChanged, this);
    Unbind(wxEVT_DATAVIEW_ITEM_START_EDITING, &CTreeCtrl::OnStartEditing, this);
    Unbind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &CTreeCtrl::OnEditingDone, this);
    // The GTK handlers hold this object as a plain pointer and are disconnected before its members
    // go. The scroll handler sits on the adjustment, not on the view, and so has an id of its own.
    if (auto* view = static_cast<GtkWidget*>(TreeViewWidget())) {
        for (unsigned long handler : m_signals) g_signal_handler_disconnect(view, handler);
        if (m_scrollHandler)
            g_signal_handler_disconnect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), m_scrollHandler);
    }
    m_dropHilite = {};
    m_editing = {};
    // The control lets go of the model first (it holds a reference), then the nodes go.
    if (m_model) {
        m_model->SetSource(nullptr);
        m_model->DecRef();
    }
}

bool CTreeCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
    // Only these style bits reach the toolkit; other bits from the caller are dropped, and the
    // header is always off.
    const long passed = style & (wxDV_MULTIPLE | wxDV_VARIABLE_LINE_HEIGHT | wxBORDER_MASK);
    if (!wxDataViewCtrl::Create(parent, id, pos, size, passed | wxDV_NO_HEADER)) return false;
    Init();
    return true;
}

// Runs once, after the native window exists. The model, renderer and column come first, since the
// GTK settings below apply to the column that AppendColumn creates.
void CTreeCtrl::Init() {
    m_model = new CTreeCtrlModel;
    AssociateModel(m_model);
    // A row that leaves and comes back keeps its selection and caret.
    m_model->SetReaddHook([this](const TreeItem& item, bool before) {
        if (before) {
            ++m_selectionGuard;
            m_readdSelected = IsSelected(item.ToView());
            m_readdCaret = GetCurrentItem() == item.ToView();
            return;
        }
        if (m_readdSelected) Select(item.ToView());
        if (m_readdCaret) SetCurrentItem(item.ToView());
        --m_selectionGuard;
    });
    m_renderer = new CTreeItemRenderer(*this);
    // One column of fixed width: an auto-sized column would measure every row.
    m_column = new wxDataViewColumn(wxString(), m_renderer, 0, std::max(GetClientSize().x, 100), wxALIGN_LEFT, 0);
    AppendColumn(m_column);
    SetExpanderColumn(m_column);
    // The height follows the font with 4 pixels to spare but is at least 18: a character height of
    // 12 gives 18, one of 20 gives 24.
    m_rowHeight = std::max(18, GetCharHeight() + 4);

    auto* view = GTK_TREE_VIEW(TreeViewWidget());
    // GTK's fixed height mode, switched on next, requires columns of fixed sizing, so the order of
    // these calls matters.
    gtk_tree_view_column_set_sizing(gtk_tree_view_get_column(view, 0), GTK_TREE_VIEW_COLUMN_FIXED);
    // Rows of one height are laid out without measuring each one.
    if (!HasFlag(wxDV_VARIABLE_LINE_HEIGHT)) gtk_tree_view_set_fixed_height_mode(view, TRUE);
    // GTK delivers these events to a widget only if it has asked for them.
    gtk_widget_add_events(GTK_WIDGET(view), GDK_POINTER_MOTION_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_RELEASE_MASK);
    gtk_tree_view_set_search_column(view, 0);
    gtk_tree_view_set_enable_search(view, TRUE);
    m_signals.push_back(g_signal_connect(view, "button-press-event", G_CALLBACK(TreeGtkGlue::Press), this));
    m_signals.push_back(g_signal_connect(view, "draw", G_CALLBACK(TreeGtkGlue::Draw), this));
    m_signals.push_back(g_signal_connect_after(view, "draw", G_CALLBACK(TreeGtkGlue::DrawAfter), this));
    m_signals.push_back(g_signal_connect(view, "button-release-event", G_CALLBACK(TreeGtkGlue::Release), this));
    m_signals.push_back(g_signal_connect(view, "motion-notify-event", G_CALLBACK(TreeGtkGlue::Motion), this));
    m_signals.push_back(g_signal_connect(view, "leave-notify-event", G_CALLBACK(TreeGtkGlue::Leave), this));
    m_signals.push_back(g_signal_connect(view, "key-release-event", G_CALLBACK(TreeGtkGlue::KeyRelease), this));
    m_scrollHandler = g_signal_connect(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(view)), "value-changed",
                                       G_CALLBACK(TreeGtkGlue::Scrolled), this);

    Bind(wxEVT_DATAVIEW_ITEM_EXPANDING, &CTreeCtrl::OnExpanding, this);
    Bind(wxEVT_DATAVIEW_ITEM_COLLAPSING, &CTreeCtrl::OnExpanding, this);
    Bind(wxEVT_DATAVIEW_ITEM_EXPANDED, &CTreeCtrl::OnExpandedOrCollapsed, this);
    Bind(wxEVT_DATAVIEW_ITEM_COLLAPSED, &CTreeCtrl::OnExpandedOrCollapsed, this);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CTreeCtrl::OnSelectionChanged, this);
    Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &CTreeCtrl::OnStartEditing, this);
    Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &CTreeCtrl::OnEditingDone, this);
    // The column has a fixed width and would not follow the window by itself; 100 is the same
    // lower bound as at its creation.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_column->SetWidth(std::max(event.GetSize().x, 100));
    });
}

void* CTreeCtrl::TreeViewWidget() const {
    return m_model ? static_cast<void*>(const_cast<CTreeCtrl*>(this)->GtkGetTreeView()) : nullptr;
}

// Inserts through the model, then tells GTK about child states the model's notices do not cover.
// If the parent was not listed, the parent row is reported; otherwise the new row is, when its
// spec says it has or may have children.
TreeItem CTreeCtrl::InsertItem(const TreeItemSpec& spec, const TreeItem& parent, TreeInsert where,
                               const TreeItem& after) {
    // Taken once before the insert to discard what an earlier call left behind, so that the second
    // call speaks of this insert alone.
    m_model->TakeUnlistedInsert();
    TreeItem item = m_model->Insert(parent, spec, where, after);
    if (m_model->TakeUnlistedInsert()) RowChildrenToggled(parent);
    else if (item && spec.children != 0) ChildrenToggled(parent, item);
    NotifyRowsMoved();  // a new row pushes those below it down
    return item;
}
TreeItem CTreeCtrl::InsertItem(const wxString& text, const TreeItem& parent, TreeInsert where) {
    TreeItemSpec spec;
    spec.text = text;
    return InsertItem(spec, parent, where);
}
// Works like InsertItem for a whole batch. One spec with children is enough to have all rows under
// the parent checked.
std::vector<TreeItem> CTreeCtrl::InsertItems(const TreeItem& parent, const std::vector<TreeItemSpec>& specs,
                                             TreeInsert where) {
    m_model->TakeUnlistedInsert();
    std::vector<TreeItem> items = m_model->InsertBatch(parent, specs, where);
    if (m_model->TakeUnlistedInsert())
        RowChildrenToggled(parent);
    else if (std::any_of(specs.begin(), specs.end(), [](const TreeItemSpec& s) { return s.children != 0; }))
        ChildrenToggled(parent);
    NotifyRowsMoved();
    return items;
}

// Drops the drop highlight, the label edit and the tooltip row if they lie on the node or anywhere
// below it. The test climbs the parent links, so it must run while the subtree is still linked.
void CTreeCtrl::ForgetState(TreeNode* node) {
    // What the adapter holds of a node or one of its descendants goes before the node does.
    auto within = [node](const TreeItem& item) {
        for (TreeNode* n = item.Node(); n; n = n->parent)
            if (n == node) return true;
        return false;
    };
    if (within(m_dropHilite)) m_dropHilite = {};
    if (within(m_editing)) EndEditLabelNow(true);
    for (TreeNode* n = m_tooltipNode; n; n = n->parent)
        if (n == node) {
            m_tooltipNode = nullptr;
            break;
        }
}

// Reports an item before its children. Nothing has been unlinked yet, so the owner can still read
// texts, data and parents in the hook.
void CTreeCtrl::TellDeleting(const TreeItem& item) {
    OnItemDeleting(item);
    for (TreeItem c = m_model->FirstChild(item); c; c = m_model->NextSibling(c)) TellDeleting(c);
}

bool CTreeCtrl::DeleteItem(const TreeItem& item) {
    TreeNode* node = item.Node();
    if (!node) return false;
    TellDeleting(item);
    ForgetState(node);
    // The toolkit may move the selection when a selected row disappears; with the guard up the
    // owner does not hear of that as a user's choice.
    ++m_selectionGuard;
    const bool done = m_model->Delete(item);
    --m_selectionGuard;
    NotifyRowsMoved();
    return done;
}

bool CTreeCtrl::DeleteAllItems() {
    // An empty handle stands for the top level, so this loop and its recursion reach each item in
    // the tree.
    for (TreeItem c = m_model->FirstChild({}); c; c = m_model->NextSibling(c)) TellDeleting(c);
    if (m_editing.IsOk()) EndEditLabelNow(true);
    m_dropHilite = {};
    m_tooltipNode = nullptr;
    ++m_selectionGuard;
    m_model->DeleteAll();
    --m_selectionGuard;
    NotifyRowsMoved();
    return true;
}

void CTreeCtrl::SortChildren(const TreeItem& parent, std::function<bool(const TreeItem&, const TreeItem&)> less) {
    if (!less)
        less = [this](const TreeItem& a, const TreeItem& b) { return GetItemText(a).CmpNoCase(GetItemText(b)) < 0; };
    // Without a window there is no view state to save, and the model is sorted directly.
    if (!HasTreeWindow()) return m_model->SortChildren(parent, less);
    // The control forgets the children when they leave: expansion, selection and caret are
    // taken before and given back after.
    std::vector<TreeItem> expanded, selected;
    TreeItem caret;
    // Walks the whole subtree, not only the sorted level, because the control loses the branches
    // below as well. Parents are recorded before their children, so restore opens a branch before
    // it reaches the ones inside it.
    auto record = [&] {
        std::function<void(const TreeItem&)> walk = [&](const TreeItem& p) {
            for (TreeItem c = m_model->FirstChild(p); c; c = m_model->NextSibling(c)) {
                if (IsExpanded(c.ToView())) expanded.push_back(c);
                if (IsSelected(c.ToView())) selected.push_back(c);
                walk(c);
            }
        };
        walk(parent);
        caret = GetCaretItem();
        ++m_selectionGuard;
        Freeze();
    };
    // The order counts: GTK learns which rows have children, then branches open, then selection
    // and caret return to rows that exist again. Thaw and the guard's decrement undo what record
    // did.
    auto restore = [&] {
        ChildrenToggled(parent);
        for (const TreeItem& item : expanded) wxDataViewCtrl::Expand(item.ToView());
        for (const TreeItem& item : selected) Select(item.ToView());
        if (caret) SetCurrentItem(caret.ToView());
        Thaw();
        --m_selectionGuard;
        NotifyRowsMoved();
    };
    const bool wasProgrammatic = m_programmaticExpand;
    // While this is set, OnExpanding returns early, so the owner is not asked again about branches
    // that were already open. The earlier value comes back afterwards.
    m_programmaticExpand = true;
    m_model->SortChildren(parent, less, record, restore);
    m_programmaticExpand = wasProgrammatic;
}

// Reports one row by looking it up among its parent's children; an empty handle has no row to
// report.
void CTreeCtrl::RowChildrenToggled(const TreeItem& item) {
    if (item) ChildrenToggled(m_model->Parent(item), item);
}

void CTreeCtrl::ChildrenToggled(const TreeItem& parent, const TreeItem& only) {
    // The view learns that a row has children only when told; rows inserted (or inserted again)
    // with children already there, or still to come, are told here.
    if (!HasTreeWindow()) return;
    std::vector<int> indices;
    // Builds the GTK path from the bottom up. If the parent is the second child of the first
    // top-level row, indices becomes 0, 1, and the 0 added below makes 0, 1, 0 the path of its
    // first child. Counting the siblings takes time in proportion to their number.
    for (TreeItem n = parent; n; n = m_model->Parent(n)) {
        int index = 0;
        for (TreeItem p = m_model->PrevSibling(n); p; p = m_model->PrevSibling(p)) ++index;
        indices.insert(indices.begin(), index);
    }
    GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(TreeViewWidget()));
    if (!model) return;
    indices.push_back(0);
    for (TreeItem c = m_model->FirstChild(parent); c; c = m_model->NextSibling(c), ++indices.back()) {
        // The loop header still advances the last index when a row is skipped here, which keeps
        // path and item in step.
        if ((only && c != only) || !m_model->HasChildren(c)) continue;
        GtkTreePath* path = gtk_tree_path_new_from_indicesv(indices.data(), indices.size());
        GtkTreeIter iter;
        // A path the view does not know yields no iterator and is passed over.
        if (gtk_tree_model_get_iter(model, &iter, path)) gtk_tree_model_row_has_child_toggled(model, path, &iter);
        gtk_tree_path_free(path);
        if (only) break;
    }
}

// The visible codes mean that all ancestors are expanded, not that the row is scrolled into view;
// FirstVisible is the exception and asks for the top row on screen. An empty handle is returned
// where there is no such item.
TreeItem CTreeCtrl::GetNextItem(const TreeItem& item, TreeNext code) const {
    switch (code) {
        case TreeNext::Root: return m_model->FirstChild({});
        case TreeNext::Next: return m_model->NextSibling(item);
        case TreeNext::Previous: return m_model->PrevSibling(item);
        case TreeNext::Parent: return m_model->Parent(item);
        case TreeNext::Child: return item.IsOk() ? m_model->FirstChild(item) : TreeItem();
        case TreeNext::FirstVisible: {
            if (!HasTreeWindow()) return m_model->FirstChild({});
            const wxDataViewItem top = GetTopItem();
            // If the top row is a placeholder, the item it belongs to is returned.
            if (top.IsOk()) return FromView(top) ? FromView(top) : FromView(m_model->GetParent(top));
            return m_model->FirstChild({});
        }
        case TreeNext::NextVisible: {
            if (!item.IsOk() || !IsItemVisible(item)) return {};
            // The next row is the first child of an open item. Otherwise the loop climbs until
            // some ancestor, or the item itself, has a next sibling: after the last child of A
            // comes A's own next sibling.
            if (IsItemExpanded(item))
                if (TreeItem child = m_model->FirstChild(item)) return child;
            for (TreeItem n = item; n; n = m_model->Parent(n))
                if (TreeItem next = m_model->NextSibling(n)) return next;
            return {};
        }
        case TreeNext::PreviousVisible: {
            if (!item.IsOk() || !IsItemVisible(item)) return {};
            TreeItem prev = m_model->PrevSibling(item);
            // Without a previous sibling the row above is the parent. With one, the loop below
            // goes down to the last child of each open branch, as that is the row directly above.
            if (!prev) return m_model->Parent(item);
            while (IsItemExpanded(prev))
                if (TreeItem last = m_model->LastChild(prev))
                    prev = last;
                else
                    break;
            return prev;
        }
        case TreeNext::Caret: {
            return HasTreeWindow() ? FromView(GetCurrentItem()) : TreeItem();
        }
        case TreeNext::DropHilite: return m_dropHilite;
    }
    return {};
}

bool CTreeCtrl::IsItemVisible(const TreeItem& item) const {
    if (!item.IsOk()) return false;
    for (TreeItem p = m_model->Parent(item); p; p = m_model->Parent(p))
        if (!IsItemExpanded(p)) return false;
    return true;
}

// A branch showing only its placeholder counts as closed, because a real first child is required.
bool CTreeCtrl::IsItemExpanded(const TreeItem& item) const {
    return item.IsOk() && HasTreeWindow() && m_model->HasChildren(item) && m_model->FirstChild(item) && IsExpanded(item.ToView());
}

// Moves the caret with the guard up, so OnCaretChanged does not fire. Callers who want the owner
// to know must tell it themselves.
bool CTreeCtrl::SelectCaret(const TreeItem& item) {
    if (!item.IsOk() || !HasTreeWindow()) return false;
    ++m_selectionGuard;
    SetCurrentItem(item.ToView());
    --m_selectionGuard;
    return true;
}

// Keeps the highlight on one item at most: the old holder loses the bit before the new one gets
// it. An empty handle removes the highlight, and repeating the present target costs no repaint.
bool CTreeCtrl::SelectDropTarget(const TreeItem& item) {
    if (m_dropHilite == item) return true;
    if (m_dropHilite) m_model->SetState(m_dropHilite, 0, kTreeStateDropHilited);
    m_dropHilite = item;
    if (item) m_model->SetState(item, kTreeStateDropHilited, kTreeStateDropHilited);
    // The model stores state without a notice, so the change becomes visible only through this
    // repaint.
    if (HasTreeWindow()) Refresh(false);
    return true;
}

bool CTreeCtrl::SetItemText(const TreeItem& item, const wxString& text) { return m_model->SetText(item, text); }

bool CTreeCtrl::SetItemImage(const TreeItem& item, int image, int selectedImage) {
    return m_model->SetImage(item, image, selectedImage);
}

unsigned CTreeCtrl::GetItemState(const TreeItem& item, unsigned mask) const {
    if (!item.IsOk()) return 0;
    // Stored bits come from the node; selected and expanded are read from the control at each
    // call, so they are not lost when the user changes them.
    unsigned state = m_model->State(item);
    if (HasTreeWindow() && IsSelected(item.ToView())) state |= kTreeStateSelected;
    if (IsItemExpanded(item)) state |= kTreeStateExpanded;
    return state & mask;
}

// Splits the mask by who keeps the bit: the drop highlight, the native selection and the expansion
// each go their own way, and the rest is stored in the node. Only bits named in mask are touched.
void CTreeCtrl::SetItemState(const TreeItem& item, unsigned state, unsigned mask) {
    if (!item.IsOk()) return;
    if (mask & kTreeStateDropHilited) SelectDropTarget((state & kTreeStateDropHilited) ? item : TreeItem());
    if ((mask & kTreeStateSelected) && HasTreeWindow()) {
        ++m_selectionGuard;
        if (state & kTreeStateSelected)
            Select(item.ToView());
        else
            Unselect(item.ToView());
        --m_selectionGuard;
    }
    if (mask & kTreeStateExpanded) Expand(item, (state & kTreeStateExpanded) ? ExpandCode::Expand : ExpandCode::Collapse);
    m_model->SetState(item, state, mask & kStoredStateMask);
    // The row is redrawn only if a stored bit was in the mask, as the other parts refresh by
    // themselves.
    if (mask & kStoredStateMask) m_model->ItemChanged(item.ToView());
}

// Turning a leaf into a container makes the model take the row out and add it again, and GTK is
// then told about its children.
void CTreeCtrl::SetItemHasChildren(const TreeItem& item, int children) {
    m_model->TakeUnlistedInsert();
    m_model->SetChildren(item, children);
    if (m_model->TakeUnlistedInsert()) RowChildrenToggled(item);
}

void CTreeCtrl::SetItemIntegral(const TreeItem& item, int rows) {
    m_model->SetIntegral(item, rows);
    NotifyRowsMoved();
}

bool CTreeCtrl::IsItemSelectedNatively(const TreeItem& item) const {
    return item.IsOk() && HasTreeWindow() && IsSelected(item.ToView());
}

// Replaces the selection without the owner's hooks. Empty or stale handles are skipped, and a
// single-selection tree takes only the first valid one.
void CTreeCtrl::SetNativeSelection(const std::vector<TreeItem>& items) {
    if (!HasTreeWindow()) return;
    ++m_selectionGuard;
    wxDataViewItemArray views;
    for (const TreeItem& item : items)
        if (item.IsOk()) views.push_back(item.ToView());
    if (HasFlag(wxDV_MULTIPLE))
        SetSelections(views);
    else if (views.empty())
        UnselectAll();
    else
        Select(views.front());
    --m_selectionGuard;
}

// Returns whether the item ended in the wanted state. An item already there gives true with no
// event, and an expand without inserted children gives false.
bool CTreeCtrl::Expand(const TreeItem& item, ExpandCode code) {
    if (!item.IsOk() || !HasTreeWindow()) return false;
    const bool open = IsExpanded(item.ToView());
    const bool want = code == ExpandCode::Toggle ? !open : code == ExpandCode::Expand;
    if (want == open) return true;
    if (want && !m_model->FirstChild(item)) return false;  // nothing inserted to show
    // Keeps OnExpanding from asking the owner. OnExpandedOrCollapsed still runs, so OnItemExpanded
    // is called for these changes too.
    m_programmaticExpand = true;
    if (want)
        wxDataViewCtrl::Expand(item.ToView());
    else
        Collapse(item.ToView());
    m_programmaticExpand = false;
    return IsExpanded(item.ToView()) == want;
}

// Serves both expanding and collapsing by the user. The owner may insert children in
// OnItemExpanding, and a veto returns before the freeze, which would otherwise have no matching
// Thaw.
void CTreeCtrl::OnExpanding(wxDataViewEvent& event) {
    const TreeItem item = FromView(event.GetItem());
    if (m_programmaticExpand || !item) return;
    const bool expand = event.GetEventType() == wxEVT_DATAVIEW_ITEM_EXPANDING;
    if (!OnItemExpanding(item, expand)) {
        event.Veto();
        return;
    }
    if (m_frozen == 0) Freeze();  // redraw off while the branch opens
    // Counts branches under way; the handler for the finished change thaws when the count is back
    // at 0.
    ++m_frozen;
}

void CTreeCtrl::OnExpandedOrCollapsed(wxDataViewEvent& event) {
    const TreeItem item = FromView(event.GetItem());
    // A programmatic change did not freeze anything, so the count can be 0 here and Thaw must be
    // left out.
    if (m_frozen > 0 && --m_frozen == 0) Thaw();
    // Opened without any child inserted: the item has none after all, and its expander goes.
    if (item && event.GetEventType() == wxEVT_DATAVIEW_ITEM_EXPANDED && !m_model->FirstChild(item))
        m_model->SetChildren(item, 0);
    OnItemExpanded(item, event.GetEventType() == wxEVT_DATAVIEW_ITEM_EXPANDED);
    NotifyRowsMoved();
}

void CTreeCtrl::OnSelectionChanged(wxDataViewEvent& event) {
    if (m_selectionGuard > 0) return;
    OnCaretChanged(GetCaretItem());
}

// Opens the editor if labels may be edited and the owner agrees. An edit still open elsewhere is
// cancelled first.
bool CTreeCtrl::EditItem(const TreeItem& item) {
    if (!item.IsOk() || !m_editLabels) return false;
    if (m_editing.IsOk()) EndEditLabelNow(true);
    if (!OnBeginLabelEdit(item)) return false;
    // Set before the toolkit is called, because OnStartEditing vetoes an edit that does not match
    // it and CreateEditorCtrl takes its layout from it.
    m_editing = item;
    m_editOriginal = GetItemText(item);
    // The cell is inert except during an edit started here; OnEditingDone, or the failure branch
    // below, sets it back.
    m_renderer->SetMode(wxDATAVIEW_CELL_EDITABLE);
    wxDataViewCtrl::EditItem(item.ToView(), m_column);
    if (!m_renderer->GetEditorCtrl()) {
        m_renderer->SetMode(wxDATAVIEW_CELL_INERT);
        m_editing = {};
        return false;
    }
    return true;
}

// Cancelling or finishing normally leads to OnEditingDone, which clears m_editing, so the check at
// the end finds work only if that did not happen.
void CTreeCtrl::EndEditLabelNow(bool cancel) {
    if (!m_editing.IsOk()) return;
    if (cancel)
        m_renderer->CancelEditing();
    else
        m_renderer->FinishEditing();
    // A cancel that the toolkit did not report ends here.
    if (m_editing.IsOk()) {
        m_editing = {};
        m_renderer->SetMode(wxDATAVIEW_CELL_INERT);
    }
}

void CTreeCtrl::OnStartEditing(wxDataViewEvent& event) {
    // Only edits this adapter opened; the toolkit's own (a click on the caret row) never start.
    if (!m_editing.IsOk() || m_editing.ToView() != event.GetItem()) event.Veto();
}

void CTreeCtrl::OnEditingDone(wxDataViewEvent& event) {
    event.Veto();  // the model's value never changes behind the owner
    // The state is cleared before the owner's hook runs, so a new edit or an EndEditLabelNow
    // called from inside it meets no edit in progress.
    const TreeItem item = m_editing;
    m_editing = {};
    m_renderer->SetMode(wxDATAVIEW_CELL_INERT);
    if (!item.IsOk()) return;
    const bool cancelled = event.IsEditCancelled();
    const wxString text = cancelled ? m_editOriginal : event.GetValue().GetString();
    // The owner hears of a cancelled edit too, with the original text, but the model takes a text
    // only if the owner accepts it and the edit was not cancelled.
    if (OnEndLabelEdit(item, text, cancelled) && !cancelled) m_model->SetText(item, text);
    Refresh(false);
}

void CTreeCtrl::SetRedraw(bool redraw) {
    if (!HasTreeWindow()) return;
    // Freeze and Thaw are counted by wxWidgets, so each false needs one true later.
    if (redraw)
        Thaw();
    else
        Freeze();
}

void CTreeCtrl::ShowWaitCursor(bool wait) {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (top) top->SetCursor(wait ? wxCursor(wxCURSOR_WAIT) : wxNullCursor);
}

void CTreeCtrl::SetOverlayImage(int overlay, int image) {
    // Slots 1 to 15 are accepted. Image + 1 is stored, which leaves 0 to mean no overlay: image 7
    // is kept as 8 and drawn as 7.
    if (overlay >= 1 && overlay < 16) m_overlays[overlay] = image + 1;
}

bool CTreeCtrl::SetItemHeight(int height) {
    if (height <= 0) return false;
    m_rowHeight = height;
    // Cells are measured again only when the toolkit is told the rows changed.
    auto* view = GTK_TREE_VIEW(TreeViewWidget());
    gtk_tree_view_column_queue_resize(gtk_tree_view_get_column(view, 0));
    NotifyRowsMoved();
    return true;
}

int CTreeCtrl::RowSeparator() const {
    gint separator = 0;
    gtk_widget_style_get(GTK_WIDGET(TreeViewWidget()), "vertical-separator", &separator, nullptr);
    // Clamped because both the cell height and the item rectangle are computed from this value.
    return std::clamp(separator, 0, 8);
}

int CTreeCtrl::IndentUnit() const {
    gint expander = 16;
    gtk_widget_style_get(GTK_WIDGET(TreeViewWidget()), "expander-size", &expander, nullptr);
    // GTK adds a fixed padding of 4 around the expander; the level indentation is ours (0).
    return expander + 4 + gtk_tree_view_get_level_indentation(GTK_TREE_VIEW(TreeViewWidget()));
}

// Gives the widths shared by measuring, hit testing, drawing and editing, so these agree on where
// a label starts. An empty handle yields the image widths alone, without measuring a text.
TreeCellLayout CTreeCtrl::CellLayout(const TreeItem& item) const {
    TreeCellLayout layout;
    if (m_stateImages && m_stateImages->GetImageCount() > 0) layout.stateWidth = m_stateImages->GetSize().x;
    if (m_normalImages && m_normalImages->GetImageCount() > 0) layout.iconWidth = m_normalImages->GetSize().x;
    if (item.IsOk()) {
        wxFont font = GetFont();
        if (m_model->State(item) & kTreeStateBold) font.MakeBold();
        layout.textWidth = GetTextExtent(GetItemText(item)).x;  // measured with the tree's font
        if (m_model->State(item) & kTreeStateBold) {
            // The window's own GetTextExtent knows only the window font, so a bold label is
            // measured again through a DC with the bold font set.
            wxClientDC dc(const_cast<CTreeCtrl*>(this));
            dc.SetFont(font);
            layout.textWidth = dc.GetTextExtent(GetItemText(item)).x;
        }
    }
    return layout;
}

wxRect CTreeCtrl::GetItemRect(const TreeItem& item, bool textOnly) const {
    // An item under a closed branch has no row and gives an empty rectangle.
    if (!item.IsOk() || !HasTreeWindow() || !IsItemVisible(item)) return {};
    wxRect rect = wxDataViewCtrl::GetItemRect(item.ToView(), textOnly ? m_column : nullptr);
    if (rect.IsEmpty()) return {};
    // The whole row, with its share of the separator, as the rows' pitch.
    const int separator = RowSeparator();
    // With a separator of 2, a cell at y 21 and 18 high becomes a row at 20 and 20 high, so
    // neighbouring rows meet without a gap.
    rect.y -= separator / 2;
    rect.height += separator;
    if (textOnly) {
        const TreeCellLayout layout = CellLayout(item);
        // Narrows the cell to the label itself with 1 pixel on either side.
        rect.x += layout.TextLeft() - 1;
        rect.width = layout.textWidth + 2;
    }
    return rect;
}

TreeItem CTreeCtrl::HitTest(const wxPoint& point, unsigned* flags) const {
    wxDataViewItem view;
    wxDataViewColumn* column = nullptr;
    if (HasTreeWindow()) wxDataViewCtrl::HitTest(point, view, column);
    if (!view.IsOk()) {
        if (flags) *flags = kTreeHitNowhere;
        return {};
    }
    // A placeholder row counts as nowhere, like the blank space below the rows.
    const TreeItem item = FromView(view);
    if (!item) {
        if (flags) *flags = kTreeHitNowhere;
        return {};
    }
    if (flags) {
        // The cell starts right of the expander, so its left edge already reflects the item's
        // depth.
        const wxRect cell = wxDataViewCtrl::GetItemRect(view, m_column);
        *flags = ClassifyTreeHit(point.x, cell.x, IndentUnit(), m_model->HasChildren(item), CellLayout(item));
    }
    return item;
}

int CTreeCtrl::GetVisibleCount() const {
    // If the toolkit gives no count, it is estimated: a client height of 200 with rows of 18 gives
    // 11.
    const int per = GetCountPerPage();
    if (per > 0) return per;
    return m_rowHeight > 0 ? GetClientSize().y / m_rowHeight : 0;
}

bool CTreeCtrl::HandleButtonPress(int x, int y, const wxMouseEvent& event) {
    unsigned flags = 0;
    const TreeItem item = HitTest(wxPoint(x, y), &flags);
    // The expander and the indent are the toolkit's; everything else on a row, and the blank
    // space below the rows, the owner decides.
    if (item && (flags & (kTreeHitOnButton | kTreeHitOnIndent))) return false;
    // An open edit is finished, not cancelled, before the owner sees the press, so clicking
    // elsewhere keeps the typed text.
    if (m_editing.IsOk()) EndEditLabelNow(false);
    return OnLeftPress(wxPoint(x, y), event);
}

void CTreeCtrl::HandleMotion(const wxPoint& point, bool ctrl) {
    OnMouseMove(point, ctrl);
    if (!m_tooltips) return;
    const TreeItem item = HitTest(point);
    // The tip is asked for only when the pointer reaches another row; moving within a row costs no
    // call. Over blank space the node is null and the tip goes.
    if (item.Node() == m_tooltipNode) return;
    m_tooltipNode = item.Node();
    const wxString tip = item ? m_tooltips(item) : wxString();
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

void CTreeCtrl::HideRowTooltip() {
    if (!m_tooltips) return;
    UnsetToolTip();
    // Forgetting the row lets the next motion over it bring the tip back.
    m_tooltipNode = nullptr;
}

void CTreeCtrl::NotifyRowsMoved() {
    if (m_rowsMoved) m_rowsMoved();
}

void CTreeCtrl::BeginPaint() {
    ++m_paintCount;
    // A draw of the toolkit's own (rows it has just placed) is no event of ours: the idle turn
    // after it lets windows beside the tree look at the rows again.
    wxWakeUpIdle();
    // Read once per paint, for every row of it.
    m_paint.focused = HasFocus();
    m_paint.text = m_textColour.IsOk() ? m_textColour : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    m_paint.highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    m_paint.highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    m_paint.font = GetFont();
    m_paint.bold = m_paint.font.Bold();
    m_paint.separator = RowSeparator();
}

// Paints one cell. The owner's OnDrawItem comes first and may set colours, ask for a later
// callback or take over the drawing altogether. A missing node or a placeholder is left blank.
void CTreeCtrl::DrawItem(wxDC& dc, const wxRect& cell, int state, TreeNode* node, const wxString& label) {
    if (!node || CTreeCtrlModel::IsPlaceholder(node)) return;
    TreeItem item(node);
    TreeDrawItem draw;
    draw.item = item;
    draw.dc = &dc;
    draw.cell = cell;
    // The stored bits are copied, and selection is added from what the toolkit passes for this
    // cell, so the owner sees both in one value.
    draw.state = node->state;
    draw.focused = m_paint.focused;
    if (state & wxDATAVIEW_CELL_SELECTED) draw.state |= kTreeStateSelected;
    draw.hot = IsHotItem(item);
    OnDrawItem(draw);
    if (!draw.skipDefault) {
        // The label was read once for this cell (a callback text is asked once per paint).
        TreeCellLayout layout = CellLayout({});
        dc.SetFont((node->state & kTreeStateBold) ? m_paint.bold : m_paint.font);
        const bool selected = draw.state & kTreeStateSelected;
        const bool drop = draw.state & kTreeStateDropHilited;
        if (draw.background.IsOk() || drop) {
            // The empty layout holds no text width, so it is measured here only if something has
            // to be painted behind the label. The band reaches 2 pixels past the text on both
            // sides.
            layout.textWidth = dc.GetTextExtent(label).x;
            const wxColour back = draw.background.IsOk() ? draw.background : m_paint.highlight;
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(back);
            dc.DrawRectangle(wxRect(cell.x + layout.TextLeft() - 2, cell.y, layout.textWidth + 4, cell.height));
        }
        int x = cell.x;
        const int rowTop = cell.y;
        // Limits the contents to one row unit, so a taller item shows them in its first row: with
        // a height of 20, a separator of 2 and an integral of 3, the cell is 58 high but 18 are
        // used.
        const int rowHeight = std::min(cell.height, m_rowHeight - m_paint.separator);
        // Bits from 12 upwards hold the state image index. 0 means none, so the list's first image
        // is not drawn.
        const unsigned stateImage = (node->state & kTreeStateImageMask) >> 12;
        if (layout.stateWidth) {
            if (stateImage > 0 && int(stateImage) < m_stateImages->GetImageCount())
                m_stateImages->Draw(int(stateImage), dc, x, rowTop + (rowHeight - m_stateImages->GetSize().y) / 2,
                                    wxIMAGELIST_DRAW_TRANSPARENT);
            // The space is reserved even for a row without a state image, which keeps the labels
            // aligned.
            x += layout.stateWidth;
        }
        if (layout.iconWidth) {
            const int image = m_model->Image(item, selected);
            const int iy = rowTop + (rowHeight - m_normalImages->GetSize().y) / 2;
            if (image >= 0 && image < m_normalImages->GetImageCount()) {
                if (node->state & kTreeStateCut) {
                    // A cut item's icon is drawn faded.
                    wxBitmap bitmap = m_normalImages->GetBitmap(image);
                    wxImage faded = bitmap.ConvertToImage();
                    // Images without transparency first get an opaque alpha channel, which the
                    // loop then halves from 255 to 127.
                    if (!faded.HasAlpha()) faded.InitAlpha();
                    for (int i = 0, n = faded.GetWidth() * faded.GetHeight(); i < n; ++i)
                        faded.GetAlpha()[i] = static_cast<unsigned char>(faded.GetAlpha()[i] / 2);
                    dc.DrawBitmap(wxBitmap(faded), x, iy, true);
                } else {
                    m_normalImages->Draw(image, dc, x, iy, wxIMAGELIST_DRAW_TRANSPARENT);
                }
            }
            // The overlay is drawn over the icon at the same place. Its number selects a slot of
            // m_overlays, and an empty slot or an index beyond the image list draws nothing.
            const unsigned overlay = (node->state & kTreeStateOverlayMask) >> 8;
            if (overlay > 0 && m_overlays[overlay] > 0 && m_overlays[overlay] - 1 < m_normalImages->GetImageCount())
                m_normalImages->Draw(m_overlays[overlay] - 1, dc, x, iy, wxIMAGELIST_DRAW_TRANSPARENT);
            x += layout.iconWidth;
        }
        wxColour text = draw.text;
        // A text colour from the owner wins, even over the highlight colours.
        if (!text.IsOk()) {
            text = selected || drop ? m_paint.highlightText : m_paint.text;
        }
        dc.SetTextForeground(text);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawText(label, cell.x + layout.TextLeft(), rowTop + (rowHeight - dc.GetCharHeight()) / 2);
    }
    // Runs last and also when the default drawing was skipped, so the owner can paint on top in
    // both cases.
    if (draw.postPaint) draw.postPaint(draw);
}
