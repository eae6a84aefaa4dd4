#include "Browser/FileCommands.h"

#include <sys/stat.h>

#include <filesystem>

#include "Browser/DropFormats.h"
#include "Browser/SelectionProperties.h"
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Win/TextCodec.h"
#include "Win/UriList.h"

namespace fs = std::filesystem;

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

SelectionFacts SelectionFactsOf(const CSelectionProperties& p) {
    SelectionFacts f;
    f.count = p.GetItemCount();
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

bool IsTreeLike(ActivePane pane) {
    return pane == kActiveFolderTree || pane == kActiveFavorites || pane == kActivePrivateFolders;
}

bool PasteEnabled(const CommandContext& c) {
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

std::optional<bool> FileCommandEnabled(int command, const CommandContext& c) {
    const SelectionFacts& s = c.selection;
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
        return s.count == 1 && (c.singleShortcutToFile || c.shownFolders != 1 || c.pane == kActiveImageBasket);
    case kCmdCut:
        if (c.pane == kActiveBurnBasket && c.burnBasketPresent) return a.canCut;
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
        return s.allCanDelete || s.hasOfflineMediaItems;
    case kCmdRename:
        if (IsTreeLike(c.pane) || c.pane == kActiveCalendar || c.pane == kActiveBurnBasket) return a.canRename;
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
        if (c.pane == kActivePrivateFolders) return a.folderExists && !a.folderIsPrivateRoot;
        return false;
    case kCmdProperties:
    case kCmdOpen:
    case kCmdSearch:
    case kCmdBrowseDefaultFolder: return true;
    default: return std::nullopt;
    }
}

bool IsSilentFileOperationStatus(int32_t status) {
    return status == kFileOpCancelled || status == kFileOpTargetExists || status == kFileOpTooLong ||
           status == kFileOpBadCharacter;
}

// ---- Clipboard export

namespace {

// The root of a mounted file system (its device differs from its parent's, or it is "/").
bool IsMountRoot(const std::wstring& path) {
    if (path.empty()) return false;
    const fs::path p(path);
    if (p == p.root_path()) return true;
    struct stat self {}, parent {};
    if (::stat(p.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
    if (::stat(p.parent_path().c_str(), &parent) != 0) return false;
    return self.st_dev != parent.st_dev;
}

}  // namespace

ClipboardItemFacts ClipboardFactsOf(CDirEntry& item) {
    ClipboardItemFacts facts;
    if (item.GetParentFolder()) facts.mayCopy = item.CanCopy();
    facts.catalogPath = item.GetPath();
    const std::wstring target = item.GetPath(true);
    facts.root = item.IsFolder() && IsMountRoot(target);
    std::wstring local;
    if (const std::shared_ptr<CAsset> asset = item.GetAsset(); asset && asset->GetLocalFilePath(local)) {
        facts.localPath = local;
    } else if (!target.empty() && fs::path(target).is_absolute()) {
        std::error_code ec;
        if (fs::exists(fs::path(target), ec)) facts.localPath = target;
    }
    return facts;
}

std::optional<ClipboardPayload> BuildClipboardPayload(const std::vector<ClipboardItemFacts>& items, bool cut) {
    for (const ClipboardItemFacts& item : items)
        if (!item.mayCopy) return std::nullopt;
    ClipboardPayload payload;
    payload.cut = cut;
    payload.localPaths.reserve(items.size());
    payload.catalogPaths.reserve(items.size());
    for (const ClipboardItemFacts& item : items) {
        if (item.root) continue;
        if (!item.localPath || item.localPath->empty()) return std::nullopt;
        payload.localPaths.push_back(*item.localPath);
        payload.catalogPaths.push_back(item.catalogPath);
    }
    if (payload.localPaths.empty()) return std::nullopt;
    return payload;
}

std::string ClipboardPayload::Text() const {
    std::string text;
    for (const std::wstring& path : localPaths) {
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

std::vector<uint8_t> ClipboardPayload::CategoryBlock() const { return WriteDropFiles(catalogPaths); }

// ---- Result tables

void FileOperationResults::Apply(IFileResultReceiver& receiver, const DirEntryRefCountPtr& folder, bool move) const {
    if (added.GetCount() > 0) receiver.ItemsAdded(folder, added);
    if (move && removed.GetCount() > 0) receiver.ItemsRemoved(removed);
    if (replaced.GetCount() == 0) return;
    for (int i = 0; i < replaced.GetCount(); ++i) receiver.ForgetCached(replaced.GetAt(i));
    receiver.ItemsReplaced(replaced);
}
