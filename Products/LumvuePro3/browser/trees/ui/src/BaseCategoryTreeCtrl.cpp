/*
 * Shows categories, ratings, metadata fields, saved searches and special sets as sections of one
 * tree, each under a head row that the style bits switch on. A row's data is a bare pointer,
 * either to an item kept in m_items or to a node of the category tree shared with other views, and
 * SpecialOf and CategoryNodeOf tell the two apart. BuildTree makes the rows anew, while
 * ReloadFromCatalog and RefreshSavedSearches change one section in place. Metadata values come
 * from a provider's worker through the window's queue and end in OnValuesLoaded. Buttons on the
 * heads are drawn and hit-tested here and send their commands as queued menu events.
 */
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"

#include "Browser/IBrowser.h"
#include "BrowserTrees/CategoryQuerySource.h"

#include <unordered_set>
#include <wx/dc.h>

#include <algorithm>

#include "ChromeUI/UiDrawing.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Win/TextCodec.h"
#include "FoundationUI/WindowHelpers.h"
#include "BrowserTrees/ImageListFile.h"
#include "AppInterface/ILumvueApp.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

using Node = CCategoryTree::CCategoryTreeNode;

// The rating icons (1 to 5, then no rating) and the special sets' icons, in row order.
constexpr UINT kRatingIcons[6] = {2115, 2116, 2117, 2118, 2119, 355};
// The order is that of the special rows in BuildTree: image well, embed pending, uncategorized,
// tagged. Moving an entry gives its picture to another row.
constexpr UINT kSpecialIcons[4] = {353, 21834, 354, 10658};
constexpr UINT kSavedSearchIcon = 21477;
// The metadata head's groups: the configurable and the full field set.
constexpr UINT kConfiguredFieldsText = 195, kAllFieldsText = 172;
constexpr int kIconSize = 16;

// The one order of category rows: the first build and the sorting after a reload both use it, so a
// reload doesn't shuffle rows whose names are unchanged.
bool LessByName(const Node* a, const Node* b) {
    return CCategoryTree::GetNodeName(a) < CCategoryTree::GetNodeName(b);
}

}  // namespace

// Tall heads need the variable line height flag, because InsertSpecial asks for a double-height
// row for each head. The constructor makes no rows; they come with BuildTree.
CBaseCategoryTreeCtrl::CBaseCategoryTreeCtrl(wxWindow* parent, IBrowser* frame, std::shared_ptr<CCategoryTree> tree,
                                             wxWindow* companion, int style, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size)
    : CBaseTreeCtrl(parent, id, companion, pos, size, style & kTallHeads ? wxDV_VARIABLE_LINE_HEIGHT : 0),
      m_frame(frame), m_tree(std::move(tree)), m_style(style), m_images(kIconSize, kIconSize, false, 1) {
    SetItemSource(&m_source);
    SetDragDropEnabled(false);
    // The test event log hears which rows a paint showed where.
    if (test_events::Enabled()) EnablePaintStages(true);
}

// The tree without a window holds the same rows, but BuildTree applies no scheme colours to it and
// TakeProvider binds no callback for it.
CBaseCategoryTreeCtrl::CBaseCategoryTreeCtrl(IBrowser* frame, std::shared_ptr<CCategoryTree> tree, int style)
    : CBaseTreeCtrl(Windowless{}), m_frame(frame), m_tree(std::move(tree)), m_style(style),
      m_images(kIconSize, kIconSize, false, 1) {
    SetItemSource(&m_source);
    SetDragDropEnabled(false);
}

CBaseCategoryTreeCtrl::~CBaseCategoryTreeCtrl() {
    // No answer of the provider's worker reaches a window that has gone.
    TakeProvider(nullptr);
    // The rows go before the items their data points at.
    SetItemSource(nullptr);
    // Rows are deleted while this body runs, because m_items and m_specialRows still exist and a
    // virtual call to OnItemDeleting still arrives in this class. Neither holds once the base
    // destructor has begun.
    DeleteAllItems();
}

// Everything is built again, so expansion and selection are lost. To follow changes in the same
// catalog with the rows kept, use ReloadFromCatalog.
void CBaseCategoryTreeCtrl::SetCategoryTree(std::shared_ptr<CCategoryTree> tree) {
    m_tree = std::move(tree);
    BuildTree();
}

// ---- building ----

int CBaseCategoryTreeCtrl::AddIcon(UINT id) { return m_images.Add(LoadSmallIcon(id)); }

wxBitmap CBaseCategoryTreeCtrl::LoadSmallIcon(UINT id) {
    CAlphaBitmapHelper helper;
    HBITMAP section = helper.LoadIconBitmap(nullptr, id, kIconSize, kIconSize, false);
    wxBitmap bitmap = section ? AlphaBitmapFromSection(section) : wxBitmap();
    if (section) DeleteObject(section);
    // A picture of another size is replaced like a missing one, since the list holds images of
    // kIconSize squared.
    if (!bitmap.IsOk() || bitmap.GetWidth() != kIconSize || bitmap.GetHeight() != kIconSize) {
        // A missing picture keeps its slot, so the indexes of the others stay as counted.
        wxImage blank(kIconSize, kIconSize);
        // InitAlpha makes the image opaque, so its 16 * 16 = 256 alpha bytes are then set to 0 to
        // leave the slot invisible.
        blank.InitAlpha();
        std::fill_n(blank.GetAlpha(), kIconSize * kIconSize, 0);
        bitmap = wxBitmap(blank);
    }
    return bitmap;
}

// The category icons must be the first images added: the icon kFirstCategoryIcon + i then has
// index i, which is how RowImage computes it without a table. Icons for other sections are added
// afterwards and keep the index AddIcon returned.
void CBaseCategoryTreeCtrl::LoadImages() {
    m_images.Create(kIconSize, kIconSize, false, kCategoryIconCount);
    for (int i = 0; i < kCategoryIconCount; ++i) AddIcon(kFirstCategoryIcon + UINT(i));
    SetNormalImageList(&m_images);
}

// The order counts. Buttons go first, as they refer to head rows, and the rows go before m_items,
// as their data points at the items it owns. The tip command returns to -1 so that the next mouse
// move takes a new button for a change.
void CBaseCategoryTreeCtrl::ClearRows() {
    m_buttons.clear();
    m_tipCommand = -1;
    ClearSelection();
    DeleteAllItems();
    m_items.clear();
    m_specialRows.clear();
    m_heads.clear();
    m_savedSearchImage = -1;
}

// Adds a row for an item that isn't a category and records it twice: m_specialRows leads from item
// to row, and m_items keeps the item alive for as long as the row stands. If no row could be made,
// nothing is recorded and the result is empty.
TreeItem CBaseCategoryTreeCtrl::InsertSpecial(std::shared_ptr<CCategoryTreeBaseItem> item, const TreeItem& parent,
                                              int children) {
    TreeItemSpec spec;
    spec.textCallback = true;
    spec.imageCallback = (m_style & kImages) != 0;
    spec.children = children;
    spec.data = reinterpret_cast<uintptr_t>(item.get());
    if (item->GetKind() == CCategoryTreeBaseItem::kHead && (m_style & kTallHeads)) spec.integral = 2;
    const TreeItem row = InsertItem(spec, parent);
    if (!row) return {};
    const bool head = item->GetKind() == CCategoryTreeBaseItem::kHead;
    m_specialRows[item.get()] = row;
    // The key is worked out before emplace runs, and std::move alone moves nothing, so item.get()
    // still gives the address here. From this line on SpecialOf knows the row.
    m_items.emplace(item.get(), std::move(item));
    // Once the row's item is known: the derived control's state depends on its kind.
    if ((m_style & kCheckStates) && !head) SetItemState(row, GetItemCheckState(row), GetCheckStateMask());
    return row;
}

