/*
 * Turns mouse presses, moves and releases over a zoomed picture into events about a quad whose
 * eight points alternate corners (even indices) and side midpoints (odd indices). Press chooses
 * the gesture: first click, point drag, move or rotation. Move reports its progress through
 * m_events until Release clears the choice. Positions are fractions of the zoomed picture with the
 * vertical axis up. The corners are not changed here, but hit testing writes fresh midpoints into
 * m_quad.
 */
#include "Edit/FreeAngleCropGestures.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "DevelopProcessor/ValidAreaPolygon.h"
#include "Edit/Subject.h"

namespace {

// A normalized point in zoomed image pixels, the vertical axis left as it is.
POINT Zoomed(const CanvasGeometry& g, FreeAnglePoint p) {
    // The zoomed size is cut to whole pixels before scaling, as in Position. The axis can stay
    // unflipped because compared points all pass through this same mapping.
    const double w = double(g.ImageWidth()) * g.Num() / g.Den(), h = double(g.ImageHeight()) * g.Num() / g.Den();
    return {LONG(p.x * int(w)), LONG(p.y * int(h))};
}

}  // namespace

FreeAnglePoint FreeAngleCropGestures::Position(const CanvasGeometry& g, int x, int y) {
    // The 64-bit product keeps a large size times the zoom numerator from overflowing; 1001 pixels
    // at 1/2 give 500.
    const int zoomedWidth = int(int64_t(g.ImageWidth()) * g.Num() / g.Den());
    const int zoomedHeight = int(int64_t(g.ImageHeight()) * g.Num() / g.Den());
    if (zoomedWidth <= 0 || zoomedHeight <= 0) return {};
    const POINT image = g.WindowToImage(x, y);
    // Subtracting from the height turns the axis upward: zoomed row 0 gives 1, and a row equal to
    // the zoomed height gives 0.
    const double zx = int(int64_t(image.x) * g.Num() / g.Den()), zy = int(int64_t(image.y) * g.Num() / g.Den());
    return {zx / zoomedWidth, (zoomedHeight - zy) / zoomedHeight};
}

int FreeAngleCropGestures::HitTest(const CanvasGeometry& g, FreeAnglePoint position) {
    if (!m_quad) return -1;
    const POINT at = Zoomed(g, position);
    for (int i = 0; i < 8; ++i) {
        // A reference, because midpoints are derived here and stored back in the quad. Point 7
        // wraps round to corner 0.
        FreeAnglePoint& p = m_quad->points[i];
        if (i % 2) {
            const FreeAnglePoint& a = m_quad->points[i - 1];
            const FreeAnglePoint& b = m_quad->points[(i + 1) % 8];
            p = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        }
        const POINT c = Zoomed(g, p);
        // The box reaches kHitHalf pixels to both sides of the point, the point's own pixel
        // included. Where boxes overlap, the lowest index wins.
        if (at.x >= c.x - kHitHalf && at.x < c.x + kHitHalf + 1 && at.y >= c.y - kHitHalf && at.y < c.y + kHitHalf + 1)
            return i;
    }
    return -1;
}

bool FreeAngleCropGestures::IsInside(const CanvasGeometry& g, FreeAnglePoint position) const {
    if (!m_quad) return false;
    const POINT corners[4] = {Zoomed(g, m_quad->points[0]), Zoomed(g, m_quad->points[2]), Zoomed(g, m_quad->points[4]),
                              Zoomed(g, m_quad->points[6])};
    const POINT at = Zoomed(g, position);
    return PointInPolygon(corners, 4, kPolygonAlternate, at.x, at.y);
}

FreeAnglePoint FreeAngleCropGestures::Centre() const {
    if (!m_quad) return {};
    // Takes the middle of the corners' bounding box; with the axis up, the top is the largest y.
    double left = m_quad->points[0].x, right = left, bottom = m_quad->points[0].y, top = bottom;
    for (int i = 2; i < 8; i += 2) {
        left = std::fmin(left, m_quad->points[i].x), right = std::fmax(right, m_quad->points[i].x);
        bottom = std::fmin(bottom, m_quad->points[i].y), top = std::fmax(top, m_quad->points[i].y);
    }
    return {(left + right) / 2, (top + bottom) / 2};
}

