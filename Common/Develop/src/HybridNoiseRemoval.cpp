/*
 * Smooths noise with hybrid medians at up to four radii, accepting a median only when it lies
 * close enough to the pixel. RunBasic reads the settings and passes a callback to RunPixelRoutine,
 * and the callback runs Routine for 8 or 16-bit samples. Routine filters grey images directly;
 * colour is split into three YCbCr planes, each filtered by FilterPlane, and merged again.
 * GetBandOverlap must cover the largest radius from MakeHybridScales, because HybridMedian leaves
 * pixels near a plane's edge unchanged.
 */
#include "Develop/HybridNoiseRemoval.h"

#include "Develop/YCbCrTables.h"
#include "Effects/EffectFrame.h"
#include "SmallMedians.h"
#include "Effects/RawImage.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One plane through the four scales into `out` (same geometry); `rowDone(y)` false cancels.
template <class T, class RowDone>
bool FilterPlane(const T* in, T* out, int64_t stride, int w, int h, const HybridScales& scales, RowDone rowDone) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const T s = in[y * stride + x];
            T result = s;
            // Radii are tried from the widest down and the first acceptable median wins. With
            // radii 10, 4, 2, 1 and thresholds 10, 15, 60, 300, a pixel of 100 with medians 88 and
            // 90 skips the first, 12 away, and takes 90.
            for (int k = 0; k < 4; ++k) {
                const int r = scales.radius[k];
                if (r <= 0)
                    continue;
                const T m = HybridMedian(in, stride, w, h, x, y, r);
                const int64_t diff = m > s ? int64_t(m) - s : int64_t(s) - m;
                // An equal median does not end the search, so a pixel near the edge, which gets
                // itself back at a wide radius, can still be filtered at a narrower one.
                if (m != s && diff < scales.threshold[k]) {
                    result = m;
                    break;
                }
            }
            out[y * stride + x] = result;
        }
        if (!rowDone(y))
            return false;
    }
    return true;
}

template <class T>
int Routine(BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh, const uint8_t* sb, int size,
            double luma, double chroma, const CFilterParams& p) {
    constexpr bool deep = sizeof(T) == 2;
    RawImage r, s;
    if (!r.Set(rh, rb) || !s.Set(sh, sb) || !r.SameSize(s) || r.bits != s.bits)
        return 0;
    const bool grey = s.bits == (deep ? 16 : 8);
    if (!grey && s.bits != (deep ? 64 : 24))
        return 0;
    const int w = s.width, h = s.height;
    const HybridScales lumaScales = MakeHybridScales(size, luma, deep);
    const HybridScales chromaScales = MakeHybridScales(size, chroma, deep);
    // The row is scaled into this run's share of the progress: halfway through a share from 0.5 to
    // 1 reports 75. A zero answer from the callback cancels.
    auto report = [&](int row) {
        return !p.progressFunc ||
               p.progressFunc(p.progressData, int((p.progressStart + double(row) / h * (p.progressEnd - p.progressStart)) * 100), 100) != 0;
    };
    if (grey) {
        // The plane rows are the image rows: the routine reads the source and writes the result.
        const int64_t stride = int64_t(s.stride / sizeof(T));
        return FilterPlane(reinterpret_cast<const T*>(s.data), reinterpret_cast<T*>(r.data), stride, w, h, lumaScales,
                           report) ? 1 : 0;
    }
    const size_t n = size_t(w) * size_t(h);
    std::vector<T> planes[3], filtered[3];
    try {
        for (int c = 0; c < 3; ++c)
            planes[c].resize(n), filtered[c].resize(n);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if constexpr (deep) {
        RGBToYCbCr16 split;
        for (int y = 0; y < h; ++y)
            split.Convert(reinterpret_cast<const uint16_t*>(s.Row(y)), &planes[0][size_t(y) * w],
                          &planes[1][size_t(y) * w], &planes[2][size_t(y) * w], w);
    } else {
        RGBToYCbCr8 split;
        for (int y = 0; y < h; ++y)
            split.Convert(s.Row(y), &planes[0][size_t(y) * w], &planes[1][size_t(y) * w], &planes[2][size_t(y) * w], w);
    }
    // Only the merge below reports progress, so a cancel takes effect once all three planes are
    // filtered.
    for (int c = 0; c < 3; ++c)
        FilterPlane(planes[c].data(), filtered[c].data(), w, w, h, c == 0 ? lumaScales : chromaScales,
                    [](int) { return true; });
    if constexpr (deep) {
        YCbCrToRGB16 merge;
        for (int y = 0; y < h; ++y) {
            merge.Convert(&filtered[0][size_t(y) * w], &filtered[1][size_t(y) * w], &filtered[2][size_t(y) * w],
                          reinterpret_cast<uint16_t*>(r.Row(y)), w);
            if (!report(y))
                return 0;
        }
    } else {
        YCbCrToRGB8 merge;
        for (int y = 0; y < h; ++y) {
            merge.Convert(&filtered[0][size_t(y) * w], &filtered[1][size_t(y) * w], &filtered[2][size_t(y) * w],
                          r.Row(y), w);
            if (!report(y))
                return 0;
        }
    }
    return 1;
}

}  // namespace

