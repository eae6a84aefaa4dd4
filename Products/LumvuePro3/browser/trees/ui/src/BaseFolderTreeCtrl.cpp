/*
 * Shows a folder model as tree rows and keeps the rows in step with the model's news.
 * TakeModelUpdate runs on whichever thread the model calls from, copies what it needs into a
 * payload and posts it; OnPosted then changes the rows on the window's thread. A row carries its
 * node as a bare pointer, while InsertNodes and OnItemDeleting keep the node map and the
 * references in m_held in step with it. Opening an unlisted folder is a round trip: the tree goes
 * busy, the model lists the folder, and the posted load event opens the row. Renaming and creating
 * a folder meet in EditLater, which starts the label edit from a timer.
 */
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

#include <wx/textctrl.h>

#include <algorithm>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "Controls/Icon.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FileOperationEngine.h"
#include "Data/IconRef.h"
#include "DataUI/IconBitmaps.h"
#include "DataUI/ValidateFileName.h"
#include "Foundation/DibSection.h"
#include "Foundation/ResourceModule.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/TextCodec.h"
#include "Data/MetadataSorter.h"

wxDEFINE_EVENT(EVT_FOLDER_TREE_POST, FolderTreeEvent);

// A null payload becomes an empty one, so OnPosted can use Payload() without a check. Post(id)
// with no payload relies on this.
FolderTreeEvent::FolderTreeEvent(int id, std::shared_ptr<FolderTreePayload> payload)
    : wxEvent(id, EVT_FOLDER_TREE_POST), m_payload(payload ? std::move(payload) : std::make_shared<FolderTreePayload>()) {}

namespace {
constexpr unsigned kTreeWindowTextID = 1126;
// The mark of an excluded folder, drawn over its icon.
constexpr unsigned kExcludedMarkIcon = 311;
constexpr int kExcludedMarkSize = 16;

// Starts from the defaults of FollowedOptions and overwrites a value only when its option group
// exists, so a missing frame, options object or group leaves the default standing.
CBaseFolderTreeCtrl::FollowedOptions ReadFollowedOptions(IBrowser* frame) {
    CBaseFolderTreeCtrl::FollowedOptions read;
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (!options) return read;
    if (auto list = options->GetFileListOptions(); !!list) read.showHidden = list.Lock()->m_showHiddenFiles;
    if (auto browser = options->GetBrowserOptions(); !!browser) read.showArchives = browser.Lock()->m_showArchivesInTree;
    if (auto tree = options->GetFolderTreeOptions(); !!tree) read.showExcludedOverlay = tree.Lock()->m_showExcludedOverlay;
    return read;
}

// The posted event is handled after the update has gone, so the nodes are taken into references of
// their own. Null entries are dropped, and the result can be shorter than the table.
std::vector<DirEntryTreeNodeRef> CopyNodes(const TreeNodeTable& table) {
    std::vector<DirEntryTreeNodeRef> nodes;
    nodes.reserve(table.GetCount());
    for (int i = 0; i < table.GetCount(); ++i)
        if (CDirEntryTreeNode* node = table.GetAt(i)) nodes.emplace_back(node);
    return nodes;
}
}  // namespace

CBaseFolderTreeCtrl::CBaseFolderTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindow* companion,
                                         int styleFlags, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : CBaseTreeCtrl(parent, id, companion, pos, size), m_frame(frame), m_model(model), m_style(styleFlags) {
    SetItemSource(&m_source);
    SetDragDropEnabled(false);
    SetLabel(LoadResourceString(nullptr, kTreeWindowTextID));
    m_icons.Create(IconRef::kSmall, IconRef::kSmall, false, 8);
    // The folder icon first: the tree leaves room for icons only once its list holds one.
    const int32_t folder = GetSystemIconIndex(GetIconForName(L"folder", true, false));
    // The slot is filed under the system icon index, where NodeImage looks first, so the folder
    // icon is not added a second time.
    if (const wxBitmap bitmap = SystemIconBitmap(folder, IconRef::kSmall); bitmap.IsOk())
        m_iconSlots.emplace(folder, m_icons.Add(bitmap));
    SetNormalImageList(&m_icons);
    Bind(EVT_FOLDER_TREE_POST, &CBaseFolderTreeCtrl::OnPosted, this);
    Bind(wxEVT_TEXT, &CBaseFolderTreeCtrl::OnEditText, this);
    // Enter (the toolkit's row activation) opens or closes a selectable folder with children.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        // Works on the caret row, not on the event's item, and stays out of the way while a label
        // is being edited.
        const TreeItem caret = GetCaretItem();
        if (caret && !IsEditingLabel() && CanSelectItem(caret) && ItemHasChildren(caret))
            Expand(caret, ExpandCode::Toggle);
    });
    m_editTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        // The item is taken out of m_renameItem before the edit starts, so an EditLater called
        // during the edit can store a new one without it being wiped here.
        if (const TreeItem item = std::exchange(m_renameItem, {})) EditItem(item);
    });
    m_options = ReadFollowedOptions(m_frame);
    if (m_model) {
        // The result is kept because the destructor takes the observer off only if it was really
        // added.
        m_observing = m_model->AddObserver(&m_modelObserver) != 0;
        // The observer is registered before the root is expanded, so the news of that expansion
        // reaches this tree. It is posted, so the rows are made when the event loop runs and not
        // inside the constructor.
        if (CDirEntryTreeNode* root = m_model->GetRoot()) m_model->ExpandNode(root, 0);
    }
}

