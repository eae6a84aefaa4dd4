// What the drag tool reports of the mouse: a press, the move that passes the system's drag
// distance (the drag starts), later moves, the release, double clicks and moves without a button.
// Each step says the record kind to send (none: -1) and whether the mouse is to be captured or
// released; the tool turns the points into its records.
#pragma once

#include "Win/WinTypes.h"

enum DragToolEventKind {
    kDragStarted = 0,
    kDragMoved = 1,
    kDragReleased = 2,
    kDragHover = 4,
    kDragWheel = 5,
    kDragPressed = 6,
    kDragDoubleClick = 7,
};

struct DragStep {
    int kind = -1;
    bool capture = false;
    bool release = false;
};

class CDragGesture {
public:
    void SetDragThreshold(int cx, int cy) { m_cx = cx, m_cy = cy; }
    // Left or right (a right press comes as both): the start point unless a drag runs.
    DragStep Press(int x, int y);
    // Mouse flags 1 left, 2 right, 16 middle.
    DragStep Move(int flags, int x, int y);
    // A left release ends only a running drag; a right release always ends and reports.
    DragStep LeftUp();
    DragStep RightUp();
    DragStep DoubleClick() { return {kDragDoubleClick}; }
    POINT GetStart() const { return m_start; }
    bool IsDragging() const { return m_dragging; }

private:
    int m_cx = 4, m_cy = 4;
    bool m_dragging = false;
    POINT m_start{};
};
