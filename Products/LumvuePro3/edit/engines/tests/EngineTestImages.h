// Small masks and pictures the engine tests draw.
#pragma once

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"

#include <omp.h>

#include <array>
#include <cstdint>
#include <vector>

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

using Rgb = std::array<int, 3>;  // red, green, blue

// A picture `width` pixels wide of the given pixels, rows from the top, 24-bit or 64-bit; each
// channel is multiplied by `scale` (257 gives 16-bit twins of 8-bit values).
inline CDIBPtr Picture(const std::vector<Rgb>& pixels, int width, int bits, int scale = 1) {
    const int height = int(pixels.size()) / width;
    CDIBPtr image = testimg::Blank(width, height, bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const Rgb& p = pixels[i];
        const int x = int(i) % width, y = int(i) / width;
        if (bits == 64) {
            uint16_t* w = testimg::P64(image, x, y);
            w[0] = uint16_t(p[0] * scale), w[1] = uint16_t(p[1] * scale), w[2] = uint16_t(p[2] * scale);
        } else {
            uint8_t* b = testimg::P24(image, x, y);
            b[0] = uint8_t(p[2] * scale), b[1] = uint8_t(p[1] * scale), b[2] = uint8_t(p[0] * scale);
        }
    }
    return image;
}

// A one-row picture of the given pixels.
inline CDIBPtr Row(const std::vector<Rgb>& pixels, int bits, int scale = 1) {
    return Picture(pixels, int(pixels.size()), bits, scale);
}

// Red, green and blue of the pixel at (x, y), y from the top.
inline Rgb At(const CDIBPtr& image, int x, int y = 0) {
    if (image->GetBitCount() == 64) {
        const uint16_t* w = testimg::P64(image, x, y);
        return {w[0], w[1], w[2]};
    }
    const uint8_t* b = testimg::P24(image, x, y);
    return {b[2], b[1], b[0]};
}

// What `run` gives on a single thread of the parallel-loop runtime, to set beside a threaded run.
template <class Run>
auto OnOneThread(Run&& run) {
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    auto result = run();
    omp_set_num_threads(threads);
    return result;
}

}  // namespace enginetest
