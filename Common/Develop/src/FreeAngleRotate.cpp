/*
 * Rotates images by an angle in degrees, and works out turned sizes and point positions without
 * touching pixels. RunBasic writes into the destination given in the parameters or creates one of
 * the size GetOutputSize reports, then Rotate fills it. Whole quarter turns go to a lossless
 * routine, while other angles are mapped backwards from destination to source. The size rule and
 * Rotate both ask QuarterTurns, so a new image has the right shape for the path that fills it.
 */
#include "Develop/FreeAngleRotate.h"

#include "Effects/GeometricMap.h"
#include "Effects/RightAngle.h"
#include "ImageLib/DIBManager.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// A whole number of quarter turns in 0..3, or -1. Such turns are lossless and keep the exact
// size; the trigonometry would drop and repeat pixels and lose a row and a column to rounding.
int QuarterTurns(double angle) {
    const double q = angle / 90.0;
    // The comparison is exact, so 90.001 degrees takes the trigonometric path; NaN and infinity
    // are turned away before floor.
    if (!std::isfinite(q) || q != std::floor(q))
        return -1;
    // The inner fmod keeps the sign, so 4 is added before the second one: -90 gives -1, then 3,
    // and 450 gives 1.
    return int(std::fmod(std::fmod(q, 4.0) + 4.0, 4.0));
}

// The size rule shared by the filter and the helper; `radiansPerDegree` differs between them
// as the callers' stored sizes were computed.
SIZE TurnedSize(int width, int height, double angle, double radiansPerDegree) {
    if (const int q = QuarterTurns(angle); q >= 0)
        return q % 2 ? SIZE{height, width} : SIZE{width, height};
    double b = angle;
    if (b < 0)
        b += 360;
    if (b >= 360)
        b = std::fmod(angle, 360.0);
    // Folding keeps sine and cosine from having opposite signs, which would subtract the two terms
    // below: 120 becomes 60 and 330 becomes 30. Between 180 and 270 both are negative, and abs
    // puts that right.
    if (b > 90 && b < 180)
        b = 180 - b;
    else if (b >= 270)
        b = 360 - b;
    const double r = b * radiansPerDegree, s = std::sin(r), c = std::cos(r);
    // Fractions are cut off: 100 x 50 at 30 degrees gives 111.6 and 93.3, so 111 x 93.
    return {std::abs(int(height * s + width * c)), std::abs(int(width * s + height * c))};
}

}  // namespace

SIZE GetRotatedSize(int width, int height, double angle) { return TurnedSize(width, height, angle, kPi / 180); }

void RotatePoints(int width, int height, double angle, POINT* points, int count) {
    double d = -angle;
    if (d < 0)
        d += 360;
    const double r = d * kPi / 180, sn = std::sin(r), cs = std::cos(r);
    // Both centres round up; the points turn about the old centre and land relative to the new
    // one. For 100 x 50 at 90 degrees, (100, 25) moves to (25, 100).
    const int ocx = (width + 1) / 2, ocy = (height + 1) / 2;
    const SIZE turned = GetRotatedSize(width, height, d);
    const int ncx = (turned.cx + 1) / 2, ncy = (turned.cy + 1) / 2;
    for (int i = 0; i < count; ++i) {
        // Both offsets are taken first because x is overwritten before y is computed.
        const double dx = points[i].x - ocx, dy = points[i].y - ocy;
        points[i].x = LONG(dx * cs + dy * sn + ncx + 0.5);
        points[i].y = LONG(dy * cs - dx * sn + ncy + 0.5);
    }
}

SIZE CFreeAngleRotate::GetOutputSize(const CDIBPtr& source, const CFilterParams& params) const {
    const auto* p = dynamic_cast<const CFreeAngleRotateParams*>(&params);
    if (!p || source.IsNull())
        return {0, 0};
    return TurnedSize(source->GetWidth(), source->GetHeight(), p->angle, 0.0174532925);
}

CDIBPtr CFreeAngleRotate::RunBasic(const CDIBPtr& source, const CFilterParams& base) {
    SourceScope scope(*this, source);
    const auto* params = dynamic_cast<const CFreeAngleRotateParams*>(&base);
    if (!params || source.IsNull() || !source->GetBits())
        return {};
    CDIBPtr result = params->destination;
    if (result.IsNull()) {
        const SIZE size = GetOutputSize(source, *params);
        CDIBManagerPtr manager = GetDIBManager();
        if (!manager)
            return {};
        result = manager->CreateDIB(size.cx, size.cy, source->GetBitCount(), source->GetNumColors(),
                                    source->GetPalette());
        if (result.IsNull())
            return {};
    }
    if (!Rotate(&result->GetBitmapInfo()->bmiHeader, result->GetBits(), &source->GetBitmapInfo()->bmiHeader,
                source->GetBits(), *params))
        return {};
    return result;
}

int CFreeAngleRotate::Rotate(const BITMAPINFOHEADER* destHeader, uint8_t* destBits,
                             const BITMAPINFOHEADER* sourceHeader, const uint8_t* sourceBits,
                             const CFreeAngleRotateParams& params) {
    RawImage src, dst;
    if (!src.Set(sourceHeader, sourceBits) || !dst.Set(destHeader, destBits) || src.bits != dst.bits ||
        (src.bits != 24 && src.bits != 64))
        return 0;
    if (const int q = QuarterTurns(params.angle); q >= 0)
        return IP_RotateRightAngle(sourceHeader, sourceBits, destHeader, destBits, 90 * q, params.progressFunc,
                                   params.progressData);
    const int dcx = int(dst.width * 0.5), dcy = int(dst.height * 0.5);
    const int scx = int(src.width * 0.5), scy = int(src.height * 0.5);
    const double r = -(params.angle * 0.0174532925), cs = std::cos(r), sn = std::sin(r);
    GeometricMapOptions options;
    options.interpolation = params.interpolation;
    options.background = params.background;
    options.progress = params.progressFunc;
    options.progressData = params.progressData;
    // Each destination pixel asks for its source position, so no holes appear. Offsets are taken
    // from the two centres, which map onto each other; false marks a position outside the source.
    return IP_MapPixels(src, dst, options, [&](int x, int y, double& sx, double& sy) {
        const double dx = x - dcx, dy = y - dcy;
        sy = dy * cs + scy - dx * sn;
        sx = cs * dx + scx + dy * sn;
        // Truncation toward zero: positions in (-1, 0) read the edge pixel.
        return sx > -1.0 && sy > -1.0 && int(sx) < src.width && int(sy) < src.height;
    });
}
