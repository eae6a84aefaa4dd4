// The folder tree's drag-and-drop rules that need no window: the effects a dragged folder
// offers, the effect a row under the cursor takes, the question before a move inside the tree,
// and the name of the shortcut a link drop makes.
#pragma once

#include <cstdint>
#include <string>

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
