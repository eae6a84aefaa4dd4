#include "Effects/SquaredTentBlur.h"

#include "Effects/EffectFrame.h"
#include "Effects/Geometry.h"
#include "Effects/RawImage.h"
#include "FastDivide.h"
#include "Effects/Parallel.h"

#include "ImageLib/RowThreads.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace {

// The largest sample, which bounds every weighted sum by its weights.
template <class T>
constexpr uint32_t kTop = sizeof(T) == 1 ? 255 : 65535;

// The blur of a line in constant time per sample, whatever the radius. The weights
// h(d) = (r + 1 - |d|)^2 are piecewise quadratic, so their third difference has six taps:
//   g = +1 at -r and 1 - r, -K at 1, +K at 2, -1 at r + 2 and r + 3, with K = 4 (r + 1).
// The blur is therefore the three-fold running sum of the line convolved with g. Samples outside
// the line count as 0, so the same sums give the renormalised border pixels over their own
// weights. The arithmetic is modulo 2^bits of Acc: the running sums wrap, but the result, the
// weighted sum itself, fits in Acc (the caller picks it so), so it comes out exact and equal to
// the tap-by-tap sum.
template <class Acc>
struct TentLine {
    int radius;
    Acc k;
    std::vector<Acc> weights;  // total weight inside the line at each position
    Acc total;

    TentLine(int r, int length) : radius(r), k(Acc(4) * Acc(r + 1)), weights(size_t(length)) {
        // Running total of h from -r, so the weights inside [lo, hi] are one difference.
        std::vector<Acc> upTo(size_t(2 * r + 2), 0);
        for (int d = -r; d <= r; ++d) {
            const Acc t = Acc(r + 1 - (d < 0 ? -d : d));
            upTo[size_t(d + r + 1)] = upTo[size_t(d + r)] + t * t;
        }
        total = upTo.back();
        for (int x = 0; x < length; ++x) {
            const int lo = std::max(-r, -x), hi = std::min(r, length - 1 - x);
            weights[size_t(x)] = upTo[size_t(hi + r + 1)] - upTo[size_t(lo + r)];
        }
    }
};

// Blurs a row along x: `in` holds the row with `Step` samples a pixel, 2 radius + 3 zero pixels
// before it and radius zero pixels after it; `sums` takes (width + radius) pixels; `out` gets the
// rounded-down results. The taps and the division run along the whole row (they vectorise); only
// the running sums go pixel by pixel.
template <class T, class Acc, int Step>
void BlurRow(const TentLine<Acc>& line, const Acc* in, Acc* sums, T* out, int width) {
    const int r = line.radius, count = (width + r) * Step;
    const Acc k = line.k;
    const Acc* p = in + size_t(r + 3) * Step;  // pixel -r, where the first tap reaches the row
#pragma omp simd
    for (int i = 0; i < count; ++i)
        sums[i] = p[i + r * Step] + p[i + (r - 1) * Step] - p[i - (r + 2) * Step] - p[i - (r + 3) * Step] -
                  k * (p[i - Step] - p[i - 2 * Step]);
    // The three running sums of each channel stay in registers: kept in memory, every step would
    // wait for the store of the step before it.
    Acc a1[Step] = {}, a2[Step] = {}, a3[Step] = {};
    for (int i = 0; i < count; i += Step) {
#pragma GCC unroll 4
        for (int c = 0; c < Step; ++c) {
            const Acc s1 = a1[c] + sums[i + c], s2 = a2[c] + s1, s3 = a3[c] + s2;
            a1[c] = s1;
            a2[c] = s2;
            a3[c] = s3;
            sums[i + c] = s3;
        }
    }
    const Acc* y = sums + size_t(r) * Step;  // pixel 0
    // Pixels near the ends over the weights inside the row; the others over the whole total.
    const int first = std::min(r, width), last = std::max(first, width - r);
    auto edge = [&](int x) {
        for (int c = 0; c < Step; ++c)
            out[x * Step + c] = T(y[x * Step + c] / line.weights[size_t(x)]);
    };
    for (int x = 0; x < first; ++x)
        edge(x);
    for (int x = last; x < width; ++x)
        edge(x);
    DivideRun(y + size_t(first) * Step, out + size_t(first) * Step, (last - first) * Step, line.total, kTop<T>);
}