CBaseFolderTreeCtrl::~CBaseFolderTreeCtrl() {
    // The model calls its observers under its lock: once this returns no Update runs, and what
    // was posted goes with this window's queue.
    if (m_model && m_observing) m_model->RemoveObserver(&m_modelObserver);
    // The item source and the icon list go before the base control does, so the control has to let
    // go of both here.
    SetItemSource(nullptr);
    SetNormalImageList(nullptr);
}

// ---- the model's news ----

void CBaseFolderTreeCtrl::Post(int id, std::shared_ptr<FolderTreePayload> payload) {
    // Called by name for the workers, as PostCall.
    wxEvtHandler::QueueEvent(new FolderTreeEvent(id, std::move(payload)));
}

int32_t CBaseFolderTreeCtrl::Update(Observable*, UpdateType* update) {
    return TakeModelUpdate(update);
}

// Returns 1 for news it took and 0 for null or a kind it does not know. It may run on a worker and
// under the model's lock, so it must not touch rows: everything that does goes through Post or
// PostCall.
int32_t CBaseFolderTreeCtrl::TakeModelUpdate(UpdateType* update) {
    if (!update) return 0;
    auto payload = std::make_shared<FolderTreePayload>();
    if (update->kind == kUpdateTreeBrowseFinished) {
        auto& finished = static_cast<BrowseFinishedTreeUT&>(*update);
        payload->node = finished.node;
        // The operation travels in the payload, because Apply works on the rows and has to wait
        // for the window's thread.
        payload->operation = finished.TakeOperation();
        Post(kFolderTreeBrowseFinished, std::move(payload));
        return 1;
    }
    if (update->kind == kUpdateTreeJobEnded) {
        // Can be called directly from a worker: the count is atomic, and EndBusy itself passes the
        // cursor change on to the window's thread.
        EndBusy();
        PostCall([this] { Refresh(false); });
        return 1;
    }
    if (update->kind == kUpdateOptions) {
        // The tests are independent, so flags 0x220 queue both a repaint and a reread.
        // RereadOptions may be queued twice for one update; the second run finds nothing changed
        // and posts nothing.
        const uint32_t flags = static_cast<OptionsUpdatedUT&>(*update).changedFlags;
        // 0x200 repaints; 0x20 (and the scheme's colours in a tree that does not paint with them)
        // reads the followed options again.
        if (flags & 0x200) PostCall([this] { Refresh(false); });
        if (flags & kOptionsChangedUiColours) {
            if (m_style & kUseScheme)
                PostCall([this] { ApplySchemeColours(); });
            else
                PostCall([this] { RereadOptions(); });
        }
        if (flags & 0x20) PostCall([this] { RereadOptions(); });
        return 1;
    }
    if (update->kind == kUpdateFileListRefresh) {
        Post(kFolderTreeOptionsChanged);
        return 1;
    }
    // The kinds handled above are not cast to TreeUT. From here on an update of another type is
    // refused before its fields are read.
    auto* tree = dynamic_cast<TreeUT*>(update);
    if (!tree) return 0;
    payload->node = tree->node;
    payload->parent = tree->parent;
    switch (update->kind) {
    case kUpdateTreeNodeAdded: Post(kFolderTreeNodeAdded, std::move(payload)); return 1;
    case kUpdateTreeNodeReannounced: Post(kFolderTreeNodeReannounced, std::move(payload)); return 1;
    case kUpdateTreeNodesAdded:
        payload->nodes = CopyNodes(tree->nodes);
        Post(kFolderTreeNodesAdded, std::move(payload));
        return 1;
    case kUpdateTreeNodeLoaded:
        // Tells OnPosted whether the row should be opened once the folder is loaded.
        payload->value = tree->expand;
        Post(kFolderTreeNodeLoaded, std::move(payload));
        return 1;
    case kUpdateTreeNodeRemoving: Post(kFolderTreeNodeRemoving, std::move(payload)); return 1;
    case kUpdateTreeNodeChanged:
        payload->value = tree->value;
        Post(kFolderTreeNodeChanged, std::move(payload));
        return 1;
    case kUpdateTreeNodesChanged:
        payload->nodes = CopyNodes(tree->nodes);
        Post(kFolderTreeNodesChanged, std::move(payload));
        return 1;
    case kUpdateTreeSelectNodes:
        payload->nodes = CopyNodes(tree->nodes);
        payload->keepSelection = tree->keepSelection;
        payload->setCaret = tree->setCaret;
        Post(kFolderTreeSelectNodes, std::move(payload));
        return 1;
    case kUpdateTreeExpandNodes:
        payload->nodes = CopyNodes(tree->nodes);
        Post(kFolderTreeExpandNodes, std::move(payload));
        return 1;
    case kUpdateTreeMarkNodesSelected:
        payload->nodes = CopyNodes(tree->nodes);
        Post(kFolderTreeMarkSelected, std::move(payload));
        return 1;
    case kUpdateTreeCaretNode: Post(kFolderTreeCaretNode, std::move(payload)); return 1;
    default: return 0;
    }
}

