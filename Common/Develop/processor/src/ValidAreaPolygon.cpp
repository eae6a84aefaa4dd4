#include "DevelopProcessor/ValidAreaPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEpsilon = 1e-9;
constexpr int kBisectionSteps = 40;  // far below a pixel on any picture size

// Squared lengths throughout: this runs for every edge at every point asked, and a square root per
// edge was most of the time of the crop tools' questions.
bool OnSegment(const POINT& a, const POINT& b, double x, double y) {
    const double abx = b.x - a.x, aby = b.y - a.y, apx = x - a.x, apy = y - a.y;
    const double cross = abx * apy - aby * apx;
    const double squared = abx * abx + aby * aby;
    if (squared == 0) return apx * apx + apy * apy <= kEpsilon * kEpsilon;
    if (cross * cross > kEpsilon * kEpsilon * squared) return false;
    const double along = abx * apx + aby * apy;
    return along >= -kEpsilon && along <= squared + kEpsilon;
}

// The distance from the origin to the segment a-b in the box metric max(|x|, q |y|): the half
// width of the largest box of ratio q about the origin whose inside the segment does not enter.
// The metric is convex along the segment, so its least value is at an end or where |x| = q |y|.
double BoxDistance(double ax, double ay, double bx, double by, double q) {
    const auto at = [&](double t) {
        return std::max(std::fabs(ax + t * (bx - ax)), q * std::fabs(ay + t * (by - ay)));
    };
    double least = std::min(at(0), at(1));
    const double dx = bx - ax, dy = q * (by - ay), x0 = ax, y0 = q * ay;
    for (const double sign : {1.0, -1.0}) {
        // x0 + t dx = sign (y0 + t dy)
        const double slope = dx - sign * dy;
        if (slope == 0) continue;
        const double t = (sign * y0 - x0) / slope;
        if (t > 0 && t < 1) least = std::min(least, at(t));
    }
    return least;
}

// Whether the segment a-b has a point strictly inside the rectangle: the part of it that the
// rectangle clips (Liang-Barsky) is longer than a point and its middle is not on the border.
bool MeetsOpenInterior(const POINT& a, const POINT& b, const RECT& r) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x - r.left), double(r.right - a.x), double(a.y - r.top), double(r.bottom - a.y)};
    double t0 = 0, t1 = 1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t1 - t0 <= kEpsilon) return false;
    const double mx = a.x + dx * (t0 + t1) / 2, my = a.y + dy * (t0 + t1) / 2;
    return mx > r.left + kEpsilon && mx < r.right - kEpsilon && my > r.top + kEpsilon && my < r.bottom - kEpsilon;
}

RECT Bounds(const POINT* points, int count) {
    RECT b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.right = std::max(b.right, points[i].x);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}

// One side of a rectangle scaled about a fixed point at `fraction` (0, 0.5 or 1) of its length:
// the fixed side keeps its exact coordinate and the length is truncated to whole pixels.
void Span(double fixed, double fraction, double length, LONG* low, LONG* high) {
    const LONG whole = LONG(length);
    if (fraction == 0) *low = LONG(std::lround(fixed)), *high = *low + whole;
    else if (fraction == 1) *high = LONG(std::lround(fixed)), *low = *high - whole;
    else *low = LONG(std::floor(fixed - whole / 2.0 + 0.5)), *high = *low + whole;
}

bool Usable(const POINT* points, int count) { return points && count >= 3; }

}  // namespace

bool PointInPolygon(const POINT* points, int count, int mode, double x, double y) {
    if (!Usable(points, count)) return false;
    for (int i = 0; i < count; ++i)
        if (OnSegment(points[i], points[(i + 1) % count], x, y)) return true;
    // Crossings of a ray to the right, counted with their direction for the winding rule.
    int crossings = 0, winding = 0;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const POINT& a = points[j];
        const POINT& b = points[i];
        if ((a.y > y) == (b.y > y)) continue;
        const double atX = a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y);
        if (atX > x) {
            ++crossings;
            winding += b.y > a.y ? 1 : -1;
        }
    }
    return mode == kPolygonWinding ? winding != 0 : (crossings & 1) != 0;
}

