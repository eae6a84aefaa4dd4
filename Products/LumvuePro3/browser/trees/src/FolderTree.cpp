// The folder tree model: nodes and their flags, listings merged under the tree lock, the
// searches, and the frame's news. The worker threads are in FolderTreeThreads.cpp.
#include "BrowserTrees/FolderTree.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileFolder.h"
#include "Data/FolderFactory.h"
#include "Data/Mounts.h"
#include "Data/PrivateFolderRoot.h"
#include "Data/VirtualFolder.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

// A null item is possible: ItemOf and GetDirEntry answers are tested for null before use in the
// listing, refresh and check code.
CFolderTreeNode::CFolderTreeNode(DirEntryRefCountPtr item) : CDirEntryTreeNode(std::move(item)) {}

namespace {

// Returns a bare pointer that belongs to no tree yet. The constructor hands it to the base as the
// root, and AddChildLocked gives it to LinkChild.
CFolderTreeNode* NewNode(const DirEntryRefCountPtr& item) {
    auto* node = new CFolderTreeNode(item);
    // A shortcut shows no expand button until the child check has seen its target.
    if (item && item->IsShortcut()) node->SetHasChildren(0);
    return node;
}

bool IsHiddenItem(const DirEntryRefCountPtr& item) { return item->GetAttributes() & kAttrHidden; }

// An archive that a plug-in opens as a folder, also behind a link.
bool IsArchiveItem(const DirEntryRefCountPtr& item) {
    // The item's own kind is tested first, so a link is resolved just when that fails. A link
    // whose target can't be resolved counts as no archive.
    if (item->IsContainerFile()) return true;
    if (!item->IsShortcut()) return false;
    const DirEntryRefCountPtr target = item->ResolveShortcut();
    return target && target->IsContainerFile();
}

// The folder behind an item: a link answers with its target's.
DirEntryRefCountPtr FolderItemOf(const DirEntryRefCountPtr& item) {
    // A null item passes through unchanged, and a link without a target gives null, so callers
    // test the result and not the argument.
    if (item && item->IsShortcut()) return item->ResolveShortcut();
    return item;
}

// A fixed root (the desktop's) belongs to no item cache; the folder it carries knows the manager.
CDataManager* ManagerOf(const DirEntryRefCountPtr& root) {
    // Null when neither the item nor its folder knows a manager. GetParentItem then finds no
    // parents, and OnDirEntriesAdded uses the items as they were handed in.
    if (!root) return nullptr;
    if (CDataManager* manager = root->GetDataManager()) return manager;
    const std::shared_ptr<CVirtualFolder> folder = root->GetFolder();
    return folder ? &folder->GetDataManager() : nullptr;
}

}  // namespace

// No worker runs yet, so the settings are filled in without the tree lock. The threads start with
// the first request that needs them.
CFolderTree::CFolderTree(const DirEntryRefCountPtr& root, int showArchives, int skipFolderTest, int showHidden,
                         int useCatalogAnswers)
    : CDirEntryTree(NewNode(root)),
      m_manager(ManagerOf(root)),
      m_useCatalog(useCatalogAnswers),
      m_showArchives(showArchives),
      m_showHidden(showHidden),
      m_favoritesName(LoadResourceString(nullptr, kFavoritesNameID)),
      m_skipFolderTest(skipFolderTest) {}

// ---- searches -------------------------------------------------------------------------------

CFolderTreeNode* CFolderTree::FindNodeBelow(CDirEntryTreeNode* start, const DirEntryRefCountPtr& item) {
    // The index proposes nodes for the item and the predicate picks one by climbing its parents.
    // The start node itself counts as a match: with start A and a node C under B under A, the
    // climb goes C, B, A and succeeds.
    if (!start || !item) return nullptr;
    CTreeLock hold(*this);
    return AsFolder(FindIndexed(*item.GetPointer(), [&](CDirEntryTreeNode* node) {
        for (CDirEntryTreeNode* up = node; up; up = up->Parent())
            if (up == start) return true;
        return false;
    }));
}