// Heads are made first because every later step finds its section through GetHeadItem and skips it
// when the style left the head out. The images must be loaded before any AddIcon call, and the
// buttons need the heads they sit on. Redrawing is off throughout, so a half-built tree isn't
// painted.
void CBaseCategoryTreeCtrl::BuildTree() {
    SetRedraw(false);
    ClearRows();
    if (m_style & kImages) LoadImages();

    // The heads in their order; the special sets stand last.
    const std::pair<int, UINT> heads[] = {{kCategoriesHead, kCategoriesText},
                                          {kRatingsHead, kRatingsText},
                                          {kMetadataHead, kMetadataText},
                                          {kSavedSearchesHead, kSavedSearchesText},
                                          {kSpecialSetsHead, kSpecialSetsText}};
    for (const auto& [bit, text] : heads)
        if (m_style & bit) m_heads[text] = InsertSpecial(std::make_unique<CCategoryTreeHeadItem>(text, -1), {}, 1);

    if (m_style & kHeadButtons) MakeButtons();
    if (const TreeItem head = GetHeadItem(kSavedSearchesText)) {
        if (m_style & kImages) m_savedSearchImage = AddIcon(kSavedSearchIcon);
        RefreshSavedSearches();
        (void)head;
    }
    if (const TreeItem head = GetHeadItem(kSpecialSetsText)) {
        int images[4] = {-1, -1, -1, -1};
        if (m_style & kImages)
            for (int i = 0; i < 4; ++i) images[i] = AddIcon(kSpecialIcons[i]);
        InsertSpecial(std::make_unique<CCategoryTreeImageWellItem>(images[0]), head);
        InsertSpecial(std::make_unique<CCategoryTreeEmbedPendingItem>(images[1]), head);
        InsertSpecial(std::make_unique<CCategoryTreeUncategorizedItem>(images[2]), head);
        InsertSpecial(std::make_unique<CCategoryTreeTaggedItem>(images[3]), head);
    }
    if (const TreeItem head = GetHeadItem(kRatingsText)) {
        // 1 to 5, then the files without a rating (value 0).
        for (int i = 0; i < 6; ++i) {
            const int image = m_style & kImages ? AddIcon(kRatingIcons[i]) : -1;
            InsertSpecial(std::make_unique<CCategoryTreeRatingItem>(i < 5 ? i + 1 : 0, image), head);
        }
    }
    if (const TreeItem head = GetHeadItem(kMetadataText)) {
        m_metadataImage = m_style & kImages ? AddIcon(kSavedSearchIcon) : -1;
        m_configuredGroup = InsertSpecial(std::make_unique<CCategoryTreeSpecialItem>(
                                              CCategoryTreeBaseItem::kFieldGroup, kConfiguredFieldsText, m_metadataImage),
                                          head);
        m_allGroup = InsertSpecial(std::make_unique<CCategoryTreeSpecialItem>(CCategoryTreeBaseItem::kFieldGroup,
                                                                              kAllFieldsText, m_metadataImage),
                                   head);
        // For a tree without a window this just stores the pointer and binds nothing, which is why
        // plain assignment is enough to drop it below.
        TakeProvider(m_frame ? m_frame->GetMetadataTreeProvider() : nullptr);
        FillFieldGroups(true);
        // A tree without a window keeps no provider: it never asks for values, and the frame may
        // let the provider go before it rebuilds.
        if (!HasTreeWindow()) m_provider = nullptr;
    }
    // The top categories are collected before sorting, so that the shared tree keeps its own
    // order. The sort is stable: two categories of the same name stay in catalog order. The null
    // parent passed on puts each of them under the head.
    if (GetHeadItem(kCategoriesText) && m_tree) {
        std::vector<Node*> tops;
        for (Node* n = CCategoryTree::GetFirstChild(m_tree->GetRoot()); n; n = CCategoryTree::GetNextSibling(n))
            tops.push_back(n);
        std::stable_sort(tops.begin(), tops.end(), LessByName);
        for (Node* top : tops) InsertCategorySubtree(top, nullptr);
    }
    if ((m_style & kSchemeColours) && HasTreeWindow()) ApplySchemeColors();
    SetRedraw(true);
    // Until this is set, OnDrawItem leaves the heads to the base class. Later rebuilds don't clear
    // it.
    m_built = true;
    RedrawCompanion();
}

// Lists the saved searches again and keeps the selection by name, as the old items are destroyed
// with their rows. A selected search that is no longer listed drops out. With no search at all,
// one clickable row stands in their place and offers to make one.
void CBaseCategoryTreeCtrl::RefreshSavedSearches() {
    const TreeItem head = GetHeadItem(kSavedSearchesText);
    if (!head) return;
    std::vector<std::wstring> selected;
    // Taking the first child again each time avoids stepping on from a deleted row. The name has
    // to be copied before DeleteItem, because OnItemDeleting lets go of the item that holds it.
    while (const TreeItem child = GetChildItem(head)) {
        const CCategoryTreeBaseItem* item = SpecialOf(child);
        if (item && item->GetKind() == CCategoryTreeBaseItem::kSavedSearch && IsItemSelected(child))
            selected.push_back(item->GetText());
        DeleteItem(child);
    }
    const std::vector<std::wstring> names = ListSavedSearches();
    if (names.empty()) {
        InsertSpecial(std::make_unique<CCategoryTreeClickableTextItem>(kNoSavedSearchesText, kNewSavedSearchCommand,
                                                                       this, m_savedSearchImage),
                      head);
        return;
    }
    for (const std::wstring& name : names) {
        const TreeItem row = InsertSpecial(
            std::make_unique<CCategoryTreeBaseItem>(CCategoryTreeBaseItem::kSavedSearch, name, m_savedSearchImage),
            head);
        // The comparison ignores case, so a selected "Trip" is selected again if it is now listed
        // as "TRIP".
        for (const std::wstring& old : selected)
            if (wxString(old).IsSameAs(wxString(name), false)) AddToSelection(row);
    }
    SortChildren(head);
}

// Adds one row for a node that is already in the category tree; a null parent or the tree's root
// means the head. Without a categories head there is nothing to show, and that counts as success.
// False means no node, no row for the parent, or a failed insertion. The row isn't put in name
// order, so callers sort the level.
bool CBaseCategoryTreeCtrl::InsertCategoryItem(Node* node, Node* parent) {
    const TreeItem head = GetHeadItem(kCategoriesText);
    if (!head) return true;
    if (!node) return false;
    const TreeItem parentRow = !parent || parent == (m_tree ? m_tree->GetRoot() : nullptr) ? head : FindItemOfNode(parent);
    if (!parentRow) return false;
    TreeItemSpec spec;
    spec.textCallback = true;
    spec.imageCallback = (m_style & kImages) != 0;
    spec.data = reinterpret_cast<uintptr_t>(node);
    const TreeItem row = InsertItem(spec, parentRow);
    if (!row) return false;
    if (m_style & kCheckStates) SetItemState(row, GetItemCheckState(row), GetCheckStateMask());
    MapNode(node, row);
    RedrawCompanion();
    return true;
}

