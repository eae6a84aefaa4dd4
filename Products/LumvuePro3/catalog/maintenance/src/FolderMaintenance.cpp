// The folder maintenance dialog's tree, rules and actions.
#include "Maintenance/FolderMaintenance.h"

#include <algorithm>
#include <cwchar>

#include "Catalog/requests/RequestCodes.h"
#include "Data/CatalogSeam.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TextHelpers.h"
#include "Registry/Registry.h"
#include "Registry/RegistryValues.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

bool Exists(const std::wstring& path) {
    std::error_code ec;
    // Only a directory counts: a plain file of that name gives false. The error code keeps a
    // failing look-up from throwing.
    return fs::is_directory(win::PathOfWide(path), ec);
}

std::wstring Join(const std::wstring& parent, const std::wstring& name) {
    // Adds a slash only where one is needed: "/" and "a" give "/a", "/m" and "a" give "/m/a", and
    // an empty parent gives just the name.
    return parent.empty() || parent.back() == L'/' ? parent + name : parent + L'/' + name;
}

std::wstring Trim(std::wstring text) {
    const auto space = [](wchar_t c) { return c == L' ' || c == L'\t'; };
    while (!text.empty() && space(text.back())) text.pop_back();
    size_t first = 0;
    while (first < text.size() && space(text[first])) ++first;
    return text.substr(first);
}

std::unique_ptr<FolderMaintenanceItem> MakeItem(std::wstring text, int image) {
    auto item = std::make_unique<FolderMaintenanceItem>();
    item->text = std::move(text);
    item->image = image;
    return item;
}

struct GroupInfo {
    unsigned text;
    int image;
};
// The CD/DVD and the removable group share one image, so an image alone does not tell which group
// an item is.
GroupInfo InfoOf(FolderRootGroup group) {
    switch (group) {
    case FolderRootGroup::local: return {kFolderLocalString, kFolderImageLocalGroup};
    case FolderRootGroup::cdDvd: return {kFolderCdDvdString, kFolderImageMediaGroup};
    case FolderRootGroup::remote: return {kFolderRemoteString, kFolderImageRemoteGroup};
    case FolderRootGroup::removable: return {kFolderRemovableString, kFolderImageMediaGroup};
    case FolderRootGroup::discs: return {kFolderDiscsString, kFolderImageDiscGroup};
    }
    return {kFolderLocalString, kFolderImageLocalGroup};
}

// Groups are told apart by their text's string, kept as the item's path.
std::wstring GroupKey(FolderRootGroup group) { return L"group:" + std::to_wstring(int(group)); }

}  // namespace

// ---- items and the tree ----

std::wstring FolderMaintenanceItem::DiskPath() const {
    // Roots and groups carry their path themselves; a folder's is put together from the names
    // above it.
    if (!IsFolder()) return node.path;
    std::wstring below = node.folder ? node.folder->Name : text;
    for (const FolderMaintenanceItem* up = parent; up; up = up->parent) {
        // Under the root "/media/disk", the folder "2020" in "Photos" gives
        // "/media/disk/Photos/2020". The catalog's name is preferred to the shown text at each
        // level.
        if (up->IsRoot()) return Join(up->node.path, below);
        // Without a root above, the result is just the names gathered so far, a relative path.
        if (!up->IsFolder()) break;
        below = (up->node.folder ? up->node.folder->Name : up->text) + L'/' + below;
    }
    return below;
}

// Takes ownership and returns a plain pointer that stays valid while the item is in the tree,
// since later insertions move the owning pointers and not the items. Sorted insertion relies on
// the existing children being in order already and puts an equal name after those present.
FolderMaintenanceItem* FolderMaintenanceItem::Adopt(std::unique_ptr<FolderMaintenanceItem> child, bool sorted) {
    child->parent = this;
    auto at = children.end();
    if (sorted)
        at = std::upper_bound(children.begin(), children.end(), child, [](const auto& a, const auto& b) {
            return CompareUtf16Order(a->text.c_str(), b->text.c_str(), true) < 0;
        });
    return children.insert(at, std::move(child))->get();
}

CFolderMaintenanceTree::CFolderMaintenanceTree() : m_top(MakeItem(LoadResourceString(nullptr, kFolderTopString), kFolderImageTop)) {}

FolderMaintenanceItem* CFolderMaintenanceTree::Group(FolderRootGroup group) const {
    for (const auto& child : m_top->children)
        if (child->node.path == GroupKey(group)) return child.get();
    return nullptr;
}