// The source's rows are blurred along x into a buffer of the source's layout, then the buffer's
// columns along y into the destination, each pass on the image library's row threads: rows in
// blocks, columns in strips of samples that run down the whole height. Acc is 32-bit when the
// largest weighted sum fits, else 64-bit.
template <class T, class Acc, int Step>
int Blur(const RawImage& s, uint8_t* destBits, int radius, PixelProgressFunc progress, void* context, double start,
         double end) {
    const int w = s.width, h = s.height, r = radius;
    const int n = w * Step;  // samples of a row, padding excluded
    // Left unset: the row pass writes every sample, and the row threads then fault the fresh pages
    // in on their own rather than the calling thread zeroing them all first.
    std::unique_ptr<T[]> middle(new (std::nothrow) T[size_t(n) * size_t(h)]);
    if (!middle)
        return 0;
    const bool parallel = int64_t(n) * h >= kRowThreadSamples;
    // Strips of at least 64 samples, four a thread, so a slow processor costs one strip.
    const int threads = parallel ? ThreadBudget() : 1;
    const int stripWidth = std::clamp((n / (4 * threads) + 63) / 64 * 64, 64, 1024);
    const int strips = (n + stripWidth - 1) / stripWidth;
    constexpr int kRowBlock = 8;
    const int blocks = (h + kRowBlock - 1) / kRowBlock;
    LoopProgress loop(progress, context, start, end, 2 * int64_t(h) * strips);

    const TentLine<Acc> rows(r, w);
    ForEachRow(blocks, parallel, [&](int block, bool caller) {
        std::vector<Acc> padded(size_t(w + 3 * r + 3) * Step, 0), sums(size_t(w + r) * Step);
        Acc* inside = padded.data() + size_t(2 * r + 3) * Step;
        const int last = std::min(h, (block + 1) * kRowBlock);
        for (int j = block * kRowBlock; j < last && !loop.Stopped(); ++j) {
            const T* row = reinterpret_cast<const T*>(s.Row(j));
#pragma omp simd
            for (int x = 0; x < n; ++x)
                inside[x] = Acc(row[x]);
            BlurRow<T, Acc, Step>(rows, padded.data(), sums.data(), middle.get() + size_t(n) * size_t(j), w);
            loop.Done(caller ? 0 : 1, strips);
        }
        return !loop.Stopped();
    });
    if (loop.Stopped())
        return 0;

    const TentLine<Acc> columns(r, h);
    const Acc k = columns.k;
    const std::vector<T> zeros(size_t(stripWidth), 0);
    // Progress by the row as a serial loop would give it; strips count in batches, keeping the
    // shared counter out of the way of many threads.
    const int batch = strips == 1 ? 1 : 16;
    ForEachRow(strips, parallel, [&](int strip, bool caller) {
        const int x0 = strip * stripWidth, width = std::min(n, x0 + stripWidth) - x0;
        std::vector<Acc> sums(size_t(3) * size_t(width), 0);
        Acc *a1 = sums.data(), *a2 = a1 + width, *a3 = a2 + width;
        auto at = [&](int i) { return i >= 0 && i < h ? middle.get() + size_t(n) * size_t(i) + x0 : zeros.data(); };
        int reported = 0;
        for (int i = -r; i < h; ++i) {
            const T *u0 = at(i + r), *u1 = at(i + r - 1), *b0 = at(i - r - 2), *b1 = at(i - r - 3);
            const T *c0 = at(i - 1), *c1 = at(i - 2);
#pragma omp simd
            for (int x = 0; x < width; ++x) {
                const Acc g = Acc(u0[x]) + Acc(u1[x]) - Acc(b0[x]) - Acc(b1[x]) - k * (Acc(c0[x]) - Acc(c1[x]));
                a1[x] += g;
                a2[x] += a1[x];
                a3[x] += a2[x];
            }
            if (i < 0)
                continue;
            T* out = reinterpret_cast<T*>(destBits + s.stride * uint64_t(i)) + x0;
            DivideRun(a3, out, width, columns.weights[size_t(i)], kTop<T>);
            if (Step == 4)
                for (int x = (3 - x0 % 4 + 4) % 4; x < width; x += 4)
                    out[x] = 0;
            if ((i + 1) % batch == 0 || i == h - 1) {
                loop.Done(caller ? 0 : 1, i + 1 - reported);
                reported = i + 1;
                if (loop.Stopped())
                    return false;
            }
        }
        return true;
    });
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
    auto run = [&]<class Acc>() {
        switch (step) {
        case 1:
            return Blur<T, Acc, 1>(s, destBits, radius, progress, context, start, end);
        case 3:
            return Blur<T, Acc, 3>(s, destBits, radius, progress, context, start, end);
        default:
            return Blur<T, Acc, 4>(s, destBits, radius, progress, context, start, end);
        }
    };
    if (top * total < (uint64_t(1) << 32))
        return run.template operator()<uint32_t>();
    return run.template operator()<uint64_t>();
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
