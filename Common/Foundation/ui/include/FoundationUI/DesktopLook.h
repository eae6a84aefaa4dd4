// What the desktop says about how things look: font smoothing and the icon theme's generic
// file icon.
#pragma once

#include "Win/WinTypes.h"

class wxIcon;

// Output qualities of fonts, with the numbers callers store.
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

// From the desktop's antialiasing setting ("none", "grayscale" or "rgba"): subpixel smoothing
// gives CLEARTYPE_QUALITY, greyscale (also when the desktop has no setting) ANTIALIASED_QUALITY,
// smoothing off DEFAULT_QUALITY.
BYTE GetFontQuality();
BYTE FontQualityOfAntialiasing(const char* mode);

// The icon theme's icon for a file of no known type (GIO's icon of "application/octet-stream"),
// else the toolkit's normal-file icon.
wxIcon GetGenericFileIcon(int side);

// Index of that icon in the program's file-icon lists (GetSystemImageList).
int DefaultIconIndex();
int GetGenericFileIconIndex();
