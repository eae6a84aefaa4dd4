// A picture made by a test: a gradient left to right in blue, top to bottom in green, and red
// from the seed, so that neighbouring items differ.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ImageLib/DIBManager.h"

inline CDIBPtr MakePicture(int w, int h, int seed) {
    CDIBPtr dib = GetDIBManager()->CreateDIB(w, h, 24);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = dib->GetScanLine(dib->MemoryRowOf(y));
        for (int x = 0; x < w; ++x) {
            p[3 * x + 0] = uint8_t((x * 255) / std::max(1, w - 1));
            p[3 * x + 1] = uint8_t((y * 255) / std::max(1, h - 1));
            p[3 * x + 2] = uint8_t(seed * 40);
        }
    }
    return dib;
}
