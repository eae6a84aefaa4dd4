/*
 * Decides what dragging and dropping on folder and favorite rows may do, and which names shortcuts
 * and favorites get. The functions share no state and work from the facts passed in; only
 * IsVolumeRootPath asks the file system.
 */
#include "BrowserTrees/FolderDropRules.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>

#include "Browser/DropFormats.h"
#include "Data/Mounts.h"
#include "Win/WidePath.h"

bool IsVolumeRootPath(const std::wstring& path) {
    const std::filesystem::path at = win::PathOfWide(path);
    const std::filesystem::path up = at.parent_path();
    // "/" is its own parent and counts as a root, and so does a bare name without a parent.
    if (up.empty() || up == at) return true;
    struct stat self, parent;
    if (::stat(at.c_str(), &self) != 0 || ::stat(up.c_str(), &parent) != 0) return false;
    // A device number different from the parent's marks a mount point. A path that cannot be read
    // was already answered with false.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

uint32_t FolderTreeDropEffect(const FolderRowFacts& row, uint32_t baseEffect, uint32_t keyState) {
    if (!row.folder) return row.program ? baseEffect : uint32_t(kDropEffectNone);
    // Favorites take a link by default; holding Shift or Control brings back the base effect.
    if (row.favorites) return (keyState & (kKeyShift | kKeyControl)) ? baseEffect : uint32_t(kDropEffectLink);
    if (row.discs) return kDropEffectNone;
    return baseEffect;
}

uint32_t FolderDragEffects(const FolderDragFacts& folder) {
    if (folder.volumeRoot) return kDropEffectNone;
    uint32_t effects = folder.discsRootOrChild ? 0u : uint32_t(kDropEffectLink);
    if (folder.canCopy) effects |= kDropEffectCopy;
    if (folder.canMove) effects |= kDropEffectMove;
    return effects;
}

bool AsksBeforeTreeMove(bool draggedFromThisTree, uint32_t effect, int confirmMove) {
    return draggedFromThisTree && effect == kDropEffectMove && confirmMove != 0;
}

// Folders keep their full name: "v1.2" becomes "v1.2.lnk", and "Etc." becomes "Etc.lnk". Files
// lose the last extension: "a.tar.gz" becomes "a.tar.lnk". A leading dot is no extension, so
// ".profile" becomes ".profile.lnk".
std::wstring ShortcutFileName(const std::wstring& name, bool folder) {
    if (folder) return name + (!name.empty() && name.back() == L'.' ? L"lnk" : L".lnk");
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0) return name + L".lnk";
    return name.substr(0, dot) + L".lnk";
}

// "/home/pics/" gives "pics", while "/" alone gives an empty name.
std::wstring ProposedFavoriteName(const std::wstring& displayPath) {
    std::wstring path = displayPath;
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    const size_t slash = path.rfind(L'/');
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::erase_if(title, [](wchar_t c) { return std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos; });
    return title;
}

uint32_t FavoritesDropEffect(const FavoriteRowFacts& row, uint32_t baseEffect, uint32_t keyState,
                             bool addingRefused) {
    if (row.hit && row.favorite) {
        if (row.folder) return row.refusing ? uint32_t(kDropEffectNone) : baseEffect;
        return row.program ? uint32_t(kDropEffectLink) : uint32_t(kDropEffectNone);
    }
    // Reached only off the favorite rows, so a refusal to add does not affect drops onto an
    // existing favorite.
    if (addingRefused) return kDropEffectNone;
    if (row.hit && (keyState & (kKeyShift | kKeyControl))) return baseEffect;
    return kDropEffectLink;
}

uint32_t PrivateFolderDropEffect(uint32_t effect, const std::vector<int>& sourceDriveTypes) {
    if (effect == kDropEffectCopy) effect = kDropEffectMove;  // the private folder's default is a move
    if (effect != kDropEffectMove) return effect;
    // One removable or CD source is enough to make the whole drop a copy. A requested copy thus
    // becomes a move from fixed drives and a copy again from these, while a link has already been
    // returned unchanged.
    for (int type : sourceDriveTypes)
        if (type == kDriveRemovable || type == kDriveCdRom) return kDropEffectCopy;
    return effect;
}
