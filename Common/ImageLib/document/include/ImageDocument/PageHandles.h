// The palette and vector-page handles of a document page. Palettes are data; a vector page is
// opaque with bounds and a render call (no decoder delivers one yet).
#pragma once

#include <vector>

#include "Foundation/BitmapTypes.h"
#include "Win/WinTypes.h"

struct LogicalPalette {
    WORD version = 0x300;
    std::vector<PALETTEENTRY> entries;
};
using HPALETTE = LogicalPalette*;

// Null above 8 bits a pixel or for a count of 0.
HPALETTE CreatePaletteFromColors(const RGBQUAD* colors, int count);
void DeletePalette(HPALETTE palette);

class CDIB;
class VectorPage {
public:
    virtual ~VectorPage() = default;
    // Bounds in hundredths of a millimetre.
    virtual RECT GetBounds() const = 0;
    // Draws the page into the whole picture (24 bits). False on failure.
    virtual bool Render(CDIB& target) const = 0;
};
using HENHMETAFILE = VectorPage*;
inline void DeleteEnhMetaFile(HENHMETAFILE page) { delete page; }
