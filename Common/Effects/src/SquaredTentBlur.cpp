#include "Effects/SquaredTentBlur.h"

#include "Effects/EffectFrame.h"
#include "Effects/Geometry.h"
#include "Effects/RawImage.h"
#include "Parallel.h"

#include <omp.h>

#include <vector>

namespace {

// Channels: 1 for grey, 3 for colour; Step: samples a source pixel spans.
template <class T>
int Blur(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int radius,
         PixelProgressFunc progress, void* context, double start, double end, int greyBits, int colourBits) {
    RawImage s;
    if (!destBits || !s.Set(header, sourceBits) || radius < 1 || radius > 248 ||
        (s.bits != greyBits && s.bits != colourBits))
        return 0;
    const int channels = s.bits == greyBits ? 1 : 3;
    const int step = s.bits / (8 * int(sizeof(T)));
    const int w = s.width, h = s.height;
    std::vector<int64_t> kernel(size_t(2 * radius + 1));
    for (int k = 0; k <= 2 * radius; ++k) {
        const int64_t d = radius + 1 - (k > radius ? k - radius : radius - k);
        kernel[size_t(k)] = d * d;
    }
    const size_t rowSamples = size_t(w) * size_t(channels);
    std::vector<T> middle(rowSamples * size_t(h));
    // Rows are independent in both stages; the vertical one starts only when no row was cancelled.
    LoopProgress loop(progress, context, start, end, 2 * int64_t(h));
    const bool parallel = WorthParallel(int64_t(w) * h * radius, 1 << 18);
#pragma omp parallel for schedule(static) if (parallel)
    for (int j = 0; j < h; ++j) {
        if (loop.Stopped())
            continue;
        const T* row = reinterpret_cast<const T*>(s.Row(j));
        T* out = middle.data() + rowSamples * size_t(j);
        for (int x = 0; x < w; ++x) {
            const int k0 = x - radius < 0 ? radius - x : 0;
            const int k1 = x + radius >= w ? radius + (w - 1 - x) : 2 * radius;
            int64_t total = 0, sum[3] = {0, 0, 0};
            for (int k = k0; k <= k1; ++k) {
                const T* p = row + int64_t(x - radius + k) * step;
                total += kernel[size_t(k)];
                for (int c = 0; c < channels; ++c)
                    sum[c] += kernel[size_t(k)] * p[c];
            }
            for (int c = 0; c < channels; ++c)
                out[size_t(x) * channels + c] = T(sum[c] / total);
        }
        loop.Done(omp_get_thread_num());
    }
    if (loop.Stopped())
        return 0;
#pragma omp parallel for schedule(static) if (parallel)
    for (int i = 0; i < h; ++i) {
        if (loop.Stopped())
            continue;
        const int k0 = i - radius < 0 ? radius - i : 0;
        const int k1 = i + radius >= h ? radius + (h - 1 - i) : 2 * radius;
        T* out = reinterpret_cast<T*>(destBits + s.stride * uint64_t(i));
        for (int x = 0; x < w; ++x) {
            int64_t total = 0, sum[3] = {0, 0, 0};
            for (int k = k0; k <= k1; ++k) {
                const T* p = middle.data() + rowSamples * size_t(i - radius + k) + size_t(x) * channels;
                total += kernel[size_t(k)];
                for (int c = 0; c < channels; ++c)
                    sum[c] += kernel[size_t(k)] * p[c];
            }
            T* q = out + int64_t(x) * step;
            for (int c = 0; c < channels; ++c)
                q[c] = T(sum[c] / total);
            if (step == 4)
                q[3] = 0;
        }
        loop.Done(omp_get_thread_num());
    }
    return loop.Stopped() ? 0 : 1;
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
