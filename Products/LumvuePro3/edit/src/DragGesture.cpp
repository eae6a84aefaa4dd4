/*
 * Turns mouse presses, moves and releases into drag steps; a press stores the start point, and a
 * move with a button held begins the drag once it is far enough away.
 */
#include "Edit/DragGesture.h"

#include <cstdlib>

namespace {
constexpr int kAnyButton = 1 | 2 | 16;
}

DragStep CDragGesture::Press(int x, int y) {
    if (!m_dragging)
        m_start = {x, y};
    return {kDragPressed};
}

DragStep CDragGesture::Move(int flags, int x, int y) {
    if (m_dragging)
        return {kDragMoved};
    if (!(flags & kAnyButton))
        return {kDragHover};
    // With both limits at 4, a move of (3, 3) gives an empty step and (4, 0) starts the drag.
    if (std::abs(x - m_start.x) < m_cx && std::abs(y - m_start.y) < m_cy)
        return {};
    m_dragging = true;
    return {kDragStarted, true, false};
}

DragStep CDragGesture::LeftUp() {
    if (!m_dragging)
        return {};
    m_dragging = false;
    return {kDragReleased, false, true};
}

DragStep CDragGesture::RightUp() {
    m_dragging = false;
    return {kDragReleased, false, true};
}
