// The geometry stage: RAW orientation, right-angle rotation, lens distortion, perspective or
// straightening, crop; and the same geometry applied to corner points and the crop outline.
#include "DevelopProcessor/DevelopProcessor.h"
#include "DevelopProcessor/OutlinePoints.h"

#include "DevelopGeometry.h"

#include "Develop/FreeAngleRotate.h"
#include "Effects/LensCorrection.h"
#include "Effects/PerspectiveCorrection.h"
#include "Effects/RightAngle.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLib/DIBManager.h"
#include "ImageOps/GeometryOps.h"
#include "Win/MulDiv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace develop {

// A rotate90 value other than -1, 1 or 2 adds nothing. The sum is not brought back into one turn:
// a setting of 2 with a RAW orientation of 90 returns 270.
int RightAngleOf(const CDevelopParams& p, const CDevelopRunState& r, bool withRaw) {
    int angle = 0;
    if (p.rotationActive && p.rotate90) angle = p.rotate90 == -1 ? -90 : p.rotate90 == 1 ? 90 : p.rotate90 == 2 ? 180 : 0;
    if (withRaw && r.hasRawData) angle += r.rawData.OrientationAngle();
    return angle;
}

SIZE RotatedRightAngleSize(int width, int height, int angle) {
    SIZE size{width, height};
    RotateSizeRightAngle(&size, width, height, angle);
    return size;
}

SIZE StraightenedSize(int width, int height, double angle) { return GetRotatedSize(width, height, angle); }

// The corners are handed over as fractions of the size with y pointing up: in a 200 by 100 picture
// the point (50, 25) becomes (0.25, 0.75). An empty size returns false before it could be divided
// by.
bool IsConvexQuad(const POINT quad[4], int width, int height) {
    if (width <= 0 || height <= 0) return false;
    PerspectiveQuad q{};
    for (int k = 0; k < 4; ++k) {
        q[size_t(2 * k)] = double(quad[k].x) / width;
        q[size_t(2 * k + 1)] = 1.0 - double(quad[k].y) / height;
    }
    return IsConvexQuadrilateral(q) != 0;
}

}  // namespace develop

using namespace develop;

namespace {

// The sign picks the model and the size gives the strength. With integer division, -50 gives
// amount 50, model 1 and scale 105, and 70 gives amount 70, model 0 and scale 95.
void LensModel(int n, int& amount, int& model, int& scale) {
    amount = std::abs(n);
    model = n < 0 ? 1 : 0;
    scale = n < 0 ? 100 - n / 10 : 100 - n / 14;
}

// Needs at least one point, as the first is read before the loop.
void Bounds(const POINT* points, int count, LONG& minX, LONG& minY, LONG& maxX, LONG& maxY) {
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
}

void ToCorners(const POINT quad[4], int32_t corners[8]) {
    for (int k = 0; k < 4; ++k) {
        corners[2 * k] = quad[k].x;
        corners[2 * k + 1] = quad[k].y;
    }
}

}  // namespace

