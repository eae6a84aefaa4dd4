// Writing a packed device-independent bitmap (a global memory block: header, colour table, pixels)
// as a .bmp file, for the screen captures handed to an image editor.
#pragma once

#include "Win/GlobalMemory.h"

// Results of SaveDIBToBitmapFile.
inline constexpr int kBitmapSaved = 0, kBitmapCannotLock = 2, kBitmapCannotWrite = 3, kBitmapNoMemory = 7;

// Writes `block` to `fileName` and frees the block (whatever the result, once it was given).
// Every size the header claims is checked against the block before anything is written, and the
// file replaces an older one only when it is complete. A header that is not the 40-byte kind, or
// sizes the block cannot hold, give kBitmapCannotWrite and leave no file.
int SaveDIBToBitmapFile(HGLOBAL block, const wchar_t* fileName);