// Time passes between posting and handling, so a node may have lost its row or never had one. Each
// case looks the row up afresh and passes over nodes without one.
void CBaseFolderTreeCtrl::OnPosted(FolderTreeEvent& event) {
    FolderTreePayload& p = event.Payload();
    CDirEntryTreeNode* node = p.node.Get();
    switch (event.GetId()) {
    case kFolderTreeNodeAdded:
    case kFolderTreeNodeReannounced:
        // A reannounced node takes the same way as a new one: if its row exists nothing happens,
        // so asking the model again makes no second row.
        if (node && !FindItemOfNode(node)) InsertNode(node, p.parent.Get());
        break;
    case kFolderTreeNodesAdded: InsertNodes(p.parent.Get(), p.nodes); break;
    case kFolderTreeNodesChanged:
        for (const DirEntryTreeNodeRef& n : p.nodes) RepaintNode(n.Get());
        break;
    case kFolderTreeNodeLoaded: {
        // Takes back the BeginBusy of OnItemExpanding or ExpandShown. A load that this tree did
        // not ask for does no harm, as EndBusy stops at zero.
        EndBusy();
        const TreeItem item = FindItemOfNode(node);
        // The child rows exist by now, so OnItemExpanding lets this Expand through instead of
        // asking the model again. A folder that turned out to have no rows is repainted, which
        // brings its expand button up to date.
        if (item && p.value && GetChildItem(item)) Expand(item);
        else if (item) RepaintNode(node);
        break;
    }
    case kFolderTreeNodeRemoving: DeleteNodeItem(node); break;
    case kFolderTreeBrowseFinished: {
        // Sets the whole count to zero, unlike the single step of EndBusy for a loaded node.
        ClearBusy();
        const TreeItem item = FindItemOfNode(node);
        if (item && p.operation) {
            // The operation acts on this tree through its IFolderTreeView methods and gets the row
            // as a bare handle, which ItemFromHandle turns back. If the node has no row, the
            // operation is dropped with the payload.
            p.operation->Apply(*this, item.Node());
            RedrawCompanion();
            Refresh(false);
        }
        break;
    }
    case kFolderTreeNodeChanged: RepaintNode(node); break;
    case kFolderTreeBrowseSelection: BrowseSelection(); break;
    case kFolderTreeSelectNodes: {
        // Comes before the test for an empty list, so an empty list without keepSelection clears
        // the selection.
        if (!p.keepSelection) CBaseTreeCtrl::ClearSelection();
        if (p.nodes.empty()) break;
        TreeItem last;
        for (const DirEntryTreeNodeRef& n : p.nodes)
            if (const TreeItem item = FindItemOfNode(n.Get())) {
                CBaseTreeCtrl::AddToSelection(item);
                // The caret goes to the last node that has a row: for nodes A, B, C where C has
                // none, it lands on B.
                last = item;
            }
        if (p.setCaret && last) SelectCaret(last);
        Refresh(false);
        RedrawCompanion();
        break;
    }
    case kFolderTreeExpandNodes:
        for (const DirEntryTreeNodeRef& n : p.nodes) {
            const TreeItem item = FindItemOfNode(n.Get());
            // ExpandShown also opens the rows above, which a plain Expand would not do.
            if (item && !IsItemExpanded(item)) ExpandShown(item);
        }
        if (!p.nodes.empty()) RedrawCompanion();
        break;
    case kFolderTreeMarkSelected:
        for (const DirEntryTreeNodeRef& n : p.nodes)
            if (const TreeItem item = FindItemOfNode(n.Get())) CBaseTreeCtrl::AddToSelection(item);
        if (!p.nodes.empty()) RedrawCompanion();
        break;
    case kFolderTreeCaretNode:
        if (const TreeItem item = FindItemOfNode(node)) {
            SelectCaret(item);
            Refresh(false);
            RedrawCompanion();
        }
        break;
    // Events without a case here, such as kFolderTreeOptionsChanged and kFolderTreeBrowsed, are
    // left to OnFolderTreeEvent.
    default: OnFolderTreeEvent(event); break;
    }
}