void FreeAngleCropGestures::Press(const CanvasGeometry& g, int x, int y) {
    const FreeAnglePoint position = Position(g, x, y);
    m_last = position;
    if (!m_started) {
        m_active = 4;
        // The first rectangle starts 0.01 left of and below the pointer, so a click at 0.5, 0.5
        // sends 0.49, 0.49. Point 4 is already active, so the following moves drag the corner
        // opposite point 0.
        double start[2] = {position.x - 0.01, position.y - 0.01};
        m_started = true;
        m_events.Notify(kFreeAngleFirstClick, start);
        return;
    }
    const int hit = HitTest(g, position);
    if (hit >= 0) {
        m_active = hit;
    } else if (IsInside(g, position)) {
        m_moving = true;
    } else {
        const FreeAnglePoint c = Centre();
        m_rotating = true;
        // The starting angle is kept so that the first rotation event carries only the turn made
        // since the press.
        m_angle = std::atan2(position.y - c.y, position.x - c.x);
        m_radius = std::hypot(position.x - c.x, position.y - c.y);
    }
}

int FreeAngleCropGestures::RotationCursor(FreeAnglePoint p) const {
    const FreeAnglePoint c = Centre();
    const double distance = std::hypot(p.x - c.x, p.y - c.y);
    // The arcsine gives the elevation from -90 to 90 degrees whichever side the pointer is on, so
    // left and right are told apart separately. The limits form eight 45-degree sectors: 45
    // degrees up on the right gives 27221, on the left 27224.
    const double a = distance > 0 ? std::asin((p.y - c.y) / distance) * 180 / std::numbers::pi : 0;
    const bool right = p.x >= c.x;
    if (p.y < c.y) {
        if (a > -22.5) return right ? 27217 : 27219;
        if (a > -67.5) return right ? 27222 : 27223;
        return 27218;
    }
    if (a < 22.5) return right ? 27217 : 27219;
    if (a < 67.5) return right ? 27221 : 27224;
    return 27220;
}

int FreeAngleCropGestures::Move(const CanvasGeometry& g, int flags, int x, int y) {
    const FreeAnglePoint position = Position(g, x, y);
    int cursor = kFreeAngleKeepCursor;
    if (m_active < 0 && position.x >= 0 && position.x < 1 && position.y >= 0 && position.y < 1) {
        if (HitTest(g, position) >= 0) cursor = kFreeAngleCrossCursor;
        else if (!IsInside(g, position)) cursor = RotationCursor(position);
        else cursor = m_started ? kFreeAngleMoveCursor : kFreeAngleStartCursor;
    }
    // Without bit 1, the left button in Windows mouse messages, the move is mere hovering and just
    // the cursor is reported.
    if (!(flags & 1)) return cursor;
    if (m_active < 0) {
        if (m_rotating) {
            const FreeAnglePoint c = Centre();
            const double angle = std::atan2(position.y - c.y, position.x - c.x);
            // The step the shortest way round: across the west direction atan2 jumps by a turn.
            double change = std::remainder(angle - m_angle, 2 * std::numbers::pi);
            // The new angle becomes the base for the next step, so events add up to the whole
            // turn. Going from 179 to -179 degrees sends a change of 2 degrees, in radians, not
            // -358.
            m_angle = angle;
            m_radius = std::hypot(position.x - c.x, position.y - c.y);
            m_events.Notify(kFreeAngleRotate, &change);
        } else if (m_moving) {
            double change[2] = {position.x - m_last.x, position.y - m_last.y};
            if (change[0] != 0 || change[1] != 0) {
                m_last = position;
                m_events.Notify(kFreeAngleMove, change);
            }
        }
    } else if (!m_rotating && !m_moving) {
        // A point drag sends the absolute position, unlike the move and rotation events, which
        // send differences.
        FreeAnglePointDrag drag{position.x, position.y, m_active};
        m_events.Notify(kFreeAnglePointDrag, &drag);
    }
    return cursor;
}

void FreeAngleCropGestures::Release() {
    // The gesture is cleared before observers are told. m_started stays set, so the next press
    // goes to hit testing.
    m_rotating = m_moving = false;
    m_active = -1;
    m_events.Notify(kFreeAngleReleased, nullptr);
}
