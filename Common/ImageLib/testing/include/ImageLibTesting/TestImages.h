// Small generated images for the routine tests: any depth, noise from a fixed seed, and pixel
// access in top-down coordinates that ignores row padding.
#pragma once

#include "ImageLib/DIBManager.h"

#include <cstdint>
#include <cstring>

namespace testimg {

inline const BITMAPINFOHEADER* H(const CDIBPtr& image) { return &image->GetBitmapInfo()->bmiHeader; }

inline CDIBPtr Blank(int width, int height, int bits) {
    return GetDIBManager()->CreateDIB(width, height, bits, bits <= 8 ? 1 << bits : 0, nullptr, nullptr,
                                      bits == 16);
}

inline CDIBPtr Noise(int width, int height, int bits, uint32_t seed = 7) {
    CDIBPtr image = Blank(width, height, bits);
    uint8_t* p = image->GetBits();
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) {
        seed = seed * 1103515245u + 12345u;
        p[i] = uint8_t(seed >> 16);
    }
    return image;
}

// Pixel (x, y), y from the top, as an integer of its bits (little-endian bytes for whole bytes).
inline uint64_t Pixel(const CDIBPtr& image, int x, int y) {
    const uint8_t* row = image->GetScanLine(image->GetHeight() - 1 - y);
    switch (image->GetBitCount()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    default: {
        const int n = image->GetBitCount() / 8;
        uint64_t v = 0;
        std::memcpy(&v, row + size_t(x) * n, size_t(n));
        return v;
    }
    }
}

inline bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
        return false;
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x)
            if (Pixel(a, x, y) != Pixel(b, x, y))
                return false;
    return true;
}

// Both images exist and their pixel memory is byte for byte the same (padding included).
inline bool SameBytes(const CDIBPtr& a, const CDIBPtr& b) {
    return !a.IsNull() && !b.IsNull() && a->GetImageSize() == b->GetImageSize() &&
           std::memcmp(a->GetBits(), b->GetBits(), a->GetImageSize()) == 0;
}

// A 24-bit pixel by its stored row (bottom-up for bottom-up images).
inline const uint8_t* M24(const CDIBPtr& image, int x, int y) { return image->GetScanLine(y) + 3 * x; }

// 24-bit pixel bytes and 64-bit words in memory order.
inline uint8_t* P24(const CDIBPtr& image, int x, int y) {
    return image->GetScanLine(image->GetHeight() - 1 - y) + 3 * x;
}
// A 24-bit picture of one colour, given in memory order (blue, green, red).
inline CDIBPtr Flat24(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
    CDIBPtr image = Blank(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = P24(image, x, y);
            p[0] = b, p[1] = g, p[2] = r;
        }
    return image;
}
inline uint16_t* P64(const CDIBPtr& image, int x, int y) {
    return reinterpret_cast<uint16_t*>(image->GetScanLine(image->GetHeight() - 1 - y)) + 4 * x;
}

}  // namespace testimg
