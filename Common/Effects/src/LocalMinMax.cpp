#include "Effects/LocalMinMax.h"

#include "Effects/DeveloperTuning.h"
#include "Effects/Parallel.h"
#include "Effects/RawImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

namespace {

// Regularisation of the guided filter in squared levels: windows whose spread is well below
// 13 levels are flattened, stronger structure (edges) is kept.
constexpr double kEpsilon = 12.75 * 12.75;

// Mean of every (2r + 1)^2 window, clipped at the borders (divided by the pixels inside), by
// running sums along rows and then down columns; `tmp` holds the row pass.
// 1 / the pixels of each window along a side of n.
std::vector<double> InverseCounts(int n, int r) {
    std::vector<double> inverse(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        inverse[size_t(i)] = 1.0 / (std::min(i + r, n - 1) - std::max(i - r, 0) + 1);
    return inverse;
}

void BoxMean(const float* in, float* out, float* tmp, int w, int h, int r) {
    const bool parallel = WorthParallel(int64_t(w) * h, 1 << 20);
    const std::vector<double> inverseX = InverseCounts(w, r), inverseY = InverseCounts(h, r);
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
        const float* s = in + size_t(y) * size_t(w);
        float* d = tmp + size_t(y) * size_t(w);
        double sum = 0;
        for (int x = 0; x < std::min(r, w); ++x)
            sum += s[x];
        for (int x = 0; x < w; ++x) {
            if (x + r < w)
                sum += s[x + r];
            if (x - r - 1 >= 0)
                sum -= s[x - r - 1];
            d[x] = float(sum * inverseX[size_t(x)]);
        }
    }
    // Columns in blocks, each with its own running sums.
    constexpr int kBlock = 256;
    const int blocks = (w + kBlock - 1) / kBlock;
#pragma omp parallel for schedule(static) if (parallel)
    for (int b = 0; b < blocks; ++b) {
        const int x0 = b * kBlock, x1 = std::min(w, x0 + kBlock);
        double sums[kBlock] = {};
        for (int y = 0; y < std::min(r, h); ++y)
            for (int x = x0; x < x1; ++x)
                sums[x - x0] += tmp[size_t(y) * size_t(w) + size_t(x)];
        for (int y = 0; y < h; ++y) {
            const float* add = y + r < h ? tmp + size_t(y + r) * size_t(w) : nullptr;
            const float* sub = y - r - 1 >= 0 ? tmp + size_t(y - r - 1) * size_t(w) : nullptr;
            const double inverse = inverseY[size_t(y)];
            float* d = out + size_t(y) * size_t(w);
            for (int x = x0; x < x1; ++x) {
                double& s = sums[x - x0];
                if (add)
                    s += add[x];
                if (sub)
                    s -= sub[x];
                d[x] = float(s * inverse);
            }
        }
    }
}

// Reads the plane that a map is built from.
enum class Plane { Value, Smallest, Largest, Luminance };

uint8_t PlaneSample(const RawImage& s, const uint8_t* row, int x, Plane plane) {
    if (s.bits == 8)
        return row[x];
    if (s.bits == 16)
        return uint8_t(reinterpret_cast<const uint16_t*>(row)[x] >> 8);
    int rgb[3];
    ReadRgb(row, x, s.bits == 64, rgb);
    if (s.bits == 64)
        for (int& c : rgb)
            c >>= 8;
    switch (plane) {
    case Plane::Smallest:
        return uint8_t(std::min({rgb[0], rgb[1], rgb[2]}));
    case Plane::Largest:
        return uint8_t(std::max({rgb[0], rgb[1], rgb[2]}));
    default:
        return uint8_t((306 * rgb[0] + 601 * rgb[1] + 117 * rgb[2] + 512) >> 10);
    }
}

// Shared state of the two map threads: cancel flag and pass count for progress.
struct Progress {
    Progress(PixelProgressFunc c, void* x, int t) : callback(c), context(x), total(t) {}
    PixelProgressFunc callback;
    void* context;
    int total;
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    std::mutex report;  // one caller of the callback at a time
    void Pass() {
        const int n = ++done;
        if (!callback)
            return;
        std::lock_guard lock(report);
        if (!cancelled && callback(context, n, total) == 0)
            cancelled = true;
    }
};

// Fills one 8-bit map (padded rows) from `plane` through the cascade.
bool BuildMap(const RawImage& s, Plane plane, const std::vector<int>& radii, uint8_t* mapBits, Progress& progress) {
    const int w = s.width, h = s.height;
    std::vector<uint8_t> values;
    try {
        values.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = s.Row(y);
        for (int x = 0; x < w; ++x)
            values[size_t(y) * size_t(w) + size_t(x)] = PlaneSample(s, row, x, plane);
    }
    for (int r : radii) {
        if (progress.cancelled)
            return false;
        GuidedSmoothPlane(values.data(), w, h, r);
        progress.Pass();
    }
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    for (int y = 0; y < h; ++y)
        std::memcpy(mapBits + size_t(y) * stride, values.data() + size_t(y) * size_t(w), size_t(w));
    return !progress.cancelled;
}

}  // namespace

