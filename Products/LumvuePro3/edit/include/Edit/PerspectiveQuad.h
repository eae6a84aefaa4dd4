// The perspective tool's quadrilateral in image pixels: four corners and the four edge
// midpoints, dragged one at a time. A corner keeps the quadrilateral's orientation (it stays one
// pixel short of crossing its neighbours) and a move that would turn both diagonals round is
// refused; a midpoint moves its whole edge. Every midpoint is the integer mean of its corners.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Win/WinTypes.h"

struct PerspectivePoint {
    int32_t x = 0, y = 0;
    int32_t corner = 0;  // 1 for the corners, 0 for the midpoints
};

class CPerspectiveQuad {
public:
    // The control points' indices: corners even, each midpoint between its neighbours.
    enum Point { kTopLeft = 0, kTop = 1, kTopRight = 2, kRight = 3, kBottomRight = 4, kBottom = 5, kBottomLeft = 6, kLeft = 7 };
    static constexpr int kHitHalf = 4;  // a control point takes the mouse in a box of x ± 4, y ± 4

    CPerspectiveQuad() { SetRect({0, 0, 0, 0}); }
    // The corners of `r` (right and bottom as given).
    void SetRect(const RECT& r);
    const std::array<PerspectivePoint, 8>& Points() const { return m_points; }
    // Top-left, top-right, bottom-right, bottom-left.
    const std::array<POINT, 4>& GetCorners();

    // The first control point (index order) whose box holds the client point; -1 for none.
    int HitTest(int x, int y, const std::function<POINT(POINT)>& imageToClient) const;
    // The cursor zone of a hit: 1 top edge, 2 left, 3 right, 4 bottom, 5 corner, 0 none.
    static int Zone(int hit);
    // Moves control point `index` to `to` (image pixels). False when it is there already, so
    // that nothing changed and nothing is to be told; true otherwise, also when the corner's
    // move was refused.
    bool Drag(int index, POINT to);

private:
    void Constrain(int index, POINT* p) const;
    void UpdateMidpoints();
    PerspectivePoint& At(int i) { return m_points[size_t(i & 7)]; }

    std::array<PerspectivePoint, 8> m_points{};
    std::array<POINT, 4> m_corners{};
};
