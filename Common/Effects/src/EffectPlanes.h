// Pixel access shared by the cache-filling effects: a whole image of 24 or 64 bits as float
// planes (blue, green, red, 0..255) and back, and a parallel row loop with progress.
#pragma once

#include "Effects/EffectFrame.h"
#include "Effects/Parallel.h"

#include <omp.h>

#include <cstdint>
#include <vector>

struct FloatPlanes {
    int width = 0, height = 0;
    std::vector<float> v;  // width * height * 3, rows in memory order
    float* Row(int y) { return v.data() + size_t(y) * size_t(width) * 3; }
    const float* Row(int y) const { return v.data() + size_t(y) * size_t(width) * 3; }
};

// Runs row(y) for every row on the library's threads; progress covers [start, end] of the
// record's range, its end reported last. False on a cancel.
template <class RowFn>
bool ForEachRowOf(const CFilterParams& params, int height, int64_t pixels, double start, double end, RowFn&& row) {
    const double a = params.progressStart, b = params.progressEnd;
    LoopProgress progress(params.progressFunc, params.progressData, a + start * (b - a), a + end * (b - a), height);
#pragma omp parallel for schedule(dynamic, 8) if (WorthParallel(pixels, 1 << 15))
    for (int y = 0; y < height; ++y) {
        if (progress.Stopped())
            continue;
        row(y);
        progress.Done(omp_get_thread_num());
    }
    if (progress.Stopped())
        return false;
    // The end of the stage, from the calling thread: the loop's first thread may have had no row.
    return !params.progressFunc || params.progressFunc(params.progressData, int(100 * (a + end * (b - a))), 100) != 0;
}

// Sample (x, channel) of a 24- or 64-bit row, 0..255.
inline float ReadSample(const uint8_t* row, int bits, int x, int c) {
    return bits == 24 ? float(row[3 * x + c]) : float(reinterpret_cast<const uint16_t*>(row)[4 * x + c]) / 257.0f;
}
// Stores v (0..255, clamped and rounded) at (x, channel); the fourth word of 64-bit pixels is 0.
inline void WriteSample(uint8_t* row, int bits, int x, int c, float v) {
    v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    if (bits == 24) {
        row[3 * x + c] = uint8_t(v + 0.5f);
    } else {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + 4 * x;
        p[c] = uint16_t(v * 257.0f + 0.5f);
        p[3] = 0;
    }
}

// True for the formats these effects compute on.
inline bool IsEffectDepth(const CDIBPtr& image) {
    return !image.IsNull() && image->GetBits() && (image->GetBitCount() == 24 || image->GetBitCount() == 64);
}