// Rows take their text, icon and button from callbacks, so a changed node needs no new row data,
// only a new paint. The -1 leaves the question of children to the item source again.
void CBaseFolderTreeCtrl::RepaintNode(CDirEntryTreeNode* node) {
    const TreeItem item = FindItemOfNode(node);
    if (!item) return;
    // The expand button may have changed with the model's child check.
    SetItemHasChildren(item, -1);
    const wxRect rect = GetItemRect(item);
    if (!rect.IsEmpty()) RefreshRect(rect, true);
}

// ---- rows ----

DirEntryRefCountPtr CBaseFolderTreeCtrl::GetItemDirEntry(const TreeItem& item) const {
    CDirEntryTreeNode* node = NodeOf(item);
    return node && m_model ? m_model->GetDirEntry(node) : DirEntryRefCountPtr();
}

// True with an empty parentItem means the top level; false means the node has no place in this
// tree. A parent with a row is taken first. Without one, just the four kinds below may stand at
// the top, each if its style flag is set: a desktop node is placed under kTopDesktop and left out
// otherwise, and an ordinary folder is left out.
bool CBaseFolderTreeCtrl::ResolveInsertParent(TreeItem& parentItem, CDirEntryTreeNode* node, CDirEntryTreeNode* parent) {
    parentItem = {};
    if (!parent) return true;
    if (const TreeItem item = FindItemOfNode(parent)) {
        parentItem = item;
        return true;
    }
    const DirEntryRefCountPtr entry = m_model->GetDirEntry(node);
    if (!entry) return false;
    switch (entry->GetItemKind()) {
    case CDirEntry::kItemDesktop: return (m_style & kTopDesktop) != 0;
    case CDirEntry::kItemPrivateDirectory: return (m_style & kTopFavorites) != 0;
    case CDirEntry::kItemOfflineMediaRoot: return (m_style & kTopOfflineMedia) != 0;
    case CDirEntry::kItemPrivateFolderRoot: return (m_style & kTopPrivateRoot) != 0;
    default: return false;
    }
}

// Ranks are 0 for the desktop, 2 for the offline-media root and 1 for other kinds, which are then
// ordered among themselves by name.
int CBaseFolderTreeCtrl::TopLevelRank(CDirEntryTreeNode* node) const {
    const DirEntryRefCountPtr entry = m_model->GetDirEntry(node);
    const int32_t kind = entry ? entry->GetItemKind() : 0;
    // The desktop leads the top level and the offline-media root closes it.
    return kind == CDirEntry::kItemDesktop ? 0 : kind == CDirEntry::kItemOfflineMediaRoot ? 2 : 1;
}

// Negative when a comes before b. At the top level the rank decides first: desktop against
// offline-media root gives 0 - 2 = -2 whatever their names are. With equal ranks, and below the
// top level, the names are compared.
int CBaseFolderTreeCtrl::CompareNodes(bool topLevel, CDirEntryTreeNode* a, CDirEntryTreeNode* b) const {
    if (topLevel) {
        const int ra = TopLevelRank(a), rb = TopLevelRank(b);
        if (ra != rb) return ra - rb;
    }
    return CompareLogical(m_model->GetNodeName(a), m_model->GetNodeName(b));
}

bool CBaseFolderTreeCtrl::InsertNode(CDirEntryTreeNode* node, CDirEntryTreeNode* parent) {
    return InsertNodes(parent, {DirEntryTreeNodeRef(node)});
}