std::vector<int> LocalLevelRadii(int radius, int mode) {
    int div = 2, least = 10;
    if (mode != 0) {
        div = DeveloperTuningInt(L"LocalLevels", L"IterDivFac", 5);
        least = DeveloperTuningInt(L"LocalLevels", L"IterMinRad", 1);
    }
    div = std::max(div, 2);
    least = std::max(least, 1);
    std::vector<int> radii;
    for (int r = radius; r >= least;) {
        radii.push_back(r);
        const int next = int((int64_t(r) + 1) / div);
        if (next >= r)
            break;
        r = next;
    }
    return radii;
}

namespace {

// The guided filter's averaged coefficients over a float plane: q = meanA x I + meanB.
void GuidedCoefficients(const float* source, int w, int h, int r, std::vector<float>& meanA,
                        std::vector<float>& meanB) {
    const size_t n = size_t(w) * size_t(h);
    std::vector<float> tmp(n);
    meanA.resize(n);
    meanB.resize(n);
    for (size_t i = 0; i < n; ++i)
        tmp[i] = source[i] * source[i];
    BoxMean(tmp.data(), meanB.data(), meanA.data(), w, h, r);  // meanB: mean of squares
    BoxMean(source, meanA.data(), tmp.data(), w, h, r);        // meanA: mean
    // Per window: a = var / (var + eps), b = (1 - a) mean; both are then averaged over the windows
    // that hold each pixel.
    for (size_t i = 0; i < n; ++i) {
        const double m = meanA[i];
        const double var = std::max(0.0, double(meanB[i]) - m * m);
        const double a = var / (var + kEpsilon);
        meanA[i] = float(a);
        meanB[i] = float((1 - a) * m);
    }
    BoxMean(meanA.data(), meanA.data(), tmp.data(), w, h, r);
    BoxMean(meanB.data(), meanB.data(), tmp.data(), w, h, r);
}

inline uint8_t ToLevel(double q) { return uint8_t(std::clamp(q, 0.0, 255.0) + 0.5); }

// Linear interpolation of a plane sampled every `step` pixels (centres at (i + 0.5) step).
struct Taps {
    std::vector<int> i0, i1;
    std::vector<float> t;
    Taps(int full, int small, int step) : i0(size_t(full)), i1(size_t(full)), t(size_t(full)) {
        for (int x = 0; x < full; ++x) {
            const double u = std::clamp((x + 0.5) / step - 0.5, 0.0, double(small - 1));
            i0[size_t(x)] = int(u);
            i1[size_t(x)] = std::min(int(u) + 1, small - 1);
            t[size_t(x)] = float(u - int(u));
        }
    }
};

}  // namespace

