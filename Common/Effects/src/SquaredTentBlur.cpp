#include "Effects/SquaredTentBlur.h"

#include "Effects/EffectFrame.h"
#include "Effects/Geometry.h"
#include "Effects/RawImage.h"
#include "FastDivide.h"
#include "Effects/Parallel.h"

#include <omp.h>
#include <vector>

namespace {

// The source's rows are blurred along x into a buffer of the source's layout, then the buffer's
// columns along y into the destination. Samples are addressed over the whole row, so one loop
// serves every channel: a tap of a pixel `step` samples away is the same channel of the neighbour.
// Acc is 32-bit when the largest weighted sum fits, else 64-bit.
template <class T, class Acc>
int Blur(const RawImage& s, uint8_t* destBits, int radius, PixelProgressFunc progress, void* context, double start,
         double end, int step) {
    const int w = s.width, h = s.height;
    const int n = w * step;  // samples of a row, padding excluded
    std::vector<Acc> kernel(size_t(2 * radius + 1));
    Acc total = 0;
    for (int k = 0; k <= 2 * radius; ++k) {
        const Acc d = Acc(radius + 1 - (k > radius ? k - radius : radius - k));
        kernel[size_t(k)] = d * d;
        total += d * d;
    }
    std::vector<T> middle;
    try {
        middle.assign(size_t(n) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const FloorDivider interior(total);
    std::vector<std::vector<Acc>> rowSums(static_cast<size_t>(omp_get_max_threads()), std::vector<Acc>(static_cast<size_t>(n)));
    LoopProgress loop(progress, context, start, end, 2 * int64_t(h));
    const bool parallel = WorthParallel(int64_t(w) * h * radius, 1 << 18);
#pragma omp parallel for schedule(static) if (parallel)
    for (int j = 0; j < h; ++j) {
        if (loop.Stopped())
            continue;
        const T* row = reinterpret_cast<const T*>(s.Row(j));
        T* out = middle.data() + size_t(n) * size_t(j);
        // Pixels whose taps all fall inside the row, tap by tap along the row.
        const int first = std::min(radius, w), last = std::max(first, w - radius);
        Acc* sums = rowSums[size_t(omp_get_thread_num())].data();
        const int i0 = first * step, i1 = last * step;
        std::fill(sums + i0, sums + i1, Acc(0));
        for (int k = 0; k <= 2 * radius; ++k) {
            const Acc wk = kernel[size_t(k)];
            const T* p = row + (k - radius) * step;
#pragma omp simd
            for (int i = i0; i < i1; ++i)
                sums[i] += wk * Acc(p[i]);
        }
        for (int i = i0; i < i1; ++i)
            out[i] = T(interior(sums[i]));
        // Pixels near the ends: the taps inside, over their own weights.
        auto edge = [&](int x) {
            const int k0 = x - radius < 0 ? radius - x : 0;
            const int k1 = x + radius >= w ? radius + (w - 1 - x) : 2 * radius;
            Acc weights = 0;
            for (int k = k0; k <= k1; ++k)
                weights += kernel[size_t(k)];
            for (int c = 0; c < step; ++c) {
                Acc sum = 0;
                for (int k = k0; k <= k1; ++k)
                    sum += kernel[size_t(k)] * Acc(row[int64_t(x - radius + k) * step + c]);
                out[x * step + c] = T(sum / weights);
            }
        };
        for (int x = 0; x < first; ++x)
            edge(x);
        for (int x = last; x < w; ++x)
            edge(x);
        loop.Done(omp_get_thread_num());
    }
    if (loop.Stopped())
        return 0;
#pragma omp parallel if (parallel)
    {
        std::vector<Acc> sums(static_cast<size_t>(n));
#pragma omp for schedule(static)
        for (int i = 0; i < h; ++i) {
            if (loop.Stopped())
                continue;
            const int k0 = i - radius < 0 ? radius - i : 0;
            const int k1 = i + radius >= h ? radius + (h - 1 - i) : 2 * radius;
            Acc weights = 0;
            std::fill(sums.begin(), sums.end(), Acc(0));
            for (int k = k0; k <= k1; ++k) {
                const Acc wk = kernel[size_t(k)];
                weights += wk;
                const T* p = middle.data() + size_t(n) * size_t(i - radius + k);
#pragma omp simd
                for (int x = 0; x < n; ++x)
                    sums[size_t(x)] += wk * Acc(p[x]);
            }
            const FloorDivider divide(weights);
            T* out = reinterpret_cast<T*>(destBits + s.stride * uint64_t(i));
            for (int x = 0; x < n; ++x)
                out[x] = T(divide(sums[size_t(x)]));
            if (step == 4)
                for (int x = 3; x < n; x += 4)
                    out[x] = 0;
            loop.Done(omp_get_thread_num());
        }
    }
    return loop.Stopped() ? 0 : 1;
}

template <class T>
int Blur(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
         PixelProgressFunc progress, void* context, double start, double end, int greyBits, int colourBits) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits) || radius < 1 || radius > 248 ||
        (s.bits != greyBits && s.bits != colourBits))
        return 0;
    const int step = s.bits / (8 * int(sizeof(T)));
    // The weights add up to (r + 1)^2 + 2 (1^2 + ... + r^2).
    const uint64_t r = uint64_t(radius);
    const uint64_t total = (r + 1) * (r + 1) + r * (r + 1) * (2 * r + 1) / 3;
    const uint64_t top = sizeof(T) == 1 ? 255 : 65535;
    if (top * total < (uint64_t(1) << 32))
        return Blur<T, uint32_t>(s, destBits, radius, progress, context, start, end, step);
    return Blur<T, uint64_t>(s, destBits, radius, progress, context, start, end, step);
}

}  // namespace

int IP_SquaredTentBlur8(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                        PixelProgressFunc progress, void* context, double progressStart, double progressEnd) {
    return Blur<uint8_t>(header, sourceBits, destBits, radius, progress, context, progressStart, progressEnd, 8, 24);
}

int IP_SquaredTentBlur16(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
                         PixelProgressFunc progress, void* context, double progressStart, double progressEnd) {
    return Blur<uint16_t>(header, sourceBits, destBits, radius, progress, context, progressStart, progressEnd, 16,
                          64);
}

int IP_SquaredTentBlur(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, const void*, uint8_t* destBits,
                       int radius, PixelProgressFunc progress, void* context, double progressStart,
                       double progressEnd) {
    if (!header)
        return 0;
    switch (header->biBitCount) {
    case 8:
    case 24:
        return IP_SquaredTentBlur8(header, sourceBits, destBits, radius, progress, context, progressStart, progressEnd);
    case 16:
    case 64:
        return IP_SquaredTentBlur16(header, sourceBits, destBits, radius, progress, context, progressStart,
                                    progressEnd);
    default:
        return 0;
    }
}