// Works in three steps: find each node's place, order the nodes by parent and name, then insert
// each run of siblings in one call. Returns false when no node could be placed, and then nothing
// is redrawn.
bool CBaseFolderTreeCtrl::InsertNodes(CDirEntryTreeNode* parent, const std::vector<DirEntryTreeNodeRef>& nodes) {
    if (!m_model) return false;
    // Each node's place: nodes whose parent has no row may still stand at the top level.
    std::vector<std::pair<TreeItem, DirEntryTreeNodeRef>> placed;
    for (const DirEntryTreeNodeRef& ref : nodes) {
        CDirEntryTreeNode* node = ref.Get();
        // A node can be removed in the model while its news is still queued, and a reannounced one
        // may have its row already; neither gets a new row.
        if (!node || node->IsRemoved() || FindItemOfNode(node)) continue;
        TreeItem parentItem;
        if (!ResolveInsertParent(parentItem, node, parent)) continue;
        placed.emplace_back(parentItem, ref);
    }
    if (placed.empty()) return false;
    // One insertion per parent row, in sibling order; a parent that had rows already is sorted
    // again as a whole afterwards.
    std::stable_sort(placed.begin(), placed.end(), [this](const auto& x, const auto& y) {
        // Ordering by parent first puts siblings next to each other, which the loop below needs to
        // cut the list into runs.
        if (x.first != y.first) return x.first < y.first;
        return CompareNodes(!x.first, x.second.Get(), y.second.Get()) < 0;
    });
    for (size_t from = 0; from < placed.size();) {
        size_t to = from;
        const TreeItem parentItem = placed[from].first;
        std::vector<TreeItemSpec> specs;
        for (; to < placed.size() && placed[to].first == parentItem; ++to) {
            TreeItemSpec spec;
            // Text, icon and child state are asked for when needed, so the row stores no copy that
            // could grow stale.
            spec.textCallback = true;
            spec.imageCallback = true;
            spec.children = -1;
            // A bare pointer: the node stays alive because m_held gets a reference to it below.
            spec.data = reinterpret_cast<uintptr_t>(placed[to].second.Get());
            specs.push_back(spec);
        }
        // Has to be asked before InsertItems, since afterwards there are rows in any case. An
        // empty parent needs no second sort, because the new rows go in already ordered.
        const bool hadRows = (parentItem ? GetChildItem(parentItem) : GetRootItem()).IsOk();
        const std::vector<TreeItem> items = InsertItems(parentItem, specs, TreeInsert::Last);
        for (size_t i = 0; i < items.size(); ++i) {
            // Rows come back in the order of the specs, so items[i] belongs to placed[from + i]:
            // with from = 2, items[1] is the row of placed[3].
            const DirEntryTreeNodeRef& ref = placed[from + i].second;
            // The reference and the map entry are made together and OnItemDeleting drops both. A
            // row with just one of them would either risk a dead node or not be found.
            m_held[ref.Get()] = ref;
            MapNode(ref.Get(), items[i]);
            if (const unsigned mask = GetInitialItemStateMask())
                SetItemState(items[i], GetInitialItemState(ref.Get(), m_model->GetDirEntry(ref.Get())), mask);
            if (const DirEntryRefCountPtr entry = m_model->GetDirEntry(ref.Get()); entry && entry->IsShortcut())
                SetItemState(items[i], 2u << 8, kTreeStateOverlayMask);
        }
        if (m_pendingRename)
            for (const TreeItem& item : items)
                if (const DirEntryRefCountPtr entry = GetItemDirEntry(item); entry && entry->GetPath() == m_pendingRename->GetPath()) {
                    m_pendingRename = {};
                    if (parentItem) Expand(parentItem);
                    EditLater(item, kNewFolderEditDelayMs);
                }
        if (hadRows) {
            const bool topLevel = !parentItem;
            // New rows were added at the end: "b" added to "a" and "c" first stands as a, c, b,
            // and the sort moves it between them.
            SortChildren(parentItem, [this, topLevel](const TreeItem& x, const TreeItem& y) {
                return CompareNodes(topLevel, NodeOf(x), NodeOf(y)) < 0;
            });
        }
        from = to;
    }
    RedrawCompanion();
    return true;
}

// The bookkeeping is left to OnItemDeleting. The posted payload still holds the node while m_held
// gives up its reference.
void CBaseFolderTreeCtrl::DeleteNodeItem(CDirEntryTreeNode* node) {
    const TreeItem item = FindItemOfNode(node);
    if (!item) return;
    DeleteItem(item);
    RedrawCompanion();
}

void CBaseFolderTreeCtrl::OnItemDeleting(const TreeItem& item) {
    CBaseTreeCtrl::OnItemDeleting(item);
    // Read before anything is erased. The reference in m_held goes last because it may be the one
    // that keeps the node alive.
    const void* node = NodeOf(item);
    UnmapNode(node);
    // Without this, a later node at the same address would count as shown, and the model would not
    // be asked to check it.
    m_shown.erase(node);
    m_held.erase(node);
}

wxString CBaseFolderTreeCtrl::GetNodeText(const TreeItem& item) {
    CDirEntryTreeNode* node = NodeOf(item);
    return node && m_model ? wxString(m_model->GetNodeName(node)) : wxString();
}

