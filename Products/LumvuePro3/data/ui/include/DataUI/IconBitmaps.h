// The pixels of the data layer's icon references: a bitmap per reference index and size, theme
// icons through the desktop's icon theme, bundle icons through the resource module. Made once per
// index and size and kept for the life of the process (user-interface thread only).
#pragma once

#include <wx/bitmap.h>

#include <cstdint>

#include "Data/IconRef.h"

// The bitmap of table index `index` (GetSystemIconIndex) drawn `size` pixels square; an invalid
// bitmap for -1, an index not in the table or an icon that cannot be found.
const wxBitmap& SystemIconBitmap(int32_t index, int size);
// The bitmap of a reference at its own size.
const wxBitmap& SystemIconBitmap(const IconRef& icon);

// The open form of table index `index`, shown for a folder whose contents are on view: the
// theme's open folder for the plain folder icon when the theme has one; any other icon (a
// special folder's, a drive's, a file's) and -1 as they are.
int32_t OpenFolderIconIndex(int32_t index);