CFolderTreeNode* CFolderTree::FindNode(const DirEntryRefCountPtr& item) { return FindNodeBelow(GetRoot(), item); }

// The lock spans both the lookup and the taking of the reference, so no removal made under the
// lock can come between them. FindNode locks again inside, so this code needs a tree lock that one
// thread can take repeatedly.
DirEntryTreeNodeRef CFolderTree::FindNodeRef(const DirEntryRefCountPtr& item) {
    CTreeLock hold(*this);
    return DirEntryTreeNodeRef(FindNode(item));
}

// Accepts direct children and nothing deeper. AddChildLocked relies on this to refuse a second
// node for an item under the same parent.
CFolderTreeNode* CFolderTree::FindChild(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item) {
    if (!parent || !item) return nullptr;
    CTreeLock hold(*this);
    return AsFolder(FindIndexed(*item.GetPointer(), [&](CDirEntryTreeNode* node) { return node->Parent() == parent; }));
}

// The climb begins at the candidate's parent, so the given parent is no match for itself, unlike
// the start node in FindNodeBelow.
CFolderTreeNode* CFolderTree::FindDescendant(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item) {
    if (!parent || !item) return nullptr;
    CTreeLock hold(*this);
    return AsFolder(FindIndexed(*item.GetPointer(), [&](CDirEntryTreeNode* node) {
        for (CDirEntryTreeNode* up = node->Parent(); up; up = up->Parent())
            if (up == parent) return true;
        return false;
    }));
}

CFolderTreeNode* CFolderTree::FindNodeFrom(const DirEntryRefCountPtr& item, CDirEntryTreeNode* start, int deep) {
    return deep ? FindDescendant(start, item) : FindChild(start, item);
}

// One item can have several nodes, for example a folder in its normal place and again under the
// favourites. This walks the whole subtree, start included, and gathers them all, where the Find
// methods stop at one.
void CFolderTree::CollectNodes(const DirEntryRefCountPtr& item, CDirEntryTreeNode* start, TreeNodeTable& nodes) {
    if (!item || !start) return;
    CTreeLock hold(*this);
    if (start->IsRemoved()) return;
    std::vector<CDirEntryTreeNode*> stack{start};
    while (!stack.empty()) {
        CDirEntryTreeNode* node = stack.back();
        stack.pop_back();
        if (const DirEntryRefCountPtr& own = ItemOf(node); own && own->IsSameItem(*item.GetPointer())) nodes.Add(node);
        std::vector<CDirEntryTreeNode*> children;
        // Pushed in reverse, so that children a, b, c leave the stack as a, b, c and the nodes are
        // gathered in display order, a parent before its children.
        for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling()) children.push_back(child);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

// ---- flags and settings ---------------------------------------------------------------------

int CFolderTree::IsPopulated(CDirEntryTreeNode* node) {
    CTreeLock hold(*this);
    return node ? AsFolder(node)->IsPopulated() : 0;
}

int CFolderTree::IsInFavorites(CDirEntryTreeNode* node) {
    CTreeLock hold(*this);
    return node ? AsFolder(node)->IsInFavorites() : 0;
}

int CFolderTree::HasChildren(CDirEntryTreeNode* node) {
    CTreeLock hold(*this);
    return node ? AsFolder(node)->HasChildren() : 0;
}

// The children come back as counted references, so a caller can drop the tree lock and still walk
// the list. RefreshSubtree does so and tests each child for removal again. A null or removed node
// gives an empty list.
std::vector<DirEntryTreeNodeRef> CFolderTree::GetChildren(CDirEntryTreeNode* node) {
    CTreeLock hold(*this);
    std::vector<DirEntryTreeNodeRef> children;
    if (node && !node->IsRemoved())
        for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling()) children.emplace_back(child);
    return children;
}

int CFolderTree::GetShowHidden() {
    CTreeLock hold(*this);
    return m_showHidden;
}

int CFolderTree::GetShowArchives() {
    CTreeLock hold(*this);
    return m_showArchives;
}

// ---- adding and listing ---------------------------------------------------------------------

