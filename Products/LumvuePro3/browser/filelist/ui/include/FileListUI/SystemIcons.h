// The user-interface half of the process's icon table: the bitmap of an icon index at a size,
// theme icons through the desktop's icon theme, bundle icons through the resource module. Made
// once per index and size and kept for the life of the process (user-interface thread only).
#pragma once

#include <wx/bitmap.h>

#include "Data/IconRef.h"

// The bitmap of table index `index` at `size` pixels (16 or 32); an invalid bitmap for -1, an
// index not in the table or an icon that cannot be found.
const wxBitmap& GetSystemIconBitmap(int index, int size);
// The bitmap of a reference at its own size.
const wxBitmap& GetIconBitmap(const IconRef& icon);
