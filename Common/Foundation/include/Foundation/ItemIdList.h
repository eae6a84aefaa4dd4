// Item-id lists: a sequence of items, each starting with its 16-bit byte count
// (the count field included), ended by a 16-bit zero. Here an item of a
// file-system list holds one path component in UTF-8, and the empty list is
// the root folder. Lists returned here are new[] blocks; free them with
// FreeItemIdList.
#pragma once

#include <cstdint>
#include <string>

#include "Win/WinTypes.h"

struct ITEMIDLIST;  // opaque: bytes in the layout above
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// Longest list these functions walk (bytes); a longer one counts as damaged.
inline constexpr size_t kMaxItemIdListBytes = 1 << 20;

// 0 for null; else the items' byte counts plus 2 for the terminator (0 for a
// list longer than kMaxItemIdListBytes).
UINT GetItemIdListSize(LPCITEMIDLIST list);
LPITEMIDLIST CopyItemIdList(LPCITEMIDLIST list);
// The items of the first followed by the items of the second; null when both are null.
LPITEMIDLIST AppendItemIdList(LPCITEMIDLIST first, LPCITEMIDLIST second);
void FreeItemIdList(LPITEMIDLIST list);
// The item after the first one; null for an empty or one-item list.
LPCITEMIDLIST GetNextItem(LPCITEMIDLIST list);
LPITEMIDLIST CopyFirstItem(LPCITEMIDLIST list);
// The list without its last item; `last` (optional) receives a one-item list with it.
LPITEMIDLIST SplitItemIdList(LPCITEMIDLIST list, LPITEMIDLIST* last);
// The rest of `list` after the items it shares, byte for byte, with `other`.
LPCITEMIDLIST SkipCommonItems(LPCITEMIDLIST list, LPCITEMIDLIST other);

// File-system lists: one item per path component below the root.
LPITEMIDLIST GetItemIdListFromPath(const wchar_t* path);
std::wstring GetPathFromItemIdList(LPCITEMIDLIST list);
// Whether two absolute lists name the same file or folder (same device and
// inode when both exist, else the same path); false when either is null.
bool IsSameItemIdList(LPCITEMIDLIST a, LPCITEMIDLIST b);

// Attribute bits of items.
inline constexpr DWORD SFGAO_LINK = 0x00010000;
inline constexpr DWORD SFGAO_READONLY = 0x00040000;
inline constexpr DWORD SFGAO_HIDDEN = 0x00080000;
inline constexpr DWORD SFGAO_HASSUBFOLDER = 0x80000000;
inline constexpr DWORD SFGAO_FOLDER = 0x20000000;
inline constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;
inline constexpr DWORD SFGAO_STREAM = 0x00400000;
// The attributes (those in *attributes on entry) common to every item below
// `folder`; false with 0 when one cannot be asked.
bool GetItemAttributes(LPCITEMIDLIST folder, UINT count, const LPCITEMIDLIST* items, DWORD* attributes);
// The display name of `item` below `folder` (new[]; the caller frees it): the
// last component's name, or the full path with SHGDN_FORPARSING.
inline constexpr DWORD SHGDN_NORMAL = 0;
inline constexpr DWORD SHGDN_INFOLDER = 1;
inline constexpr DWORD SHGDN_FORPARSING = 0x8000;
wchar_t* GetDisplayNameOf(LPCITEMIDLIST folder, LPCITEMIDLIST item, DWORD flags);

// A folder of the namespace, bound from its absolute list (the root for the
// empty list). Created with a count of 1; Release frees it at 0.
class ShellFolder {
public:
    explicit ShellFolder(LPCITEMIDLIST absolute);
    ~ShellFolder();
    ShellFolder(const ShellFolder&) = delete;
    ShellFolder& operator=(const ShellFolder&) = delete;
    void AddRef() { ++refs_; }
    void Release();
    LPCITEMIDLIST Absolute() const { return absolute_; }
    std::wstring Path() const { return GetPathFromItemIdList(absolute_); }

private:
    LPITEMIDLIST absolute_;
    int refs_ = 1;
};

// The root folder ("the desktop" of the namespace).
ShellFolder* GetDesktopFolder();
// Null when the list does not name an existing folder.
ShellFolder* BindToFolder(LPCITEMIDLIST absolute);
ShellFolder* BindToFolderByPath(const wchar_t* path);
// The list of `path` relative to `folder` (a relative path is taken below the
// folder); *attributes (optional) is narrowed to the item's attributes. Null
// when the path does not exist or is longer than 260 characters.
LPITEMIDLIST ParseDisplayName(ShellFolder* folder, const wchar_t* path, DWORD* attributes);

// Shortcuts are link files of the desktop ("[Desktop Entry]", Type=Link,
// URL=file://...); Internet shortcuts are "[InternetShortcut]" files with a URL.
HRESULT CreateShortcut(LPCITEMIDLIST target, const wchar_t* shortcutPath, const wchar_t* description);
HRESULT CreateShortcutToPath(const wchar_t* targetPath, const wchar_t* shortcutPath, const wchar_t* description);
// The target of a link file or a symbolic link as a path (new[] in *target);
// with urlSwitch an Internet shortcut gives its URL. `targetList` (optional)
// receives the target as a list when it is a path.
HRESULT ResolveShortcut(const wchar_t* shortcutPath, wchar_t** target, bool urlSwitch, LPITEMIDLIST* targetList);