// Groups come into being with their first root, so an empty group is never shown by this call.
// Roots keep the order in which they arrive, except in the remote group, which is sorted by text.
FolderMaintenanceItem* CFolderMaintenanceTree::AddRoot(FilledFolderRoot root) {
    FolderMaintenanceItem* group = Group(root.group);
    if (!group) {
        const GroupInfo info = InfoOf(root.group);
        auto made = MakeItem(LoadResourceString(nullptr, info.text), info.image);
        made->node.path = GroupKey(root.group);
        made->parent = m_top.get();
        // After the groups that come before it.
        auto at = std::find_if(m_top->children.begin(), m_top->children.end(), [&](const auto& other) {
            // Looks for the first group with a higher enum value and inserts in front of it; if
            // there is none, the new group goes last. The groups thus keep their order however the
            // roots arrive.
            for (int g = int(root.group) + 1; g <= int(FolderRootGroup::discs); ++g)
                if (other->node.path == GroupKey(FolderRootGroup(g))) return true;
            return false;
        });
        group = m_top->children.insert(at, std::move(made))->get();
    }
    return group->Adopt(std::move(root.item), root.group == FolderRootGroup::remote);
}

// Destroys the item with everything below it, so pointers into that subtree are invalid
// afterwards. Null and the top item, which has no parent, are ignored.
void CFolderMaintenanceTree::Delete(FolderMaintenanceItem* item) {
    if (!item || !item->parent) return;
    auto& siblings = item->parent->children;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == item; }),
                   siblings.end());
}

void CFolderMaintenanceTree::Clear() { m_top->children.clear(); }

// Groups and roots count as well as folders; only the top item is left out. With one group holding
// one root with two folders, the result is 4.
int CFolderMaintenanceTree::CountBelowTop() const {
    int count = 0;
    std::vector<const FolderMaintenanceItem*> stack{m_top.get()};
    while (!stack.empty()) {
        const FolderMaintenanceItem* item = stack.back();
        stack.pop_back();
        for (const auto& child : item->children) stack.push_back(child.get());
        count += int(item->children.size());
    }
    return count;
}

// Must be asked before the item is deleted, because it reads the item's siblings. Among A, B and
// C, deleting B selects A and deleting A selects B; an only child passes the selection to its
// parent.
FolderMaintenanceItem* CFolderMaintenanceTree::NextSelection(FolderMaintenanceItem* selected) {
    if (!selected || selected == m_top.get() || !selected->parent) return m_top.get();
    auto& siblings = selected->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() != selected) continue;
        if (i > 0) return siblings[i - 1].get();
        if (i + 1 < siblings.size()) return siblings[i + 1].get();
    }
    return selected->parent;
}

bool CFolderMaintenanceTree::Contains(const FolderMaintenanceItem* item) const {
    std::vector<const FolderMaintenanceItem*> stack{m_top.get()};
    while (!stack.empty()) {
        const FolderMaintenanceItem* each = stack.back();
        stack.pop_back();
        // Compares addresses and reads nothing through `item`, so the caller need not know whether
        // it is still in the tree. The top item counts as contained.
        if (each == item) return true;
        for (const auto& child : each->children) stack.push_back(child.get());
    }
    return false;
}

// ---- filling ----

CFolderTreeFiller::CFolderTreeFiller(ICatalog& catalog, const CVolumeQuery& volumes, FolderDisplayName displayName)
    : m_catalog(catalog), m_volumes(volumes), m_displayName(std::move(displayName)) {}

int32_t CFolderTreeFiller::ReadRoots(std::vector<CDBFolderRootRec>& roots) { return m_catalog.GetFolderRootList(roots); }

