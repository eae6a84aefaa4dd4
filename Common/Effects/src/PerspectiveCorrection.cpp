/*
 * Fits a whole bitmap into a quadrilateral by projective mapping. RunBasic turns the four corners
 * into fractions of a reference size with y pointing up, rejects outlines that are not strictly
 * convex, and lets IP_MapPixels ask for the source position of a destination pixel through the
 * inverse matrix. MapPerspectivePoints goes the other way, from image to quadrilateral, with the
 * forward coefficients. Geometry that cannot be projected yields a plain copy of the source, while
 * missing input, an unsupported depth or a failed mapping yields a null pointer.
 */
#include "Effects/PerspectiveCorrection.h"

#include "Effects/GeometricMap.h"
#include "ImageLib/DIBManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// The projective division leaves whole positions a hair below themselves (19.9999999 for 20),
// which nearest sampling would truncate to the pixel before.
double Snap(double v) {
    // NaN fails the comparison below and comes back unchanged, so the caller's range test still
    // sees it.
    const double r = std::nearbyint(v);
    return std::fabs(v - r) < 1e-9 ? r : v;
}

// The corners are four x, y pairs with y counted from the top: (50, 25) in a 100 by 100 reference
// becomes (0.5, 0.75). Neither size may be 0; both callers rule that out first.
PerspectiveQuad Normalise(const int32_t* corners, double width, double height) {
    PerspectiveQuad q{};
    for (int k = 0; k < 4; ++k) {
        q[size_t(2 * k)] = corners[2 * k] / width;
        q[size_t(2 * k + 1)] = 1.0 - corners[2 * k + 1] / height;
    }
    return q;
}

// Heckbert's square-to-quadrilateral coefficients a..h; false when the determinant is 0.
struct SquareToQuad {
    double a, b, c, d, e, f, g, h;
};
bool Solve(const PerspectiveQuad& q, SquareToQuad& m) {
    const double x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    // Both sums are 0 for a parallelogram; g and h are then 0 too and the mapping is affine,
    // without perspective.
    const double sx = x0 - x1 + x2 - x3, sy = y0 - y1 + y2 - y3;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double det = dx1 * dy2 - dx2 * dy1;
    // The division comes before the zero test, so after a false return m may hold infinities or
    // NaN.
    const double g = (sx * dy2 - dx2 * sy) / det, h = (dx1 * sy - sx * dy1) / det;
    m = {x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h};
    return det != 0.0;
}

}  // namespace

PerspectiveMatrix ComputePerspectiveInverse(const PerspectiveQuad& quad) {
    SquareToQuad m{};
    Solve(quad, m);
    const auto [a, b, c, d, e, f, g, h] = m;
    // This is the adjugate of the matrix (a b c, d e f, g h 1), not divided by its determinant.
    // The user of the matrix divides by w, where the common factor cancels.
    return {e - f * h, c * h - b, b * f - c * e, f * g - d, a - c * g, c * d - a * f, d * h - e * g, b * g - a * h,
            a * e - b * d};
}

int IsConvexQuadrilateral(const PerspectiveQuad& q) {
    const double x0 = q[0], y0 = q[1], x1 = q[2], y1 = q[3], x2 = q[4], y2 = q[5], x3 = q[6], y3 = q[7];
    // An upright edge has no finite slope; 1000 stands for it and avoids dividing by 0.
    auto slope = [](double ya, double yb, double xa, double xb) { return xa == xb ? 1000.0 : (yb - ya) / (xb - xa); };
    const double s01 = slope(y0, y1, x0, x1), s12 = slope(y1, y2, x1, x2), s23 = slope(y2, y3, x2, x3),
                 s30 = slope(y3, y0, x3, x0);
    const double turns[4] = {std::atan2(s12 - s01, s01 * s12 + 1) + (x2 > x1 ? kPi : 0.0),
                             std::atan2(s23 - s12, s12 * s23 + 1) + (x1 > x2 ? kPi : 0.0),
                             std::atan2(s30 - s23, s23 * s30 + 1) + (x0 < x3 ? kPi : 0.0),
                             std::atan2(s01 - s30, s30 * s01 + 1) + (x0 > x3 ? kPi : 0.0)};
    // The float constant lies slightly above kPi, so a straight corner, 0 plus kPi, still passes
    // here and is left to the cross products.
    for (double t : turns)
        if (t > double(3.1415927f))
            return 0;
    // The turn test reads slopes, so a crossed outline with upright edges passes it; a simple
    // convex outline turns the same way at every corner.
    int positive = 0, negative = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t p = size_t(2 * k), n = size_t(2 * ((k + 1) % 4)), m = size_t(2 * ((k + 2) % 4));
        // Cross product of two consecutive edges. The square (0,0), (1,0), (1,1), (0,1) gives 1 at
        // each corner; three corners in line give 0, which counts for neither sign, so the outline
        // fails.
        const double cross = (q[n] - q[p]) * (q[m + 1] - q[n + 1]) - (q[n + 1] - q[p + 1]) * (q[m] - q[n]);
        positive += cross > 0;
        negative += cross < 0;
    }
    return positive == 4 || negative == 4 ? 1 : 0;
}

