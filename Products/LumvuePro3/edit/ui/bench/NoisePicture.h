// A 24-bit picture of pseudo-random bytes from a seed, the same on every run: the benchmarks'
// pictures, on which no drawing path can take a short cut.
#pragma once

#include <cstdint>

#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"

inline CDIBPtr NoisePicture(int width, int height, uint32_t seed) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    uint8_t* bits = image->GetBits();
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
        seed = seed * 1103515245u + 12345u;
        bits[i] = uint8_t(seed >> 16);
    }
    return image;
}
