#include "Effects/Distortions.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Integer part of a double that may lie outside int's range.
int64_t Whole(double v) { return std::isfinite(v) ? int64_t(std::clamp(v, -1e15, 1e15)) : 0; }

}  // namespace

int CBulge::Bulge(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CBulgeParams& p) {
    if (!sh)
        return 0;
    const double W = sh->biWidth, H = std::abs(double(sh->biHeight));
    const double R = std::sqrt(W * W + H * H) * p.value3 / 1000;
    const double a = std::abs(p.value4 / 3333.3333333333335);
    const double B = R / std::log(a * R + 1);
    const double cx = W * p.value1 / 1000, cy = H * p.value2 / 1000;
    const int64_t icx = Whole(cx), icy = Whole(cy), iR = Whole(R);
    return MapSourceRows(dh, db, sh, sb, p, p.value9, p.value8, [&](int j, int i) {
        const double dx = j - cx, dy = i - cy, d = std::sqrt(dx * dx + dy * dy);
        if ((std::abs(j - icx) >= iR && std::abs(i - icy) >= iR) || !(d < R) || p.value4 == 0)
            return SourcePoint{true, double(j), double(i)};
        const double phi = std::atan2(dy, dx);
        const double r = p.value4 < 0 ? B * std::log(a * d + 1) : (std::pow(2.7182818, d / B) - 1) / a;
        SourcePoint q{true, p.value5 ? cx + r * std::cos(phi) : j, p.value6 ? cy + r * std::sin(phi) : i};
        if (p.value7) {
            if (!(q.x >= 0 && q.x < W))
                q.x = j;
            if (!(q.y >= 0 && q.y < H))
                q.y = i;
        }
        return q;
    });
}

int CRadialWaves::Waves(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                        const CRadialWavesParams& p) {
    if (!sh)
        return 0;
    const float W = float(sh->biWidth), H = std::abs(float(sh->biHeight));
    const float D = std::sqrt(W * W + H * H);
    const float cx = p.centreX / 1000.0f * W, cy = p.centreY / 1000.0f * H;
    const float A = p.amplitude / 10000.0f * D;
    const float f = float(500 - int64_t(p.waveSetting));
    return MapSourceRows(dh, db, sh, sb, p, 0, p.background, [&](int j, int i) {
        const float x = float(j) - cx, y = float(i) - cy;
        const float d = std::sqrt(x * x + y * y), phi = std::atan2(y, x);
        const float s = std::sin(phi * f), t = d / D;
        const float g = d + s * A * t;
        SourcePoint q{true, p.applyX ? double(cx + g * std::cos(phi) + 0.5f) : j,
                      p.applyY ? double(cy + g * std::sin(phi) + 0.5f) : i};
        q.delta = int(std::clamp<int64_t>(Whole(double(Whole(-double(p.highlight) * s)) * t), -255, 255));
        if (p.keepEdges) {
            if (!(q.x >= 0 && q.x < W))
                q.x = j;
            if (!(q.y >= 0 && q.y < H))
                q.y = i;
        }
        return q;
    });
}

int CShear::Shear(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CShearParams& p) {
    if (!sh)
        return 0;
    const double W = sh->biWidth, H = std::abs(double(sh->biHeight));
    const double slope = p.value1 / 500.0 * 1.5;
    const double pivot = 1 + p.value2 / 500.0;
    const double pr = double(Whole(H / 2 * pivot)), pc = double(Whole(W / 2 * pivot));
    return MapSourceRows(dh, db, sh, sb, p, p.value4, p.value5, [&](int j, int i) {
        if (p.value3)
            return SourcePoint{true, double(j), i + (j - pc) * slope};
        return SourcePoint{true, j + (i - pr) * slope, double(i)};
    });
}

CDIBPtr CBulge::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CBulgeParams>(source, params, &Bulge);
}

CDIBPtr CRadialWaves::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CRadialWavesParams>(source, params, &Waves);
}

CDIBPtr CShear::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CShearParams>(source, params, &Shear);
}
