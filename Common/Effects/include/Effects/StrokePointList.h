// A brush stroke as a list of integer offsets with a capacity fixed at creation; the dauber and
// the furry edges build their strokes from random walks into these lists and stamp them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class StrokePointList {
public:
    struct Point {
        int32_t x, y;
    };

    // Room for `capacity` points, count 0; 0 when the memory cannot be had.
    int Init(int capacity);
    // 1 when stored, 0 when the list is full.
    int Append(int x, int y);
    // 1 when a stored point has both coordinates equal.
    int Contains(int x, int y) const;
    // Turns every point about (0, 0) by `degrees`; each coordinate becomes trunc(v + 0.5).
    void Rotate(double degrees);

    int Count() const { return int(m_points.size()); }
    const Point& operator[](int i) const { return m_points[size_t(i)]; }

private:
    std::vector<Point> m_points;
    int m_capacity = 0;
};
