#include "ViewerUI/VImageView.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcmemory.h>

#include "ViewerHelpersUI/CaptionDrawing.h"

namespace {
// The overlay covers the view's window: the picture, or the part of it the window shows.
RECT OverlayArea(wxWindow* window) {
    const wxSize client = window ? window->GetClientSize() : wxSize();
    return RECT{0, 0, client.x, client.y};
}

wxRect ToRect(const RECT& r) { return wxRect(wxPoint(r.left, r.top), wxPoint(r.right - 1, r.bottom - 1)); }

bool PartShown(const CCaptionPart& part) { return part.enabled && !part.text.empty(); }
}  // namespace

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

void VImageView::BeginRectangleSelection() {
    if (m_rectangleMode) return;
    m_toolBeforeRectangle = GetTool();
    SetSelectionTool();
    EnableSelection(true);
    m_rectangleMode = true;
    if (wxWindow* window = GetWindow()) window->SetCursor(GetCursorOf(ViewCursor::Zoom));
}

void VImageView::EndRectangleSelection() {
    if (!m_rectangleMode) return;
    m_rectangleMode = false;
    ClearSelection();
    SetTool(m_toolBeforeRectangle);
    if (wxWindow* window = GetWindow()) window->SetCursor(wxNullCursor);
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

bool VImageView::IsOverlayShown() const {
    return PartShown(m_overlay.header) || PartShown(m_overlay.footer);
}

void VImageView::SetOverlay(const CCaptionSettings& overlay) {
    wxWindow* window = GetWindow();
    // The old overlay's rectangles show the picture again.
    for (RECT& r : m_overlayRects) {
        if (window && r.right > r.left && r.bottom > r.top) window->RefreshRect(ToRect(r), false);
        r = RECT{};
    }
    m_overlay = overlay;
    if (!window || !IsOverlayShown()) return;
    // Where the new one goes: laid out once off screen, then painted there only.
    wxBitmap scratch(1, 1);
    wxMemoryDC measure(scratch);
    DrawCaptions(measure, m_overlay, OverlayArea(window), &m_overlayRects[0], &m_overlayRects[1]);
    for (const RECT& r : m_overlayRects)
        if (r.right > r.left && r.bottom > r.top) window->RefreshRect(ToRect(r), false);
}

void VImageView::PaintOverScreen(wxDC& dc, const wxRect& update) {
    if (IsOverlayShown()) {
        RECT header{}, footer{};
        wxDCClipper clip(dc, update);
        DrawCaptions(dc, m_overlay, OverlayArea(GetWindow()), &header, &footer);
        m_overlayRects[0] = header;
        m_overlayRects[1] = footer;
    }
    if (m_frame && IsPictureComplete()) m_frame->OnPicturePainted();
}

void VImageView::OnViewChanged() {
    ImageView::OnViewChanged();
    if (m_frame) m_frame->OnImageViewMoved();
}

void VImageView::OnSelectionMade() {
    if (m_rectangleMode) {
        if (m_frame) m_frame->FinishZoomRectangle();
        return;
    }
    // A rectangle drawn with the zoom tool held by Shift zooms to it.
    if (IsZoomTool() && m_frame) {
        m_frame->ZoomToSelection();
        ClearSelection();
    }
}
