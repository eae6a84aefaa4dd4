/*
 * Decides which file commands are enabled, prepares items for the clipboard and reports the
 * results of file operations to the views. For enabling, FileSelectionFactsOf condenses a
 * selection into plain facts, and FileCommandEnabled weighs them with the active pane's own
 * answers. For the clipboard, ClipboardFactsOf looks up each item, on disk where needed;
 * BuildClipboardPayload then accepts or refuses the set, and the payload's methods write it in
 * several formats. FileOperationResults passes its three tables to a receiver, for one target
 * folder or grouped by folder.
 */
#include "Browser/FileCommands.h"

#include <sys/stat.h>

#include <filesystem>

#include "Browser/BatchItems.h"
#include "Browser/DropFormats.h"
#include "Browser/SelectionProperties.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/VirtualFolder.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace fs = std::filesystem;

// Panes with a selection of their own answer for themselves; the others fall back to the file
// list, as does the image basket while it has no list.
ActivePane SelectionOwnerOf(ActivePane pane, bool imageBasketHasList) {
    switch (pane) {
    case kActiveFolderTree:
    case kActiveCategoryTree:
    case kActiveBurnBasket:
    case kActiveFavorites:
    case kActivePrivateFolders: return pane;
    case kActiveImageBasket: return imageBasketHasList ? pane : kActiveFileList;
    default: return kActiveFileList;
    }
}

FileSelectionFacts FileSelectionFactsOf(const CSelectionProperties& p) {
    FileSelectionFacts f;
    f.count = p.GetItemCount();
    // An "all" question about no items could be answered with yes, so these flags also need at
    // least one item. The "any" flags are taken over as they are.
    const bool some = f.count > 0;
    f.allCanDelete = some && p.GetAllCanDelete();
    f.allCanMove = some && p.GetAllCanMove();
    f.allCanCopy = some && p.GetAllCanCopy();
    f.allCanRename = some && p.GetAllCanRename();
    f.hasFiles = p.GetAnyFile();
    f.hasFolders = p.GetAnyFolder();
    f.hasFileSystemItems = p.GetAnyInFileSystem();
    f.hasImageFiles = p.GetAnyImage();
    f.allImageFiles = some && p.GetAllImages();
    f.allArchives = some && p.GetAllArchives();
    f.allAvailable = some && p.GetAllExist();
    f.hasExcludedItems = p.GetAnyExcluded();
    f.hasProtectedFolder = p.HasProtectedFolder();
    f.inPrivateFolder = p.GetInPrivateFolder();
    f.hasOfflineMediaItems = p.HasOfflineMediaItems();
    return f;
}

namespace {

// The category tree is not among these: new folders and shortcuts are not offered there, and
// commands that treat it like a tree name it themselves.
bool IsTreeLike(ActivePane pane) {
    return pane == kActiveFolderTree || pane == kActiveFavorites || pane == kActivePrivateFolders;
}

bool PasteEnabled(const CommandContext& c) {
    // This comes before the clipboard test, so the burn basket accepts the command even when the
    // clipboard holds nothing that can be pasted.
    if (c.burnBasketPresent && c.pane == kActiveBurnBasket) return true;  // the basket decides
    if (!c.clipboardPasteable) return false;
    switch (c.pane) {
    case kActiveFolderTree:
    case kActiveCategoryTree:
    case kActiveFavorites:
    case kActivePrivateFolders: return c.paneAnswers.canPaste;
    case kActiveFileList:
        if (c.singleFileSystemFolder) return true;
        return c.shownFolders == 1 && c.shownFolderTakesItems;
    default: return c.singleFileSystemFolder;
    }
}

}  // namespace

