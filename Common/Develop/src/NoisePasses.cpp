/*
 * Runs two neighbourhood filters over a single 8- or 16-bit plane and mixes their output with the
 * source: a multistage median that keeps thin lines, and a range-weighted mean over a disc. The
 * public functions choose the sample type and call MedianBlend or RangeWeighted, which set up
 * their weights and give RowPass a function that computes one sample. RowPass spreads the rows
 * over threads, so that function may only read shared data. Source and destination must be
 * separate buffers, because neighbours are read from the source while other rows are being
 * written.
 */
#include "Develop/NoisePasses.h"

#include "Effects/EffectFrame.h"
#include "Effects/Parallel.h"
#include "SmallMedians.h"
#include "Effects/RangeWeights.h"
#include "ImageLib/DIB.h"

#include <algorithm>
#include <omp.h>
#include <utility>
#include <vector>

namespace {

// Takes medians along the vertical, the horizontal and both diagonals, each including the centre
// X, then combines them in pairs. On a background of 10, a vertical line of 200 gives v = 200 and
// 10 for the others; the pairs give 200 and 10, and the last median keeps 200. A lone dot of 200
// gives 10 in all four directions and becomes 10.
template <class T>
T Multistage(const T* const* rows, int x, int y, int w, int h) {
    // Positions outside the plane take the nearest edge sample, so the five-sample medians work
    // right up to the border and in planes smaller than the window.
    auto at = [&](int dx, int dy) { return rows[std::clamp(y + dy, 0, h - 1)][std::clamp(x + dx, 0, w - 1)]; };
    const T X = rows[y][x];
    const T v = Median5(X, at(0, -2), at(0, -1), at(0, 1), at(0, 2));
    const T hz = Median5(X, at(-2, 0), at(-1, 0), at(1, 0), at(2, 0));
    const T d = Median5(X, at(-2, -2), at(-1, -1), at(1, 1), at(2, 2));
    const T a = Median5(X, at(2, -2), at(1, -1), at(-1, 1), at(-2, 2));
    return Median3(X, Median3(X, v, d), Median3(X, hz, a));
}

template <class T>
inline T Blend(T source, T filtered, int32_t d) {
    // d is a weight in 1/65536 parts. Full weight returns the filtered sample without any
    // arithmetic.
    if (d >= 65536)
        return filtered;
    // The 32768 rounds to nearest. The products need 64 bits, since a 16-bit sample times 65536
    // exceeds an int32_t.
    return T((int64_t(source) * (65536 - d) + int64_t(filtered) * d + 32768) >> 16);
}

template <class T>
std::vector<const T*> RowPointers(const uint8_t* bits, int w, int h) {
    const uint64_t stride = DibStride(w, 8 * int(sizeof(T)));
    // The pointers follow memory order and use the padded DIB stride, so the filters can reach any
    // row without working out its address.
    std::vector<const T*> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[size_t(y)] = reinterpret_cast<const T*>(bits + stride * uint64_t(y));
    return rows;
}

// One parallel loop over rows; `pixel(rows, x, y)` gives the new sample.
template <class T, class Pixel>
int RowPass(int w, int h, const uint8_t* source, uint8_t* dest, PixelProgressFunc progress, void* context,
            double start, double end, Pixel pixel) {
    if (!source || !dest || w <= 0 || h <= 0)
        return 0;
    const std::vector<const T*> rows = RowPointers<T>(source, w, h);
    const uint64_t stride = DibStride(w, 8 * int(sizeof(T)));
    LoopProgress loop(progress, context, start, end, h);
#pragma omp parallel for schedule(static) if (WorthParallel(int64_t(w) * h, 32768))
    for (int y = 0; y < h; ++y) {
        // A parallel loop cannot be left early, so after a stop the remaining rows are passed
        // over. The function then returns 0 with the destination only partly written.
        if (loop.Stopped())
            continue;
        T* out = reinterpret_cast<T*>(dest + stride * uint64_t(y));
        for (int x = 0; x < w; ++x)
            out[x] = pixel(rows.data(), x, y);
        loop.Done(omp_get_thread_num());
    }
    return loop.Stopped() ? 0 : 1;
}

template <class T>
int MedianBlend(int w, int h, const uint8_t* source, uint8_t* dest, double strength, PixelProgressFunc progress,
                void* context, double start, double end) {
    const int32_t d = BlendWeight(strength);
    return RowPass<T>(w, h, source, dest, progress, context, start, end, [&](const T* const* rows, int x, int y) {
        return Blend(rows[y][x], Multistage(rows, x, y, w, h), d);
    });
}

template <class T>
int RangeWeighted(int w, int h, const uint8_t* source, uint8_t* dest, double blend, double p, int radius,
                  PixelProgressFunc progress, void* context, double start, double end) {
    radius = std::clamp(radius, 0, 64);
    const int side = 2 * radius + 1;
    // The mask is a disc inside a square of side 2 * radius + 1, indexed by offset plus radius.
    // Radius 1 gives 3 x 3 cells with the four corners at 0, as 1 + 1 is more than 1.
    std::vector<int32_t> mask(size_t(side) * side);
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
            mask[size_t(j + radius) * side + (i + radius)] = (i * i + j * j <= radius * radius) ? 1 : 0;
    // Differences are normalised to the sample range, so one sigma serves both depths.
    RangeWeightTable table(sizeof(T) == 1 ? 255 : 65535);
    // The table and mask are finished before the rows start, and the threads share them. If the
    // table cannot be filled, the destination is left untouched.
    if (!table.Fill(12, 2.718281828459045, p / 10))
        return 0;
    const int32_t d = BlendWeight(blend);
    return RowPass<T>(w, h, source, dest, progress, context, start, end, [&](const T* const* rows, int x, int y) {
        T mean;
        if constexpr (sizeof(T) == 1)
            mean = RangeWeightedSample8(rows, x, y, w, h, radius, mask.data(), table);
        else
            mean = RangeWeightedSample16(rows, x, y, w, h, radius, mask.data(), table);
        return Blend(rows[y][x], mean, d);
    });
}

}  // namespace