// Sends the frame's corners, clockwise from the top left, through the perspective and trapezoid
// mappings, then the straightening turn, and moves the result towards the origin. ApplyGeometry
// and GetGeometryOutline both take their corners from here, which keeps pixels and outline in
// step. `size` may be null.
void CDevelopProcessor::ComputeCorrectedQuad(int w, int h, const CDevelopParams& p, POINT quad[4], SIZE* size) {
    quad[0] = {0, 0};
    quad[1] = {w, 0};
    quad[2] = {w, h};
    quad[3] = {0, h};
    // The sliders are fractions of a side: perspectiveVertical 100 on a width of 800 shifts
    // corners by 200, and trapezoidH 100 on a width of 1000 also by 200.
    const int dv = MulDiv(p.perspectiveVertical, w, 400), dh = MulDiv(p.perspectiveHorizontal, h, 400);
    const int tH = MulDiv(p.trapezoidH, w, 500), tV = MulDiv(p.trapezoidV, h, 500);
    const POINT start[4] = {quad[0], quad[1], quad[2], quad[3]};
    auto shifted = [&](int dx0, int dy0, int dx1, int dy1, int dx2, int dy2, int dx3, int dy3) {
        const int d[8] = {dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3};
        std::array<int32_t, 8> c{};
        for (int k = 0; k < 4; ++k) {
            c[size_t(2 * k)] = start[k].x + d[2 * k];
            c[size_t(2 * k + 1)] = start[k].y + d[2 * k + 1];
        }
        return c;
    };
    // Each mapping is described by shifts of the untouched frame, not of the corners moved so far.
    const std::array<int32_t, 8> mappings[4] = {
        shifted(0, -dh, 0, dh, 0, -dh, 0, dh),     // horizontal
        shifted(-dv, 0, dv, 0, -dv, 0, dv, 0),     // vertical
        shifted(0, -tV, 0, tV, 0, tV, 0, -tV),     // vertical trapezoid
        shifted(tH, 0, tH, 0, -tH, 0, -tH, 0)};    // horizontal trapezoid
    // Each mapping works on the corners left by the one before, so changing the order of the table
    // changes the result.
    for (const auto& m : mappings) MapPerspectivePoints(w, h, m.data(), quad, 4);
    LONG minX, minY, maxX, maxY;
    Bounds(quad, 4, minX, minY, maxX, maxY);
    if (p.rotationActive) {
        // The turn is about the middle of the bounding box. As y grows downwards, a positive angle
        // turns clockwise: at 90 degrees a point 10 to the right of the middle goes 10 below it.
        const LONG cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        const double r = p.straightenAngle * 3.141592653589793 / 180, c = std::cos(r), s = std::sin(r);
        for (int k = 0; k < 4; ++k) {
            const double x = quad[k].x - cx, y = quad[k].y - cy;
            quad[k] = {LONG(cx + c * x - s * y + 0.5), LONG(c * y + s * x + cy + 0.5)};
        }
        Bounds(quad, 4, minX, minY, maxX, maxY);
    }
    // Half the extent minus the middle is the shift to the origin: bounds of -20 and 100 give 60 -
    // 40 = 20, and so 0 and 120.
    const LONG dx = (maxX - minX) / 2 - (maxX + minX) / 2, dy = (maxY - minY) / 2 - (maxY + minY) / 2;
    for (int k = 0; k < 4; ++k) quad[k] = {quad[k].x + dx, quad[k].y + dy};
    Bounds(quad, 4, minX, minY, maxX, maxY);
    if (size) *size = {maxX - minX, maxY - minY};
}

CDIBPtr CDevelopProcessor::ApplyGeometry(const CDIBPtr& s, const CDevelopParams& p) {
    DeltaTimer timer(L"CDevelopProcessor::ApplyGeometry");
    const CDevelopRunState& r = m_runState;
    if (s.IsNull()) return {};
    const bool geometryMode = r.mode == 3;
    // The requested quality counts only in mode 3; other modes use 2. A request of 1 is raised to
    // 2 as well.
    int q = geometryMode ? r.quality : 2;
    if (q == 1) q = 2;
    CDIBPtr& ldCache = Cache(DevelopCache::GeometryLD);
    // The cached picture was made without the RAW orientation, so other modes must not pick it up.
    if (!geometryMode) ldCache.Release();
    CDIBPtr image = s;
    // Takes over a step's result and returns false when the step gave none, so that the caller can
    // stop.
    auto take = [&image](CImagePtr& result) {
        image = result.GetDIB();
        return !image.IsNull();
    };
    // The cache already contains the turn and the lens correction, so work goes on at the
    // perspective step. The depth must match, or the result would come out with another bit depth
    // than the input.
    if (!ldCache.IsNull() && ldCache->GetBitCount() == s->GetBitCount()) {
        image = ldCache;
    } else {
        CImagePtr result;
        // The flip goes before the turn: with a quarter turn the opposite order would give a
        // different picture.
        if (!geometryMode && r.hasRawData && r.rawData.VerticalFlip() &&
            !take(FlipDIB(result, image, 0, 1, p.progressFunc, p.progressData)))
            return {};
        const int angle = RightAngleOf(p, r, !geometryMode);
        if (angle != 0 && !take(RotateDIB(result, image, angle, p.progressFunc, p.progressData))) return {};
        if (p.lensActive && p.lensCorrection != 0) {
            CDistortionCorrectionParams lens;
            LensModel(p.lensCorrection, lens.amount, lens.model, lens.scale);
            lens.centreX = lens.centreY = 500;
            lens.keepEdges = 0;
            lens.background = 0;
            lens.interpolation = q;
            lens.progressFunc = p.progressFunc;
            lens.progressData = p.progressData;
            CDistortionCorrection filter;
            image = filter.Run(image, lens);
            if (image.IsNull()) return {};
            // Only a result at quality 2 is kept, since the cache is later used without asking at
            // what quality it was made.
            if (geometryMode && q == 2) {
                ldCache = image;
                ldCache->SetName(L"DevelopMode.GeometryLDCache");
            }
        }
    }
    // The corrected quadrilateral already includes the straightening angle. A separate rotation as
    // well would turn the picture twice, hence the else branch.
    if (IsPerspectiveActive(p)) {
        POINT quad[4];
        SIZE size{};
        ComputeCorrectedQuad(image->GetWidth(), image->GetHeight(), p, quad, &size);
        int32_t corners[8];
        ToCorners(quad, corners);
        CPerspectiveCorrectionParams perspective;
        perspective.corners = corners;
        perspective.keepEdges = 0;
        perspective.background = 0;
        perspective.interpolation = q;
        perspective.reference = {0, 0, image->GetWidth(), image->GetHeight()};
        perspective.outputWidth = size.cx;
        perspective.outputHeight = size.cy;
        perspective.progressFunc = p.progressFunc;
        perspective.progressData = p.progressData;
        CPerspectiveCorrection filter;
        image = filter.Run(image, perspective);
        if (image.IsNull()) return {};
    } else if (IsStraightenActive(p)) {
        CFreeAngleRotateParams rotate;
        // The filter gets negative angles as a full turn less: -3 becomes 357.
        rotate.angle = p.straightenAngle < 0 ? p.straightenAngle + 360 : p.straightenAngle;
        rotate.interpolation = q;
        rotate.background = 0;
        rotate.progressFunc = p.progressFunc;
        rotate.progressData = p.progressData;
        CFreeAngleRotate filter;
        image = filter.Run(image, rotate);
        if (image.IsNull()) return {};
    }
    // Mode 3 shows the uncropped picture unless a run is forced.
    if ((!geometryMode || r.forceRun) && IsCropActive(p)) {
        const int w = image->GetWidth(), h = image->GetHeight();
        const int x0 = std::max(0, int(w * p.cropLeft + 0.5));
        const int y0 = std::max(0, int(h * p.cropTop + 0.5));
        // The right edge is the rounded left edge plus the rounded width. With a width of 10 and a
        // crop from 0.25 to 0.5 that is 3 + 3 = 6. The limits keep the crop inside the picture.
        const int x1 = std::min(w, int(w * p.cropLeft + 0.5) + int(w * (p.cropRight - p.cropLeft) + 0.5));
        const int y1 = std::min(h, int(h * p.cropTop + 0.5) + int(h * (p.cropBottom - p.cropTop) + 0.5));
        CImagePtr result;
        if (!take(CropDIB(result, image, RECT{x0, y0, x1, y1}))) return {};
    }
    // When no step made a new picture, or the cache holds it, the result is copied, so that
    // writing to it can change neither the source nor the cache.
    if (image.IsSameBlock(s) || image.IsSameBlock(ldCache) || image->GetBits() == s->GetBits())
        image = GetDIBManager()->CopyDIB(image);
    return image;
}