// Brings tree and rows up to date with the catalog. Nodes that still exist are updated in place,
// not replaced, so their addresses stay good for the rows of every view and the rows keep their
// state. If the catalog can't be read, nothing changes.
void CBaseCategoryTreeCtrl::ReloadFromCatalog() {
    if (!m_tree) return;
    const std::unique_ptr<CCategoryTree> fresh = CCategoryTree::Build(m_tree->GetDataManager());
    if (!fresh) return;
    // The tree is shared by the catalog's views: a view that read the catalog first has deleted
    // the nodes of gone categories, and rows here may still point at them. Such rows are not
    // read; this view's category rows are made again from the tree (their state goes with them).
    if (MapsNodesGone()) {
        if (const TreeItem head = GetHeadItem(kCategoriesText)) {
            // The rows are gathered first because deleting one during the walk would break the
            // step to its sibling. CategoryNodeOf compares addresses without reading the node, so
            // it can be asked about nodes that are already gone.
            std::vector<TreeItem> rows;
            for (TreeItem child = GetChildItem(head); child; child = GetNextSiblingItem(child))
                if (CategoryNodeOf(child)) rows.push_back(child);
            for (const TreeItem& row : rows) DeleteItem(row);
        }
        UnmapAllNodes();
    }
    // Pruning comes before grafting. GraftNew looks IDs up from the root of the own tree, so a
    // node still standing at a former place would be found and reused there instead of being made
    // under its new parent.
    PruneGone(m_tree->GetRoot(), *fresh, fresh->GetRoot());
    GraftNew(*fresh, fresh->GetRoot(), m_tree->GetRoot());
    Refresh(false);
    RedrawCompanion();
}

// Gathers the addresses of every node now in the tree and looks for a mapped one that isn't among
// them. The mapped pointers are compared and never read through, since the node behind one may
// have been deleted by another view.
bool CBaseCategoryTreeCtrl::MapsNodesGone() const {
    std::unordered_set<const void*> live;
    std::vector<const Node*> pending{m_tree->GetRoot()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        live.insert(node);
        for (const Node* c = CCategoryTree::GetFirstChild(node); c; c = CCategoryTree::GetNextSibling(c)) pending.push_back(c);
    }
    for (const void* node : MappedNodes())
        if (!live.count(node)) return true;
    return false;
}

// Deletes the own nodes that have no counterpart in the fresh tree and goes down into those that
// have one. Both trees are walked in step, so each child is looked for under its parent's
// counterpart.
void CBaseCategoryTreeCtrl::PruneGone(Node* own, const CCategoryTree& fresh, const CTree::Node* freshNode) {
    for (Node* child = CCategoryTree::GetFirstChild(own); child;) {
        // Taken before the child may be deleted, because its sibling link goes with it.
        Node* const next = CCategoryTree::GetNextSibling(child);
        if (const Node* kept = fresh.FindByID(freshNode, child->GetCategory()->GetID(), false)) {
            PruneGone(child, fresh, kept);
        } else {
            // Rows go before the node: ForgetRows walks the node's children, which must still
            // exist.
            ForgetRows(child);
            m_tree->DeleteCategory(child, false);
        }
        child = next;
    }
}

void CBaseCategoryTreeCtrl::ForgetRows(const Node* node) {
    // One delete takes the row with the rows below it; the map forgets every node of the subtree.
    if (const TreeItem row = FindItemOfNode(node)) DeleteItem(row);
    std::vector<const Node*> pending{node};
    while (!pending.empty()) {
        const Node* next = pending.back();
        pending.pop_back();
        UnmapNode(next);
        for (const Node* c = CCategoryTree::GetFirstChild(next); c; c = CCategoryTree::GetNextSibling(c)) pending.push_back(c);
    }
}

// Adds what the fresh tree has and the own tree lacks, level by level, and renames nodes already
// there. Each level is sorted at the end, once its new rows stand and its names are current.
void CBaseCategoryTreeCtrl::GraftNew(const CCategoryTree& fresh, const CTree::Node* freshNode, Node* own) {
    const bool top = own == m_tree->GetRoot();
    for (const Node* theirs = CCategoryTree::GetFirstChild(freshNode); theirs; theirs = CCategoryTree::GetNextSibling(theirs)) {
        CCategory& category = *theirs->GetCategory();
        Node* mine = m_tree->FindByID(m_tree->GetRoot(), category.GetID(), true);
        if (mine) {
            mine->GetCategory()->SetName(category.GetName());
            mine->GetCategory()->SetAttributes(category.GetAttributes());
        } else {
            mine = new Node(std::make_unique<CCategory>(category.GetRecord()));
            m_tree->AppendNode(top ? nullptr : own, mine);
        }
        // Icons are kept per root category, so they are taken over at the top level alone. Nodes
        // further down find theirs through their root's ID.
        if (int32_t icon = 0; top && fresh.LookupRootIcon(category.GetRootCategoryID(), icon))
            m_tree->CacheRootIcon(category.GetRootCategoryID(), icon);
        // Asked separately from whether the node was new: another view may already have added it
        // to the shared tree, and then only the row is missing here.
        if (!FindItemOfNode(mine)) InsertCategoryItem(mine, own);
        GraftNew(fresh, theirs, mine);
    }
    const TreeItem row = top ? GetHeadItem(kCategoriesText) : FindItemOfNode(own);
    if (row)
        SortChildren(row, [this](const TreeItem& a, const TreeItem& b) {
            const Node* first = CategoryNodeOf(a);
            const Node* second = CategoryNodeOf(b);
            // A row of no category sorts before one with a category. Two such rows count as equal,
            // which keeps the order consistent for the sort.
            if (!first || !second) return !first && second;  // rows of no category stay first
            return LessByName(first, second);
        });
}

bool CBaseCategoryTreeCtrl::InsertCategorySubtree(Node* node, Node* parent) {
    if (!InsertCategoryItem(node, parent)) return false;
    InsertCategoryChildren(node);
    return true;
}

// Adds all levels below a node whose row already exists. Sorting happens on a list of pointers, so
// the shared tree's own order isn't touched.
void CBaseCategoryTreeCtrl::InsertCategoryChildren(Node* node) {
    std::vector<Node*> children;
    for (Node* c = CCategoryTree::GetFirstChild(node); c; c = CCategoryTree::GetNextSibling(c)) children.push_back(c);
    if (children.empty()) return;
    std::stable_sort(children.begin(), children.end(), LessByName);
    // One batch per parent: the toolkit hears of a level at once, not of each row.
    std::vector<TreeItemSpec> specs(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        specs[i].textCallback = true;
        specs[i].imageCallback = (m_style & kImages) != 0;
        specs[i].data = reinterpret_cast<uintptr_t>(children[i]);
    }
    const std::vector<TreeItem> rows = InsertItems(FindItemOfNode(node), specs);
    // rows[i] belongs to children[i]. A short result or an empty row is passed over, so a node is
    // never mapped to a row that wasn't made.
    for (size_t i = 0; i < rows.size() && i < children.size(); ++i) {
        if (!rows[i]) continue;
        if (m_style & kCheckStates) SetItemState(rows[i], GetItemCheckState(rows[i]), GetCheckStateMask());
        MapNode(children[i], rows[i]);
    }
    // The next level starts after the whole of this one is mapped, because each call finds its
    // parent row through FindItemOfNode.
    for (Node* c : children) InsertCategoryChildren(c);
}

// Takes away the row and its mapping only; the node itself stays in the category tree and is the
// caller's to delete.
void CBaseCategoryTreeCtrl::DeleteNodeItem(Node* node) {
    if (const TreeItem row = FindItemOfNode(node)) DeleteItem(row);
    UnmapNode(node);
    RedrawCompanion();
}

