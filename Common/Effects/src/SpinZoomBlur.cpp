#include "Effects/SpinZoomBlur.h"

#include "EffectPlanes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr int kMaxPasses = 16;

// Bilinear sample of the planes at (x, y) in memory-order pixels, clamped to the edges.
inline void Bilinear(const FloatPlanes& in, double x, double y, float out[3]) {
    x = std::clamp(x, 0.0, double(in.width - 1));
    y = std::clamp(y, 0.0, double(in.height - 1));
    const int x0 = std::min(int(x), in.width - 1), y0 = std::min(int(y), in.height - 1);
    const int x1 = std::min(x0 + 1, in.width - 1), y1 = std::min(y0 + 1, in.height - 1);
    const float fx = float(x - x0), fy = float(y - y0);
    const float *a = in.Row(y0) + 3 * x0, *b = in.Row(y0) + 3 * x1, *c = in.Row(y1) + 3 * x0,
                *d = in.Row(y1) + 3 * x1;
    for (int k = 0; k < 3; ++k) {
        const float top = a[k] + fx * (b[k] - a[k]), bottom = c[k] + fx * (d[k] - c[k]);
        out[k] = top + fy * (bottom - top);
    }
}

// Where pass `step` of a path samples for a pixel (dx, dy from the centre): the doubling
// passes differ only in this move.
struct Move {
    bool rotate;
    double cosA, sinA;  // rotation
    double scale;       // zoom
    void Apply(double dx, double dy, double& mx, double& my) const {
        if (rotate)
            mx = dx * cosA - dy * sinA, my = dx * sinA + dy * cosA;
        else
            mx = dx * scale, my = dy * scale;
    }
};

// Runs the doubling passes; `moveFor(k)` is the move of pass k = 1 .. passes. Empty on a cancel
// or when memory runs out.
template <class MoveFor>
CDIBPtr RunPaths(CImageFilter& filter, const CDIBPtr& source, const CFilterParams& params, double cx, double cy,
                 int passes, MoveFor moveFor) {
    (void)filter;
    CDIBPtr result = ResultFor(source, params);
    if (result.IsNull())
        return {};
    const int w = source->GetWidth(), h = source->GetHeight(), bits = source->GetBitCount();
    FloatPlanes a, b;
    try {
        a.width = b.width = w;
        a.height = b.height = h;
        a.v.resize(size_t(w) * size_t(h) * 3);
        if (passes > 0)
            b.v.resize(a.v.size());
    } catch (const std::bad_alloc&) {
        return {};
    }
    const double share = 1.0 / (passes + 2);
    const int64_t pixels = int64_t(w) * h;
    if (!ForEachRowOf(params, h, pixels, 0.0, share, [&](int y) {
            const uint8_t* in = source->GetScanLine(y);
            float* row = a.Row(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = ReadSample(in, bits, x, c);
        }))
        return {};
    // Memory rows run bottom-up; the centre is given from the top.
    const double centreY = double(h - 1) - cy;
    for (int k = 1; k <= passes; ++k) {
        const Move move = moveFor(k);
        if (!ForEachRowOf(params, h, pixels, k * share, (k + 1) * share, [&](int y) {
                float* out = b.Row(y);
                const float* here = a.Row(y);
                for (int x = 0; x < w; ++x) {
                    double mx, my;
                    move.Apply(x - cx, y - centreY, mx, my);
                    float s[3];
                    Bilinear(a, cx + mx, centreY + my, s);
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = 0.5f * (here[3 * x + c] + s[c]);
                }
            }))
            return {};
        std::swap(a.v, b.v);
    }
    if (!ForEachRowOf(params, h, pixels, (passes + 1) * share, 1.0, [&](int y) {
            uint8_t* out = result->GetScanLine(y);
            const float* row = a.Row(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    WriteSample(out, bits, x, c, row[3 * x + c]);
        }))
        return {};
    return result;
}

// Centre in pixels from the top left.
void Centre(const CDIBPtr& source, int cx, int cy, double& x, double& y) {
    x = double(source->GetWidth() - 1) * std::clamp(cx, 0, 1000) / 1000.0;
    y = double(source->GetHeight() - 1) * std::clamp(cy, 0, 1000) / 1000.0;
}

// Distance from the centre to the farthest corner.
double FarthestCorner(const CDIBPtr& source, double cx, double cy) {
    const double dx = std::max(cx, double(source->GetWidth() - 1) - cx);
    const double dy = std::max(cy, double(source->GetHeight() - 1) - cy);
    return std::hypot(dx, dy);
}

// Passes that put samples at most a pixel apart over a path of this length.
int PassesFor(double length) {
    int k = 0;
    while (k < kMaxPasses && std::ldexp(1.0, k) < length)
        ++k;
    return k;
}

}  // namespace

CDIBPtr CRadialBlur::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* record = dynamic_cast<const CRadialBlurParams*>(&params);
    if (!record || !IsEffectDepth(source))
        return {};
    double cx, cy;
    Centre(source, record->centreX, record->centreY, cx, cy);
    const double angle = std::clamp(record->angle, 0, 100) * 0.5 * std::numbers::pi / 180.0;
    const int passes = angle > 0.0 ? PassesFor(angle * FarthestCorner(source, cx, cy)) : 0;
    // Memory rows run bottom-up, so a positive angle there turns clockwise on screen; the arc
    // trails the motion, so a clockwise spin samples counter-clockwise.
    const double sign = record->quality ? -1.0 : 1.0;
    return RunPaths(*this, source, params, cx, cy, passes, [&](int k) {
        const double a = sign * std::ldexp(angle, -k);
        return Move{true, std::cos(a), std::sin(a), 1.0};
    });
}

CDIBPtr CZoomBlur::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    const auto* record = dynamic_cast<const CZoomBlurParams*>(&params);
    if (!record || !IsEffectDepth(source))
        return {};
    double cx, cy;
    Centre(source, record->centreX, record->centreY, cx, cy);
    const double share = std::clamp(record->amount, 0, 1000) / 2000.0;
    const int passes = share > 0.0 ? PassesFor(share * FarthestCorner(source, cx, cy)) : 0;
    // The path's end scale: towards the centre when zooming in, away from it when zooming out.
    const double end = record->quality ? 1.0 - share : 1.0 + share;
    return RunPaths(*this, source, params, cx, cy, passes, [&](int k) {
        return Move{false, 1.0, 0.0, std::pow(end, std::ldexp(1.0, -k))};
    });
}