// A size of 20 and a threshold of 0.3 give radii 10, 4, 2, 1 and, from t = 30, limits 10, 15, 60,
// 300. A threshold of zero gives limits of zero, which no difference is below, so the plane passes
// unchanged.
HybridScales MakeHybridScales(int size, double threshold, bool sixteenBit) {
    HybridScales s{{size / 2, size / 5, size / 9, 1}, {}};
    // Thresholds may come from preset files: held inside a range where every sum stays exact.
    const double levels = std::isfinite(threshold) ? std::clamp(threshold * 100 + 0.5, -1e9, 1e9) : 0.0;
    int64_t t = int64_t(levels);
    if (sixteenBit)
        t *= 256;
    s.threshold[0] = t / 3;
    s.threshold[1] = t / 2;
    s.threshold[2] = 2 * t;
    s.threshold[3] = 10 * t;
    return s;
}

// Takes the median of five pixels along the vertical, the horizontal and both diagonals, then
// joins them with the pixel itself. If any one line's median equals the pixel, the result is the
// pixel, so thin straight lines in these directions survive while a lone speck is replaced.
template <class T>
T HybridMedian(const T* plane, int64_t stride, int width, int height, int x, int y, int r) {
    if (x < r || x >= width - r || y < r || y >= height - r)
        return plane[y * stride + x];
    const int k = (r + 1) / 2;
    auto at = [&](int dy, int dx) { return plane[(y + dy) * stride + x + dx]; };
    const T c = at(0, 0);
    const T v = Median5(c, at(-r, 0), at(-k, 0), at(k, 0), at(r, 0));
    const T hz = Median5(c, at(0, -r), at(0, -k), at(0, k), at(0, r));
    const T d1 = Median5(c, at(-r, -r), at(-k, -k), at(k, k), at(r, r));
    const T d2 = Median5(c, at(-r, r), at(-k, k), at(k, -k), at(r, -r));
    return Median3(Median3(v, d1, c), Median3(hz, d2, c), c);
}

template uint8_t HybridMedian(const uint8_t*, int64_t, int, int, int, int, int);
template uint16_t HybridMedian(const uint16_t*, int64_t, int, int, int, int, int);

// The extra row also covers a size of 1, where half the size is 0 but the last radius is still 1.
int CHybridNoiseRemoval::GetBandOverlap(int, const CFilterParams& params) const {
    int size = 0;
    if (const auto* p = dynamic_cast<const CHybridMedianNoiseRemovalParams*>(&params))
        size = p->size;
    else if (const auto* q = dynamic_cast<const CHybridMedianNoiseRemovalForRawProcessorParams*>(&params))
        size = q->size;
    return size <= 0 ? 0 : size / 2 + 1;
}

CDIBPtr CHybridNoiseRemoval::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    int size = 0;
    // The raw-processor settings set no chroma value, so it stays 0 and the colour planes pass
    // through unfiltered.
    double luma = 0, chroma = 0;
    if (const auto* p = dynamic_cast<const CHybridMedianNoiseRemovalParams*>(&params))
        size = p->size, luma = p->luminanceThreshold, chroma = p->chrominanceThreshold;
    else if (const auto* q = dynamic_cast<const CHybridMedianNoiseRemovalForRawProcessorParams*>(&params))
        size = q->size, luma = q->luminanceThreshold;
    else
        return {};
    if (source.IsNull())
        return {};
    const int bits = source->GetBitCount();
    CFilterParams own(params);
    own.destination.Release();  // the default split: every band makes its own result
    return RunPixelRoutine(source, own, [&](BITMAPINFOHEADER* rh, uint8_t* rb, const BITMAPINFOHEADER* sh,
                                            const uint8_t* sb) {
        if (bits == 8 || bits == 24)
            return Routine<uint8_t>(rh, rb, sh, sb, size, luma, chroma, params);
        if (bits == 16 || bits == 64)
            return Routine<uint16_t>(rh, rb, sh, sb, size, luma, chroma, params);
        return 0;
    });
}
