#include "Effects/Kernel3x3.h"

#include "Effects/RawImage.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Kernel {
    int centre, side, corner, divisor;
};

// One pass of a 3 x 3 kernel over rows of Channels samples (of T) in pixels of Stride samples.
// Pixels on the border are copied: all samples when copyWholeEdge, else only the colour ones.
template <class T, int Stride, int Max>
int Run(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, const Kernel& k,
        bool copyWholeEdge, PixelProgressFunc progress, void* context) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits))
        return 0;
    const int w = s.width, h = s.height;
    const uint64_t stride = s.stride;
    if (h <= 3) {
        std::memmove(destBits, sourceBits, stride * uint64_t(h));
        return 1;
    }
    // Ring of source rows i - 1, i, i + 1, so that the destination may be the source.
    std::vector<uint8_t> ring(stride * 3);
    auto slot = [&](int row) { return ring.data() + stride * uint64_t(row % 3); };
    std::memcpy(slot(0), s.Row(0), stride);
    std::memcpy(slot(1), s.Row(1), stride);
    std::memmove(destBits, s.Row(0), stride);
    for (int i = 1; i < h - 1; ++i) {
        if (progress && !progress(context, i, h))
            return 0;
        std::memcpy(slot(i + 1), s.Row(i + 1), stride);
        const T* up = reinterpret_cast<const T*>(slot(i - 1));
        const T* mid = reinterpret_cast<const T*>(slot(i));
        const T* down = reinterpret_cast<const T*>(slot(i + 1));
        T* out = reinterpret_cast<T*>(destBits + stride * uint64_t(i));
        for (int x : {0, w - 1}) {
            for (int c = 0; c < (copyWholeEdge ? Stride : 3); ++c)
                out[x * Stride + c] = mid[x * Stride + c];
        }
        for (int x = 1; x < w - 1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int64_t p = int64_t(x) * Stride + c;
                const int64_t sides = int64_t(up[p]) + down[p] + mid[p - Stride] + mid[p + Stride];
                const int64_t corners = int64_t(up[p - Stride]) + up[p + Stride] + down[p - Stride] + down[p + Stride];
                const int64_t v =
                    (k.centre * int64_t(mid[p]) + k.side * sides + k.corner * corners + k.divisor / 2) / k.divisor;
                out[p] = T(std::clamp<int64_t>(v, 0, Max));
            }
        }
    }
    std::memcpy(destBits + stride * uint64_t(h - 1), slot(h - 1), stride);
    return 1;
}

bool Valid(const BITMAPINFOHEADER* header, int bits, bool checkCompression, int strength) {
    return header && header->biBitCount == bits && (!checkCompression || header->biCompression == 0) &&
           strength >= 0 && strength <= 100;
}

Kernel Sharpen(int strength) {
    const int b = (140 - strength) / 2;
    return {b, -2, -1, std::max(1, b - 12)};
}

Kernel Soften(int strength) {
    const int b = (100 - strength) / 2;
    return {b, 2, 1, std::max(1, b + 12)};
}

}  // namespace

int IP_Sharpen3x3Rgb24(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                       PixelProgressFunc progress, void* context) {
    if (!Valid(header, 24, true, strength))
        return 0;
    return Run<uint8_t, 3, 255>(header, sourceBits, destBits, Sharpen(strength), true, progress, context);
}

int IP_Sharpen3x3Rgb64(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                       PixelProgressFunc progress, void* context) {
    if (!Valid(header, 64, false, strength))
        return 0;
    return Run<uint16_t, 4, 65535>(header, sourceBits, destBits, Sharpen(strength), true, progress, context);
}

int IP_Soften3x3Rgb24(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const BITMAPINFOHEADER*,
                      uint8_t* destBits, int strength, PixelProgressFunc progress, void* context) {
    if (!Valid(header, 24, true, strength))
        return 0;
    return Run<uint8_t, 3, 255>(header, sourceBits, destBits, Soften(strength), true, progress, context);
}

int IP_Soften3x3Rgb64(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const BITMAPINFOHEADER*,
                      uint8_t* destBits, int strength, PixelProgressFunc progress, void* context) {
    if (!Valid(header, 64, false, strength))
        return 0;
    return Run<uint16_t, 4, 65535>(header, sourceBits, destBits, Soften(strength), false, progress, context);
}
