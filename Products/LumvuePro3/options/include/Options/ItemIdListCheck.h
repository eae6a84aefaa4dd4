// Item-id lists that come from outside (stored settings) and the two virtual items
// of the namespace. A stored list is only used once it passes IsValidItemIdList.
#pragma once

#include <cstddef>

#include "Foundation/ItemIdList.h"

// True when `bytes` hold a list whose every item count is at least 3 and lies inside
// the buffer, whose terminator lies inside it, and whose components hold no NUL, are
// not "." or "..", and hold no "/" (the virtual items excepted).
bool IsValidItemIdList(const void* bytes, size_t size);

// The computer and the network of the namespace: one-item lists whose component
// holds a "/", so that no file name can be one. They have no file-system path.
enum class VirtualItem { None, Computer, Network };
LPITEMIDLIST MakeVirtualItemIdList(VirtualItem item);
VirtualItem GetVirtualItem(LPCITEMIDLIST list);
// The path of a file-system list; empty for null and for a virtual item.
std::wstring GetFileSystemPath(LPCITEMIDLIST list);
