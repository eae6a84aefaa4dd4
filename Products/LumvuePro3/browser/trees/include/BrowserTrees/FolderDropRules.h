// The folder tree's drag-and-drop rules that need no window: the effects a dragged folder
// offers, the effect a row under the cursor takes, the question before a move inside the tree,
// and the name of the shortcut a link drop makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the rules ask of the row under the cursor.
struct FolderRowFacts {
    bool folder = false;     // a folder (a shortcut answers for its target)
    bool favorites = false;  // the favourites folder or a folder in it
    bool discs = false;      // the catalogued discs' root or a row below it
    bool program = false;    // not a folder: a program that dropped files start
};
// `baseEffect` is the drop layer's choice for the keys. A favourites folder links unless Shift
// or Ctrl is held; the discs take nothing; another folder keeps the base's effect; a program
// keeps it too; any other file takes nothing.
uint32_t FolderTreeDropEffect(const FolderRowFacts& row, uint32_t baseEffect, uint32_t keyState);

// What the rules ask of a dragged folder.
struct FolderDragFacts {
    bool discsRootOrChild = false;  // the discs' root or one of its direct children
    bool volumeRoot = false;        // a volume's own root
    bool canCopy = false, canMove = false;
};
// A volume's root offers nothing; the discs' root and its children never link; copy and move
// as the folder allows.
uint32_t FolderDragEffects(const FolderDragFacts& folder);

// Whether `path` is a volume's own root (the file system's top or a mount point): such a folder
// is never moved and offers nothing to a drag.
bool IsVolumeRootPath(const std::wstring& path);

// A folder moved inside the tree it was dragged from asks first while the option is on.
bool AsksBeforeTreeMove(bool draggedFromThisTree, uint32_t effect, int confirmMove);

// The shortcut a link drop makes for `name`: a folder gets ".lnk" appended ("lnk" alone after a
// final period), a file has its extension replaced by "lnk".
std::wstring ShortcutFileName(const std::wstring& name, bool folder);

// The name first proposed for a favourite of the item shown as `displayPath`: its last part
// without the characters no file name holds (a drive's colon among them).
std::wstring ProposedFavoriteName(const std::wstring& displayPath);

// What the favourites and private folder trees ask of the place under the cursor.
struct FavoriteRowFacts {
    bool hit = false;        // a row lies under the cursor
    bool favorite = false;   // the row is an item inside the top folder (else the top folder itself)
    bool folder = false;     // the item is a folder or a shortcut to one (the target answers)
    bool refusing = false;   // that folder is of a fixed kind or not writable
    bool program = false;    // the item (or its target) is a program that dropped files start
};
// A favourite pointing to a folder takes the base's effect unless the folder refuses; one
// pointing to a program links; one pointing to any other file takes nothing. The top folder
// links unless Shift or Ctrl is held; empty space always links. `addingRefused` (no file list, or
// an item inside an archive) gives nothing for the top folder and empty space.
uint32_t FavoritesDropEffect(const FavoriteRowFacts& row, uint32_t baseEffect, uint32_t keyState,
                             bool addingRefused);
// The private folder takes a move unless a dropped item lies on a removable or optical volume
// (drive types of Data/Mounts.h): then the whole drop copies.
uint32_t PrivateFolderDropEffect(uint32_t effect, const std::vector<int>& sourceDriveTypes);
