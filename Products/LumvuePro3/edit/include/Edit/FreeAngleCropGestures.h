// The free-angle crop's mouse work without a window: presses and drags on a rotated crop
// quadrilateral that belongs to the crop dialog, classified as the first click, a point drag, a
// move or a rotation and reported as events; the dialog changes the quadrilateral and draws it.
// The only write to the quadrilateral is the refresh of an edge midpoint while hit testing.
// Positions are normalized over the zoomed image with the vertical axis up (0 bottom, 1 top).
#pragma once

#include "Edit/CanvasGeometry.h"

class CSubject;

// The events the free-angle crop tool sends its observers.
inline constexpr int kFreeAngleRotate = 12;     // data: a double, the angle change in radians
inline constexpr int kFreeAngleMove = 13;       // data: two doubles, the position change
inline constexpr int kFreeAnglePointDrag = 14;  // data: FreeAnglePointDrag
inline constexpr int kFreeAngleFirstClick = 15; // data: two doubles, the click position − 0.01
inline constexpr int kFreeAngleReleased = 16;   // data: none

struct FreeAnglePoint {
    double x = 0, y = 0;
};

// Corner 0, midpoint 1, corner 2, midpoint 3, corner 4, midpoint 5, corner 6, midpoint 7;
// midpoint i lies between corners i − 1 and i + 1 (mod 8).
struct FreeAngleQuad {
    FreeAnglePoint points[8];
};

struct FreeAnglePointDrag {
    double x, y;
    int index;
};

// The cursor a position asks for: nothing to change, the cross, the four-way arrow, or a cursor
// resource of the module (27193 before the first click, 27217 to 27224 the rotation directions).
inline constexpr int kFreeAngleKeepCursor = 0;
inline constexpr int kFreeAngleCrossCursor = -1;
inline constexpr int kFreeAngleMoveCursor = -2;
inline constexpr int kFreeAngleStartCursor = 27193;

class FreeAngleCropGestures {
public:
    static constexpr int kHitHalf = 7;  // hit box from (x − 7, y − 7) to (x + 8, y + 8)

    explicit FreeAngleCropGestures(CSubject& events) : m_events(events) {}

    void SetQuad(FreeAngleQuad* quad) { m_quad = quad; }
    FreeAngleQuad* GetQuad() const { return m_quad; }
    void SetPickMode(bool pick) { m_pickMode = pick; }
    bool IsPickMode() const { return m_pickMode; }
    void SetStarted(bool started) { m_started = started; }
    bool IsStarted() const { return m_started; }
    int GetActivePoint() const { return m_active; }
    bool IsRotating() const { return m_rotating; }
    bool IsMoving() const { return m_moving; }

    // The client point as a normalized position; (0, 0) without an image.
    static FreeAnglePoint Position(const CanvasGeometry& g, int x, int y);
    // The first point (0 to 7) whose hit box holds the position, refreshing each midpoint first;
    // −1 for none.
    int HitTest(const CanvasGeometry& g, FreeAnglePoint position);
    bool IsInside(const CanvasGeometry& g, FreeAnglePoint position) const;
    FreeAnglePoint Centre() const;

    void Press(const CanvasGeometry& g, int x, int y);
    // One move (flags: 1 the left button); answers the cursor to show.
    int Move(const CanvasGeometry& g, int flags, int x, int y);
    void Release();
    // The rotation cursor for a position around the centre.
    int RotationCursor(FreeAnglePoint position) const;

private:
    CSubject& m_events;
    bool m_pickMode = false;
    FreeAngleQuad* m_quad = nullptr;
    bool m_rotating = false;
    bool m_moving = false;
    int m_active = -1;
    FreeAnglePoint m_last;
    double m_angle = 0, m_radius = 0;
    bool m_started = false;
};
