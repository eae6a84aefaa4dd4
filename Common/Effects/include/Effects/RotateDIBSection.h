// A new DIB section holding a section's pixels turned by a quarter or half turn, for pages of
// image documents.
#pragma once

#include "Foundation/DibSection.h"

// Angles 90 (clockwise), 180, 270 and -90; anything else, including 0, gives null. The new
// section's colour table is `palette` when given (palettes are data here), else the source's.
// Depths the right-angle move does not cover give null, never a half-made section. The caller
// owns the result.
HBITMAP RotateDIBSection(HBITMAP section, const PALETTEENTRY* palette, int paletteCount, int angle);