// Large radii work on a plane reduced by step = r / 4 (block means) and interpolate the two
// coefficient planes back (He and Sun's fast guided filter): the cost per pixel stays flat as the
// radius grows, and the result is still an average of convex mixes of the pixel and window means.
void GuidedSmoothPlane(uint8_t* plane, int w, int h, int r) {
    const size_t n = size_t(w) * size_t(h);
    const int step = std::max(1, std::min({r / 4, w, h}));
    const int ws = (w + step - 1) / step, hs = (h + step - 1) / step;
    std::vector<float> small(size_t(ws) * size_t(hs), 0.0f);
    if (step == 1) {
        for (size_t i = 0; i < n; ++i)
            small[i] = plane[i];
    } else {
        std::vector<float> counts(small.size(), 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t k = size_t(y / step) * size_t(ws) + size_t(x / step);
                small[k] += plane[size_t(y) * size_t(w) + size_t(x)];
                counts[k] += 1;
            }
        for (size_t k = 0; k < small.size(); ++k)
            small[k] /= counts[k];
    }
    std::vector<float> meanA, meanB;
    GuidedCoefficients(small.data(), ws, hs, std::max(1, r / step), meanA, meanB);
    if (step == 1) {
        for (size_t i = 0; i < n; ++i)
            plane[i] = ToLevel(double(meanA[i]) * plane[i] + meanB[i]);
        return;
    }
    const Taps across(w, ws, step), down(h, hs, step);
    const bool parallel = WorthParallel(int64_t(w) * h, 1 << 20);
#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < h; ++y) {
        const size_t r0 = size_t(down.i0[size_t(y)]) * size_t(ws), r1 = size_t(down.i1[size_t(y)]) * size_t(ws);
        const float ty = down.t[size_t(y)];
        uint8_t* row = plane + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const size_t c0 = size_t(across.i0[size_t(x)]), c1 = size_t(across.i1[size_t(x)]);
            const float tx = across.t[size_t(x)];
            auto at = [&](const std::vector<float>& m) {
                const float top = m[r0 + c0] + tx * (m[r0 + c1] - m[r0 + c0]);
                const float bottom = m[r1 + c0] + tx * (m[r1 + c1] - m[r1 + c0]);
                return double(top + ty * (bottom - top));
            };
            row[x] = ToLevel(at(meanA) * row[x] + at(meanB));
        }
    }
}

int IP_LocalMinMax(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* minBits, uint8_t* maxBits,
                   int minRadius, int maxRadius, int method, int mode, PixelProgressFunc progress, void* context) {
    RawImage s;
    if (!s.Set(header, sourceBits) || !minBits || !maxBits)
        return 0;
    if (s.bits != 8 && s.bits != 16 && s.bits != 24 && s.bits != 64)
        return 0;
    const bool colour = s.bits == 24 || s.bits == 64;
    const bool split = colour && method == 1;
    const bool copy = !split && minRadius == maxRadius;
    const std::vector<int> minRadii = LocalLevelRadii(minRadius, mode);
    const std::vector<int> maxRadii = LocalLevelRadii(maxRadius, mode);
    Progress state{progress, context, int(minRadii.size() + (copy ? 0 : maxRadii.size()))};
    const Plane minPlane = split ? Plane::Smallest : colour ? Plane::Luminance : Plane::Value;
    const Plane maxPlane = split ? Plane::Largest : minPlane;
    bool maxDone = true;
    std::thread maxThread;
    if (!copy)
        maxThread = std::thread([&] { maxDone = BuildMap(s, maxPlane, maxRadii, maxBits, state); });
    bool minDone = BuildMap(s, minPlane, minRadii, minBits, state);
    if (maxThread.joinable())
        maxThread.join();
    if (!minDone || !maxDone || state.cancelled)
        return 0;
    const size_t stride = (size_t(s.width) + 3) & ~size_t(3);
    if (copy)
        std::memcpy(maxBits, minBits, stride * size_t(s.height));
    else if (split)
        // The smoothing of the two planes is not monotone: keep the min map at or below the max.
        for (size_t i = 0; i < stride * size_t(s.height); ++i)
            minBits[i] = std::min(minBits[i], maxBits[i]);
    return 1;
}
