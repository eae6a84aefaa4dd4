// Colour reduction and copies fit for the screen's colour depth.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageOps/ImagePtr.h"

#include <vector>

// Depth 8: 2..256 colours, median cut (236 colours, dithered) for palette mode 3, or mode 2 with a
// fixed palette, else the colour cube with dither mode p (0, 1, 2). Depth 16: count 0, 5-5-5
// words. A fixed palette needs mode 2. The two ints are not used.
CImagePtr& ReduceColors(CImagePtr& result, const CDIBPtr& source, int paletteMode, int depth, int colorCount,
                        int reserved1 = 0, int reserved2 = 0, const RGBQUAD* fixedPalette = nullptr);

// The copy the screen needs at `screenBits` bits a pixel: reduced at 8 and 16 bits, the source
// itself otherwise. The window layer passes the display's depth.
CImagePtr& MakeDisplayDIB(CImagePtr& result, const CDIBPtr& source, int fixedPalette, int screenBits,
                          int reserved1 = 0, int reserved2 = 0);

// The 240-colour palette of palette displays, through the gamma table.
std::vector<PALETTEENTRY> CreateDisplayPalette(double gamma = 1.0);