bool CFolderTree::IsRootItem(const DirEntryRefCountPtr& item) const {
    // Roots are exempt from the hidden filter, so a volume root that carries the hidden attribute
    // still shows.
    const std::shared_ptr<CVirtualFolder> folder = item->GetFolder();
    return (folder && folder->IsVolumeRoot()) || item->GetPath() == L"/";
}

// Keeping archives lifts the archive rule alone. A hidden archive in the favourites is still left
// out while hidden items are off.
bool CFolderTree::IsFilteredOut(const DirEntryRefCountPtr& item, int keepArchives) const {
    if (!keepArchives && !m_showArchives && IsArchiveItem(item)) return true;
    return !m_showHidden && IsHiddenItem(item) && !IsRootItem(item);
}

// The caller holds the tree lock. Null means that nothing was added: the parent is gone, the item
// is filtered out or no folder, or it has a node here already. Callers use that to announce just
// the new nodes, since this method posts nothing itself.
CFolderTreeNode* CFolderTree::AddChildLocked(CFolderTreeNode* parent, const DirEntryRefCountPtr& item,
                                             int keepArchives) {
    if (!item || parent->IsRemoved() || IsFilteredOut(item, keepArchives)) return nullptr;
    if (!m_skipFolderTest && !item->IsFolder(true, true)) return nullptr;
    if (FindChild(parent, item)) return nullptr;
    CFolderTreeNode* node = NewNode(item);
    // The favourites are recognised by display name directly below the root, and everything deeper
    // inherits the mark from its parent. An empty name marks nothing.
    if (parent == Root())
        node->SetInFavorites(!m_favoritesName.empty() && item->GetDisplayName() == m_favoritesName);
    else
        node->SetInFavorites(parent->IsInFavorites());
    LinkChild(parent, node);
    return node;
}

// With the populate option set, a node not yet listed is listed as a whole instead of getting one
// child. The result is then null even if the item has arrived, so callers that need the node must
// look it up.
CFolderTreeNode* CFolderTree::AddChild(CDirEntryTreeNode* parent, const DirEntryRefCountPtr& item, int notify,
                                       int keepArchives, int populateFirst) {
    if (!parent || !item) return nullptr;
    CTreeLock hold(*this);
    if (IsFilteredOut(item, keepArchives)) return nullptr;
    if (!AsFolder(parent)->IsPopulated() && populateFirst) {
        // Released first because the listing reads the disk and takes the tree lock itself when it
        // merges.
        hold.Unlock();
        PopulateNode(parent, 0, std::make_shared<CFolderJob>());
        return nullptr;  // the item came with the listing
    }
    CFolderTreeNode* node = AddChildLocked(AsFolder(parent), item, keepArchives);
    if (node && notify) NotifyNodeAdded(parent, node);
    return node;
}

// Touches no node and needs no tree lock: the settings are passed in as copies taken earlier under
// it. A result of 1 with an empty table means an empty folder, while 0 means the listing failed or
// was cancelled and says nothing about the contents.
int CFolderTree::ListChildren(const DirEntryRefCountPtr& item, CDirRefTable& children, const FolderJobPtr& job,
                              int showArchives, int inFavorites) {
    const DirEntryRefCountPtr folderItem = FolderItemOf(item);
    if (!folderItem) return 0;
    const std::shared_ptr<CVirtualFolder> folder = folderItem->GetFolder();
    if (!folder) return 0;
    CDirRefTable listed;
    // The job's cancel flag goes into the listing itself, so a long one can be ended midway. A
    // partial result is dropped here and doesn't reach the caller's table.
    if (!folder->ListItems(listed, true, false, &job->cancel) || job->IsCancelled()) return 0;
    children.Reserve(listed.GetCount());
    for (int i = 0; i < listed.GetCount(); ++i) {
        const DirEntryRefCountPtr child = listed.GetAt(i);
        // Cheapest test first. Outside the favourites a link is kept if it leads to a folder;
        // inside them any link is kept. Archives pass if they are shown or the node is a
        // favourite.
        if (child->IsFolder() || ((showArchives || inFavorites) && IsArchiveItem(child)) ||
            (child->IsShortcut() && (inFavorites || child->IsFolder(true, true))))
            children.Add(child);
    }
    return 1;
}