// Repeats on points what ApplyGeometry does to pixels, in the same order and without the crop. A
// change to the order or the sizes there has to be made here too.
int CDevelopProcessor::GetGeometryOutline(int w, int h, const CDevelopParams& p, std::vector<POINT>* outline,
                                          POINT* centre) {
    if (w < 2 || h < 2) return 0;
    const CDevelopRunState& r = m_runState;
    const bool lens = p.lensActive && p.lensCorrection != 0;
    const bool perspective = IsPerspectiveActive(p), straighten = IsStraightenActive(p);
    RECT frame{0, 0, w, h};
    // The outline moves one pixel inwards when a step other than a right-angle turn will bend or
    // tilt it.
    if (lens || perspective || straighten) frame = {1, 1, w - 1, h - 1};
    std::vector<POINT> points;
    // The walk goes along the bottom to the right, up, along the top to the left, and down, with
    // each corner once. A 10 by 6 picture gives 10 + 4 + 10 + 4 = 28 points. DensifyOutline relies
    // on neighbours in the list being neighbours on the border.
    points.reserve(size_t(2 * w + 2 * h - 4));
    for (int x = 0; x < w; ++x) points.push_back({x, frame.bottom - 1});
    for (int y = h - 2; y >= 1; --y) points.push_back({frame.right - 1, y});
    for (int x = w - 1; x >= 0; --x) points.push_back({x, frame.top});
    for (int y = 1; y <= h - 2; ++y) points.push_back({frame.left, y});
    POINT middle{(w + 1) / 2, (h + 1) / 2};
    SIZE size{w, h};
    const int angle = RightAngleOf(p, r, r.mode != 3);
    if (angle != 0) {
        RotatePointsRightAngle(size.cx, size.cy, angle, points.data(), int(points.size()));
        RotatePointsRightAngle(size.cx, size.cy, angle, &middle, 1);
        size = RotatedRightAngleSize(size.cx, size.cy, angle);
    }
    // Only a negative correction moves the points; with a positive one the outline stays as it is.
    if (lens && p.lensCorrection < 0) {
        int amount, model, scale;
        LensModel(p.lensCorrection, amount, model, scale);
        MapLensDistortionPoints(size.cx, size.cy, amount, model, scale, points.data(), int(points.size()));
        MapLensDistortionPoints(size.cx, size.cy, amount, model, scale, &middle, 1);
    }
    if (perspective) {
        POINT quad[4];
        SIZE quadSize{};
        ComputeCorrectedQuad(size.cx, size.cy, p, quad, &quadSize);
        int32_t corners[8];
        ToCorners(quad, corners);
        MapPerspectivePoints(size.cx, size.cy, corners, points.data(), int(points.size()));
        MapPerspectivePoints(size.cx, size.cy, corners, &middle, 1);
        // The size has to follow each step, because the next mapping and the final clamping work
        // in it.
        size = quadSize;
    } else if (straighten) {
        RotatePoints(size.cx, size.cy, p.straightenAngle, points.data(), int(points.size()));
        RotatePoints(size.cx, size.cy, p.straightenAngle, &middle, 1);
        size = StraightenedSize(size.cx, size.cy, p.straightenAngle);
    }
    // Mapping can pull neighbouring points apart, so the gaps are filled before the points are
    // clamped into the picture. Clamping can't open new gaps, as it never moves two points further
    // apart.
    if (lens || perspective || straighten) DensifyOutline(points);
    ClampPoints(points.data(), int(points.size()), size.cx, size.cy);
    if (centre) *centre = middle;
    if (outline) *outline = std::move(points);
    // `points` has been moved from when an outline was asked for, so the count must come from the
    // target.
    return outline ? int(outline->size()) : int(points.size());
}

