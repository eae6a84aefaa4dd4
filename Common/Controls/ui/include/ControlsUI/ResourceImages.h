// Bitmaps and cursors of the resources (docs/resources.md) as toolkit objects.
#pragma once

#include "Foundation/ResourceModule.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>

// Bitmap `id` of `module` (null: the default module); 32-bit pixels keep their alpha, and pixels
// of the `transparent` colour, when given, are masked out. Invalid when missing or broken.
wxBitmap LoadResourceBitmap(const ResourceModule* module, UINT id, const wxColour* transparent = nullptr);
// The 32-bit image of exactly this size of cursor `id`, with its hot spot. Invalid when missing.
wxCursor LoadResourceCursor(const ResourceModule* module, UINT id, int width = 32, int height = 32);
