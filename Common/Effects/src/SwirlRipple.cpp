#include "Effects/SwirlRipple.h"

#include "Effects/Distortions.h"

#include "RunWithParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A warped coordinate outside [0, size) falls back to the pixel's own with keep inside; otherwise
// it stays outside and the pixel takes the background.
double KeepInside(double v, int own, double size, bool keep) { return keep && !(v >= 0 && v < size) ? own : v; }

}  // namespace

int CSwirl::Swirl(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                  const CSwirlParams& p) {
    if (!sh)
        return 0;
    const double W = sh->biWidth, H = std::abs(double(sh->biHeight));
    const int ox = int(std::clamp(p.value1, 0, 1000) / 1000.0 * W);
    const int oy = int(std::clamp(p.value2, 0, 1000) / 1000.0 * H);
    const double m = std::sqrt(W * W + H * H) * std::clamp(p.value3, 0, 1000) / 1000;
    const int u = int(m);
    const int twist = std::clamp(p.value4, -200, 200), power = std::clamp(p.value5, 1, 100);
    const double v = std::abs(twist) / 200.0 * 3.1415927410125732;
    const bool keep = p.value8 != 0;
    return MapSourceRows(dh, db, sh, sb, p, 0, p.value9, [&](int j, int i) {
        const int x = j - ox, y = i - oy;
        const double d = std::sqrt(double(x) * x + double(y) * y);
        if (!((std::abs(x) < u || std::abs(y) < u) && d < m && twist != 0))
            return SourcePoint{true, double(j), double(i)};
        const double c = std::cos(d / m * 1.5707963249999999);
        double f = c;
        for (int k = 1; k < power; ++k)
            f *= c;
        // The offset turned about the centre by the twist's share: d cos(a + t) is x cos t - y sin t,
        // d sin(a + t) is x sin t + y cos t, without the angle a itself.
        const double t = twist > 0 ? v * f : -v * f, ct = std::cos(t), st = std::sin(t);
        return SourcePoint{true, p.value6 ? KeepInside(x * ct - y * st + ox + 0.5, j, W, keep) : j,
                           p.value7 ? KeepInside(x * st + y * ct + oy + 0.5, i, H, keep) : i};
    });
}

int CRipple::Ripple(BITMAPINFOHEADER* dh, uint8_t* db, const BITMAPINFOHEADER* sh, const uint8_t* sb,
                    const CRippleParams& p) {
    if (!sh)
        return 0;
    const double W = sh->biWidth, H = std::abs(double(sh->biHeight));
    const double cx = W * (std::clamp(p.centreX, 0, 1000) / 1000.0), cy = H * (std::clamp(p.centreY, 0, 1000) / 1000.0);
    const double D = std::sqrt(H * H + W * W);
    const double A = D * std::clamp(p.value3, 1, 100) / 500, L = D * std::clamp(p.strength, 1, 100) / 2500;
    const int shading = std::clamp(p.value5, 0, 100);
    const bool keep = p.value8 != 0;
    return MapSourceRows(dh, db, sh, sb, p, 0, COLORREF(p.value9), [&](int j, int i) {
        const double x = j - cx, y = i - cy;
        const double d = std::sqrt(x * x + y * y), s = std::sin(d / L);
        // Along the ray: the unit vector (x, y) / d, or (1, 0) at the centre as atan2(0, 0) gives.
        const double ux = d > 0 ? x / d : 1, uy = d > 0 ? y / d : 0, moved = d + A * s;
        SourcePoint q{true, p.value6 ? KeepInside(ux * moved + cx + 0.5, j, W, keep) : j,
                      p.value7 ? KeepInside(uy * moved + cy + 0.5, i, H, keep) : i};
        q.delta = int(s * -shading);
        return q;
    });
}

CDIBPtr CSwirl::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CSwirlParams>(source, params, &Swirl);
}

CDIBPtr CRipple::RunBasic(const CDIBPtr& source, const CFilterParams& params) {
    SourceScope scope(*this, source);
    return RunWithParams<CRippleParams>(source, params, &Ripple);
}