// Looks at direct children, with upper and lower case told apart. Of several rows with the same
// text the first is returned.
TreeItem CBaseCategoryTreeCtrl::FindChildItemByText(const TreeItem& parent, const wxString& text) const {
    for (TreeItem c = GetChildItem(parent); c; c = GetNextSiblingItem(c))
        if (RowText(c) == text) return c;
    return {};
}

// Keeps the maps in step with the rows, whichever way a row is deleted. The data is used as a
// lookup key and isn't read through here: an address known to m_specialRows is an item, and other
// nonzero data is a category node.
void CBaseCategoryTreeCtrl::OnItemDeleting(const TreeItem& item) {
    CBaseTreeCtrl::OnItemDeleting(item);
    const uintptr_t data = GetItemData(item);
    const auto* special = reinterpret_cast<const CCategoryTreeBaseItem*>(data);
    if (auto it = m_specialRows.find(special); it != m_specialRows.end()) {
        m_specialRows.erase(it);
        for (auto h = m_heads.begin(); h != m_heads.end(); ++h)
            if (h->second == item) {
                m_heads.erase(h);
                break;
            }
        // Last, as this may destroy the item. A metadata node that the provider holds as well
        // lives on there.
        m_items.erase(special);
    } else if (data) {
        UnmapNode(reinterpret_cast<const void*>(data));
    }
}

// Fills a menu with the category rows below `parent`, in row order, and records which node each
// command stands for. nextCommand is a reference that runs on through the submenus, so no number
// is given twice. Starting at 100, a branch A holding B and followed by a leaf C gets A = 100, B =
// 101 and C = 102.
void CBaseCategoryTreeCtrl::BuildCategoryMenu(wxMenu& menu, std::map<int, const Node*>& commands, int& nextCommand,
                                              const TreeItem& parent) const {
    const TreeItem from = parent ? parent : GetHeadItem(kCategoriesText);
    for (TreeItem row = GetChildItem(from); row; row = GetNextSiblingItem(row)) {
        const Node* node = CategoryNodeOf(row);
        if (!node) continue;
        wxString text(CCategoryTree::GetNodeName(node));
        // A single & in a menu text marks the access key; doubled, it is shown, so "Black & White"
        // is passed as "Black && White".
        text.Replace("&", "&&");
        if (!GetChildItem(row)) {
            commands[nextCommand] = node;
            menu.Append(nextCommand++, text);
            continue;
        }
        // A branch: its own entry first, then what lies below it.
        auto* sub = new wxMenu;
        commands[nextCommand] = node;
        sub->Append(nextCommand++, text);
        sub->AppendSeparator();
        BuildCategoryMenu(*sub, commands, nextCommand, row);
        menu.AppendSubMenu(sub, text);
    }
}

// ---- queries ----

TreeItem CBaseCategoryTreeCtrl::GetHeadItem(UINT textID) const {
    const auto it = m_heads.find(textID);
    return it == m_heads.end() || !it->second.IsOk() ? TreeItem() : it->second;
}

// The data may be a category node, so it is looked up in m_items and isn't cast on trust. Category
// rows, and rows not registered yet, give null.
CCategoryTreeBaseItem* CBaseCategoryTreeCtrl::SpecialOf(const TreeItem& item) const {
    if (!item) return nullptr;
    const auto* data = reinterpret_cast<const CCategoryTreeBaseItem*>(GetItemData(item));
    const auto it = m_items.find(data);
    return it == m_items.end() ? nullptr : it->second.get();
}

Node* CBaseCategoryTreeCtrl::CategoryNodeOf(const TreeItem& item) const {
    if (!item || SpecialOf(item)) return nullptr;
    auto* node = reinterpret_cast<Node*>(GetItemData(item));
    // The node must also map back to this very row. That shuts out rows not mapped yet or already
    // forgotten, without reading the node.
    return node && FindItemOfNode(node) == item ? node : nullptr;
}

// Hands the selected categories, ratings, metadata values and special sets to the frame as one
// query. Saved searches are collected but not passed on: a selection of nothing else leaves the
// lists empty and the type 0, and no browse starts.
void CBaseCategoryTreeCtrl::BrowseSelection() {
    if (!m_frame) return;
    CategoryQuerySource source;
    std::vector<std::wstring> savedSearches;
    CollectSelection(source.categories, source.ratings, source.values, savedSearches, source.browsingType);
    // The picked bits are the browsing type's.
    if (source.categories.empty() && source.ratings.empty() && source.browsingType == 0) return;
    if (!source.ratings.empty()) source.browsingType |= kPickedRatings;
    m_frame->BrowseQuery(&source);
}

CCategory* CBaseCategoryTreeCtrl::GetSelectedCategory() const {
    const TreeItem caret = GetSelectedOrCaretItem(nullptr);
    if (!CanSelectItem(caret)) return nullptr;
    return CCategoryTree::GetNodeCategory(CategoryNodeOf(caret));
}

// -1 stands both for a category row and for no row, so it can't be used to tell whether something
// is selected.
int32_t CBaseCategoryTreeCtrl::GetSelectedKind() const {
    const CCategoryTreeBaseItem* item = SpecialOf(GetSelectedOrCaretItem(nullptr));
    return item ? item->GetKind() : -1;
}

// Heads, field groups, metadata fields and clickable texts are structure or commands and can't be
// selected. Category rows and the other special kinds can, while a row without data can't.
bool CBaseCategoryTreeCtrl::CanSelectItem(const TreeItem& item) const {
    if (!item || !GetItemData(item)) return false;
    if (const CCategoryTreeBaseItem* special = SpecialOf(item)) {
        switch (special->GetKind()) {
            case CCategoryTreeBaseItem::kHead:
            case CCategoryTreeBaseItem::kFieldGroup:
            case CCategoryTreeBaseItem::kMetadataField:
            case CCategoryTreeBaseItem::kClickableText:
                return false;
            default:
                return true;
        }
    }
    return true;
}

bool CBaseCategoryTreeCtrl::IsFullRowItem(const TreeItem& item) const {
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    return special && special->GetKind() == CCategoryTreeBaseItem::kHead;
}

void CBaseCategoryTreeCtrl::ExpandAll(const TreeItem& item) {
    Expand(item);
    for (TreeItem c = GetChildItem(item); c; c = GetNextSiblingItem(c)) {
        if (!ItemHasChildren(c)) continue;
        // Metadata rows stay closed: opening them would start loading their values.
        if (CategoryNodeOf(c) || IsFullRowItem(c)) ExpandAll(c);
    }
}

// Sorts the selected rows into the caller's lists. `flags` starts again from 0, but the lists are
// appended to and must come in empty if only this selection is wanted. Categories raise no flag,
// so callers have to test that list itself.
void CBaseCategoryTreeCtrl::CollectSelection(std::vector<CCategory>& categories, std::vector<int32_t>& ratings,
                                             CMetadataTreeProvider::ValueTable& values,
                                             std::vector<std::wstring>& savedSearches, int& flags) const {
    flags = 0;
    for (const TreeItem& item : GetSelectedItems()) {
        if (const CCategoryTreeBaseItem* special = SpecialOf(item)) {
            switch (special->GetKind()) {
                case CCategoryTreeBaseItem::kRating:
                    flags |= kPickedRatings;
                    ratings.push_back(static_cast<const CCategoryTreeRatingItem*>(special)->GetRating());
                    break;
                case CCategoryTreeBaseItem::kImageWell: flags |= kPickedImageWell; break;
                case CCategoryTreeBaseItem::kEmbedPending: flags |= kPickedEmbedPending; break;
                case CCategoryTreeBaseItem::kUncategorized: flags |= kPickedUncategorized; break;
                case CCategoryTreeBaseItem::kTagged: flags |= kPickedTagged; break;
                case CCategoryTreeBaseItem::kSavedSearch: savedSearches.push_back(special->GetText()); break;
                case CCategoryTreeBaseItem::kMetadataValue:
                    flags |= kPickedValues;
                    // A copy, so the caller's list stays valid when the rows are reloaded.
                    values.push_back(
                        std::make_shared<CMetadataValueNode>(static_cast<const CMetadataValueNode&>(*special)));
                    break;
                default: break;
            }
        } else if (CCategory* category = CCategoryTree::GetNodeCategory(CategoryNodeOf(item))) {
            categories.push_back(*category);
        }
    }
}

