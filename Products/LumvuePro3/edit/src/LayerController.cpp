/*
 * Turns mouse and key events on the canvas into selecting, moving and resizing the current layer.
 * A press grabs a frame handle or picks the topmost layer under the pointer, motions apply the
 * offset since the last point and recompose, and a release or Escape ends the gesture. The drag
 * flags, the last point and the starting rectangle carry the gesture from one event to the next.
 * The layer's handler hears the stages of the gesture, while the listener gets the window events,
 * except for a press that grabs a handle and an Escape that cancels.
 */
#include "Edit/LayerController.h"

#include <algorithm>

#include "Edit/LayerManager.h"

#include <cstdlib>

// Edges that only touch count as turned, hence >= and not >. With the left edge dragged past the
// right one alone, handle 1 becomes 3; with both directions turned it becomes 8.
int FlipHandle(int handle, int l, int t, int r, int b) {
    const bool across = l >= r, down = t >= b;
    if (!across && !down) return handle;
    // Per handle: the handle after a flip across only, down only, both. The edge handles swap
    // with their opposite whichever way the rectangle turned.
    struct Flips { int across, down, both; };
    // Entry 0 is a filler, so that handles 1 to 8 index the table directly.
    static constexpr Flips kFlips[9] = {
        {0, 0, 0}, {3, 6, 8}, {7, 7, 7}, {1, 8, 6}, {5, 5, 5}, {4, 4, 4}, {8, 1, 3}, {2, 2, 2}, {6, 3, 1},
    };
    if (handle < 1 || handle > 8) return handle;
    const Flips& f = kFlips[handle];
    return across && down ? f.both : across ? f.across : f.down;
}

// Handles 1 to 3 run along the top, 4 is left, 5 right, and 6 to 8 run along the bottom. The
// result is growth outward per side, as ResizeBy takes it: handle 1 dragged by (-4, -3) gives left
// 4 and top 3, and the layer grows up and to the left.
LayerEdgeDeltas ResizeStepForHandle(int handle, int dx, int dy) {
    switch (handle) {
        case 1: return {-dx, -dy, 0, 0};
        case 2: return {0, -dy, 0, 0};
        case 3: return {0, -dy, dx, 0};
        case 4: return {-dx, 0, 0, 0};
        case 5: return {0, 0, dx, 0};
        case 6: return {-dx, 0, 0, dy};
        case 7: return {0, 0, 0, dy};
        case 8: return {0, 0, dx, dy};
        default: return {};
    }
}

void CLayerController::FlipHandle(int l, int t, int r, int b) { m_handle = ::FlipHandle(m_handle, l, t, r, b); }

void CLayerController::SelectLayer(CLayer* layer) {
    // Set before the checks, so a null or unselectable layer also becomes the current one, while
    // the selected flags of the others stay untouched.
    m_current = layer;
    if (!layer || !layer->IsSelectable() || !m_manager) return;
    for (int i = 0; i < m_manager->GetLayerCount(); ++i) {
        CLayer* other = m_manager->GetLayer(i);
        if (other != layer && other->IsSelected()) other->SetSelected(FALSE);
    }
    // Comes after the others are deselected: each SetSelected ends in OnLayerSelected, which
    // frames the layer it is given even when that one was deselected, so the last call decides
    // where the frame stands.
    layer->SetSelected(TRUE);
}

// Takes the point in image coordinates, as DragTo measures its steps there. The handle is stored
// even without a current layer, but no drag starts then.
void CLayerController::BeginResize(int handle, int x, int y) {
    m_handle = handle;
    if (!m_current) return;
    m_last = {x, y};
    m_dragging = TRUE;
    m_resizing = TRUE;
    const RECT r = m_current->GetRect();
    // Kept for CancelDrag, which puts the layer back to this rectangle.
    m_gestureStart = r;
    if (CLayerHandler* handler = m_current->GetHandler()) handler->OnBeginResize(&r);
    if (m_view && !m_captured) {
        m_view->CaptureCanvasMouse();
        m_captured = TRUE;
    }
}

