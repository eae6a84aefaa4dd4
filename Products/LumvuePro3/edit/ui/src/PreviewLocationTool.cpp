/*
 * Lets the user place the preview rectangle on the picture by pressing and dragging, and draws the
 * frame that shows where it lies. Mouse positions go through m_view into image coordinates,
 * m_location works out the rectangle, and ClientRect brings it back to window coordinates for
 * repainting. Press, move and release share m_dragging, which is set while the canvas mouse is
 * captured. MoveTo, CenterPreviewOn and ClampPreviewRect announce the new place through Moved,
 * while CenterPreviewInImage changes it silently.
 */
#include "EditUI/PreviewLocationTool.h"

#include <memory>

#include <wx/graphics.h>

namespace {
constexpr int kHitClient = 1;
}

// A tool destroyed in the middle of a drag would otherwise leave the canvas holding the mouse.
CSetPreviewLocationTool::~CSetPreviewLocationTool() {
    if (m_view && m_dragging)
        m_view->ReleaseCanvasMouse();
}

bool CSetPreviewLocationTool::OverImage(int x, int y, POINT* image) const {
    if (!m_view || m_view->GetImage().IsNull())
        return false;
    m_view->WindowToImage(image, x, y);
    // The far edges are excluded: in a picture 100 wide, x 99 is inside and x 100 is not.
    return image->x >= 0 && image->y >= 0 && image->x < m_view->GetImageWidth() && image->y < m_view->GetImageHeight();
}

// Uses m_view unchecked, so callers test it first.
wxRect CSetPreviewLocationTool::ClientRect(const RECT& image) const {
    RECT r{};
    m_view->ImageToWindowRect(&r, image);
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CSetPreviewLocationTool::Moved() {
    RECT rect = m_location.GetPreviewRect();
    Notify(kMovedEvent, &rect);
}

void CSetPreviewLocationTool::MoveTo(int x, int y) {
    if (!m_view || m_view->GetImage().IsNull())
        return;
    const RECT before = m_location.GetPreviewRect();
    POINT p{};
    m_view->WindowToImage(&p, x, y);
    m_location.MoveTo(p.x, p.y, m_view->GetImageWidth(), m_view->GetImageHeight());
    wxRect dirty = ClientRect(m_location.GetPreviewRect());
    // The old frame must be erased as well as the new one drawn. On the first placement there is
    // no old frame.
    if (before.right > before.left && before.bottom > before.top)
        dirty.Union(ClientRect(before));
    // The two extra pixels take in the frame's lines, which can fall just outside the rectangle.
    m_view->RefreshRect(dirty.Inflate(2), false);
    m_view->Update();
    Moved();
}

int CSetPreviewLocationTool::OnLButtonDown(int, int x, int y) {
    POINT p{};
    if (!OverImage(x, y, &p))
        return 0;
    m_dragging = true;
    m_view->CaptureCanvasMouse();
    MoveTo(x, y);
    return 1;
}

int CSetPreviewLocationTool::OnMouseMove(int, int x, int y) {
    if (!m_dragging)
        return 0;
    MoveTo(x, y);
    return 1;
}

int CSetPreviewLocationTool::OnLButtonUp(int, int, int) {
    if (!m_dragging)
        return 0;
    m_dragging = false;
    if (m_view)
        m_view->ReleaseCanvasMouse();
    return 1;
}

int CSetPreviewLocationTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view)
        return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->SetCursor(wxCursor(OverImage(at.x, at.y, &p) ? wxCURSOR_CROSS : wxCURSOR_ARROW));
    return 1;
}

void CSetPreviewLocationTool::CenterPreviewInImage() {
    if (m_view)
        m_location.CenterPreviewInImage(m_view->GetImageWidth(), m_view->GetImageHeight());
}

void CSetPreviewLocationTool::CenterPreviewOn(int x, int y) {
    if (!m_view)
        return;
    m_location.CenterPreviewOn(x, y, m_view->GetImageWidth(), m_view->GetImageHeight());
    m_view->Refresh(true);
    Moved();
}

void CSetPreviewLocationTool::ClampPreviewRect() {
    if (!m_view || m_view->GetImage().IsNull())
        return;
    // Repaints and notifies only when the clamp answers that it did something.
    if (m_location.ClampPreviewRect(m_view->GetImageWidth(), m_view->GetImageHeight())) {
        m_view->Refresh(true);
        Moved();
    }
}

void CSetPreviewLocationTool::Draw(wxDC& dc) {
    if (!m_view || m_view->GetImage().IsNull())
        return;
    const int w = m_view->GetImageWidth(), h = m_view->GetImageHeight();
    if (m_location.CoversImage(w, h))
        return;  // the preview shows the whole image: no frame
    // Centring happens on a copy, so painting neither changes the stored location nor sends an
    // event.
    CPreviewLocation shown = m_location;
    if (shown.IsEmpty())
        shown.CenterPreviewInImage(w, h);
    const wxRect r = ClientRect(shown.GetPreviewRect());
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    if (!gc)
        return;
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    // A dark frame one pixel in and a light one over it, each faint: seen on any picture.
    gc->SetPen(wxPen(wxColour(0, 0, 0, 0x64), 1));
    gc->DrawRectangle(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
    gc->SetPen(wxPen(wxColour(255, 255, 255, 0x64), 1));
    // For a rectangle at x 10 and 100 wide, the light frame runs from 10 to 109 and the dark one
    // from 11 to 110.
    gc->DrawRectangle(r.x, r.y, r.width - 1, r.height - 1);
}