// Gives the slot in m_icons for the node's system icon, or -1 for no image. The first use of an
// icon adds its bitmap: if system index 57 lands in slot 3, later rows with 57 get 3 from the map.
int CBaseFolderTreeCtrl::NodeImage(const TreeItem& item) {
    CDirEntryTreeNode* node = NodeOf(item);
    if (!node || !m_model) return -1;
    const int32_t index = m_model->GetNodeIconIndex(node);
    if (index < 0) return -1;
    if (const auto it = m_iconSlots.find(index); it != m_iconSlots.end()) return it->second;
    const wxBitmap bitmap = SystemIconBitmap(index, IconRef::kSmall);
    const int slot = bitmap.IsOk() ? m_icons.Add(bitmap) : -1;
    // A failed bitmap is remembered as -1 too, so it is not tried again at each paint.
    m_iconSlots.emplace(index, slot);
    return slot;
}

bool CBaseFolderTreeCtrl::NodeHasChildren(const TreeItem& item) {
    CDirEntryTreeNode* node = NodeOf(item);
    auto* folders = dynamic_cast<CFolderTree*>(m_model);
    // With a model that is not a CFolderTree there is nobody to ask, so a node counts as having
    // children.
    return node && (!folders || folders->HasChildren(node) != 0);
}

bool CBaseFolderTreeCtrl::IsExcludedFolder(const DirEntryRefCountPtr& entry) const {
    return entry && entry->IsFolder() && entry->IsExcluded();
}

void CBaseFolderTreeCtrl::OnDrawItem(TreeDrawItem& draw) {
    CBaseTreeCtrl::OnDrawItem(draw);
    // The model checks for sub-folders only once a row is on screen.
    CDirEntryTreeNode* node = NodeOf(draw.item);
    // insert reports true the first time only, so the model hears of a node once for the life of
    // its row, however often it is painted. m_model is tested first, so no node is noted as shown
    // without a model to tell.
    if (node && m_model && m_shown.insert(node).second) m_model->OnNodeShown(node);
    // The excluded mark over the folder's icon, in the panes' trees (those with a strip).
    if (!node || !m_options.showExcludedOverlay || !GetCompanion() || !IsExcludedFolder(m_model->GetDirEntry(node)))
        return;
    if (!m_excludedMarkLoaded) {
        // Set before the attempt, so an icon that cannot be loaded is tried once and not at each
        // paint.
        m_excludedMarkLoaded = true;
        if (HBITMAP section = LoadAlphaIconWithMask(nullptr, kExcludedMarkIcon, kExcludedMarkSize, kExcludedMarkSize, nullptr)) {
            m_excludedMark = AlphaBitmapFromSection(section);
            DeleteObject(section);
        }
    }
    if (!m_excludedMark.IsOk()) return;
    const TreeCellLayout layout = CellLayout(draw.item);
    // The earlier postPaint moves into the new one and runs first, so the mark lies on top of what
    // it draws. The mark starts right after the state area and is centred in height: a cell 22
    // high at y 100 puts it at 100 + (22 - 16) / 2 = 103.
    draw.postPaint = [this, layout, before = std::move(draw.postPaint)](TreeDrawItem& item) {
        if (before) before(item);
        const wxRect& cell = item.cell;
        item.dc->DrawBitmap(m_excludedMark, cell.x + layout.stateWidth,
                            cell.y + (cell.height - kExcludedMarkSize) / 2, true);
    };
}

// False holds the row closed for now. The model's load event calls Expand again later, and by then
// the row has children and passes the first test. Collapsing, other models and folders already
// populated go straight through.
bool CBaseFolderTreeCtrl::OnItemExpanding(const TreeItem& item, bool expand) {
    if (!expand || GetChildItem(item)) return true;
    CDirEntryTreeNode* node = NodeOf(item);
    auto* folders = dynamic_cast<CFolderTree*>(m_model);
    if (!node || !folders || folders->IsPopulated(node)) return true;
    // Not listed yet: the model lists it and expands it with its kind 3.
    BeginBusy();
    // BeginBusy has to come before this call: an EndBusy that arrives at a count of zero is lost,
    // and the wait cursor would then stay.
    folders->ExpandNode(node, 1);
    return false;
}

// False ends the press in OnLeftPress before the selection changes. The drop target is cleared
// because GetSelectedOrCaretItem prefers a drop-highlighted row to the caret.
bool CBaseFolderTreeCtrl::OnItemClicked(const TreeItem& item) {
    if (!CanSelectItem(item)) return false;
    SelectDropTarget({});
    SelectCaret(item);
    return true;
}

// ---- selection ----

void CBaseFolderTreeCtrl::SelectItem(const TreeItem& item, bool keepSelection) {
    // Done before the item is tested, so an empty item without keepSelection just clears the
    // selection.
    if (!keepSelection) CBaseTreeCtrl::ClearSelection();
    if (!item) return;
    CBaseTreeCtrl::AddToSelection(item);
    SelectCaret(item);
    // A following Shift-click then ranges from this row.
    SetAnchor(item);
}