// ---- texts, pictures, drawing ----

wxString CBaseCategoryTreeCtrl::RowText(const TreeItem& item) const {
    if (const CCategoryTreeBaseItem* special = SpecialOf(item)) return wxString(special->GetText());
    if (Node* node = CategoryNodeOf(item)) return wxString(CCategoryTree::GetNodeName(node));
    return {};
}

// A category shows the icon of its root, so a whole branch shares one picture. The index is the
// distance from the first category icon: kFirstCategoryIcon + 3 gives 3. An icon outside the
// loaded range gives -1 and not the picture of some other section.
int CBaseCategoryTreeCtrl::RowImage(const TreeItem& item) const {
    if (const CCategoryTreeBaseItem* special = SpecialOf(item)) return special->GetImage();
    Node* node = CategoryNodeOf(item);
    const CCategory* category = CCategoryTree::GetNodeCategory(node);
    int32_t icon = 0;
    if (!category || !m_tree || !m_tree->LookupRootIcon(category->GetRootCategoryID(), icon)) return -1;
    const int index = icon - int32_t(kFirstCategoryIcon);
    return index >= 0 && index < kCategoryIconCount ? index : -1;
}

void CBaseCategoryTreeCtrl::ApplySchemeColors() {
    ApplySchemeColours();
    SetTreeBackColour(UiColour(GetUiCategoryItemBackColor()));
    Refresh(false);
}

void CBaseCategoryTreeCtrl::OnDrawItem(TreeDrawItem& draw) {
    CBaseTreeCtrl::OnDrawItem(draw);
    if (m_built && IsFullRowItem(draw.item) && (m_style & kSchemeColours)) DrawHead(draw);
}

wxRect CBaseCategoryTreeCtrl::HeadBand(const wxRect& cell) const {
    // The toolkit gives the cell the width the renderer asked for; the band runs to the right
    // end of the view.
    wxRect row = cell;
    // In a view 300 wide, a cell at x = 20 becomes 300 - 20 - 2 = 278 wide, unless it was wider
    // already.
    row.width = std::max(row.width, GetClientSize().x - row.x - 2);
    return row;
}

