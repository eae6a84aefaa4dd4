/*
 * Keeps a quadrilateral as a ring of eight handles, corners at even indices and edge midpoints at
 * odd ones. The corners are the real state: SetRect and Drag write them, then call UpdateMidpoints
 * to derive the rest. HitTest turns a client position into the index that Zone and Drag take.
 */
#include "Edit/PerspectiveQuad.h"

#include <cstdlib>

void CPerspectiveQuad::SetRect(const RECT& r) {
    for (int i = 0; i < 8; ++i)
        m_points[size_t(i)].corner = i % 2 == 0;
    At(kTopLeft).x = r.left, At(kTopLeft).y = r.top;
    At(kTopRight).x = r.right, At(kTopRight).y = r.top;
    At(kBottomRight).x = r.right, At(kBottomRight).y = r.bottom;
    At(kBottomLeft).x = r.left, At(kBottomLeft).y = r.bottom;
    UpdateMidpoints();
}

void CPerspectiveQuad::UpdateMidpoints() {
    // At(8), asked for when i is 7, has to mean corner 0 for the ring to close. Halving drops the
    // fraction: 0 and 5 give 2.
    for (int i = 1; i < 8; i += 2) {
        At(i).x = (At(i - 1).x + At(i + 1).x) / 2;
        At(i).y = (At(i - 1).y + At(i + 1).y) / 2;
    }
}

const std::array<POINT, 4>& CPerspectiveQuad::GetCorners() {
    for (int i = 0; i < 4; ++i)
        m_corners[size_t(i)] = {At(2 * i).x, At(2 * i).y};
    return m_corners;
}

int CPerspectiveQuad::HitTest(int x, int y, const std::function<POINT(POINT)>& imageToClient) const {
    for (int i = 0; i < 8; ++i) {
        // Compared in client coordinates, so the grab area does not depend on the zoom; where
        // handles overlap, the lowest index wins.
        const POINT c = imageToClient({m_points[size_t(i)].x, m_points[size_t(i)].y});
        if (std::abs(x - c.x) <= kHitHalf && std::abs(y - c.y) <= kHitHalf)
            return i;
    }
    return -1;
}

int CPerspectiveQuad::Zone(int hit) {
    switch (hit) {
    case kTop: return 1;
    case kLeft: return 2;
    case kRight: return 3;
    case kBottom: return 4;
    case -1: return 0;
    default: return 5;
    }
}

// A corner dragged past its neighbour is put back one unit short of it: with the top right at x
// 100, a top left sent to 130 lands on 99.
void CPerspectiveQuad::Constrain(int index, POINT* p) const {
    const auto& q = m_points;
    const PerspectivePoint &tl = q[kTopLeft], &tr = q[kTopRight], &br = q[kBottomRight], &bl = q[kBottomLeft];
    switch (index) {
    case kTopLeft:
        if (p->x > tr.x) p->x = tr.x - 1;
        if (p->y > bl.y) p->y = bl.y - 1;
        break;
    case kTopRight:
        if (p->x < tl.x) p->x = tl.x + 1;
        if (p->y > br.y) p->y = br.y - 1;
        break;
    case kBottomRight:
        if (p->x < bl.x) p->x = bl.x + 1;
        if (p->y < tr.y) p->y = tr.y + 1;
        break;
    case kBottomLeft:
        if (p->x > br.x) p->x = br.x - 1;
        if (p->y < tl.y) p->y = tl.y + 1;
        break;
    default:
        break;
    }
}

bool CPerspectiveQuad::Drag(int index, POINT to) {
    if (index < 0 || index > 7)
        return false;
    PerspectivePoint& dragged = At(index);
    if (dragged.x == to.x && dragged.y == to.y)
        return false;
    if (dragged.corner) {
        Constrain(index, &to);
        // Held at its limit, the corner stays where it is: nothing changed.
        if (dragged.x == to.x && dragged.y == to.y)
            return false;
        // Tried on a copy, so a refused move changes nothing. An upright rectangle from (0,0) to
        // (100,50) has diagonal slopes 0.5 and -0.5; only both signs swapped is refused. The x
        // tests keep a vertical diagonal from dividing by zero.
        std::array<PerspectivePoint, 8> after = m_points;
        after[size_t(index)].x = to.x, after[size_t(index)].y = to.y;
        const PerspectivePoint &tl = after[kTopLeft], &tr = after[kTopRight], &br = after[kBottomRight],
                               &bl = after[kBottomLeft];
        // Both diagonals turned round: the quadrilateral would be inside out.
        const bool reversed = tl.x != br.x && tr.x != bl.x &&
                              double(tl.y - br.y) / double(tl.x - br.x) < 0 &&
                              double(tr.y - bl.y) / double(tr.x - bl.x) > 0;
        if (reversed)
            return false;
        dragged.x = to.x, dragged.y = to.y;
    } else if (index == kTop || index == kBottom) {
        // An edge handle moves the corners on both sides of it, and its own position then follows
        // from UpdateMidpoints.
        const int dy = to.y - dragged.y;
        At(index - 1).y += dy, At(index + 1).y += dy;
    } else {
        const int dx = to.x - dragged.x;
        At(index - 1).x += dx, At(index + 1).x += dx;
    }
    UpdateMidpoints();
    return true;
}