// An empty result means that the command is not decided here, which differs from false, a definite
// "disabled".
std::optional<bool> FileCommandEnabled(int command, const CommandContext& c) {
    const FileSelectionFacts& s = c.selection;
    const PaneAnswers& a = c.paneAnswers;
    switch (command) {
    case kCmdNewFolder:
        if (IsTreeLike(c.pane)) return a.canCreateFolder;
        return c.pane == kActiveFileList && c.shownFolders == 1 && c.shownFolderTakesItems;
    case kCmdNewShortcut:
        if (IsTreeLike(c.pane)) return a.canCreateFolder;
        return c.pane == kActiveFileList && c.shownFolders == 1 && c.shownFolderTakesItems &&
               !c.shownFolderIsPrivateRoot && !c.shownFolderProtected;
    case kCmdAddToFavorites: return s.hasFileSystemItems && !s.inPrivateFolder && !s.hasProtectedFolder;
    case kCmdGoToFile:
        // The command is of use when the item may lie somewhere other than the one folder shown:
        // it is a shortcut to a file, the list shows no single folder, or it sits in the image
        // basket.
        return s.count == 1 && (c.singleShortcutToFile || c.shownFolders != 1 || c.pane == kActiveImageBasket);
    case kCmdCut:
        if (c.pane == kActiveBurnBasket && c.burnBasketPresent) return a.canCut;
        // The category tree needs both answers, its own and that of the selection; for other panes
        // the selection is enough.
        return s.allCanMove && (c.pane != kActiveCategoryTree || a.canCut);
    case kCmdCopy:
        switch (c.pane) {
        case kActiveFolderTree:
        case kActiveCategoryTree:
        case kActiveImageBasket:
        case kActiveFileList:
        case kActiveFavorites:
        case kActivePrivateFolders: return s.allCanCopy;
        case kActiveBurnBasket: return c.burnBasketPresent && a.canCopy;
        default: return false;
        }
    case kCmdPaste: return PasteEnabled(c);
    case kCmdPasteIntoFocused:
        if (!s.hasFileSystemItems) return false;
        return !(c.clipboardPasteable && c.pane == kActiveFileList) || c.shownFolders == 1;
    case kCmdDelete:
        if (IsTreeLike(c.pane) || c.pane == kActiveCategoryTree || c.pane == kActiveBurnBasket) return a.canDelete;
        // Items on offline media keep the command enabled even when not all of the selection can
        // be deleted.
        return s.allCanDelete || s.hasOfflineMediaItems;
    case kCmdRename:
        if (IsTreeLike(c.pane) || c.pane == kActiveCalendar || c.pane == kActiveBurnBasket) return a.canRename;
        // Inside a private folder items can be renamed one at a time only.
        return s.allCanRename && !(s.inPrivateFolder && s.count > 1);
    case kCmdCopyToFolder: return s.count > 0 && s.allCanCopy;
    case kCmdMoveToFolder: return s.count > 0 && s.allCanMove;
    case kCmdExtractToFolder: return (c.pane == kActiveFileList || c.pane == kActiveImageBasket) && s.allArchives;
    case kCmdShellOpen:
    case kCmdShellEdit: return s.count == 1 && s.hasFiles;
    case kCmdCopyImage: return s.count == 1 && s.allImageFiles;
    case kCmdMoveToPrivate:
        // Without private folders the command has nowhere to go.
        if (!c.privateFoldersAllowed) return false;
        if (c.pane == kActiveFolderTree) return a.folderMayGoPrivate;
        if (c.pane == kActiveFileList) return s.count == 0 || (s.allAvailable && !s.inPrivateFolder && !c.anyParentOffline);
        return true;
    case kCmdRestoreFromPrivate:
        if (!c.privateFoldersAllowed) return false;
        if (c.pane == kActiveFileList) return s.allAvailable && s.inPrivateFolder;
        // The private root itself cannot be restored, only what lies below it.
        if (c.pane == kActivePrivateFolders) return a.folderExists && !a.folderIsPrivateRoot;
        return false;
    case kCmdProperties:
    case kCmdOpen:
    case kCmdSearch:
    case kCmdBrowseDefaultFolder: return true;
    default: return std::nullopt;
    }
}

// Execute shows no failure message for these four results.
bool IsSilentFileOperationStatus(int32_t status) {
    return status == kFileOpCancelled || status == kFileOpTargetExists || status == kFileOpTooLong ||
           status == kFileOpBadCharacter;
}

// ---- Clipboard export

