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
void BoxMean(const float* in, float* out, float* tmp, int w, int h, int r) {
    const bool parallel = WorthParallel(int64_t(w) * h, 1 << 20);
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
            const int count = std::min(x + r, w - 1) - std::max(x - r, 0) + 1;
            d[x] = float(sum / count);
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
            const int count = std::min(y + r, h - 1) - std::max(y - r, 0) + 1;
            float* d = out + size_t(y) * size_t(w);
            for (int x = x0; x < x1; ++x) {
                double& s = sums[x - x0];
                if (add)
                    s += add[x];
                if (sub)
                    s -= sub[x];
                d[x] = float(s / count);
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

void GuidedSmoothPlane(uint8_t* plane, int w, int h, int r) {
    const size_t n = size_t(w) * size_t(h);
    std::vector<float> mean(n), meanSq(n), tmp(n), source(n);
    for (size_t i = 0; i < n; ++i) {
        source[i] = plane[i];
        tmp[i] = float(plane[i]) * float(plane[i]);
    }
    BoxMean(tmp.data(), meanSq.data(), mean.data(), w, h, r);  // mean serves as the row buffer
    BoxMean(source.data(), mean.data(), tmp.data(), w, h, r);
    // Per window: a = var / (var + eps), b = (1 - a) mean; then both are averaged over the
    // windows that hold each pixel, and the result is mean(a) I + mean(b).
    for (size_t i = 0; i < n; ++i) {
        const double m = mean[i];
        const double var = std::max(0.0, double(meanSq[i]) - m * m);
        const double a = var / (var + kEpsilon);
        mean[i] = float(a);
        meanSq[i] = float((1 - a) * m);
    }
    BoxMean(mean.data(), mean.data(), tmp.data(), w, h, r);
    BoxMean(meanSq.data(), meanSq.data(), tmp.data(), w, h, r);
    for (size_t i = 0; i < n; ++i) {
        const double q = double(mean[i]) * source[i] + meanSq[i];
        plane[i] = uint8_t(std::clamp(std::lround(q), 0L, 255L));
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
