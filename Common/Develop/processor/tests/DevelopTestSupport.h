// Small generated images and settings for the develop processor's tests.
#pragma once

#include "DevelopProcessor/DevelopProcessor.h"

#include "ImageLib/DIBManager.h"

#include <cstring>
#include <functional>

namespace devtest {

inline uint16_t* Word64(const CDIBPtr& image, int x, int y) {
    return reinterpret_cast<uint16_t*>(image->GetScanLine(image->MemoryRowOf(y))) + 4 * x;
}
inline uint8_t* Bgr(const CDIBPtr& image, int x, int y) { return image->GetScanLine(image->MemoryRowOf(y)) + 3 * x; }

// A 64-bit image whose pixel (x, y) holds the four words the function gives.
inline CDIBPtr Image64(int width, int height, const std::function<void(int, int, uint16_t*)>& fill) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 64);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) fill(x, y, Word64(image, x, y));
    return image;
}

// A 24-bit image with a colour per pixel (red, green, blue).
inline CDIBPtr Image24(int width, int height, const std::function<void(int, int, uint8_t*)>& fillRgb) {
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t rgb[3];
            fillRgb(x, y, rgb);
            uint8_t* p = Bgr(image, x, y);
            p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0];
        }
    return image;
}

// A run state for RAW data of the given maximum with an identity camera matrix (the fourth
// channel, the second green, unused) and unit as-shot multipliers.
inline CDevelopRunState RawState(int maximum) {
    CDevelopRunState r;
    r.hasRawData = 1;
    r.rawData.values[3] = maximum;
    for (int i = 0; i < 3; ++i) r.rawData.runs[i][i] = 1.0;
    for (double& m : r.asShotMultipliers) m = 1.0;
    return r;
}

}  // namespace devtest