void CBaseFolderTreeCtrl::CollectSelectedEntries(CDirRefTable& items) const {
    for (const TreeItem& item : GetSelectedItems())
        if (DirEntryRefCountPtr entry = GetItemDirEntry(item)) items.Add(entry);
}

// Hands the selected entries to the frame, or the caret's entry when nothing is selected. The
// caret does not step in when the filter empties the list: a selection holding just a shortcut to
// a file browses nothing.
void CBaseFolderTreeCtrl::BrowseSelection() {
    CDirRefTable items;
    CollectSelectedEntries(items);
    if (items.GetCount() > 0) {
        // Shortcuts count only when they lead to a folder.
        for (int i = items.GetCount() - 1; i >= 0; --i) {
            const DirEntryRefCountPtr entry = items.GetAt(i);
            // The loop runs from the end, because RemoveAt shifts the entries behind it and a
            // forward loop would skip one.
            if (entry->IsShortcut() && !entry->IsFolder(true, true)) items.RemoveAt(i);
        }
    } else if (const TreeItem caret = GetCaretItem()) {
        // The caret's row is selected as well, so the tree shows what is being browsed.
        CBaseTreeCtrl::AddToSelection(caret);
        CollectSelectedEntries(items);
    }
    if (items.GetCount() == 0) return;
    if (m_frame) m_frame->BrowseItems(items, 0, 0);
    Post(kFolderTreeBrowsed);
}

// ---- IFolderTreeView ----

TreeItem CBaseFolderTreeCtrl::ItemFromHandle(FolderTreeItem item) const {
    // The handle is the row's TreeNode pointer, the same one OnPosted passes as item.Node().
    // Callers test the result, so a null handle does nothing.
    return TreeItem(static_cast<TreeNode*>(item));
}
void CBaseFolderTreeCtrl::ExpandItem(FolderTreeItem item) {
    if (const TreeItem row = ItemFromHandle(item)) ExpandShown(row);
}

void CBaseFolderTreeCtrl::ExpandShown(const TreeItem& item) {
    // The toolkit opens no row under a closed one: the rows above open first.
    std::vector<TreeItem> above;
    // Collected from the nearest parent upwards and opened in reverse. For C under B under A the
    // list is B, A, and A opens first.
    for (TreeItem at = GetParentItem(item); at; at = GetParentItem(at)) above.push_back(at);
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (!IsItemExpanded(*it)) Expand(*it);
    // A folder without rows under it opens once the model has announced its children, as a
    // click would. The model may have listed it already while its news are still on their way
    // here: asking again has them announced once more, followed by the opening.
    auto* folders = dynamic_cast<CFolderTree*>(m_model);
    CDirEntryTreeNode* node = NodeOf(item);
    if (!GetChildItem(item) && folders && node) {
        // This way ends in the posted load event, which takes the busy count back and opens the
        // row, or repaints it if no children came.
        BeginBusy();
        folders->ExpandNode(node, 1);
        return;
    }
    Expand(item);
}
void CBaseFolderTreeCtrl::SetItemSelectedState(FolderTreeItem item) {
    if (const TreeItem row = ItemFromHandle(item)) CBaseTreeCtrl::AddToSelection(row);
}
void CBaseFolderTreeCtrl::SelectCaret(FolderTreeItem item) {
    if (const TreeItem row = ItemFromHandle(item)) CTreeCtrl::SelectCaret(row);
}
void CBaseFolderTreeCtrl::SetAnchorItem(FolderTreeItem item) {
    if (const TreeItem row = ItemFromHandle(item)) SetAnchor(row);
}
void CBaseFolderTreeCtrl::AddToSelection(FolderTreeItem item) {
    if (const TreeItem row = ItemFromHandle(item)) CBaseTreeCtrl::AddToSelection(row);
}

// ---- rename and new folder ----

void CBaseFolderTreeCtrl::EditLater(const TreeItem& item, int delayMs) {
    // There is one pending edit: a new call replaces the item and restarts the timer. Going
    // through the timer lets the current handler finish first, which OnEndLabelEdit needs in order
    // to reopen an edit that is just closing; a delay of 0 becomes 1 ms.
    m_renameItem = item;
    m_editTimer.StartOnce(std::max(1, delayMs));
}