namespace {

// The walk both point lists share: each pair (a, b) adds the points `step` gives from a up to b
// (b excluded) to the dense list, without repeating the point just added. A closed outline joins
// its last point to its first; an open stroke ends with its last point.
template <class Step>
void JoinPoints(std::vector<POINT>& points, bool closed, Step step) {
    // An empty list or a single point is left as it is.
    if (points.size() < 2) return;
    std::vector<POINT> dense;
    dense.reserve(points.size() * 2);
    const auto add = [&](POINT q) {
        if (dense.empty() || !(dense.back() == q)) dense.push_back(q);
    };
    const size_t n = points.size(), pairs = closed ? n : n - 1;
    for (size_t i = 0; i < pairs; ++i) step(points[i], points[(i + 1) % n], add);
    // If the list already ended on its first point, that point would now stand at both ends. At
    // least one point is kept.
    if (closed) {
        while (dense.size() > 1 && dense.back() == dense.front()) dense.pop_back();
    } else {
        add(points.back());
    }
    points = std::move(dense);
}

}  // namespace

void DensifyOutline(std::vector<POINT>& points) {
    // Every step moves at most one pixel in each direction, along the straight line from a to b.
    JoinPoints(points, true, [](POINT a, POINT b, auto add) {
        const LONG dx = b.x - a.x, dy = b.y - a.y;
        // The longer direction sets the number of steps. From (0, 0) to (4, 2) the points are (0,
        // 0), (1, 1), (2, 1) and (3, 2), and the next pair adds (4, 2).
        const LONG steps = std::max(std::abs(dx), std::abs(dy));
        for (LONG k = 0; k < std::max<LONG>(steps, 1); ++k)
            add(steps == 0 ? a
                           : POINT{LONG(a.x + std::lround(double(dx) * k / steps)),
                                   LONG(a.y + std::lround(double(dy) * k / steps))});
    });
}

void DensifyStrokePoints(std::vector<POINT>& points) {
    // One step of each coordinate towards b while b is farther than 1.5 (not yet a neighbour).
    JoinPoints(points, false, [](POINT a, POINT b, auto add) {
        const auto sign = [](LONG v) { return LONG((v > 0) - (v < 0)); };
        add(a);
        // The walk is diagonal first, then straight: from (0, 0) to (4, 2) it adds (1, 1), (2, 2)
        // and (3, 2) and stops beside the goal.
        while (std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) > 1) {
            a = {a.x + sign(b.x - a.x), a.y + sign(b.y - a.y)};
            add(a);
        }
    });
}

// The upper limit is held at 0 or more, because std::clamp needs its limits in order even for an
// empty size.
void ClampPoints(POINT* points, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        points[i].x = std::clamp<LONG>(points[i].x, 0, std::max(width - 1, 0));
        points[i].y = std::clamp<LONG>(points[i].y, 0, std::max(height - 1, 0));
    }
}

// The right and bottom of the box serve as width and height, so the limits start at 0 whatever its
// left and top are. The last point is not clamped.
void ClampStrokePoints(std::vector<POINT>& points, const RECT& box) {
    if (points.size() > 1) ClampPoints(points.data(), int(points.size()) - 1, box.right, box.bottom);
}