// Builds a root with its folders apart from the tree; CFolderMaintenanceTree::AddRoot takes the
// result in. Nothing is returned when closing has begun, the root type is unknown or a mounted
// volume gets no display name.
std::optional<FilledFolderRoot> CFolderTreeFiller::FillRoot(const CDBFolderRootRec& root,
                                                             const std::atomic<bool>& closing) {
    if (closing.load(std::memory_order_acquire)) return std::nullopt;
    FilledFolderRoot filled;
    std::wstring text;
    int image = 0;
    FolderTreeNode node;
    node.root = root;
    node.path = root.SysPath;
    if (root.RootType == L"Local") {
        // The volume whose serial is the root's disc id; the last of several.
        std::optional<VolumeInfo> mounted;
        for (const VolumeInfo& volume : m_volumes.Volumes()) {
            wchar_t serial[16];
            // Formats the number as DiscID holds it, eight upper-case hex digits, so that the two
            // can be compared as text.
            std::swprintf(serial, 16, L"%08X", unsigned(volume.serial));
            if (root.DiscID == serial) mounted = volume;
        }
        if (mounted) {
            // Without a callback the mount point itself is the name. A callback that returns
            // nothing leaves the whole root out.
            std::optional<std::wstring> name =
                m_displayName ? m_displayName(mounted->root) : std::optional<std::wstring>(mounted->root);
            if (!name) return std::nullopt;
            text = *name;
            node.path = mounted->root;
            // Turns on the comparison with the disk, which makes AddChildFolders list only missing
            // folders. It stays off for an unmounted volume, where every folder would seem
            // missing.
            node.check = 1;
        } else {
            // With an empty label, trimming turns " (Unmounted)" into "(Unmounted)".
            text = Trim(root.VolumeLabel + L" (Unmounted)");
            node.path = L"<" + root.GetDisplayPath() + L">:";
        }
        filled.group = FolderRootGroup::local;
        image = kFolderImageLocalRoot;
    } else if (root.RootType == L"CD/DVD") {
        filled.group = FolderRootGroup::cdDvd;
        text = root.VolumeLabel;
        image = kFolderImageMediaRoot;
    } else if (root.RootType == L"Remote") {
        filled.group = FolderRootGroup::remote;
        text = root.Name;
        image = kFolderImageNetworkRoot;
    } else if (root.RootType == L"Removable") {
        filled.group = FolderRootGroup::removable;
        // A label "STICK" on a root named "usb1" is shown as "STICK (usb1)"; without a label the
        // name stands alone.
        text = root.VolumeLabel.empty() ? root.Name : root.VolumeLabel + L" (" + root.Name + L")";
        image = kFolderImageMediaRoot;
    } else if (root.RootType == L"Norrith") {
        filled.group = FolderRootGroup::discs;
        text = root.Name;
        image = kFolderImageDiscRoot;
        // AddChildFolders hands this down to each folder, and FolderActionsFor then refuses to
        // rebind them.
        node.canRebind = 0;
    } else {
        return std::nullopt;
    }
    filled.item = MakeItem(std::move(text), image);
    // The node is moved away here, so the path is read from the item from now on.
    filled.item->node = std::move(node);
    int64_t top = 0;
    // A root whose top folder cannot be found is still returned, just without folders.
    if (m_catalog.GetFolderID(root.ID, L"\\", top) == CDBR_SUCCESS)
        AddChildFolders(*filled.item, top, filled.item->node.path, closing);
    return filled;
}

void CFolderTreeFiller::AddChildFolders(FolderMaintenanceItem& parent, int64_t folderID, const std::wstring& path,
                                        const std::atomic<bool>& closing) {
    // Level by level from the root, without recursion: a deep catalog cannot exhaust the stack.
    struct Pending {
        FolderMaintenanceItem* item;
        int64_t id;
        std::wstring path;
    };
    std::vector<Pending> pending{{&parent, folderID, path}};
    // The root's flags hold for the whole subtree and are copied to each item made here.
    const int32_t check = parent.node.check, canRebind = parent.node.canRebind;
    while (!pending.empty()) {
        // Closing is tested before each folder's listing, so a large catalog stops soon. What was
        // added up to then stays in the item.
        if (closing.load(std::memory_order_acquire)) return;
        // Taken out of the vector first, because the push_back below may reallocate it.
        Pending at = std::move(pending.back());
        pending.pop_back();
        if (at.id == 0) continue;
        std::vector<CDBFolderRec> children;
        // A listing that fails costs this branch only; the remaining folders are still read.
        if (m_catalog.GetChildList(at.id, children) != CDBR_SUCCESS) continue;
        for (CDBFolderRec& child : children) {
            std::wstring childPath = Join(at.path, child.Name);
            bool missing = false;
            if (check) {
                // A folder still on disk is fine, and so is everything below it.
                if (Exists(childPath)) continue;
                missing = true;
            }
            bool thumbnails = false;
            m_catalog.DoAnyThumbnailsExistInFolder(child.ID, thumbnails);
            const int image = missing ? (thumbnails ? kFolderImageMissingThumbnails : kFolderImageMissing)
                                      : (thumbnails ? kFolderImageThumbnails : kFolderImageFolder);
            auto item = MakeItem(child.Name, image);
            item->node.check = check;
            item->node.canRebind = canRebind;
            // Read before the record is moved into the item.
            const int64_t id = child.ID;
            item->node.folder = std::move(child);
            // The pending entry keeps this pointer; it holds while further children are inserted
            // beside the item.
            FolderMaintenanceItem* added = at.item->Adopt(std::move(item), true);
            pending.push_back({added, id, std::move(childPath)});
        }
    }
}