// For a node that is already listed: the children are announced again and the loaded notice
// follows, so a requester sees the same end as after a fresh listing. The caller holds the tree
// lock.
void CFolderTree::ReannounceLocked(CFolderTreeNode* node, int userFlag) {
    for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        auto update = std::make_unique<TreeUT>(kUpdateTreeNodeReannounced);
        update->parent = node;
        update->node = child;
        Post(std::move(update));
    }
    NotifyNodeLoaded(node, userFlag);
}

int CFolderTree::PopulateNode(CDirEntryTreeNode* start, int userFlag, const FolderJobPtr& job) {
    return Populate(start, userFlag, job, false);
}

// Lists without the tree lock and merges under it, after checking that the node is unchanged in
// between. Returns 1 once the node is listed, and 0 if it is removed, has no item, or the listing
// failed or was cancelled. With relist set, a listed node is read again and gains new children,
// but loses none; dropping vanished ones is left to RefreshSubtree.
int CFolderTree::Populate(CDirEntryTreeNode* start, int userFlag, const FolderJobPtr& job, bool relist) {
    if (!start) return 0;
    // Keeps the node alive while the lock is released; it may be taken out of the tree in that
    // time.
    const DirEntryTreeNodeRef keep(start);
    CFolderTreeNode* node = AsFolder(start);
    for (;;) {
        CTreeLock hold(*this);
        if (node->IsRemoved()) return 0;
        if (node->IsPopulated() && !relist) {
            ReannounceLocked(node, userFlag);
            return 1;
        }
        const DirEntryRefCountPtr item = ItemOf(node);
        if (!item) return 0;
        // Copied under the lock, since StartRefresh can change the settings while the listing
        // runs.
        const int inFavorites = node->IsInFavorites(), showArchives = m_showArchives;
        // The count as it stood before listing. If it is 4 here and an added or deleted folder
        // makes it 5 meanwhile, the listing may lack that news, so it is thrown away and the loop
        // starts over.
        const uint32_t changes = ChangesOf(node);
        hold.Unlock();

        // A favourite whose target is missing fails here and stays unlisted, so a later attempt
        // tries it again.
        if (inFavorites && item->IsShortcut() && !item->ResolveShortcut()) return 0;
        item->GetIconIndex(false);  // kept in the item for the control's first paint
        CDirRefTable listed;
        if (!ListChildren(item, listed, job, showArchives, inFavorites)) return 0;

        hold.Lock();
        if (job->IsCancelled() || node->IsRemoved()) return 0;
        if (node->IsPopulated() && !relist) continue;  // listed meanwhile: announced again
        if (ChangesOf(node) != changes) continue;      // the frame's news came in between: list again
        // Marked and filled within one hold of the lock, so no other thread sees a node that
        // counts as listed but still lacks its children.
        node->SetPopulated(1);
        TreeNodeTable added;
        for (int i = 0; i < listed.GetCount(); ++i)
            if (CFolderTreeNode* child = AddChildLocked(node, listed.GetAt(i), inFavorites)) added.Add(child);
        // Taken from the nodes that were linked and not from the listing, because the filters may
        // have refused every entry.
        node->SetHasChildren(node->FirstChild() != nullptr);
        // A first listing is announced even when empty. A repeated one with nothing new skips this
        // and sends the loaded notice alone.
        if (added.GetCount() || !relist) NotifyNodesAdded(node, added);
        NotifyNodeLoaded(node, userFlag);
        return 1;
    }
}