// Input y counts from the bottom and output y from the top: (0, 0) lands on corner 0 and (width,
// height) on corner 2. Points are overwritten in place, or left untouched when the corners give no
// mapping.
void MapPerspectivePoints(int width, int height, const int32_t* corners, POINT* points, int count) {
    if (!corners || width <= 0 || height <= 0)
        return;
    SquareToQuad m{};
    if (!Solve(Normalise(corners, width, height), m))
        return;
    for (int i = 0; i < count; ++i) {
        const double u = double(points[i].x) / width, v = double(points[i].y) / height;
        const double w = m.g * u + m.h * v + 1;
        points[i].x = LONG(width * (m.a * u + m.b * v + m.c) / w + 0.5);
        points[i].y = LONG(height - height * (m.d * u + m.e * v + m.f) / w + 0.5);
    }
}

CDIBPtr CPerspectiveCorrection::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CPerspectiveCorrectionParams*>(&base);
    if (!params || !params->corners || source.IsNull() || !source->GetBits())
        return {};
    CDIBManagerPtr manager = GetDIBManager();
    if (!manager)
        return {};
    const double refW = params->reference.right - params->reference.left;
    const double refH = params->reference.bottom - params->reference.top;
    if (refW == 0 || refH == 0)
        return manager->CopyDIB(source);
    m_quad = Normalise(params->corners, refW, refH);
    SquareToQuad unused{};
    if (!IsConvexQuadrilateral(m_quad) || !Solve(m_quad, unused))
        return manager->CopyDIB(source);
    const PerspectiveMatrix a = ComputePerspectiveInverse(m_quad);
    if (!std::all_of(a.begin(), a.end(), [](double v) { return std::isfinite(v); }))
        return manager->CopyDIB(source);

    // Both output sizes must be set; if either is 0, the result takes the size of the source.
    const bool sized = params->outputWidth != 0 && params->outputHeight != 0;
    CDIBPtr result = manager->CreateDIB(sized ? params->outputWidth : source->GetWidth(),
                                        sized ? params->outputHeight : source->GetHeight(), source->GetBitCount(),
                                        source->GetNumColors(), source->GetPalette());
    if (result.IsNull())
        return {};
    RawImage src, dst;
    if (!src.Set(&source->GetBitmapInfo()->bmiHeader, source->GetBits()) ||
        !dst.Set(&result->GetBitmapInfo()->bmiHeader, result->GetBits()) || (src.bits != 24 && src.bits != 64))
        return {};
    // Positions are fractions of the source size even when the output size differs. With 100
    // source rows and 80 output rows shift is 20, so i = 80 gives Y = (80 + 20) / 100 = 1.
    const double W = src.width, H = src.height, shift = src.height - dst.height;
    GeometricMapOptions options;
    options.interpolation = params->interpolation;
    options.quarterBilinear = true;
    options.background = params->background;
    options.progress = params->progressFunc;
    options.progressData = params->progressData;
    const int ok = IP_MapPixels(src, dst, options, [&](int t, int i, double& sx, double& sy) {
        const double X = t / W, Y = (i + shift) / H;
        const double w = a[6] * X + a[7] * Y + a[8];
        sx = Snap(W * (a[0] * X + a[1] * Y + a[2]) / w);
        sy = Snap(H - H * (a[3] * X + a[4] * Y + a[5]) / w);
        const bool inX = sx >= 0 && sx < W, inY = sy >= 0 && sy < H;  // false for NaN too
        if ((!inX || !inY) && !params->keepEdges)
            return false;
        // With keepEdges, a coordinate outside the source falls back to the destination's own
        // column or row, clamped to the source, instead of giving background.
        if (!inX)
            sx = std::min(t, src.width - 1);
        if (!inY)
            sy = std::clamp(i, 0, src.height - 1);
        return true;
    });
    return ok ? result : CDIBPtr();
}
