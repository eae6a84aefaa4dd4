// The alpha of a picture of 32 bits a pixel carried beside its colours, for the pixel routines
// that move or resample colours only.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"

// The alpha of a picture of 32 bits a pixel as a grey picture, or its grey back into the
// picture's alpha, row by row from the top whatever either's order in memory.
inline CDIBPtr AlphaOf(const CDIBPtr& picture) {
    const CDIBManagerPtr manager = GetDIBManager();
    CDIBPtr alpha = manager ? manager->CreateGrayDIB(picture->GetWidth(), picture->GetHeight()) : CDIBPtr();
    if (alpha.IsNull() || !alpha->GetBits()) return {};
    for (int y = 0; y < picture->GetHeight(); ++y) {
        const uint8_t* in = picture->GetScanLine(picture->MemoryRowOf(y));
        uint8_t* out = alpha->GetScanLine(alpha->MemoryRowOf(y));
        for (int x = 0; x < picture->GetWidth(); ++x) out[x] = in[4 * x + 3];
    }
    return alpha;
}
inline void SetAlpha(const CDIBPtr& picture, const CDIBPtr& alpha) {
    if (alpha.IsNull() || picture->GetBitCount() != 32 || alpha->GetBitCount() != 8 ||
        alpha->GetWidth() != picture->GetWidth() || alpha->GetHeight() != picture->GetHeight())
        return;
    for (int y = 0; y < picture->GetHeight(); ++y) {
        const uint8_t* in = alpha->GetScanLine(alpha->MemoryRowOf(y));
        uint8_t* out = picture->GetScanLine(picture->MemoryRowOf(y));
        for (int x = 0; x < picture->GetWidth(); ++x) out[4 * x + 3] = in[x];
    }
}