// Decides whether a node gets an expand button, at the lowest cost that will do. The answer may be
// generous: links, archives and some drive roots say yes unopened, and listing them later can
// still turn up nothing.
int CFolderTree::HasChildFolders(CDirEntryTreeNode* start) {
    if (!start) return 0;
    CFolderTreeNode* node = AsFolder(start);
    CTreeLock hold(*this);
    if (node->IsRemoved()) return 0;
    // A listed node answers from the tree itself, without touching the disk.
    if (node->IsPopulated()) return node->FirstChild() != nullptr;
    const DirEntryRefCountPtr item = ItemOf(node);
    const int inFavorites = node->IsInFavorites(), showHidden = m_showHidden;
    hold.Unlock();

    if (!item) return 0;
    if (item->IsShortcut()) {
        item->ResolveShortcut();  // the target is kept for drawing
        return 1;                 // a link opens without being looked into
    }
    if (IsArchiveItem(item)) return 1;
    if (!item->IsFolder(true, true)) return 0;
    const std::shared_ptr<CVirtualFolder> folder = item->GetFolder();
    if (!folder) return 0;
    // Removable, remote and optical roots answer without the medium being opened.
    const int drive = folder->GetDriveType();
    if ((drive == kDriveRemovable || drive == kDriveRemote || drive == kDriveCdRom) && IsRootItem(item)) return 1;
    if (inFavorites) {
        // The favourites hold links: any entry counts. The path is of any length.
        DIR* dir = opendir(win::PathOfWide(item->GetPath()).c_str());
        if (!dir) return 0;
        // A directory reports "." and ".." even when empty, so those two don't count. The first
        // other name settles the answer and ends the reading.
        int any = 0;
        while (const dirent* entry = readdir(dir))
            if (std::string_view name = entry->d_name; name != "." && name != "..") {
                any = 1;
                break;
            }
        closedir(dir);
        return any;
    }
    // Hidden subfolders count only while hidden items are shown, otherwise a button could open
    // onto nothing.
    if (auto files = std::dynamic_pointer_cast<CFileFolder>(folder)) return files->HasChildren(false, showHidden, true);
    return folder->HasSubfolders();
}

// ---- requests of the controls and the tree states -------------------------------------------

void CFolderTree::ExpandEntries(const CDirRefTable& items) {
    // Items with a node share one update, and each of the others gets a walk of its own. The lock
    // is held to the end, and a walk needs it before it can report, so the shared update is posted
    // ahead of the walks' news.
    CTreeLock hold(*this);
    auto update = std::make_unique<TreeUT>(kUpdateTreeExpandNodes);
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (CFolderTreeNode* node = FindNode(item))
            update->nodes.Add(node);
        else
            BrowseToEntry(item, std::make_unique<ExpandFolderOperation>());
    }
    if (update->nodes.GetCount()) Post(std::move(update));
}

// Works like ExpandEntries, with marking in place of expanding. If no item is in the tree, no
// update is posted and the walks do the rest.
void CFolderTree::SetEntriesSelected(const CDirRefTable& items) {
    CTreeLock hold(*this);
    auto update = std::make_unique<TreeUT>(kUpdateTreeMarkNodesSelected);
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (CFolderTreeNode* node = FindNode(item))
            update->nodes.Add(node);
        else
            BrowseToEntry(item, std::make_unique<SetFolderItemSelectedOperation>());
    }
    if (update->nodes.GetCount()) Post(std::move(update));
}

void CFolderTree::SelectEntry(const DirEntryRefCountPtr& item) {
    if (!item) return;
    CTreeLock hold(*this);
    if (CFolderTreeNode* node = FindNode(item)) {
        auto update = std::make_unique<TreeUT>(kUpdateTreeCaretNode);
        update->node = node;
        Post(std::move(update));
    } else {
        BrowseToEntry(item, std::make_unique<SelectFolderItemOperation>());
    }
}

void CFolderTree::OnFoldersUpdated(const CDirRefTable& items, int keepSelection, int announceFirst, int setCaret) {
    CTreeLock hold(*this);
    // An extra update without nodes, posted ahead of the one that carries them.
    if (announceFirst) Post(std::make_unique<TreeUT>(kUpdateTreeSelectNodes));
    auto update = std::make_unique<TreeUT>(kUpdateTreeSelectNodes);
    // The same two choices travel with the update for known nodes and with the operation for the
    // walked ones, so both ways end alike.
    update->keepSelection = keepSelection;
    update->setCaret = setCaret;
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (CFolderTreeNode* node = FindNode(item))
            update->nodes.Add(node);
        else if (item)
            BrowseToEntry(item, std::make_unique<EasySelectFolderOperation>(keepSelection, setCaret));
    }
    if (update->nodes.GetCount()) Post(std::move(update));
}