namespace {

// The root of a mounted file system: "/", or a folder whose device is not its parent's.
bool IsMountRoot(const std::string& path, const struct stat& self) {
    // The root has no parent to compare with, so it is settled by name.
    if (path == "/") return true;
    if (!S_ISDIR(self.st_mode)) return false;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    struct stat parent {};
    // "/media/card" is compared with "/media", and "/data" with "/". The string made by substr
    // lives until the end of the whole expression, so its pointer holds during the call. If the
    // parent cannot be read, the folder does not count as a mount root.
    if (::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev;
}

}  // namespace

// An unset localPath means that no file on disk was found to hand out; BuildClipboardPayload
// refuses the set for it unless the item is a mount root.
ClipboardItemFacts ClipboardFactsOf(CDirEntry& item) {
    ClipboardItemFacts facts;
    const std::shared_ptr<CVirtualFolder> parent = item.GetParentFolder();
    if (parent) {
        bool canDelete = false, canRename = false, fileSystem = false;
        // Only the move and copy answers are kept. An item without a parent folder keeps the
        // defaults of the facts.
        item.GetCapabilities(canDelete, canRename, facts.mayMove, facts.mayCopy, fileSystem);
    }
    // An archive's member is handed out as the folder's copy of it on disk.
    const int32_t kind = parent ? parent->GetKind() : FolderKindInvalid;
    if (kind == FolderKindArchive || kind == FolderKindPrivateArchive) {
        facts.catalogPath = item.GetPath();
        std::wstring local;
        // catalogPath keeps the place inside the archive while localPath names the copy on disk.
        // Without an asset or a local copy, localPath stays unset.
        if (const std::shared_ptr<CAsset> asset = item.GetAsset(); asset && asset->GetLocalFilePath(local))
            facts.localPath = std::move(local);
        return facts;
    }
    const bool shortcut = item.IsShortcut();
    // For a shortcut this asks for the target's path, while catalogPath below keeps the shortcut's
    // own.
    std::wstring target = item.GetPath(shortcut);
    if (shortcut) facts.catalogPath = item.GetPath();
    // Only absolute paths can name something on disk; others leave with localPath unset.
    if (target.empty() || target.front() != L'/') return facts;
    // A file-system folder that allows copying an item has just read it: it is there. Only
    // folders are asked whether they are a mount's root.
    const bool folder = item.IsFolder();
    // This path returns before stat, which spares a disk access for each ordinary file.
    if (parent && !folder) {
        if (facts.mayCopy) facts.localPath = std::move(target);
        return facts;
    }
    const std::string bytes = win::WideToUtf8(target);
    struct stat st {};
    if (::stat(bytes.c_str(), &st) != 0) return facts;
    facts.root = IsMountRoot(bytes, st);
    facts.localPath = std::move(target);
    return facts;
}

// The set is taken whole or not at all, apart from mount roots, which are left out quietly. The
// items come by value because their paths are moved into the payload.
std::optional<ClipboardPayload> BuildClipboardPayload(std::vector<ClipboardItemFacts> items, bool cut) {
    for (const ClipboardItemFacts& item : items)
        if (!item.mayCopy) return std::nullopt;
    ClipboardPayload payload;
    payload.cut = cut;
    payload.localPaths.reserve(items.size());
    payload.catalogPaths.reserve(items.size());
    for (ClipboardItemFacts& item : items) {
        // One item that may not be moved clears the bit of value 2 for the whole payload: effects
        // of 3 become 1. This stands before the root test, so a skipped root counts as well.
        if (!item.mayMove) payload.allowedEffects &= ~2u;
        if (item.root) continue;
        if (!item.localPath || item.localPath->empty()) return std::nullopt;
        payload.localPaths.push_back(std::move(*item.localPath));
        // Pushed even when empty, so that both lists keep the same index for the same item;
        // CategoryBlock pairs them that way.
        payload.catalogPaths.push_back(std::move(item.catalogPath));
    }
    // A set made up of mount roots alone ends here, as does an empty one.
    if (payload.localPaths.empty()) return std::nullopt;
    return payload;
}

std::string ClipboardPayload::Text() const {
    std::string text;
    for (const std::wstring& path : localPaths) {
        // The break goes before each path but the first, so "/a" and "/b" give two lines with no
        // break after the last.
        if (!text.empty()) text += "\r\n";
        text += win::WideToUtf8(path);
    }
    return text;
}

std::string ClipboardPayload::Html() const {
    std::string html;
    for (const std::wstring& path : localPaths) html += "<IMG src=\"" + win::FileUri(path) + "\">";
    return html;
}

std::string ClipboardPayload::UriList() const { return win::WriteUriList(localPaths); }

std::vector<uint8_t> ClipboardPayload::CategoryBlock() const {
    std::vector<std::wstring> paths;
    paths.reserve(localPaths.size());
    // The catalog path wins where there is one, such as for an archive member or a shortcut; other
    // items fall back to the path on disk.
    for (size_t i = 0; i < localPaths.size(); ++i)
        paths.push_back(i < catalogPaths.size() && !catalogPaths[i].empty() ? catalogPaths[i] : localPaths[i]);
    return WriteDropFiles(paths);
}

// ---- Result tables

namespace {

void TellReplaced(IFileResultReceiver& receiver, const CDirRefTable& replaced) {
    if (replaced.GetCount() == 0) return;
    for (int i = 0; i < replaced.GetCount(); ++i) {
        replaced.GetAt(i)->RefreshFindData();  // the new file's size and date, not the old one's
        receiver.ForgetCached(replaced.GetAt(i));
    }
    // Told last, when every entry has been refreshed and its cached data dropped, so that views
    // reading again do not get the old contents.
    receiver.ItemsReplaced(replaced);
}

}  // namespace

// For results that all went into one folder. The removed items are reported for a move only, since
// other operations leave their sources in place.
void FileOperationResults::Apply(IFileResultReceiver& receiver, const DirEntryRefCountPtr& folder, bool move) const {
    if (added.GetCount() > 0) receiver.ItemsAdded(folder, added);
    if (move && removed.GetCount() > 0) receiver.ItemsRemoved(removed);
    TellReplaced(receiver, replaced);
}

// For results spread over several folders. Removals are reported whatever the operation was, and
// come before the additions; a group whose folder folderOf cannot find is passed over.
void FileOperationResults::ApplyByFolder(IFileResultReceiver& receiver,
                                         const std::function<DirEntryRefCountPtr(const std::wstring&)>& folderOf) const {
    if (removed.GetCount() > 0) receiver.ItemsRemoved(removed);
    for (const AddedItemsGroup& group : GroupAddedItemsByFolder(added))
        if (const DirEntryRefCountPtr folder = folderOf(group.folder)) receiver.ItemsAdded(folder, group.items);
    TellReplaced(receiver, replaced);
}


