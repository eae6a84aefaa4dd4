// A shaded button's face (Controls/ShadeFaces.h) as a bitmap through its palette.
#pragma once

#include "Controls/ShadeFaces.h"

#include <wx/bitmap.h>

// Invalid for a face without pixels.
wxBitmap ShadeFaceBitmap(const ShadeImage& face);
