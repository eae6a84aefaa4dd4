// The capability answers of an item beside the operations they promise, for the tables that
// run each operation after asking.
#pragma once

#include <cstdint>

#include "Data/DirEntry.h"
#include "Data/FileOperation.h"

inline constexpr int32_t kCapabilityOperations[] = {kFileOpRename, kFileOpDelete, kFileOpMove, kFileOpCopy};

inline const char* OperationName(int32_t code) {
    return code == kFileOpRename ? "rename" : code == kFileOpDelete ? "delete" : code == kFileOpMove ? "move" : "copy";
}

// The item's answer for one operation: 1 or 0, as the single question and GetCapabilities both
// give it; -1 when the two disagree.
inline int CapabilityAnswer(CDirEntry& item, int32_t code) {
    bool del = false, ren = false, move = false, copy = false, fileSystem = false;
    item.GetCapabilities(del, ren, move, copy, fileSystem);
    const bool together = code == kFileOpRename ? ren : code == kFileOpDelete ? del : code == kFileOpMove ? move : copy;
    const bool single = code == kFileOpRename ? item.CanRename()
                        : code == kFileOpDelete ? item.CanDelete()
                        : code == kFileOpMove   ? item.CanMove()
                                                : item.CanCopy();
    return together == single ? int(single) : -1;
}
