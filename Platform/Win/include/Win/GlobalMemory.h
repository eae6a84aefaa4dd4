// Global memory blocks: a handle table with lock counts. Plug-in records and the clipboard
// pass pixel data and texts as such handles, so a handle stays valid across owners while the
// block behind it may only be touched between GlobalLock and GlobalUnlock.
//
// Every block starts zeroed. A handle that is not live (never made, or already freed) is
// refused with ERROR_INVALID_HANDLE instead of being dereferenced.
#pragma once

#include "Win/WinError.h"
#include "Win/WinTypes.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// Null on failure (last error ERROR_NOT_ENOUGH_MEMORY); zero bytes give a valid empty block.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's address and one more lock; null for a bad handle or an empty block.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with last error NO_ERROR when the count reached 0,
// or with ERROR_NOT_LOCKED / ERROR_INVALID_HANDLE.
BOOL GlobalUnlock(HGLOBAL block);
// Null on success; the handle itself when it is not live.
HGLOBAL GlobalFree(HGLOBAL block);
// 0 for a bad handle.
SIZE_T GlobalSize(HGLOBAL block);
// Lock count in the low byte; GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL block);
// Resizes, keeping the contents and zeroing what grows. A locked block is only resized in
// place (no larger than it was); otherwise null with ERROR_NOT_ENOUGH_MEMORY.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);