bool RectInPolygon(const POINT* points, int count, int mode, const RECT& rect) {
    if (!Usable(points, count) || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    // With no outline edge through its inside, the rectangle's inside is wholly in or wholly out,
    // and its corners and centre tell which.
    const double corners[5][2] = {{double(rect.left), double(rect.top)},
                                  {double(rect.right), double(rect.top)},
                                  {double(rect.left), double(rect.bottom)},
                                  {double(rect.right), double(rect.bottom)},
                                  {(rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0}};
    for (const auto& c : corners)
        if (!PointInPolygon(points, count, mode, c[0], c[1])) return false;
    for (int i = 0; i < count; ++i)
        if (MeetsOpenInterior(points[i], points[(i + 1) % count], rect)) return false;
    return true;
}

bool FitRectInPolygon(const POINT* points, int count, int mode, RECT* rect, POINT centre, int ratioOn, double ratio,
                      int anchorKind) {
    if (!Usable(points, count) || !rect || anchorKind < 0 || anchorKind > 8) return false;
    const double width0 = rect->right - rect->left, height0 = rect->bottom - rect->top;
    if (width0 < 1 || height0 < 1) return false;
    static constexpr double kFractions[9][2] = {{0.5, 0.5}, {0, 0}, {1, 0}, {0, 1}, {1, 1},
                                                {0.5, 0},   {0, 0.5}, {1, 0.5}, {0.5, 1}};
    const double fx = kFractions[anchorKind][0], fy = kFractions[anchorKind][1];
    const double fixedX = anchorKind == kFitAboutCentre ? centre.x : rect->left + fx * width0;
    const double fixedY = anchorKind == kFitAboutCentre ? centre.y : rect->top + fy * height0;
    double width = width0, height = height0;
    if (ratioOn && ratio > 0) {
        if (width / height > ratio) width = height * ratio;
        else height = width / ratio;
    }
    auto at = [&](double scale) {
        RECT r{};
        Span(fixedX, fx, width * scale, &r.left, &r.right);
        Span(fixedY, fy, height * scale, &r.top, &r.bottom);
        return r;
    };
    RECT best = at(1);
    if (!RectInPolygon(points, count, mode, best)) {
        double low = 0, high = 1;  // the rectangle at `low` fits (or is empty), at `high` not
        for (int i = 0; i < kBisectionSteps; ++i) {
            const double middle = (low + high) / 2;
            if (RectInPolygon(points, count, mode, at(middle))) low = middle;
            else high = middle;
        }
        best = at(low);
        if (!RectInPolygon(points, count, mode, best)) return false;
    }
    *rect = best;
    return true;
}

bool ConstrainMovedRect(const POINT* points, int count, int mode, int left, int top, int right, int bottom,
                        RECT* out) {
    if (!Usable(points, count) || !out || right <= left || bottom <= top) return false;
    const RECT moved{left, top, right, bottom};
    if (RectInPolygon(points, count, mode, moved)) {
        *out = moved;
        return true;
    }
    // Every offset that keeps the rectangle within the outline's bounds, visited in rings of
    // growing distance; a ring farther than the best fit found cannot hold a nearer one.
    const RECT b = Bounds(points, count);
    const long minX = long(b.left) - left, maxX = long(b.right) - right;
    const long minY = long(b.top) - top, maxY = long(b.bottom) - bottom;
    if (minX > maxX || minY > maxY) return false;
    const long reach = std::max({std::labs(minX), std::labs(maxX), std::labs(minY), std::labs(maxY)});
    long bestDistance = -1;
    RECT best{};
    auto consider = [&](long dx, long dy) {
        if (dx < minX || dx > maxX || dy < minY || dy > maxY) return;
        const long distance = dx * dx + dy * dy;
        if (bestDistance >= 0 && distance >= bestDistance) return;
        const RECT r{LONG(left + dx), LONG(top + dy), LONG(right + dx), LONG(bottom + dy)};
        if (!RectInPolygon(points, count, mode, r)) return;
        bestDistance = distance;
        best = r;
    };
    for (long ring = 1; ring <= reach; ++ring) {
        if (bestDistance >= 0 && ring * ring >= bestDistance) break;
        for (long k = -ring; k <= ring; ++k) {
            consider(k, -ring);
            consider(k, ring);
            if (k != -ring && k != ring) {
                consider(-ring, k);
                consider(ring, k);
            }
        }
    }
    if (bestDistance < 0) return false;
    *out = best;
    return true;
}

bool LargestRectInPolygon(const POINT* points, int count, int mode, POINT anchor, int ratioOn, double ratio,
                          RECT* out) {
    if (!Usable(points, count) || !out || !PointInPolygon(points, count, mode, anchor.x, anchor.y)) return false;
    const RECT b = Bounds(points, count);
    const double boundsWidth = b.right - b.left, boundsHeight = b.bottom - b.top;
    if (boundsWidth < 1 || boundsHeight < 1) return false;
    const double q = ratioOn && ratio > 0 ? ratio : boundsWidth / boundsHeight;
    auto at = [&](double halfWidth) {
        RECT r{};
        Span(anchor.x, 0.5, 2 * halfWidth, &r.left, &r.right);
        Span(anchor.y, 0.5, 2 * halfWidth / q, &r.top, &r.bottom);
        return r;
    };
    // With the anchor inside and no edge through its inside, a box lies wholly inside whatever
    // the fill rule: the largest is as wide as the nearest edge in the box metric allows.
    double reach = std::max(boundsWidth, boundsHeight * q);
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        const POINT& c = points[(i + 1) % count];
        reach = std::min(reach, BoxDistance(a.x - anchor.x, a.y - anchor.y, c.x - anchor.x, c.y - anchor.y, q));
    }
    // Whole pixels about the anchor may stand half a pixel past that box: such a rectangle steps
    // down until it lies within.
    const double left = anchor.x - reach - kEpsilon, right = anchor.x + reach + kEpsilon;
    const double top = anchor.y - reach / q - kEpsilon, bottom = anchor.y + reach / q + kEpsilon;
    for (double half = reach; half > 0; half -= 0.5) {
        const RECT r = at(half);
        if (r.right <= r.left || r.bottom <= r.top) return false;
        if (r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom) {
            *out = r;
            return true;
        }
    }
    return false;
}
