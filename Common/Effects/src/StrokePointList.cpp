/*
 * Stores whole-number points up to a limit fixed by Init and turns them about the origin. Append
 * and Contains work on the same list that Rotate rewrites in place, so a lookup after a turn must
 * use the turned coordinates.
 */
#include "Effects/StrokePointList.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

int32_t Whole(double v) { return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

}  // namespace

int StrokePointList::Init(int capacity) {
    m_points.clear();
    m_capacity = std::max(0, capacity);
    try {
        m_points.reserve(size_t(m_capacity));
    } catch (const std::bad_alloc&) {
        // A zero capacity makes later Append calls return 0 as well.
        m_capacity = 0;
        return 0;
    }
    return 1;
}

int StrokePointList::Append(int x, int y) {
    if (Count() >= m_capacity)
        return 0;
    m_points.push_back({x, y});
    return 1;
}

int StrokePointList::Contains(int x, int y) const {
    return std::any_of(m_points.begin(), m_points.end(), [&](const Point& p) { return p.x == x && p.y == y; }) ? 1
                                                                                                               : 0;
}

void StrokePointList::Rotate(double degrees) {
    if (!std::isfinite(degrees))
        return;
    for (Point& p : m_points) {
        const double r = std::sqrt(double(p.x) * p.x + double(p.y) * p.y);
        // 0.0174532925 turns degrees into radians. Point (10, 0) turned by 90 gives 0.5 and 10.5
        // below, stored as (0, 10).
        const double a = std::atan2(double(p.y), double(p.x)) + degrees * 0.0174532925;
        // Truncated toward zero after adding a half, as strokes are placed (-0.7 gives 0).
        p.x = Whole(r * std::cos(a) + 0.5);
        p.y = Whole(r * std::sin(a) + 0.5);
    }
}