// ---- the rules ----

FolderActionStates FolderActionsFor(const FolderMaintenanceItem* selected) {
    FolderActionStates states;
    if (!selected) return states;
    states.deleteThumbnails = states.remove = true;
    // Needs a root or folder that was compared with the disk; elsewhere nothing is known to be
    // missing.
    states.removeMissing = (selected->image == kFolderImageLocalRoot || selected->IsFolder()) && selected->node.check;
    // A folder compared with the disk can be rebound only when missing. Where no comparison was
    // made, any folder that permits rebinding can be.
    states.rebind = selected->IsFolder() && selected->node.canRebind && (!selected->node.check || selected->IsMissing());
    return states;
}

int FolderMaintenanceAnswer(bool foldersChanged, bool thumbnailsChanged) {
    // Changed folders outrank changed thumbnails: if both happened, the answer is 1.
    return foldersChanged ? 1 : thumbnailsChanged ? 2 : 0;
}

// ---- the actions ----

class CFolderMaintenanceActions::Hold {
public:
    // Holds the connection for the length of one action. The path is kept by reference, so it must
    // outlive the hold, as the actions object's own m_path does.
    Hold(ICatalog& catalog, const std::wstring& path) : m_catalog(catalog), m_path(path) {
        m_status = m_catalog.HoldConnection(m_path, kHoldFirst, 0);
    }
    ~Hold() {
        // A hold that was refused must not be given back.
        if (m_status == CDBR_SUCCESS) m_catalog.ReleaseConnection(m_path, kHoldFirst);
    }
    // A copy would release the same hold twice.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    int32_t Status() const { return m_status; }

private:
    ICatalog& m_catalog;
    const std::wstring& m_path;
    int32_t m_status = 0;
};

CFolderMaintenanceActions::CFolderMaintenanceActions(ICatalog& catalog, std::wstring catalogPath)
    : m_catalog(catalog), m_path(std::move(catalogPath)) {}

void CFolderMaintenanceActions::DeleteFolderThumbnails(int64_t folderID) {
    // The folder and every folder below it, listed in the tree or not.
    std::vector<int64_t> pending{folderID};
    while (!pending.empty()) {
        const int64_t id = pending.back();
        pending.pop_back();
        // Done before the listing, so a folder loses its own thumbnails even if its subfolders
        // cannot be read.
        m_catalog.DeleteThumbnailsInFolder(id);
        std::vector<CDBFolderRec> children;
        if (m_catalog.GetChildList(id, children) == CDBR_SUCCESS)
            for (const CDBFolderRec& child : children) pending.push_back(child.ID);
    }
}

int32_t CFolderMaintenanceActions::DeleteThumbnails(FolderMaintenanceItem& item) {
    Hold hold(m_catalog, m_path);
    if (hold.Status() != CDBR_SUCCESS) return hold.Status();
    std::vector<FolderMaintenanceItem*> stack{&item};
    while (!stack.empty()) {
        FolderMaintenanceItem* each = stack.back();
        stack.pop_back();
        // For these roots the work starts at the catalog's top folder, since the tree of a mounted
        // volume lists missing folders only and the others would be passed over.
        if ((each->image == kFolderImageLocalRoot || each->image == kFolderImageNetworkRoot ||
             each->image == kFolderImageDiscRoot) &&
            each->node.root) {
            int64_t top = 0;
            if (m_catalog.GetFolderID(each->node.root->ID, L"\\", top) == CDBR_SUCCESS && top) DeleteFolderThumbnails(top);
        }
        if (each->HasThumbnails() && each->node.folder) {
            DeleteFolderThumbnails(each->node.folder->ID);
            // The image carries the thumbnail mark, so it changes to the variant without
            // thumbnails and keeps whether the folder is missing.
            each->image = each->IsMissing() ? kFolderImageMissing : kFolderImageFolder;
        }
        // Children are visited even when their thumbnails went with the parent's, so that their
        // images are updated too.
        for (const auto& child : each->children) stack.push_back(child.get());
    }
    m_thumbnailsChanged = true;
    return CDBR_SUCCESS;
}

