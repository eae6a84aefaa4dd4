// Small masks the engine tests draw.
#pragma once

#include "ImageLib/DIBManager.h"

#include <cstdint>

namespace enginetest {

// An 8-bit mask of zeros with 255 inside the rectangle (rows from the top, right and bottom
// exclusive).
inline CDIBPtr RectMask(int w, int h, RECT marked) {
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(w, h);
    for (int y = marked.top; y < marked.bottom; ++y)
        for (int x = marked.left; x < marked.right; ++x)
            mask->GetScanLine(mask->MemoryRowOf(y))[x] = 255;
    return mask;
}

// The byte at (x, y), y from the top.
inline uint8_t MaskAt(const CDIBPtr& mask, int x, int y) { return mask->GetScanLine(mask->MemoryRowOf(y))[x]; }

}  // namespace enginetest
