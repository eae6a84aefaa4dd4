// The pixels of the data layer's icon references: a bitmap per reference index and size, made
// once from the desktop's icon theme and kept. For the window thread only.
#pragma once

#include <wx/bitmap.h>

#include <cstdint>

// The bitmap of the icon at `index` (GetSystemIconIndex) drawn `size` pixels square; a null
// bitmap for an unknown index or an icon the theme does not have.
wxBitmap SystemIconBitmap(int32_t index, int size);