void CFolderTree::EasySelect(const DirEntryRefCountPtr& item, int keepSelection) {
    // Must come before the new walk is started: it cancels every walk on record, and would cancel
    // this one too.
    if (!keepSelection) CancelSelectionWork();
    BrowseToEntry(item, std::make_unique<EasySelectFolderOperation>(keepSelection, 1));
}

int CFolderTree::PopulatePrivateFolder(CDataManager& manager) {
    const DirEntryRefCountPtr root = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    if (!root) return 0;
    const auto folder = std::dynamic_pointer_cast<CPrivateFolderRoot>(root->GetFolder());
    CTreeLock hold(*this);
    CFolderTreeNode* node = FindNode(root);
    if (!node || !folder || !folder->IsUnlocked()) return 0;
    // Without this a node listed earlier would just be announced again, with the children it had
    // before the folder was unlocked.
    node->SetPopulated(0);
    // Taken before the lock is released, so that the node outlives the gap until PopulateNode
    // takes its own reference.
    const DirEntryTreeNodeRef keep(node);
    hold.Unlock();
    return PopulateNode(node, 0, std::make_shared<CFolderJob>());
}

int CFolderTree::ForgetPrivateFolderChildren(CDataManager& manager) {
    const DirEntryRefCountPtr root = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kPrivateRootEntry);
    if (!root) return 0;
    const auto folder = std::dynamic_pointer_cast<CPrivateFolderRoot>(root->GetFolder());
    CTreeLock hold(*this);
    CFolderTreeNode* node = FindNode(root);
    if (!node || !folder || folder->IsUnlocked()) return 0;
    while (CDirEntryTreeNode* child = node->FirstChild()) RemoveNodeLocked(AsFolder(child));
    // Removing the last child clears this mark as well; here it is also cleared for a folder that
    // had no children. The button is set after the loop, because that same removal turns it off.
    node->SetPopulated(0);
    node->SetHasChildren(1);  // the expand button stays: opening asks for the password
    return 1;
}

// Null stands for the root. The start node itself is not announced, just what lies below it.
void CFolderTree::NotifyChildrenReannounced(CDirEntryTreeNode* start) {
    CTreeLock hold(*this);
    if (!start) start = GetRoot();
    if (start->IsRemoved()) return;
    // Pre-order: a parent's announcement comes before its children's.
    std::vector<CDirEntryTreeNode*> stack;
    // Only the part just pushed is reversed. With x waiting on the stack and children a and b, it
    // becomes x, b, a, so a comes next and x keeps its place.
    const auto pushChildren = [&](CDirEntryTreeNode* parent) {
        const size_t at = stack.size();
        for (CDirEntryTreeNode* child = parent->FirstChild(); child; child = child->NextSibling()) stack.push_back(child);
        std::reverse(stack.begin() + ptrdiff_t(at), stack.end());
    };
    pushChildren(start);
    while (!stack.empty()) {
        CDirEntryTreeNode* node = stack.back();
        stack.pop_back();
        auto update = std::make_unique<TreeUT>(kUpdateTreeNodeReannounced);
        update->parent = node->Parent();
        update->node = node;
        Post(std::move(update));
        pushChildren(node);
    }
}

// ---- the frame's news -----------------------------------------------------------------------

DirEntryRefCountPtr CFolderTree::GetParentItem(const DirEntryRefCountPtr& item) {
    // An empty result ends the climb in WalkToEntry. For "/a/b" the parent is "/a", for "/a" it is
    // "/", and "/" has none because nothing follows its root. Relative paths have no parent here
    // either.
    if (!item || !m_manager) return {};
    const std::filesystem::path path = win::PathOfWide(item->GetPath());
    if (!path.has_relative_path() || !path.is_absolute()) return {};
    const std::filesystem::path parent = path.parent_path();
    if (parent == path) return {};
    return m_manager->GetDirEntry(win::WideOfPath(parent));
}