void CLayerController::OnLButtonDown(int flags, int x, int y) {
    if (!m_view || !m_manager) return;
    // A new press starts afresh, so an Escape whose release never arrived cannot silence the end
    // of this gesture.
    m_givenUp = FALSE;
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    // A frame without handles (a layer that is not resizable) shows none to grab: its corners
    // only select and move, as the rest of the layer does.
    const int handle = m_current && m_current->IsResizable() ? m_view->HitTestHandle(x, y) : 0;
    if (handle) {
        BeginResize(handle, p.x, p.y);
        return;
    }
    CLayer* layer = m_manager->HitTest(p.x, p.y);
    if (layer && layer->IsSelectable()) {
        CLayer* previous = m_current;
        SelectLayer(layer);
        // The tint of a highlighted selection is part of the composite, so it is composed again if
        // either the old or the new layer shows one.
        if (layer->IsHighlightedWhenSelected() || (previous && previous->IsHighlightedWhenSelected()))
            m_manager->Compose();
        if (layer->IsMovable()) {
            m_last = p;
            m_dragging = TRUE;
            m_resizing = FALSE;
            const RECT r = layer->GetRect();
            m_gestureStart = r;
            if (CLayerHandler* handler = layer->GetHandler()) handler->OnBeginMove(&r);
            if (!m_captured) {
                m_view->CaptureCanvasMouse();
                m_captured = TRUE;
            }
        }
    }
    m_view->InvalidateCanvas();
    if (m_listener) m_listener->OnLButtonDown(flags, x, y);
}

void CLayerController::OnMouseMove(int flags, int x, int y) {
    DragTo(x, y);
    if (m_listener) m_listener->OnMouseMove(flags, x, y);
}

void CLayerController::DragTo(int x, int y) {
    if (m_dragging && m_current && m_view && m_manager) {
        POINT p{};
        m_view->WindowToImage(&p, x, y);
        // Steps count from the previous motion, not from the press: points at 10, 14 and 19 give 4
        // and then 5. A release at the last point therefore adds nothing.
        const int dx = p.x - m_last.x, dy = p.y - m_last.y;
        if (dx || dy) {
            m_view->SetFrameRect(nullptr, TRUE);
            if (m_resizing) {
                const LayerEdgeDeltas d = ResizeStepForHandle(m_handle, dx, dy);
                m_current->ResizeBy(d.left, d.top, d.right, d.bottom);
                const RECT r = m_current->GetRect();
                m_view->SetFrameRect(&r, m_current->IsResizable());
                m_manager->Compose();
                if (CLayerHandler* handler = m_current->GetHandler()) handler->OnResize(&r);
            } else {
                RECT moved = m_current->GetRect();
                moved.left += dx, moved.right += dx, moved.top += dy, moved.bottom += dy;
                m_view->SetFrameRect(&moved, m_current->IsResizable());
                m_current->MoveBy(dx, dy);
                // The handler hears first, so that what follows the layer (a tool's shadows) is
                // composed with it in one step.
                const RECT r = m_current->GetRect();
                if (CLayerHandler* handler = m_current->GetHandler()) handler->OnMove(&r);
                m_manager->Compose();
            }
            const RECT r = m_current->GetRect();
            const int gx = std::abs(dx), gy = std::abs(dy);
            // One step more on each side takes in the place just left: after a move of 6 to the
            // right, the grown left edge is the old one.
            const RECT grown{r.left - gx, r.top - gy, r.right + gx, r.bottom + gy};
            m_view->InvalidateImageRectInflated(&grown);
            m_last = p;
        }
    }
}