// Draws a head in place of the default cell: the band, a dotted frame for the focused caret, the
// shortened bold text and last the buttons on top.
void CBaseCategoryTreeCtrl::DrawHead(TreeDrawItem& draw) {
    draw.skipDefault = true;
    wxDC& dc = *draw.dc;
    wxRect row = HeadBand(draw.cell);
    // The buttons are placed in the undeflated band. CCategoryTreeButton::GetRect starts from the
    // same band, so the picture and the place that answers clicks agree; handing the shrunken row
    // to Draw could part them.
    const wxRect whole = row;
    if (m_style & kTallHeads) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(UiColour(GetUiCategoryItemBackColor())));
        dc.DrawRectangle(row);
        // A tall head keeps 5 pixels of plain background above and below its gradient.
        row.Deflate(0, 5);
    }
    dc.GradientFillLinear(row, UiColour(GetUiHeaderTopColor()), UiColour(GetUiHeaderBottomColor()), wxSOUTH);
    if (GetCaretItem() == draw.item && HasFocus()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(UiColour(GetUiTreeSecondaryTextColor()), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(row.Inflate(1, 1).Deflate(1, 1));
    }
    // The toolkit draws the head's expander left of the cell, as on every other row.
    // The text leaves room for the row's buttons.
    int reserved = 7;
    for (const auto& button : m_buttons)
        if (button->GetItem() == draw.item) reserved = std::max(reserved, button->GetRightOffset());
    wxRect text = row;
    text.x += kHeadToggleLeft;
    text.width = std::max(0, text.width - kHeadToggleLeft - reserved);
    dc.SetTextForeground(UiColour(GetUiHeaderTextColor()));
    dc.SetFont(GetFont().Bold());
    const wxString label = wxControl::Ellipsize(RowText(draw.item), dc, wxELLIPSIZE_END, text.width);
    dc.DrawLabel(label, text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    for (const auto& button : m_buttons)
        if (button->GetItem() == draw.item) {
            // The state is asked for again at each drawing, so a repaint is enough to show a
            // command that has become available or not.
            button->SetDisabled(!IsButtonEnabled(button->GetCommand()));
            button->Draw(dc, whole);
        }
}

// ---- head buttons ----

namespace {

// The buttons of a head: command, icon, drop-down arrow, left edge from the row's right end.
struct ButtonSpec {
    // The head's text ID, which is the key GetHeadItem looks up.
    UINT head;
    int command;
    UINT icon;
    bool arrow;
    int rightOffset;
};
constexpr UINT kNewSavedSearchIcon = 21686, kOptionsIcon = 2087, kNewCategoryIcon = 2083;
constexpr int kButtonSize = 22;

}  // namespace

// Runs after the heads are made. A button whose head the style left out is skipped, so FindButton
// can return null for it.
void CBaseCategoryTreeCtrl::MakeButtons() {
    const ButtonSpec specs[] = {
        {kSavedSearchesText, kNewSavedSearchCommand, kNewSavedSearchIcon, false, 24},
        {kSavedSearchesText, kSavedSearchMatchMenuCommand, kOptionsIcon, true, 55},
        {kCategoriesText, kNewCategoryCommand, kNewCategoryIcon, false, 24},
        {kCategoriesText, kCategoryOptionsMenuCommand, kOptionsIcon, true, 55},
    };
    for (const ButtonSpec& spec : specs) {
        const TreeItem head = GetHeadItem(spec.head);
        if (!head) continue;
        auto button = std::make_unique<CCategoryTreeButton>();
        button->SetTarget(head, this, spec.command);
        button->SetSize(spec.arrow, kButtonSize, kButtonSize);
        button->LoadIcon(spec.icon, kIconSize, kIconSize);
        button->SetRightOffset(spec.rightOffset);
        m_buttons.push_back(std::move(button));
    }
}

// The pointer is good until ClearRows, which destroys the buttons on every rebuild.
CCategoryTreeButton* CBaseCategoryTreeCtrl::FindButton(int command) const {
    for (const auto& button : m_buttons)
        if (button->GetCommand() == command) return button.get();
    return nullptr;
}

// Returns the command of the button under the point and its tip text, or -1 with the text left
// alone.
int CBaseCategoryTreeCtrl::ButtonToolHitTest(const wxPoint& point, wxString& text) const {
    for (const auto& button : m_buttons) {
        if (!button->GetRect().Contains(point)) continue;
        UINT id = 0;
        switch (button->GetCommand()) {
            case kCategoryOptionsMenuCommand:
            case kSavedSearchMatchMenuCommand: id = 21536; break;
            case kNewCategoryCommand: id = 1250; break;
            case kNewSavedSearchCommand: id = 21535; break;
            default: break;
        }
        text = id ? wxString(LoadResourceString(nullptr, id)) : wxString();
        return button->GetCommand();
    }
    return -1;
}

void CBaseCategoryTreeCtrl::UpdateButtonTip(const wxPoint& point) {
    wxString text;
    const int command = ButtonToolHitTest(point, text);
    // The tooltip is touched only when the pointer passes to another button or off them; setting
    // it on each move would be needless work.
    if (command == m_tipCommand) return;
    m_tipCommand = command;
    if (command < 0 || text.empty())
        UnsetToolTip();
    else
        SetToolTip(text);
}

void CBaseCategoryTreeCtrl::OnMouseMove(const wxPoint& point, bool ctrl) {
    CBaseTreeCtrl::OnMouseMove(point, ctrl);
    if (m_buttons.empty()) return;
    UpdateButtonTip(point);
    const bool leftDown = wxGetMouseState().LeftIsDown();
    // A hot button hears of the move first; while it stays hot no other does.
    for (const auto& button : m_buttons)
        if (button->IsHot()) {
            // A button pressed and then left with the mouse held stays hot, so the loop ends here
            // and its neighbours don't light up during the drag.
            button->OnMouseMove(leftDown, point);
            if (button->IsHot()) return;
        }
    for (const auto& button : m_buttons)
        if (button->OnMouseMove(leftDown, point)) return;
}

void CBaseCategoryTreeCtrl::OnMouseLeave() {
    CBaseTreeCtrl::OnMouseLeave();
    // Out of the window with the button up: nothing stays hot.
    if (wxGetMouseState().LeftIsDown()) return;
    // The point (-1, -1) lies outside the window and with the mouse button up it cools whatever
    // was hot. A held press is spared above, so that it can still come back to its button.
    for (const auto& button : m_buttons) button->OnMouseMove(false, wxPoint(-1, -1));
}

bool CBaseCategoryTreeCtrl::OnLeftRelease(const wxPoint& point, const wxMouseEvent& event) {
    bool taken = false;
    // The call stands left of || on purpose. The other way round, the first button to take the
    // release would keep the rest from hearing it, and one of them could stay pressed.
    for (const auto& button : m_buttons) taken = button->OnLButtonUp(point) || taken;
    return taken || CBaseTreeCtrl::OnLeftRelease(point, event);
}

void CBaseCategoryTreeCtrl::OnButtonClicked(CCategoryTreeButton& button) {
    wxCommandEvent command(wxEVT_MENU, button.GetCommand());
    command.SetEventObject(this);
    // Queued and not run at once, because a handler that rebuilds the tree destroys the buttons,
    // and this is called from inside one of them. wxQueueEvent takes over the clone.
    wxQueueEvent(GetEventHandler(), command.Clone());
}

void CCategoryTreeButton::SetTarget(const TreeItem& item, CBaseCategoryTreeCtrl* tree, int command) {
    m_item = item;
    m_tree = tree;
    m_command = command;
}

void CCategoryTreeButton::SetSize(bool arrow, int width, int height) {
    m_arrow = arrow;
    // The arrow adds its own width, so the icon part stays as wide as on a button without one.
    m_width = width + (arrow ? kArrowWidth : 0);
    m_height = height;
}

// The sizes given here serve to centre the icon; LoadSmallIcon loads the picture at kIconSize
// whatever they are.
void CCategoryTreeButton::LoadIcon(UINT id, int width, int height) {
    m_iconWidth = width;
    m_iconHeight = height;
    m_icon = CBaseCategoryTreeCtrl::LoadSmallIcon(id);
}

wxRect CCategoryTreeButton::RectIn(const wxRect& row) const {
    // GetRight is the last pixel inside, hence the + 1. For a band at x = 20 and 278 wide the
    // right end is 298, and an offset of 24 puts the button's left edge at 274.
    return wxRect(row.GetRight() + 1 - m_rightOffset, row.y + (row.height - m_height) / 2, m_width, m_height);
}

// Worked out from the row each time, so it follows scrolling and resizing. When the row has no
// rectangle the result is empty and contains no point, so a button out of sight can't be hit.
wxRect CCategoryTreeButton::GetRect() const {
    if (!m_tree || !m_item) return {};
    const wxRect cell = m_tree->GetItemRect(m_item);
    return cell.IsEmpty() ? wxRect() : RectIn(m_tree->HeadBand(cell));
}

void CCategoryTreeButton::Redraw() const {
    if (m_tree) m_tree->Refresh(false);
}

void CCategoryTreeButton::Draw(wxDC& dc, const wxRect& row) const {
    wxRect rect = RectIn(row);
    // Not hot: the head's own band shows through.
    if (m_hot) {
        const wxColour top = UiColour(GetUiToolBarTopColor()), bottom = UiColour(GetUiToolBarBottomColor());
        // Pressed swaps the two gradient colours, and below the content moves by one pixel, so the
        // button looks pushed in.
        if (m_pressed)
            dc.GradientFillLinear(rect, top, bottom, wxSOUTH);
        else
            dc.GradientFillLinear(rect, bottom, top, wxSOUTH);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(UiColour(GetUiBorderColor())));
        dc.DrawRectangle(rect);
    }
    if (m_pressed) rect.Offset(1, 1);
    const int iconArea = rect.width - (m_arrow ? kArrowWidth : 0);
    const int x = rect.x + (iconArea - m_iconWidth) / 2, y = rect.y + (rect.height - m_iconHeight) / 2;
    if (m_icon.IsOk()) dc.DrawBitmap(m_disabled ? m_icon.ConvertToDisabled() : m_icon, x, y, true);
    if (m_arrow) {
        // Three lines, each shorter, below the icon's middle: the header's text colour keeps
        // the arrow readable on dark schemes too.
        dc.SetPen(wxPen(m_disabled ? UiColour(GetUiTreeGrayTextColor()) : UiColour(GetUiHeaderTextColor())));
        const int left = rect.x + iconArea - 1, middle = rect.y + rect.height / 2 + 1;
        // DrawLine leaves out its end point, so the three lines are 5, 3 and 1 pixels long and
        // form a triangle pointing down.
        for (int i = 0; i < 3; ++i) dc.DrawLine(left + i, middle + i, left + 5 - i, middle + i);
    }
}

// Follows the pointer through two flags. Leaving with the mouse button up ends the hot state;
// leaving with it held lifts the press but stays hot, so coming back presses again. A repaint is
// asked for only when a flag changed. The result tells whether the pointer is inside.
bool CCategoryTreeButton::OnMouseMove(bool leftDown, const wxPoint& point) {
    if (m_disabled) return false;
    const bool inside = GetRect().Contains(point);
    const bool wasHot = m_hot, wasPressed = m_pressed;
    if (inside) {
        m_hot = true;
        if (leftDown) m_pressed = true;
    } else if (m_hot) {
        if (!leftDown)
            m_hot = false;
        else
            m_pressed = false;
    }
    if (m_hot != wasHot || m_pressed != wasPressed) Redraw();
    return inside;
}

bool CCategoryTreeButton::OnLButtonDown(const wxPoint& point) {
    if (m_disabled || !GetRect().Contains(point)) return false;
    m_hot = m_pressed = true;
    Redraw();
    return true;
}

