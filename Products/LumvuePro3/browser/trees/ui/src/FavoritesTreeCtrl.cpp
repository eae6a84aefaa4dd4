/*
 * Decides what can be dropped on, deleted from, pasted into and browsed from a tree of favourites,
 * building on the folder tree it derives from. While a drag hovers, DragOverEffect gathers facts
 * about the row through RowFacts and leaves the verdict to FavoritesDropEffect, and DropTargetAt
 * names the place the files go to. A favourite is usually a shortcut, so listing and dropping work
 * on what Followed returns, while deleting works on the shortcut itself. The top row of kind
 * kItemPrivateDirectory counts as the container and not as a favourite.
 */
#include "BrowserTreesUI/FavoritesTreeCtrl.h"

#include "Browser/DropData.h"
#include "Browser/DropRules.h"
#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/VirtualFolder.h"

namespace {

// A folder a drop may go into: an ordinary folder (or the favourites and private folders
// themselves) that takes new files.
bool RefusesFiles(const DirEntryRefCountPtr& folder) {
    // The answer is the reverse of CanCreateFiles, and kinds outside these three refuse without
    // being asked. The folder must not be null.
    switch (folder->GetItemKind()) {
    case CDirEntry::kItemOrdinary:
    case CDirEntry::kItemPrivateDirectory:
    case CDirEntry::kItemPrivateFolderRoot: return !folder->CanCreateFiles();
    default: return true;
    }
}

// The item a favourite stands for: its target, or itself when it is no shortcut.
DirEntryRefCountPtr Followed(const DirEntryRefCountPtr& entry) {
    // Callers test the result for null again: a null entry passes straight through, and a shortcut
    // may resolve to nothing.
    if (entry.IsNull() || !entry->IsShortcut()) return entry;
    return entry->ResolveShortcut();
}

}  // namespace

// Both constructors end in the base constructor that takes style flags and a menu id, which leaves
// expansion sync off and does not observe the frame.
CFavoritesTreeCtrl::CFavoritesTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, wxWindowID id)
    : CFavoritesTreeCtrl(parent, frame, model, kTopFavorites | kUseScheme, kFavoritesMenuID, id) {}

CFavoritesTreeCtrl::CFavoritesTreeCtrl(wxWindow* parent, IBrowser* frame, CDirEntryTree* model, int styleFlags,
                                       int menuID, wxWindowID id)
    : CFolderTreeCtrl(parent, frame, model, styleFlags, menuID, id) {}

TreeItem CFavoritesTreeCtrl::FindFavoritesFolderItem() const {
    for (TreeItem top = GetRootItem(); top; top = GetNextSiblingItem(top))
        if (const DirEntryRefCountPtr entry = GetItemDirEntry(top);
            !entry.IsNull() && entry->GetItemKind() == CDirEntry::kItemPrivateDirectory)
            return top;
    return {};
}

FavoriteRowFacts CFavoritesTreeCtrl::RowFacts(const TreeItem& item) const {
    FavoriteRowFacts row;
    row.hit = bool(item);
    // Empty space, the favourites folder and a row without a node leave favorite false, which
    // sends DragOverEffect into its check for new favourites.
    if (!item || item == FindFavoritesFolderItem() || !NodeOf(item)) return row;
    row.favorite = true;
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    if (entry.IsNull()) return row;
    const DirEntryRefCountPtr real = Followed(entry);
    row.folder = entry->IsFolder(true, true);
    // Whether it is a folder is asked of the shortcut, whether it takes files of its target, so a
    // folder favourite whose target cannot be found refuses the drop.
    if (row.folder)
        row.refusing = real.IsNull() || RefusesFiles(real);
    else
        row.program = !real.IsNull() && IsProgramTarget(real->GetPath());
    return row;
}

uint32_t CFavoritesTreeCtrl::DragOverEffect(const TreeItem& item, uint32_t baseEffect, uint32_t keyState,
                                            IDropDataSource* data) {
    const FavoriteRowFacts row = RowFacts(item);
    bool addingRefused = false;
    if (!row.favorite) {
        // New favourites: a file list whose items lie outside any archive.
        CDirRefTable items;
        // Data without a readable file list is refused as a whole, and one item lying directly in
        // an archive is enough to refuse the rest.
        addingRefused = !DraggedItems(data, items);
        for (int i = 0; !addingRefused && i < items.GetCount(); ++i) {
            const std::shared_ptr<CVirtualFolder> parent = items.GetAt(i)->GetParentFolder();
            addingRefused = parent && (parent->GetKind() == FolderKindArchive || parent->GetKind() == FolderKindPrivateArchive);
        }
    }
    const uint32_t effect = FavoritesDropEffect(row, baseEffect, keyState, addingRefused);
    SelectDropTarget(effect ? item : TreeItem());
    return effect;
}

DirEntryRefCountPtr CFavoritesTreeCtrl::DropTargetAt(const TreeItem& item) const {
    // A drop below the rows goes to the entry of the first top row.
    if (!item) return GetItemDirEntry(GetRootItem());
    const DirEntryRefCountPtr entry = GetItemDirEntry(item);
    const DirEntryRefCountPtr real = Followed(entry);
    // With no target to be found the shortcut itself is returned, so a row that has an entry does
    // not end up without one.
    return real.IsNull() ? entry : real;
}

bool CFavoritesTreeCtrl::CanDelete() const {
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (entry.IsNull() || !entry->CanDelete()) return false;
    // Unlike the base rule this does not ask for an ordinary item kind; just the row of the
    // favourites folder is held back.
    return GetSelectedOrCaretItem(nullptr) != FindFavoritesFolderItem();
}

bool CFavoritesTreeCtrl::CanPaste() const {
    CDirEntryTreeNode* node = NodeOf(GetSelectedOrCaretItem(nullptr));
    return node && GetModel() && GetModel()->IsFileSystemNode(node) != 0 && !IsEditingLabel();
}

CDirRefTable CFavoritesTreeCtrl::BrowseTable() const {
    CDirRefTable selected, table;
    CollectSelectedEntries(selected);
    // Without a selection the caret's row stands in for it.
    if (selected.GetCount() == 0)
        if (const DirEntryRefCountPtr caret = GetItemDirEntry(GetCaretItem())) selected.Add(caret);
    for (int i = 0; i < selected.GetCount(); ++i) {
        const DirEntryRefCountPtr& entry = selected.GetAt(i);
        // Only what lists: folders (a favourite's target counts) and archives shown as folders.
        if (entry.IsNull() || !entry->IsFolder(true, true)) continue;
        if (const DirEntryRefCountPtr real = Followed(entry)) table.Add(real);
    }
    return table;
}

void CFavoritesTreeCtrl::Browse(bool keyboard) {
    IBrowser* frame = Frame();
    if (!frame) return;
    const CDirRefTable table = BrowseTable();
    CDirRefTable selected;
    CollectSelectedEntries(selected);
    // The flag counts selected rows, not listed folders: with a folder and a file favourite
    // selected, the table holds one entry but the flag is 1.
    frame->BrowseItems(table, selected.GetCount() > 1 ? 1 : 0, 0);
    // A favourite of a file lists nothing; the frame still hears where the keys stopped.
    const DirEntryRefCountPtr entry = GetCommandEntry();
    if (keyboard && entry && entry->IsShortcut() && !entry->IsFolder(true, true)) frame->NotifyFolderChanged(selected);
}