void CFolderMaintenanceActions::RemoveFolder(const FolderMaintenanceItem& item) {
    // The item must have a folder record; RemoveItem tests this before the call. The record
    // belongs to the item, so the item may be deleted from the tree only after this method
    // returns.
    const CDBFolderRec& folder = *item.node.folder;
    m_catalog.DeleteFolder(folder.ID);
    // The entry that stands for the folder in its parent's listing.
    int64_t asset = 0;
    // A folder without a parent has no such entry, and one that cannot be found is passed over.
    if (folder.ParentID && m_catalog.GetAssetID(folder.ParentID, folder.Name, 0, asset) == CDBR_SUCCESS && asset)
        m_catalog.DeleteAsset(asset);
}

// Removes the item from the catalog and from the tree; `item` is invalid afterwards unless it is
// the top item.
void CFolderMaintenanceActions::RemoveItem(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item) {
    if (item->IsFolder()) {
        if (item->node.folder) RemoveFolder(*item);
        tree.Delete(item);
        return;
    }
    // The top item, a group or a root: first what lies below.
    while (!item->children.empty()) {
        const size_t before = item->children.size();
        RemoveItem(tree, item->children.back().get());
        // Each pass must shorten the list, or the loop would not end. If the call left the child
        // in place, it is dropped here.
        if (item->children.size() == before) item->children.pop_back();
    }
    if (item->IsRoot() && item->node.root) {
        int64_t top = 0;
        // The top folder goes before the root record, whose ID is needed to find it.
        if (m_catalog.GetFolderID(item->node.root->ID, L"\\", top) == CDBR_SUCCESS && top) m_catalog.DeleteFolder(top);
        m_catalog.DeleteFolderRoot(item->node.root->ID);
    }
    // The top item is only emptied, never deleted, as the tree needs it.
    if (item != &tree.Top()) tree.Delete(item);
}

int32_t CFolderMaintenanceActions::RemoveFromCatalog(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item) {
    if (!item) return CDBR_SUCCESS;
    Hold hold(m_catalog, m_path);
    // Without the hold neither the catalog nor the tree is touched, and the changed flag stays as
    // it was.
    if (hold.Status() != CDBR_SUCCESS) return hold.Status();
    RemoveItem(tree, item);
    m_foldersChanged = true;
    return CDBR_SUCCESS;
}

int32_t CFolderMaintenanceActions::RemoveMissingFolders(CFolderMaintenanceTree& tree, FolderMaintenanceItem* item) {
    if (!item) return CDBR_SUCCESS;
    Hold hold(m_catalog, m_path);
    if (hold.Status() != CDBR_SUCCESS) return hold.Status();
    // The missing folders first, then removed: removing one takes its subtree from the tree.
    std::vector<FolderMaintenanceItem*> missing, stack{item};
    while (!stack.empty()) {
        FolderMaintenanceItem* each = stack.back();
        stack.pop_back();
        if (each->IsFolder() && each->IsMissing() && each->node.check) {
            missing.push_back(each);
            // The search does not go below a missing folder, so no item collected lies inside
            // another. Otherwise deleting the outer one would leave a dangling pointer to the
            // inner one in the list.
            continue;
        }
        for (const auto& child : each->children) stack.push_back(child.get());
    }
    for (FolderMaintenanceItem* each : missing) {
        // A folder that came back since the tree was filled stays.
        if (Exists(each->DiskPath())) continue;
        // The catalog comes first, because deleting the tree item destroys the folder record that
        // this call reads.
        RemoveFolder(*each);
        tree.Delete(each);
    }
    m_foldersChanged = true;
    return CDBR_SUCCESS;
}

// ---- rebinding ----

