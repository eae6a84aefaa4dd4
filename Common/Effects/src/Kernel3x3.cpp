#include "Effects/Kernel3x3.h"

#include "Effects/Parallel.h"
#include "Effects/RawImage.h"
#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

struct Kernel {
    int centre, side, corner, divisor;
};

// One row of a 3 x 3 kernel over rows of Stride-sample pixels, colour samples only (a fourth
// sample keeps the destination's). Sums are 32-bit (at most 82 x 65535 plus the rounding half),
// and the division is a float division truncated toward zero: below 2^23 the float quotient never
// rounds across a whole number, so it equals the integer division. Samples are taken along the
// whole row, so the loop vectorises.
template <class T, int Stride, int Max>
void KernelRow(const T* up, const T* mid, const T* down, T* out, int w, const Kernel& k, bool copyWholeEdge) {
    for (int x : {0, w - 1})
        for (int c = 0; c < (copyWholeEdge ? Stride : 3); ++c)
            out[x * Stride + c] = mid[x * Stride + c];
    const int centre = k.centre, side = k.side, corner = k.corner, half = k.divisor / 2;
    const float divisor = float(k.divisor);
    const int end = (w - 1) * Stride;
#pragma omp simd
    for (int i = Stride; i < end; ++i) {
        const int sides = int(up[i]) + int(down[i]) + int(mid[i - Stride]) + int(mid[i + Stride]);
        const int corners =
            int(up[i - Stride]) + int(up[i + Stride]) + int(down[i - Stride]) + int(down[i + Stride]);
        const int v = int(float(centre * int(mid[i]) + side * sides + corner * corners + half) / divisor);
        const T value = T(std::clamp(v, 0, Max));
        if constexpr (Stride == 4)
            out[i] = i % 4 == 3 ? out[i] : value;
        else
            out[i] = value;
    }
}

// The whole pass: outer rows copied, inner rows on the row threads. Progress is asked on the
// calling thread before each of its rows with the count of rows finished so far (plus one, as the
// serial loop numbered row i), so it never goes back. A destination that is the source reads from
// a copy, so that rows can be written in any order.
template <class T, int Stride, int Max>
int Run(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, const Kernel& k,
        bool copyWholeEdge, PixelProgressFunc progress, void* context) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits))
        return 0;
    const int w = s.width, h = s.height;
    const uint64_t stride = s.stride, size = stride * uint64_t(h);
    if (h <= 3) {
        std::memmove(destBits, sourceBits, size);
        return 1;
    }
    std::vector<uint8_t> copy;
    if (destBits < sourceBits + size && sourceBits < destBits + size) {
        copy.assign(sourceBits, sourceBits + size);
        s.data = copy.data();
    }
    std::atomic<int> done{0};
    const bool parallel = int64_t(w) * h * Stride >= kRowThreadSamples;
    const bool finished = ForEachRow(h - 2, parallel, [&](int y, bool caller) {
        if (caller && progress && !progress(context, done.load(std::memory_order_relaxed) + 1, h))
            return false;
        const int i = y + 1;
        KernelRow<T, Stride, Max>(reinterpret_cast<const T*>(s.Row(i - 1)), reinterpret_cast<const T*>(s.Row(i)),
                                  reinterpret_cast<const T*>(s.Row(i + 1)),
                                  reinterpret_cast<T*>(destBits + stride * uint64_t(i)), w, k, copyWholeEdge);
        done.fetch_add(1, std::memory_order_relaxed);
        return true;
    });
    if (!finished)
        return 0;
    std::memcpy(destBits, s.Row(0), stride);
    std::memcpy(destBits + stride * uint64_t(h - 1), s.Row(h - 1), stride);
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