// A click counts when the release falls inside a pressed, enabled button. A release elsewhere
// cancels it, but true is still returned for a button that was hot, so the tree doesn't treat the
// end of a button press as its own click.
bool CCategoryTreeButton::OnLButtonUp(const wxPoint& point) {
    if (!m_hot) return false;
    if (GetRect().Contains(point) && m_pressed && !m_disabled && m_tree) {
        // The press is cleared and redrawn before the click is reported, since nothing after the
        // report touches this object.
        m_pressed = false;
        Redraw();
        m_tree->OnButtonClicked(*this);
        return true;
    } else if (!GetRect().Contains(point)) {
        m_hot = false;
    }
    m_pressed = false;
    Redraw();
    return true;
}

// ---- clicks ----

bool CBaseCategoryTreeCtrl::OnLeftPress(const wxPoint& point, const wxMouseEvent& event) {
    // Kept for OnItemClicked, which needs the place of the press to tell a head's box from the
    // rest of the row.
    m_press = point;
    // A press on a head button is the button's alone: the head neither toggles nor selects.
    bool taken = false;
    for (const auto& button : m_buttons) {
        // The state may have changed since the last paint, so it is asked again before the press
        // is offered. As in OnLeftRelease, the call comes first in the || so that every button
        // hears it.
        button->SetDisabled(!IsButtonEnabled(button->GetCommand()));
        taken = button->OnLButtonDown(point) || taken;
    }
    return taken || CBaseTreeCtrl::OnLeftPress(point, event);
}

// A clickable text sends its command to its target, a head toggles from its box, and other rows
// answer according to the kClickSelects style.
bool CBaseCategoryTreeCtrl::OnItemClicked(const TreeItem& item) {
    SelectCaret(item);
    const CCategoryTreeBaseItem* special = SpecialOf(item);
    if (special && special->GetKind() == CCategoryTreeBaseItem::kClickableText) {
        const auto* text = static_cast<const CCategoryTreeClickableTextItem*>(special);
        auto* target = static_cast<wxWindow*>(text->GetTarget());
        if (target) {
            wxCommandEvent command(wxEVT_MENU, text->GetCommand());
            command.SetEventObject(this);
            // Queued because the command may change the saved searches and so delete the very row
            // being clicked.
            wxQueueEvent(target->GetEventHandler(), command.Clone());
        }
        return true;
    }
    if (!special || special->GetKind() != CCategoryTreeBaseItem::kHead) return (m_style & kClickSelects) != 0;
    // A head opens and closes from its box; elsewhere it does nothing.
    const int x = m_press.x - GetItemRect(item).x;
    if (x >= kHeadToggleLeft && x <= kHeadToggleRight) Expand(item, ExpandCode::Toggle);
    Refresh(false);
    RedrawCompanion();
    return false;
}

// ---- image lists ----

bool CBaseCategoryTreeCtrl::ImportImageList() {
    std::wstring path;
    // When set, this function replaces the file dialog. An empty path means cancelled on either
    // way.
    if (chooseImageList) {
        path = chooseImageList();
    } else {
        const std::wstring filter = LoadResourceString(nullptr, kImageListFilterText);
        wxFileDialog dialog(this, wxFileSelectorPromptStr, wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Pictures),
                            "*.ais", filter.empty() ? wxString("*.ais") : wxString(filter),
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() == wxID_OK) path = dialog.GetPath().ToStdWstring();
    }
    // False is returned for a cancel alone. After a failed import the user has been told by a
    // message, and the result is true.
    if (path.empty()) return false;
    ILumvueApp* app = GetLumvueApp();
    ImageListImport result;
    Node* node = app && m_frame && app->ImportImageListFile(m_frame, path, result) ? result.node : nullptr;
    if (node && m_tree) {
        InsertCategoryItem(node, m_tree->GetDefaultCategory(true));
        if (const TreeItem row = FindItemOfNode(node)) {
            // The new row may lie under closed rows, so each closed one above it is opened, up to
            // the head. Sorting comes afterwards because InsertCategoryItem doesn't place by name.
            for (TreeItem up = GetParentItem(row); up; up = GetParentItem(up))
                if (!IsItemExpanded(up)) Expand(up);
            SortChildren(GetParentItem(row));
        }
        return true;
    }
    // What went wrong is said with the file's name: nothing was made.
    const wxString name = wxFileName(path).GetFullName();
    wxString text;
    switch (result.outcome) {
        case ImageListImport::kNoFiles:
            text = wxString::Format(wxString(LoadResourceString(nullptr, 1364)), name, result.skipped);
            break;
        case ImageListImport::kRefused:
            text = wxString::Format(wxString(LoadResourceString(nullptr, 1365)), name);
            break;
        default: text = wxString::Format(wxString(LoadResourceString(nullptr, 1363)), name); break;
    }
    ShowMessageBox(this, text.ToStdWstring(), LoadResourceString(nullptr, 100), MB_OK | MB_ICONWARNING);
    return true;
}

// ---- the metadata section ----

void CBaseCategoryTreeCtrl::TakeProvider(CMetadataTreeProvider* provider) {
    if (m_provider && m_providerBound) m_provider->Unbind(this);
    m_providerBound = false;
    m_provider = provider;
    if (!m_provider || !HasTreeWindow()) return;
    // The worker answers with the provider's lock held: the answer only goes into the queue.
    m_provider->Bind(this, [this](int32_t, const std::wstring&, const CMetadataTreeProvider::FieldNodePtr& node) {
        // OnValuesLoaded goes back to the provider for the values; called directly it would do so
        // under that lock and on the worker's thread. The node is captured by shared pointer, so
        // it outlives the wait in the queue.
        PostCall([this, node] { OnValuesLoaded(node); });
    });
    m_providerBound = true;
}

// Swaps the provider of a built tree. The two group rows stay and their fields are replaced, so
// the groups needn't be made again.
void CBaseCategoryTreeCtrl::SetMetadataTreeProvider(CMetadataTreeProvider* provider) {
    if (!HasTreeWindow() || !GetHeadItem(kMetadataText)) return;
    // Without one the rows stay as they are (their nodes are the tree's too) and ask nothing more:
    // the catalog goes, and the window with it.
    if (!provider) {
        TakeProvider(nullptr);
        ClearBusy();
        return;
    }
    SetRedraw(false);
    for (const TreeItem& group : {m_configuredGroup, m_allGroup})
        while (const TreeItem child = group ? GetChildItem(group) : TreeItem()) DeleteItem(child);
    // The values waiting here were meant for loads from the former provider, whose answers no
    // longer come.
    m_pendingValues.clear();
    // A load asked of the former provider ends no busy spell now.
    ClearBusy();
    TakeProvider(provider);
    FillFieldGroups(false);
    SetRedraw(true);
    Refresh(false);
}

void CBaseCategoryTreeCtrl::FillFieldGroups(bool building) {
    if (!m_provider) return;
    m_provider->SetIconIndex(m_metadataImage);
    if (m_allGroup) InsertFieldItems(m_provider->GetFullFieldMap(), m_allGroup);
    if (m_configuredGroup) {
        InsertFieldItems(m_provider->GetConfiguredFieldMap(), m_configuredGroup);
        // Opened as the rows are made; later only under an open head (opening the group opens
        // the rows above it).
        if (building || IsItemExpanded(GetHeadItem(kMetadataText))) Expand(m_configuredGroup);
    }
}

CMetadataFieldNode* CBaseCategoryTreeCtrl::FieldNodeOf(const TreeItem& item) const {
    CCategoryTreeBaseItem* special = SpecialOf(item);
    return special && special->GetKind() == CCategoryTreeBaseItem::kMetadataField
               ? static_cast<CMetadataFieldNode*>(special)
               : nullptr;
}

