/*
 * Adapts a CEditDIBView to the canvas interface by forwarding each call to it. The view is held by
 * reference and not owned, so it must outlive the canvas.
 */
#include "EditUI/EditViewCanvas.h"

#include "EditUI/EditDIBView.h"

CEditViewCanvas::CEditViewCanvas(CEditDIBView& view, std::function<bool()> shown)
    : m_view(view), m_shown(std::move(shown)) {}

void CEditViewCanvas::ShowImage(const CDIBPtr& image) { m_view.SetImage(image); }
CDIBPtr CEditViewCanvas::GetImage() { return m_view.GetImage(); }

void CEditViewCanvas::SetPreviewImage(const CDIBPtr& preview) {
    // A whole picture at the view's own zoom (or none: the picture shows again).
    m_view.SetPreviewZoom(1, 1);
    m_view.SetPreviewImage(preview, 1, 1, 1);
}

CDIBPtr CEditViewCanvas::GetPreviewImage() { return m_view.GetPreviewImage(); }
void CEditViewCanvas::GetZoom(int* num, int* den) { m_view.GetZoom(num, den); }

RECT CEditViewCanvas::GetVisibleImageRect() {
    RECT rect{};
    m_view.GetVisibleImageRect(&rect);
    return rect;
}

// A caller can supply its own test of visibility; if that function is empty, the view's real state
// on screen decides.
int CEditViewCanvas::IsViewVisible() { return m_shown ? m_shown() : m_view.IsShownOnScreen(); }

void CEditViewCanvas::ShowPreview(const CDIBPtr& preview, int fullWidth, int fullHeight, int num, int den) {
    // Zoom first, then the image, in the same order as SetPreviewImage. The full width and height
    // travel with the preview, which may cover only part of the picture.
    m_view.SetPreviewZoom(num, den);
    m_view.SetPreviewImage(preview, fullWidth, fullHeight, 0);
}

void CEditViewCanvas::SetScaledDrawing(int on) { m_view.SetScaledDrawing(on); }
