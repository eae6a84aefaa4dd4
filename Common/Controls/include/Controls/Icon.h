// Icons behind checked handles, for markup and menus: a colour section, a 1-bit mask section and
// a hot spot. Creating an icon copies both bitmaps, and so does reading them back, as the window
// system does; a stale or foreign handle fails instead of touching freed memory.
#pragma once

#include "Foundation/DibSection.h"

struct HICON__;
using HICON = HICON__*;

struct ICONINFO {
    BOOL fIcon = TRUE;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

// Null when either bitmap is not a DIB section or their sizes differ.
HICON CreateIconIndirect(const ICONINFO* info);
// Fills `info` with copies of the bitmaps, which the caller deletes; FALSE for an unknown handle.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);

// Loads the 32-bit image of exactly this size from icon group `id` of `module` (null: the default
// module) as a bottom-up 32-bit section, not premultiplied; with `mask`, also its AND mask as a
// 1-bit section. Null when the group, or an image of that size at 32 bits, is missing.
class ResourceModule;
HBITMAP LoadAlphaIconWithMask(const ResourceModule* module, UINT id, int width, int height, HBITMAP* mask);

// The same from an icon image already found (32 bits per pixel).
struct IconImageInfo;
HBITMAP AlphaIconSections(const IconImageInfo& image, HBITMAP* mask);