TreeItem CBaseCategoryTreeCtrl::FindFieldItem(int32_t setFlag, int32_t slot) const {
    const TreeItem group = GetFieldGroupItem(setFlag != 0);
    for (TreeItem row = group ? GetChildItem(group) : TreeItem(); row; row = GetNextSiblingItem(row))
        if (const CMetadataFieldNode* field = FieldNodeOf(row); field && field->GetFieldIndex() == slot) return row;
    return {};
}

// Adds one row per field, sharing the provider's nodes and not copying them. A failed insertion
// ends the loop, but the rows made so far are still sorted.
void CBaseCategoryTreeCtrl::InsertFieldItems(const CMetadataTreeProvider::FieldSet& fields, const TreeItem& group) {
    if (!group) return;
    for (const CMetadataTreeProvider::FieldNodePtr& field : fields) {
        field->SetImage(m_metadataImage);
        // Catalog values come when the row opens; known values are in the tree at once, or are
        // asked for again when it opens (the catalog's lists may not be read yet).
        const TreeItem row = InsertSpecial(field, group, field->HasChildren() ? 1 : 0);
        if (!row) break;
        if (field->GetLoadKind() != CMetadataFieldNode::kCatalogValues) InsertValueItems(row);
    }
    SortChildren(group);
}

// Adds the known values of a field below its row. It doesn't look for rows already there, so
// callers must make sure the field has no children, or each value would appear twice. False means
// that nothing was added.
bool CBaseCategoryTreeCtrl::InsertValueItems(const TreeItem& fieldItem) {
    const CMetadataFieldNode* field = FieldNodeOf(fieldItem);
    if (!field || !m_provider) return false;
    const CMetadataTreeProvider::ValueTablePtr values = m_provider->GetValueNodes(field);
    if (!values || values->empty()) return false;
    for (const CMetadataTreeProvider::ValueNodePtr& value : *values)
        if (!InsertSpecial(value, fieldItem)) break;
    // Fields without the flag keep the provider's order.
    if (field->GetSortFlag()) SortChildren(fieldItem);
    RedrawCompanion();
    return true;
}

void CBaseCategoryTreeCtrl::RequestValues(const TreeItem& fieldItem) {
    const CMetadataFieldNode* field = FieldNodeOf(fieldItem);
    if (!field || !m_provider || field->GetLoadKind() != CMetadataFieldNode::kCatalogValues) return;
    // The lookup yields the shared pointer that owns the node. The request holds it, so the node
    // survives even if its row is deleted before the answer.
    const auto it = m_items.find(field);
    if (it == m_items.end()) return;
    // Begun after the checks, so an early return leaves no busy spell open. OnValuesLoaded ends
    // it, or ClearBusy when the provider changes.
    BeginBusy();
    m_provider->RequestValues(this, CMetadataTreeProvider::kValuesLoaded, {},
                              std::static_pointer_cast<CMetadataFieldNode>(it->second));
}

// True lets the row open or close, false stops it for now. Rows that already have children, and
// rows that aren't fields, go ahead. An empty field is filled first, at once or through the
// worker, and is opened afterwards by a new Expand that finds children and passes.
bool CBaseCategoryTreeCtrl::OnItemExpanding(const TreeItem& item, bool expand) {
    if (!expand || GetChildItem(item)) return true;
    const CMetadataFieldNode* field = FieldNodeOf(item);
    if (!field) return true;
    if (field->GetLoadKind() == CMetadataFieldNode::kCatalogValues) {
        // The row opens once the worker has answered.
        RequestValues(item);
        return false;
    }
    if (InsertValueItems(item))
        CallAfter([this, item] { Expand(item); });
    else
        SetItemHasChildren(item, 0);
    return false;
}

void CBaseCategoryTreeCtrl::OnValuesLoaded(const CMetadataTreeProvider::FieldNodePtr& node) {
    // Ahead of the checks, since the spell must end even when the row has gone in the meantime.
    EndBusy();
    const auto it = node ? m_specialRows.find(node.get()) : m_specialRows.end();
    if (it == m_specialRows.end() || !it->second) return;
    const TreeItem row = it->second;
    // A field asked for twice before the first answer is answered twice, and this test keeps the
    // second from doubling the rows.
    if (!GetChildItem(row)) InsertValueItems(row);
    // Values that waited for these are selected now.
    for (size_t i = m_pendingValues.size(); i-- > 0;) {
        const std::vector<TreeItem> matching = FindValueItems(*m_pendingValues[i]);
        if (matching.empty()) continue;
        for (const TreeItem& value : matching) AddToSelection(value);
        m_pendingValues.erase(m_pendingValues.begin() + ptrdiff_t(i));
    }
    if (GetChildItem(row))
        Expand(row);
    else
        SetItemHasChildren(row, 0);  // the catalog holds no value of the field
    Refresh(false);
    RedrawCompanion();
}

// Finds the rows of the loaded field that hold the same value. The result is empty while the field
// isn't shown or its values haven't been loaded.
std::vector<TreeItem> CBaseCategoryTreeCtrl::FindValueItems(const CMetadataValueNode& value) const {
    std::vector<TreeItem> found;
    const TreeItem field = FindFieldItem(value.GetSetFlag(), value.GetFieldIndex());
    for (TreeItem row = field ? GetChildItem(field) : TreeItem(); row; row = GetNextSiblingItem(row))
        if (const CCategoryTreeBaseItem* special = SpecialOf(row);
            special && special->GetKind() == CCategoryTreeBaseItem::kMetadataValue &&
            static_cast<const CMetadataValueNode*>(special)->IsSameValue(value))
            found.push_back(row);
    return found;
}

void CBaseCategoryTreeCtrl::OnPostPaint(wxDC&, const wxRect&) { ReportRows(); }

// Reports the visible rows and their screen places to the test event log, so that a test can aim
// at them. It runs after each paint and does nothing while the events are off.
void CBaseCategoryTreeCtrl::ReportRows() {
    if (!test_events::Enabled() || !HasTreeWindow()) return;
    test_events::List rows;
    std::string key;
    for (TreeItem row = GetFirstVisibleItem(); row; row = GetNextVisibleItem(row)) {
        const wxRect rect = GetItemRect(row, true);
        // Rows without a rectangle, or wholly above or below the view, are left out, as a click
        // there couldn't reach them.
        if (rect.IsEmpty() || rect.GetBottom() < 0 || rect.y >= GetClientSize().y) continue;
        // Screen points: the label's centre, the row's left edge and the expander's centre.
        const wxPoint centre = ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        const int left = ClientToScreen(GetItemRect(row).GetTopLeft()).x;
        // The expander stands in the indent unit left of the cell.
        const int expander = ClientToScreen(wxPoint(rect.x - CellLayout(row).TextLeft() - 10, rect.y)).x;
        const std::string text = RowText(row).utf8_string();
        const std::string parent = RowText(GetParentItem(row)).utf8_string();
        const CCategoryTreeBaseItem* special = SpecialOf(row);
        const int kind = special ? special->GetKind() : -1;
        const bool selected = IsItemSelected(row);
        rows.Next().Add("text", text).Add("kind", kind).Add("x", centre.x).Add("y", centre.y).Add("left", left)
            .Add("expander", expander).Add("parent", parent).Add("selected", selected);
        key += text + '|' + parent + '|' + std::to_string(kind) + '|' + std::to_string(centre.x) + '|' +
               std::to_string(centre.y) + (selected ? "*" : "") + '\n';
    }
    // Paints are frequent, so an event is written only when the text, parent, kind, centre or
    // selection of some row differs from the last report.
    if (key == m_reportedRows) return;
    m_reportedRows = key;
    test_events::Event("category rows").Add("rows", rows);
}
