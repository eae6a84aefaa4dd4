#include "ViewerUI/VImageView.h"

#include <algorithm>
#include <cstdlib>

VImageView::VImageView(wxWindow* parent, IViewerImageFrame* frame) : ImageView(parent), m_frame(frame) {}

void VImageView::SetTool(int tool) {
    switch (tool) {
        case 1:
            SetSelectionTool();
            EnableSelection(true);
            break;
        case 2:
            // Ends a selection drag under way.
            if (IsSelecting()) OnLButtonUp(-1, -1);
            SetZoomTool();
            EnableSelection(true);  // Shift draws the rectangle to zoom to
            break;
        default:
            SetStandardTool();
            EnableSelection(false);
            break;
    }
}

void VImageView::AttachRouting() {
    wxWindow* window = GetWindow();
    if (!window || m_routed) return;
    m_routed = true;
    // Handlers bound later run first: these come before the image window's and the base's.
    window->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        m_swallowLeftUp = false;  // a press in this view: its release is its own
        m_pressed = e.GetPosition();
        e.Skip();
    });
    window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        if (m_swallowLeftUp) {
            m_swallowLeftUp = false;
            return;
        }
        e.Skip();
        if (IsZoomToolOnly() && !e.ShiftDown() && !ScrolledWithTool() && m_pressed.x >= 0 && m_frame) {
            const POINT pressed{m_pressed.x, m_pressed.y};
            m_pressed = wxPoint(-1, -1);
            ClearScrolledWithTool();
            m_frame->ZoomInAtPoint(pressed);
        }
    });
    window->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        if (!IsZoomTool()) e.Skip();  // the frame's return to the manage mode
    });
    window->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) {
        m_rightOrigin = e.GetPosition();
        m_dragStarted = false;
        e.Skip();
    });
    window->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        e.Skip();
        if (!e.RightIsDown() || !GetImage() || m_rightOrigin.x == kNoDragOrigin) return;
        const wxPoint d = e.GetPosition() - m_rightOrigin;
        if (std::abs(d.x) < kRightDragDistance && std::abs(d.y) < kRightDragDistance) return;
        m_rightOrigin = wxPoint(kNoDragOrigin, kNoDragOrigin);
        const RECT s = GetSelection();
        if (IsZoomTool() || s.right > s.left) return;
        m_dragStarted = true;
        if (m_frame) m_frame->StartDragOut();
    });
    window->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
        const RECT s = GetSelection();
        if (s.right > s.left && ScrolledWithTool()) {
            ClearScrolledWithTool();
            return;
        }
        if (IsZoomTool()) {
            if (!ScrolledWithTool() && m_frame) m_frame->ZoomStep(false);
            ClearScrolledWithTool();
            return;
        }
        // The end of a drag out shows no context menu; with the left button held the frame
        // toggles full screen.
        if (m_dragStarted && !e.LeftIsDown()) return;
        if (e.LeftIsDown()) ClearSelection();
        e.Skip();
    });
}

POINT VImageView::ScrollToPosition(POINT target) {
    const POINT limit = GetScrollLimit();
    target.x = target.x <= 0 ? 0 : std::min(target.x, limit.x);
    target.y = target.y <= 0 ? 0 : std::min(target.y, limit.y);
    const POINT moved = ScrollTo(target);
    if (m_frame) m_frame->OnImageViewMoved();
    return moved;
}

void VImageView::OnViewChanged() {
    ImageView::OnViewChanged();
    if (m_frame) m_frame->OnImageViewMoved();
}

void VImageView::OnSelectionMade() {
    // A rectangle drawn with the zoom tool held by Shift zooms to it.
    if (IsZoomTool() && m_frame) {
        m_frame->ZoomToSelection();
        ClearSelection();
    }
}
