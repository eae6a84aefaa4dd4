/*
 * Applies a radial lens distortion, with three models, to images and to lists of points. Correct
 * goes backwards: for each destination pixel it works out the source position and leaves the
 * sampling to IP_MapPixels. MapLensDistortionPoints goes forwards with the matching formulas, so
 * the two must be changed together. RunBasic wraps Correct for callers that hold an image and a
 * parameter object.
 */
#include "Effects/LensCorrection.h"

#include "Effects/GeometricMap.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Amount 50 gives 0.5 in model 0, -0.5 in model 1 and about 1.571, a quarter turn in radians, in
// model 2.
double Coefficient(int amount, int model) {
    switch (model) {
    case 0: return amount / 100.0;
    case 1: return -amount / 100.0;
    default: return amount * 1.8 * 0.0174532925;  // amount 100 is 180 degrees
    }
}

}  // namespace

// Solves t + k * t^3 = r for t, the inverse of the cubic in the forward mapping. For k = 1 and r =
// 2 the result is 1.
double SolveLensRadius(double k, double r) {
    if (k == 0.0)
        return r;
    const double p = 1.0 / k, s = -r / k;
    // The sign of the discriminant of t^3 + p * t + s = 0 picks the formula: a positive one means
    // a single real root, found by Cardano's formula.
    const double e = s * s / 4.0 + p * p * p / 27.0;
    double t;
    if (e > 0.0) {
        const double q = std::sqrt(e);
        t = std::cbrt(-s / 2.0 + q) + std::cbrt(-s / 2.0 - q);
    } else {
        // This branch is reached only with a negative p, that is a negative k, so the square roots
        // are real. The clamp keeps rounding errors from pushing the argument out of the range of
        // acos.
        const double u = std::sqrt(-p / 3.0);
        const double phi = std::acos(std::clamp((-s / 2.0) / std::sqrt(-(p / 3.0) * (p / 3.0) * (p / 3.0)), -1.0, 1.0));
        double roots[3] = {2 * u * std::cos(phi / 3), 2 * u * std::cos(phi / 3 + 2 * kPi / 3),
                           2 * u * std::cos(phi / 3 - 2 * kPi / 3)};
        std::sort(roots, roots + 3);
        // The middle root is the one that passes through 0 at r = 0: for k = -0.1 and r = 0 the
        // roots are about -3.16, 0 and 3.16.
        t = roots[1];
    }
    // The closed form loses digits when k is small (p and s are large and nearly cancel); two
    // Newton steps restore them.
    for (int i = 0; i < 2; ++i) {
        const double slope = 1.0 + 3.0 * k * t * t;
        // Where the cubic turns, the slope is zero and the Newton step would divide by it, so the
        // closed form stands.
        if (std::fabs(slope) < 1e-12)
            break;
        t -= (t + k * t * t * t - r) / slope;
    }
    return t;
}

void MapLensDistortionPoints(int width, int height, int amount, int model, int scale, POINT* points, int count) {
    // With amount 0 the points stay as they are, whatever the scale; Correct ignores the scale in
    // that case as well.
    if (amount == 0 || model < 0 || model > 2 || width <= 0 || height <= 0)
        return;
    const int cx = width / 2, cy = height / 2;
    const double d = std::sqrt(double(width) * width + double(height) * height);
    const double k = Coefficient(amount, model), m = scale / 100.0;
    for (int i = 0; i < count; ++i) {
        const double dx = points[i].x - cx, dy = points[i].y - cy;
        double nx, ny;
        if (model == 2) {
            const double theta = k / width * std::sqrt(dx * dx + dy * dy);
            // tan(theta) / theta tends to 1 at the centre, where the division itself would be 0 /
            // 0.
            const double f = theta == 0.0 ? 1.0 : std::tan(theta) / theta;
            nx = cx + f * dx * m, ny = cy + f * dy * m;
        } else {
            const double phi = std::atan2(dy, dx), t = std::sqrt(dx * dx + dy * dy) / d;
            const double radius = d * (t + k * t * t * t);
            nx = cx + m * radius * std::cos(phi), ny = cy + m * radius * std::sin(phi);
        }
        points[i].x = LONG(nx + 0.5);
        points[i].y = LONG(ny + 0.5);
    }
}

CDIBPtr CDistortionCorrection::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CDistortionCorrectionParams*>(&base);
    if (!params || source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = params->destination;
    if (result.IsNull()) {
        CDIBManagerPtr manager = GetDIBManager();
        if (!manager)
            return {};
        // The signed height of the source is passed on, so the new image gets the same row order.
        // A destination supplied by the caller is checked for size and depth in Correct.
        result = manager->CreateDIB(source->GetWidth(), source->GetBitmapInfo()->bmiHeader.biHeight,
                                    source->GetBitCount(), source->GetNumColors(), source->GetPalette());
        if (result.IsNull())
            return {};
    }
    if (!Correct(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                 source->GetBits(), *params))
        return {};
    return result;
}

int CDistortionCorrection::Correct(const BITMAPINFOHEADER* destHeader, uint8_t* destBits,
                                   const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                                   const CDistortionCorrectionParams& params) {
    RawImage src, dst;
    if (!src.Set(sourceHeader, sourceBits) || !dst.Set(destHeader, destBits) || !src.SameSize(dst) ||
        src.bits != dst.bits || (src.bits != 24 && src.bits != 64) || params.scale <= 0 || params.model < 0 ||
        params.model > 2)
        return 0;
    const int w = src.width, h = src.height;
    const double cx = params.centreX / 1000.0 * w, cy = params.centreY / 1000.0 * h;
    const double d = std::sqrt(double(w) * w + double(h) * h);
    // The scale is inverted because the mapping runs from destination to source: at scale 200, q
    // is 0.5, and a pixel 40 from the centre is looked up from a distance of 20.
    const double k = Coefficient(params.amount, params.model), q = 100.0 / params.scale;
    GeometricMapOptions options;
    options.interpolation = params.amount == 0 ? 0 : params.interpolation;
    options.background = params.background;
    options.progress = params.progressFunc;
    options.progressData = params.progressData;
    return IP_MapPixels(src, dst, options, [&](int j, int i, double& sx, double& sy) {
        if (params.amount == 0) {
            sx = j, sy = i;
            return true;
        }
        const double ex = (j - cx) * q, ey = (i - cy) * q;
        if (params.model == 2) {
            // The zoom is applied once, as in the forward point mapping.
            const double rho = std::sqrt(ex * ex + ey * ey) * k / w;
            // The arc tangent undoes the tangent of the forward model, with the same value of 1 at
            // the centre.
            const double f = rho == 0.0 ? 1.0 : std::atan(rho) / rho;
            sx = cx + f * ex, sy = cy + f * ey;
        } else {
            const double phi = std::atan2(ey, ex);
            // Distances are divided by the image diagonal before solving and multiplied by it
            // afterwards, as in the forward mapping, so the effect of an amount does not depend on
            // the resolution.
            const double radius = SolveLensRadius(k, std::sqrt(ex * ex + ey * ey) / d) * d;
            sx = cx + radius * std::cos(phi), sy = cy + radius * std::sin(phi);
        }
        const bool inX = sx >= 0 && sx < w, inY = sy >= 0 && sy < h;
        if ((!inX || !inY) && !params.keepEdges)
            return false;
        // With keepEdges, each axis is handled alone: a coordinate outside the source is replaced
        // by the destination pixel's own, which is always inside.
        if (!inX)
            sx = j;
        if (!inY)
            sy = i;
        return true;
    });
}