void CFolderTree::OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items) {
    if (!folder) return;
    CTreeLock hold(*this);
    TreeNodeTable nodes;
    CollectNodes(folder, GetRoot(), nodes);
    std::vector<DirEntryTreeNodeRef> keep;
    // The lock is released inside the loop below, so the collected nodes need references to stay
    // valid across the gaps.
    for (int n = 0; n < nodes.GetCount(); ++n) keep.emplace_back(nodes.GetAt(n));
    for (int n = 0; n < nodes.GetCount(); ++n) {
        CFolderTreeNode* node = AsFolder(nodes.GetAt(n));
        // An earlier round may have released the lock, and this node may have been removed then.
        if (node->IsRemoved()) continue;
        if (!node->IsPopulated()) {
            // The listing brings the new items; it runs without the tree lock. A listing that
            // began before this news is made to list again.
            ++ChangesOf(node);
            hold.Unlock();
            PopulateNode(node, 0, std::make_shared<CFolderJob>());
            hold.Lock();
            continue;
        }
        const DirEntryRefCountPtr nodeItem = ItemOf(node);
        for (int i = 0; i < items.GetCount(); ++i) {
            const DirEntryRefCountPtr added = items.GetAt(i);
            if (!added || !nodeItem) continue;
            // Favourites take whatever arrives; elsewhere the item must lead to a folder, or be an
            // archive while archives are shown.
            if (!node->IsInFavorites() && !added->IsFolder(true, true) && !(m_showArchives && IsArchiveItem(added)))
                continue;
            // Directly inside the node's folder: compared by path, which also holds for the
            // private folder's items, whose paths lie below its root's fixed key.
            if (win::PathOfWide(added->GetPath()).parent_path() != win::PathOfWide(nodeItem->GetPath()))
                continue;
            // The data layer's own item for the path, so that later news finds the same node.
            DirEntryRefCountPtr own = m_manager ? m_manager->GetDirEntry(added->GetPath()) : added;
            if (!own) own = added;
            // Raised even if the child turns out to exist already, so that a repeated listing now
            // under way starts over with this news included.
            ++ChangesOf(node);
            if (FindChild(node, own)) continue;
            if (CFolderTreeNode* child = AddChildLocked(node, own, node->IsInFavorites())) {
                node->SetHasChildren(1);
                NotifyNodeAdded(node, child);
            }
        }
    }
}

// The caller holds the tree lock. The parent is dealt with first, while the node is still linked
// and its siblings can be seen.
void CFolderTree::RemoveNodeLocked(CFolderTreeNode* node) {
    CFolderTreeNode* parent = AsFolder(node->Parent());
    if (parent) {
        // A listing of the parent that is still running may contain the deleted item; the raised
        // count makes Populate discard it instead of bringing the node back.
        ++ChangesOf(parent);
        if (parent->FirstChild() == node && !node->NextSibling()) {
            parent->SetHasChildren(0);
            parent->SetPopulated(0);  // expanding it later lists it again
        }
    }
    // The workers' queues keep their uses of the node; they find it marked removed.
    CDirEntryTree::RemoveNode(node);
}

void CFolderTree::OnDirEntriesDeleted(const CDirRefTable& items) {
    CTreeLock hold(*this);
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        // Plain files have no nodes, so they are passed over before the tree is searched.
        if (!item || !(item->IsFolder() || item->IsContainerFile() || item->IsShortcut())) continue;
        TreeNodeTable nodes;
        CollectNodes(item, GetRoot(), nodes);
        // The root stays whatever is reported deleted, and the test for removed nodes keeps one
        // from being taken out twice.
        for (int n = 0; n < nodes.GetCount(); ++n)
            if (CDirEntryTreeNode* node = nodes.GetAt(n); node != GetRoot() && !node->IsRemoved())
                RemoveNodeLocked(AsFolder(node));
    }
}

// Contributes at most one node per item, and items outside the tree are dropped.
void CFolderTree::OnDirEntriesChanged(const CDirRefTable& items) {
    CTreeLock hold(*this);
    TreeNodeTable nodes;
    for (int i = 0; i < items.GetCount(); ++i)
        if (CFolderTreeNode* node = FindNode(items.GetAt(i))) nodes.Add(node);
    NotifyNodesChanged(nodes);
}

