// Icons without pixels: a theme icon name (from the desktop's content type of a file) or an
// icon of the program's own bundle, at a size. The user interface turns a reference into a
// bitmap; here an "index in the system image list" is the index of a reference in one
// process-wide table, so equal references share an index.
#pragma once

#include <cstdint>
#include <string>

struct IconRef {
    enum : int32_t { kSmall = 16, kLarge = 32 };

    std::wstring themeName;  // empty for a bundle icon
    int32_t bundleID = 0;    // the bundle icon's resource id
    int32_t size = kSmall;

    bool IsNull() const { return themeName.empty() && bundleID == 0; }
    bool operator==(const IconRef&) const = default;
};

// The icon of a file or folder by its name alone (the content type guessed from the name):
// the first theme name GIO gives, "folder" for folders, "text-x-generic" when nothing fits.
IconRef GetIconForName(const std::wstring& name, bool isFolder, bool large);

// The index of the reference in the process's table, added when new; -1 for a null one.
int32_t GetSystemIconIndex(const IconRef& icon);
// The reference of an index; a null reference for an index not in the table.
IconRef GetSystemIcon(int32_t index);
