// The node tree, its index, the queue of announcements and the routing of the frame's news.
#include "BrowserTrees/DirEntryTree.h"

#include "Data/DirEntry.h"
#include "Notify/FoldersUpdated.h"
#include "Notify/HistoryInvoked.h"
#include "Notify/ViewerUpdates.h"

CDirEntryTree::CDirEntryTree(CDirEntryTreeNode* root) : m_root(root) {
    // The tree's own reference to the root, given back by UnlinkSubtree in the destructor.
    m_root->AddRef();
    if (!m_root->m_item.IsNull()) m_index.emplace(m_root->m_item->GetUniqueID(), m_root);
}

// Takes m_treeLock directly instead of going through LeaveTree, so nothing is drained:
// announcements still queued are discarded, not sent.
CDirEntryTree::~CDirEntryTree() {
    std::lock_guard lock(m_treeLock);
    UnlinkSubtree(m_root);
    m_outbox.clear();
}

// m_depth counts nested entries, as when RemoveNode holds the tree and Post enters it again. It is
// changed only with m_treeLock held.
void CDirEntryTree::EnterTree() {
    m_treeLock.lock();
    ++m_depth;
}

void CDirEntryTree::LeaveTree() {
    // Decided before unlocking, because another thread may change m_depth straight afterwards.
    // Drain follows the unlock so that this thread does not call observers with the tree locked.
    const bool outermost = --m_depth == 0;
    m_treeLock.unlock();
    if (outermost) Drain();
}

void CDirEntryTree::Drain() {
    std::unique_lock lock(m_outLock);
    if (m_draining) return;  // the thread draining sends ours too, in order
    m_draining = true;
    // m_outLock is free during NotifyObservers, so an observer may change the tree and post more.
    // Its nested Drain returns at m_draining, and this loop sends the new entry after those
    // already waiting.
    while (!m_outbox.empty()) {
        Queued next = std::move(m_outbox.front());
        m_outbox.pop_front();
        lock.unlock();
        NotifyObservers(next.update.get());
        // Lets go of the update and the nodes it kept before m_outLock is taken again.
        next = {};
        lock.lock();
    }
    m_draining = false;
}

// Queues an announcement instead of sending it. This thread drains only when its outermost hold on
// the tree ends, so a post made inside a larger change does not call observers from the middle of
// it.
void CDirEntryTree::Post(std::unique_ptr<TreeUT> update) {
    CTreeLock hold(*this);
    Queued queued;
    // The update holds plain pointers. The entries in keep hold the nodes until the observers have
    // been told, even if UnlinkSubtree gives up the tree's references first.
    if (update->parent) queued.keep.emplace_back(update->parent);
    if (update->node) queued.keep.emplace_back(update->node);
    for (int i = 0; i < update->nodes.GetCount(); ++i) queued.keep.emplace_back(update->nodes.GetAt(i));
    queued.update = std::move(update);
    // Declared after hold and so released before it. The end of hold may run Drain, which locks
    // m_outLock itself and would block if it were still taken here. The order is tree lock first,
    // then m_outLock.
    std::lock_guard lock(m_outLock);
    m_outbox.push_back(std::move(queued));
}

void CDirEntryTree::Post(std::unique_ptr<BrowseFinishedTreeUT> update) {
    CTreeLock hold(*this);
    Queued queued;
    if (update->node) queued.keep.emplace_back(update->node);
    queued.update = std::move(update);
    std::lock_guard lock(m_outLock);
    m_outbox.push_back(std::move(queued));
}

// Appends node as the last child and takes the tree's reference to it, which UnlinkSubtree later
// releases. The node must not be linked elsewhere, since its old links are simply overwritten.
void CDirEntryTree::LinkChild(CDirEntryTreeNode* parent, CDirEntryTreeNode* node) {
    node->AddRef();
    node->SetParent(parent);
    node->SetPrevSibling(parent->GetLastChild());
    node->SetNextSibling(nullptr);
    if (CTree::Node* last = parent->GetLastChild())
        last->SetNextSibling(node);
    else
        parent->SetFirstChild(node);
    parent->SetLastChild(node);
    if (!node->m_item.IsNull()) m_index.emplace(node->m_item->GetUniqueID(), node);
}