int32_t RebindFolderTo(ICatalog& catalog, const CVolumeQuery& volumes, int64_t folderID,
                       const std::wstring& chosen) {
    VolumeInfo volume;
    // Answers 2 when the chosen place is on no known volume; other results are the catalog's own
    // status.
    if (!volumes.FindVolume(chosen, volume)) return 2;
    // A network mount is its own path here: the share's name needs no drive mapping.
    CDBFolderRootRec wanted = RootForVolume(volume);
    CDBFolderRootRec root;
    int32_t status = catalog.GetFolderRootRecByPath(wanted.GetDisplayPath(), root);
    // If the look-up by path finds nothing, a root with the same type and name is accepted, the
    // last one if there are several.
    if (status != CDBR_SUCCESS || root.ID == 0) {
        std::vector<CDBFolderRootRec> roots;
        if (catalog.GetFolderRootList(roots) == CDBR_SUCCESS)
            for (const CDBFolderRootRec& each : roots)
                if (each.RootType == wanted.RootType && each.Name == wanted.Name) root = each;
    }
    if (root.ID == 0) {
        root = wanted;
        // The add has to leave the new ID in `root`, since the rebinding below uses it.
        if ((status = catalog.AddFolderRoot(root)) != CDBR_SUCCESS) return status;
    }
    // The chosen place below the mount point in the catalog's form.
    const fs::path below = fs::path(win::PathOfWide(chosen)).lexically_relative(win::PathOfWide(volume.root));
    // Starts and ends with a backslash: with the volume at "/media/disk", choosing
    // "/media/disk/Photos/2020" gives "\Photos\2020\". Choosing the mount point itself gives the
    // relative path ".", which is skipped, leaving "\".
    std::wstring path = L"\\";
    for (const fs::path& part : below)
        if (part != "." && !part.empty()) path += part.wstring() + L'\\';
    return catalog.RebindFolderAt(folderID, root.ID, path);
}

// Fills in what it can find: an unreadable root list gives an empty place, and an unknown root
// leaves just the label and disc ID empty.
FolderPlace CataloguedPlace(ICatalog& catalog, const CDBFolderRec& folder) {
    FolderPlace place;
    std::vector<CDBFolderRootRec> roots;
    if (catalog.GetFolderRootList(roots) != CDBR_SUCCESS) return place;
    const auto root = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.ID == folder.RootID; });
    if (root != roots.end()) {
        place.label = root->VolumeLabel;
        place.discID = root->DiscID;
    }
    std::wstring path;
    catalog.GetFolderPath(folder.ID, path);
    place.path = L"\\" + path;
    return place;
}

// ---- statistics and size ----

FolderMaintenanceStatistics CatalogStatistics(ICatalog& catalog, const fs::path& catalogFolder, int itemCount) {
    FolderMaintenanceStatistics stats;
    // A negative count becomes 0 instead of a huge unsigned number.
    stats.itemCount = uint32_t(std::max(itemCount, 0));
    int64_t count = 0;
    if (catalog.GetThumbnailCount(count) == CDBR_SUCCESS) stats.thumbnailCount = uint32_t(count);
    std::error_code ec;
    // Looks at the folder itself and not at its subfolders. An error while stepping ends the walk,
    // and the sums so far are used.
    for (fs::directory_iterator it(catalogFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const int64_t size = int64_t(it->file_size(ec));
        // A file whose size cannot be read is left out; the next increment sets the error code
        // anew, so the walk goes on.
        if (ec) continue;
        stats.totalBytes += size;
        const std::string name = it->path().filename().string();
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The extension is compared without regard to case, the prefix exactly: "thumb1.FPT"
        // counts as thumbnails, "Thumb1.fpt" as other bytes.
        if (name.rfind("thumb", 0) == 0 && ext == ".fpt") stats.thumbnailBytes += size;
    }
    stats.otherBytes = stats.totalBytes - stats.thumbnailBytes;
    // A share from 0 to 1: 250 of 1000 bytes give 0.25. An empty folder gives 0 instead of a
    // division by zero.
    stats.share = stats.totalBytes ? float(double(stats.thumbnailBytes) / double(stats.totalBytes)) : 0.0f;
    return stats;
}

FolderMaintenanceSize ReadFolderMaintenanceSize(const std::wstring& key) {
    FolderMaintenanceSize size;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        // A value that is not stored falls back to the minimum.
        size.width = int(RegReadDword(opened, L"DBMaintWidth", DWORD(kFolderMaintenanceMinWidth)));
        size.height = int(RegReadDword(opened, L"DBMaintHeight", DWORD(kFolderMaintenanceMinHeight)));
        RegCloseKey(opened);
    }
    // Applied to stored values as well, so the dialog never opens below its minimum size; without
    // the key this alone sets the lower bound.
    size.width = std::max(size.width, kFolderMaintenanceMinWidth);
    size.height = std::max(size.height, kFolderMaintenanceMinHeight);
    return size;
}

void WriteFolderMaintenanceSize(const std::wstring& key, FolderMaintenanceSize size) {
    HKEY opened = nullptr;
    // Creates the key if it does not exist yet. If that fails the size is not stored, and the
    // caller is not told.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegWriteDword(opened, L"DBMaintWidth", size.width);
    RegWriteDword(opened, L"DBMaintHeight", size.height);
    RegCloseKey(opened);
}