void CLayerController::OnLButtonUp(int flags, int x, int y) {
    // The toolkit may merge the last motions into the release: the drag ends where it is.
    DragTo(x, y);
    // Cleared only after DragTo, which ignores the motion once this is false.
    m_dragging = FALSE;
    if (m_captured) {
        if (m_view) m_view->ReleaseCanvasMouse();
        m_captured = FALSE;
    }
    // The release after Escape gave the gesture up tells nobody.
    const BOOL givenUp = m_givenUp;
    m_givenUp = FALSE;
    if (m_current && !givenUp) {
        const RECT r = m_current->GetRect();
        // The handler gets an end call even for a release that followed no drag, so it must not
        // count on a begin call before it.
        if (CLayerHandler* handler = m_current->GetHandler()) {
            if (m_resizing) handler->OnEndResize(&r);
            else handler->OnEndMove(&r);
        }
    }
    // A later press that only selects ends as a move, not as the resize before it.
    m_resizing = FALSE;
    if (m_listener) m_listener->OnLButtonUp(flags, x, y);
}

void CLayerController::OnDoubleClick(int flags, int x, int y) {
    if (m_current && m_view) {
        POINT p{};
        m_view->WindowToImage(&p, x, y);
        // The handler gets the point relative to the layer's corner: a click at (120, 80) on a
        // layer at (100, 50) arrives as (20, 30).
        const POINT at = m_current->GetPosition();
        if (CLayerHandler* handler = m_current->GetHandler()) handler->OnDoubleClick(p.x - at.x, p.y - at.y);
    }
    if (m_listener) m_listener->OnDoubleClick(flags, x, y);
}

// FALSE means that no drag was under way, and OnKeyDown then passes Escape on to the listener.
// Otherwise m_givenUp stays set until the button is released or pressed again.
BOOL CLayerController::CancelDrag() {
    if (!m_dragging) return FALSE;
    m_dragging = FALSE;
    m_resizing = FALSE;
    m_givenUp = TRUE;
    if (m_captured) {
        if (m_view) m_view->ReleaseCanvasMouse();
        m_captured = FALSE;
    }
    if (!m_current) return TRUE;
    const RECT start = m_gestureStart;
    if (CLayerHandler* handler = m_current->GetHandler()) handler->OnCancelDrag(&start);
    // Read after the handler's call, as that may already have put the layer back; SetRect, which
    // has the content render its pictures again, runs only if a side still differs.
    const RECT now = m_current->GetRect();
    if (now.left != start.left || now.top != start.top || now.right != start.right || now.bottom != start.bottom)
        m_current->SetRect(&start);
    if (m_manager) m_manager->Compose();
    UpdateFrame();
    if (m_view) {
        const RECT grown{std::min(now.left, start.left), std::min(now.top, start.top), std::max(now.right, start.right),
                         std::max(now.bottom, start.bottom)};
        m_view->InvalidateImageRectInflated(&grown);
        m_view->InvalidateCanvas();
    }
    return TRUE;
}

void CLayerController::OnKeyDown(int key, int repeat, int flags) {
    // Escape gives up a move or resize under way; otherwise keys go to the listener.
    constexpr int kEscape = 27;
    if (key == kEscape && CancelDrag()) return;
    if (m_listener) m_listener->OnKeyDown(key, repeat, flags);
}

void CLayerController::OnLayerSelected(CLayer* layer, BOOL selected) {
    if (m_listener) m_listener->OnLayerSelected(layer, selected);
    if (!m_view || !layer) return;
    const RECT r = layer->GetRect();
    m_view->SetFrameRect(&r, layer->IsResizable());
}

void CLayerController::UpdateFrame() {
    if (!m_view) return;
    // The frame is invalidated before and after its rectangle changes, so that the old outline's
    // place repaints as well as the new one's.
    m_view->InvalidateFrame();
    if (m_current) {
        const RECT r = m_current->GetRect();
        m_view->SetFrameRect(&r, m_current->IsResizable());
    } else {
        m_view->SetFrameRect(nullptr, FALSE);
    }
    m_view->InvalidateFrame();
}

// Ends a drag of the removed layer so that no later motion uses the pointer. m_captured stays set,
// and the coming release still gives the mouse back.
void CLayerController::OnLayerRemoved(CLayer* layer) {
    if (layer != m_current) return;
    m_current = nullptr;
    m_dragging = FALSE;
    m_resizing = FALSE;
}