uint8_t IP_MultistageMedian8(const uint8_t* const* rows, int column, int row, int width, int height) {
    return Multistage(rows, column, row, width, height);
}

uint16_t IP_MultistageMedian16(const uint16_t* const* rows, int column, int row, int width, int height) {
    return Multistage(rows, column, row, width, height);
}

int IP_MedianBlendPass8(int width, int height, const uint8_t* source, uint8_t* dest, double strength,
                        PixelProgressFunc progress, void* context, double progressStart, double progressEnd) {
    return MedianBlend<uint8_t>(width, height, source, dest, strength, progress, context, progressStart, progressEnd);
}

int IP_MedianBlendPass16(int width, int height, const uint8_t* source, uint8_t* dest, double strength,
                         PixelProgressFunc progress, void* context, double progressStart, double progressEnd) {
    return MedianBlend<uint16_t>(width, height, source, dest, strength, progress, context, progressStart, progressEnd);
}

int IP_RangeWeightedPass8(int width, int height, const uint8_t* source, uint8_t* dest, double blend,
                          double rangeParameter, int radius, int, PixelProgressFunc progress, void* context,
                          double progressStart, double progressEnd) {
    return RangeWeighted<uint8_t>(width, height, source, dest, blend, rangeParameter, radius, progress, context,
                                  progressStart, progressEnd);
}

int IP_RangeWeightedPass16(int width, int height, const uint8_t* source, uint8_t* dest, double blend,
                           double rangeParameter, int radius, int, PixelProgressFunc progress, void* context,
                           double progressStart, double progressEnd) {
    return RangeWeighted<uint16_t>(width, height, source, dest, blend, rangeParameter, radius, progress, context,
                                   progressStart, progressEnd);
}