// Cuts the branch from its parent and siblings, then marks, unindexes and unlinks its nodes, and
// finally releases them. The node passed in may be freed on return unless the caller holds a
// reference.
void CDirEntryTree::UnlinkSubtree(CDirEntryTreeNode* node) {
    if (CTree::Node* parent = node->GetParent()) {
        if (node->GetPrevSibling())
            node->GetPrevSibling()->SetNextSibling(node->GetNextSibling());
        else
            parent->SetFirstChild(node->GetNextSibling());
        if (node->GetNextSibling())
            node->GetNextSibling()->SetPrevSibling(node->GetPrevSibling());
        else
            parent->SetLastChild(node->GetPrevSibling());
    }
    // Pre-order without recursion: deep trees must not exhaust the stack.
    std::vector<CDirEntryTreeNode*> subtree{node};
    // Walks by index because push_back may move the vector's storage. The list grows while it is
    // read, and a parent stands before its children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (CDirEntryTreeNode* child = subtree[i]->FirstChild(); child; child = child->NextSibling())
            subtree.push_back(child);
    for (CDirEntryTreeNode* gone : subtree) {
        gone->m_removed.store(true, std::memory_order_release);
        if (!gone->m_item.IsNull()) {
            // Several nodes can share one unique ID, so only the entry that points at this node
            // may go. The loop stops there because erase invalidates the iterator.
            auto [from, to] = m_index.equal_range(gone->m_item->GetUniqueID());
            for (auto it = from; it != to; ++it)
                if (it->second == gone) {
                    m_index.erase(it);
                    break;
                }
        }
        gone->SetParent(nullptr);
        gone->SetFirstChild(nullptr);
        gone->SetLastChild(nullptr);
        gone->SetPrevSibling(nullptr);
        gone->SetNextSibling(nullptr);
    }
    // Released in a pass of its own, once no node of the branch points at another any more, as a
    // release may free the node.
    for (CDirEntryTreeNode* gone : subtree) gone->Release();
}

// Copies the counted pointer under the lock, so callers can go on using the item after the lock is
// gone. A null or removed node gives an empty pointer, which the queries below turn into 0 or an
// empty string.
DirEntryRefCountPtr CDirEntryTree::GetDirEntry(CDirEntryTreeNode* node) {
    if (!node) return {};
    CTreeLock hold(*this);
    return node->IsRemoved() ? DirEntryRefCountPtr() : node->m_item;
}

int32_t CDirEntryTree::CanDeleteNode(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    return item && item->CanDelete();
}

int32_t CDirEntryTree::CanRenameNode(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    return item && item->CanRename();
}

int32_t CDirEntryTree::IsFileSystemNode(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    if (!item) return 0;
    bool canDelete = false, canRename = false, canMove = false, canCopy = false, isFileSystem = false;
    item->GetCapabilities(canDelete, canRename, canMove, canCopy, isFileSystem);
    return isFileSystem;
}

std::wstring CDirEntryTree::GetNodeName(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    return item ? item->GetDisplayName() : std::wstring();
}

int32_t CDirEntryTree::GetNodeIconIndex(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    return item ? item->GetIconIndex(false) : 0;
}

std::wstring CDirEntryTree::GetNodePath(CDirEntryTreeNode* node) {
    const DirEntryRefCountPtr item = GetDirEntry(node);
    return item ? item->GetPath() : std::wstring();
}

void CDirEntryTree::SetDirEntry(CDirEntryTreeNode* node, const DirEntryRefCountPtr& item) {
    if (!node) return;
    CTreeLock hold(*this);
    // Indexing a removed node would leave m_index pointing at a node that the tree no longer
    // holds.
    if (node->IsRemoved()) return;
    if (!node->m_item.IsNull()) {
        // The old entry is found through the old item's ID, so this has to happen before m_item is
        // replaced.
        auto [from, to] = m_index.equal_range(node->m_item->GetUniqueID());
        for (auto it = from; it != to; ++it)
            if (it->second == node) {
                m_index.erase(it);
                break;
            }
    }
    node->m_item = item;
    if (!item.IsNull()) m_index.emplace(item->GetUniqueID(), node);
}

// The root is counted too, so a tree without children gives 1.
size_t CDirEntryTree::GetNodeCount() {
    CTreeLock hold(*this);
    size_t count = 0;
    std::vector<CDirEntryTreeNode*> stack{m_root};
    while (!stack.empty()) {
        CDirEntryTreeNode* node = stack.back();
        stack.pop_back();
        ++count;
        for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
    }
    return count;
}

void CDirEntryTree::RemoveNode(CDirEntryTreeNode* node) {
    if (!node) return;
    CTreeLock hold(*this);
    // The root stays until the destructor; asking to remove it does nothing.
    if (node->IsRemoved() || node == m_root) return;
    // Posted while the node is still linked, but this thread delivers it only after the lock is
    // left, when the node is already out of the tree. Observers can rely on the pointer, not on
    // finding its item through GetDirEntry.
    NotifyNodeRemoving(node);
    UnlinkSubtree(node);
}

