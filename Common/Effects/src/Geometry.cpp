/*
 * Plane geometry on plain coordinates, plus a sampled bell curve. The intersection functions
 * return 0 and leave the output point untouched when they find none.
 */
#include "Effects/Geometry.h"

#include <cmath>

int IP_IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      double* point) {
    // Zero when the lines are parallel or either pair of points coincides.
    const double r = (y2 - y1) * (x4 - x3) - (x2 - x1) * (y4 - y3);
    if (r == 0)
        return 0;
    // Position along the first line: (0,0)-(4,0) against (1,-1)-(1,1) gives r = -8, t = 0.25 and
    // the point (1,0).
    const double t = ((y4 - y3) * (x1 - x3) + (x4 - x3) * (y3 - y1)) / r;
    // A crossing exactly at either end of the first line counts as none, while t outside 0..1 is
    // accepted.
    if (t == 0 || t == 1)
        return 0;
    point[0] = x1 + t * (x2 - x1);
    point[1] = y1 + t * (y2 - y1);
    return 1;
}

int IP_IntersectLinesRounded(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                             int32_t y4, int32_t* point) {
    double p[2];
    if (!IP_IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, p))
        return 0;
    point[0] = int32_t(p[0] + 0.5);
    point[1] = int32_t(p[1] + 0.5);
    return 1;
}

double IP_PointDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((y1 - y2) * (y1 - y2) + (x1 - x2) * (x1 - x2));
}

double IP_SlopeAngle(double x1, double y1, double x2, double y2) {
    const double dy = y2 - y1, dx = x2 - x1;
    return std::asin(dy / std::sqrt(dy * dy + dx * dx));
}

void IP_GaussianCurve(float centre, float base, float amplitude, float width, float* values, int count) {
    const float s = 2 * width * width;
    for (int i = 0; i < count; ++i) {
        const float d = float(i) - centre;
        values[i] = std::pow(2.7182817f, -(d * d) / s) * amplitude + base;
    }
}