// ---- refresh --------------------------------------------------------------------------------

void CFolderTree::RefreshSubtree(CFolderTreeNode* node, const FolderJobPtr& job) {
    // Brings a node's children in line with the disk, then goes on to each child. The lock is held
    // for reading and merging but not for disk access, so removal is tested after each gap. The
    // caller keeps the node alive, here through the references in the children's list.
    CTreeLock hold(*this);
    if (node->IsRemoved()) return;
    const DirEntryRefCountPtr item = ItemOf(node);
    const int inFavorites = node->IsInFavorites(), showArchives = m_showArchives;
    // A node that was never opened has no children to compare, so it is not listed.
    if (node->IsPopulated() && item) {
        hold.Unlock();
        CDirRefTable listed;
        const int complete = ListChildren(item, listed, job, showArchives, inFavorites);
        if (job->IsCancelled()) return;
        hold.Lock();
        if (node->IsRemoved()) return;
        // A failed listing changes nothing; read as an empty one, it would remove every child of a
        // folder that is briefly out of reach.
        if (complete) {
            // Gone from the disk, or filtered out now.
            std::unordered_set<int32_t> present;
            for (int i = 0; i < listed.GetCount(); ++i) present.insert(listed.GetAt(i)->GetUniqueID());
            // Collected first and removed afterwards, because removing a node while following the
            // sibling links would break the loop.
            std::vector<CDirEntryTreeNode*> drop;
            for (CDirEntryTreeNode* child = node->FirstChild(); child; child = child->NextSibling()) {
                const DirEntryRefCountPtr& own = ItemOf(child);
                if (!own || !present.count(own->GetUniqueID()) || IsFilteredOut(own, inFavorites)) drop.push_back(child);
            }
            // Goes to the base class directly, so the node keeps its listed mark even when its
            // last child goes: it has just been read. RemoveNodeLocked would clear that mark.
            for (CDirEntryTreeNode* gone : drop) {
                ++ChangesOf(node);
                CDirEntryTree::RemoveNode(gone);
            }
            TreeNodeTable added;
            // Items that already have a node are refused as duplicates, so the table ends up with
            // just the new ones.
            for (int i = 0; i < listed.GetCount(); ++i)
                if (CFolderTreeNode* made = AddChildLocked(node, listed.GetAt(i), inFavorites)) added.Add(made);
            if (added.GetCount()) NotifyNodesAdded(node, added);
            node->SetHasChildren(node->FirstChild() != nullptr);
        }
    }
    const std::vector<DirEntryTreeNodeRef> children = GetChildren(node);
    hold.Unlock();
    for (const DirEntryTreeNodeRef& ref : children) {
        if (job->IsCancelled()) return;
        CFolderTreeNode* child = AsFolder(ref.Get());
        hold.Lock();
        // Copied under the lock, so the drive and archive tests below can run without it. A
        // removed child gives an empty item and is skipped.
        const DirEntryRefCountPtr own = child->IsRemoved() ? DirEntryRefCountPtr() : ItemOf(child);
        const int populated = child->IsPopulated();
        hold.Unlock();
        if (!own) continue;
        // Remote and removable folders and archives keep their button without being opened.
        const int drive = own->GetDriveType();
        // These are not gone into, even if they were opened before. A link to an archive is
        // excluded, since the child check answers for links without opening them.
        if (drive == kDriveRemote || drive == kDriveRemovable || (own->IsContainerFile() && !own->IsShortcut())) {
            hold.Lock();
            if (!child->IsRemoved()) child->SetHasChildren(1);
            hold.Unlock();
        } else if (!populated) {
            // Asked without the lock, as it may read the disk; hence the removal test before the
            // answer is stored.
            const int answer = HasChildFolders(child);
            hold.Lock();
            if (!child->IsRemoved()) child->SetHasChildren(answer);
            hold.Unlock();
        } else {
            // Opened children are refreshed the same way, so the recursion goes as deep as the
            // tree has been opened.
            RefreshSubtree(child, job);
        }
    }
}