// A null node writes the heading and starts at the root. Children are indented one tab more, and a
// node without an item shows an empty path and ID 0.
std::wstring CDirEntryTree::Dump(CDirEntryTreeNode* node, int depth) {
    CTreeLock hold(*this);
    std::wstring text;
    if (!node) {
        text = L"-----------Tree Root  " + std::to_wstring(reinterpret_cast<uintptr_t>(this)) + L"-----------\r\n";
        node = m_root;
    }
    text.append(size_t(depth), L'\t');
    const DirEntryRefCountPtr& item = node->m_item;
    text += (item ? item->GetPath() : std::wstring()) + L" || DirEntry UniqueID: " +
            std::to_wstring(item ? item->GetUniqueID() : 0) + L"\r\n";
    for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling())
        text += Dump(child, depth + 1);
    return text;
}

// Returns 1 for the kinds the tree takes as its own and 0 for those it ignores or leaves to
// others.
int32_t CDirEntryTree::Update(Observable* /*source*/, UpdateType* update) {
    if (!update) return 0;
    switch (update->kind) {
    case kUpdateDirEntriesAdded: {
        auto& added = static_cast<DirEntriesAddedUT&>(*update);
        const DirEntryRefCountPtr folder = added.folder;
        OnDirEntriesAdded(folder, added.entries);
        return 1;
    }
    case kUpdateDirEntriesDeleted:
        OnDirEntriesDeleted(static_cast<DirEntriesDeletedUT&>(*update).entries);
        return 1;
    case kUpdateDirEntriesChanged:
    case kUpdateDirEntriesRefreshed:
        OnDirEntriesChanged(static_cast<DirEntriesChangedUT&>(*update).entries);
        return 1;
    case kUpdateFoldersUpdated:
        // The view filter lists other folders: the tree selects them, the caret on the first.
        if (const auto* folders = dynamic_cast<const FoldersUpdatedUT*>(update))
            OnFoldersUpdated(folders->folders, 0, 0, 1);
        return 1;
    case kUpdateHistoryInvoked:
        // A step through the history (or the restored state): the tree selects its folders, and
        // leaves the kind to the others.
        if (const auto* history = dynamic_cast<const HistoryInvokedUT*>(update))
            OnFoldersUpdated(*history->folders, history->restore, 0, 1);
        return 0;
    default:
        return 0;
    }
}

void CDirEntryTree::NotifyNodeAdded(CDirEntryTreeNode* parent, CDirEntryTreeNode* node) {
    auto update = std::make_unique<TreeUT>(kUpdateTreeNodeAdded);
    update->parent = parent;
    update->node = node;
    Post(std::move(update));
}

void CDirEntryTree::NotifyChildrenAdded(CDirEntryTreeNode* parent) {
    // Held over the whole loop so that the list of children cannot change between posts. Each
    // child gets its own announcement, while NotifyNodesAdded sends one for a whole table.
    CTreeLock hold(*this);
    for (CDirEntryTreeNode* child = parent->FirstChild(); child; child = child->NextSibling())
        NotifyNodeAdded(parent, child);
}

void CDirEntryTree::NotifyNodesAdded(CDirEntryTreeNode* parent, const TreeNodeTable& nodes) {
    auto update = std::make_unique<TreeUT>(kUpdateTreeNodesAdded);
    update->parent = parent;
    update->nodes = nodes;
    Post(std::move(update));
}

void CDirEntryTree::NotifyNodeLoaded(CDirEntryTreeNode* node, int expand) {
    auto update = std::make_unique<TreeUT>(kUpdateTreeNodeLoaded);
    update->node = node;
    update->expand = expand;
    Post(std::move(update));
}

void CDirEntryTree::NotifyNodeRemoving(CDirEntryTreeNode* node) {
    auto update = std::make_unique<TreeUT>(kUpdateTreeNodeRemoving);
    update->node = node;
    Post(std::move(update));
}

void CDirEntryTree::NotifyBrowseFinished(CDirEntryTreeNode* node, std::unique_ptr<IFolderOperation> operation) {
    Post(std::make_unique<BrowseFinishedTreeUT>(node, std::move(operation)));
}

void CDirEntryTree::NotifyNodesChanged(const TreeNodeTable& nodes) {
    auto update = std::make_unique<TreeUT>(kUpdateTreeNodesChanged);
    update->nodes = nodes;
    Post(std::move(update));
}