void CBaseFolderTreeCtrl::OnEditText(wxCommandEvent& event) {
    event.Skip();
    auto* edit = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (!edit || !IsEditingLabel()) return;
    // The name's limit is in bytes: what does not fit is not taken.
    const std::wstring text = edit->GetValue().ToStdWstring();
    // Measured in UTF-8, where a letter such as "é" takes two bytes, so the limit can be reached
    // with fewer characters than bytes.
    if (win::WideToUtf8(text).size() <= kMaxNameBytes) return;
    std::wstring cut = text;
    while (!cut.empty() && win::WideToUtf8(cut).size() > kMaxNameBytes) cut.pop_back();
    const long at = std::min<long>(edit->GetInsertionPoint(), long(cut.size()));
    // ChangeValue sends no text event, so this handler is not entered again. The caret is put back
    // afterwards, held within the shorter text: position 125 in a text cut to 120 becomes 120.
    edit->ChangeValue(cut);
    edit->SetInsertionPoint(at);
}

bool CBaseFolderTreeCtrl::CheckFileName(const std::wstring& name) {
    return ValidateFileName(GetDefaultResourceModule(), this, name);
}

bool CBaseFolderTreeCtrl::OnBeginLabelEdit(const TreeItem& item) {
    // Top-level items keep their names.
    if (!item || !GetParentItem(item)) {
        SelectDropTarget({});
        return false;
    }
    return true;
}

// Returns true only when the rename went through. An unchanged name ends quietly, while a refused
// name or a failed operation opens the edit again with EditLater.
bool CBaseFolderTreeCtrl::OnEndLabelEdit(const TreeItem& item, const wxString& text, bool cancelled) {
    SelectDropTarget({});
    CDirEntryTreeNode* node = NodeOf(item);
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    const DirEntryRefCountPtr parent = node && m_model ? m_model->GetDirEntry(node->Parent()) : DirEntryRefCountPtr();
    if (cancelled || !entry || !parent || !GetParentItem(item)) return false;
    std::wstring name = text.ToStdWstring();
    if (name == entry->GetDisplayName()) return false;
    // A hidden extension stays: "photo" (photo.jpg) renamed to "beach" gives beach.jpg.
    if (!entry->IsFolder()) {
        const std::wstring fileName = entry->GetName();
        const size_t dot = fileName.rfind(L'.');
        // The extension counts as hidden when the shown name differs from the file name. A dot at
        // position 0, as in ".profile", starts the name and is no extension.
        if (fileName != entry->GetDisplayName() && dot != std::wstring::npos && dot > 0) name += fileName.substr(dot);
    }
    // The length is tested again although the edit box limits it, because the extension added
    // above can push a name that just fitted over the limit.
    if (!CheckFileName(name) || win::WideToUtf8(name).size() > kMaxNameBytes) {
        EditLater(item, 0);
        return false;
    }
    CFileOperationRequest request;
    request.operation = kFileOpRename;
    request.owner = this;
    request.target = parent;
    request.newName = name;
    request.flags = kFileOpAskExtension;
    request.AddEntry(entry);
    // Starts as failed, so an operation that returns without setting a result is not taken for a
    // success. Both a true return and a result of 0 are needed.
    int32_t result = kFileOpFailed;
    CDataManager* manager = entry->GetDataManager();
    if (!manager || !manager->DoFileOperation(&request, nullptr, &result) || result != 0) {
        EditLater(item, 1);
        SetFocus();
        return false;
    }
    if (const TreeItem parentItem = GetParentItem(item))
        SortChildren(parentItem, [this](const TreeItem& x, const TreeItem& y) {
            return CompareNodes(false, NodeOf(x), NodeOf(y)) < 0;
        });
    SetFocus();
    if (m_frame) m_frame->RefreshFolders(1);
    return true;
}

// True means that the folder exists and the model has been told; the label edit starts later, when
// InsertNodes meets the new row.
bool CBaseFolderTreeCtrl::CreateNewFolder() {
    uintptr_t data = 0;
    const TreeItem item = GetSelectedOrCaretItem(&data);
    const DirEntryRefCountPtr folder = GetItemDirEntry(item);
    if (!folder || !m_model) return false;
    Expand(item);
    std::wstring path;
    if (!::CreateNewFolder(folder, path)) return false;
    CDataManager* manager = folder->GetDataManager();
    const DirEntryRefCountPtr created = manager ? manager->GetDirEntry(path) : DirEntryRefCountPtr();
    if (!created) return false;
    // Set before the model is told, so InsertNodes can recognise the row whenever it is made.
    m_pendingRename = created;
    SelectDropTarget({});
    CDirRefTable added;
    added.Add(created);
    // The model adds the node; its row opens the edit when it appears.
    m_model->OnDirEntriesAdded(folder, added);
    return true;
}

// Runs through PostCall on the window's thread, where OnDrawItem reads m_options. The event is
// posted only when a followed value really changed.
void CBaseFolderTreeCtrl::RereadOptions() {
    const FollowedOptions read = ReadFollowedOptions(m_frame);
    if (read == m_options) return;
    m_options = read;
    Post(kFolderTreeOptionsChanged);
}
