/*
 * Turns the mouse messages of an edit view into kDragEvent notices. Button and move messages go
 * through m_gesture, whose answer tells Send whether to take or free the mouse and whether there
 * is an event to report; the wheel skips the gesture and reports directly.
 */
#include "EditUI/DragTool.h"

#include "EditUI/ViewToolCursors.h"

namespace {
constexpr int kHitClient = 1;
}

CDragTool::CDragTool() { m_gesture.SetDragThreshold(SystemDragX(), SystemDragY()); }

CDragTool::~CDragTool() {
    if (!m_view)
        return;
    m_view->ReleaseCanvasMouse();
    m_view->SetWheelHook(0);
}

void CDragTool::SetView(CEditDIBView* view) {
    m_view = view;
    if (m_view)
        m_view->SetWheelHook(1);
}

// Needs a view. The fractions are not clamped: in a 400 by 200 image, (100, 50) gives 0.25 and
// 0.25, and a point left of the image gives a negative nx. Without an image they keep their
// defaults.
DragToolPoint CDragTool::At(POINT client) const {
    DragToolPoint out;
    out.point = client;
    const int w = m_view->GetImageWidth(), h = m_view->GetImageHeight();
    if (w > 0 && h > 0) {
        POINT p{};
        m_view->WindowToImage(&p, client.x, client.y);
        out.nx = double(p.x) / w, out.ny = double(p.y) / h;
    }
    return out;
}

void CDragTool::Send(const DragStep& step, int flags, int x, int y) {
    if (!m_view)
        return;
    if (step.capture)
        m_view->CaptureCanvasMouse();
    if (step.release)
        m_view->ReleaseCanvasMouse();
    // A negative kind means nothing to report, though the capture may have changed above.
    if (step.kind < 0)
        return;
    DragToolEvent event;
    event.kind = step.kind;
    event.start = At(m_gesture.GetStart());
    event.current = At({x, y});
    event.flags = flags;
    Notify(kDragEvent, &event);
}

int CDragTool::Press(int flags, int x, int y) {
    Send(m_gesture.Press(x, y), flags, x, y);
    return 0;
}

int CDragTool::OnMouseMove(int flags, int x, int y) {
    Send(m_gesture.Move(flags, x, y), flags, x, y);
    return 1;
}

int CDragTool::OnLButtonUp(int flags, int x, int y) {
    Send(m_gesture.LeftUp(), flags, x, y);
    return 0;
}

int CDragTool::OnRButtonUp(int flags, int x, int y) {
    Send(m_gesture.RightUp(), flags, x, y);
    return 0;
}

int CDragTool::OnLButtonDblClk(int flags, int x, int y) {
    Send(m_gesture.DoubleClick(), flags, x, y);
    return 0;
}

int CDragTool::OnMouseWheel(int flags, int delta, int x, int y) {
    if (!m_view || m_view->GetImage().IsNull())
        return 0;
    // The wheel position comes in screen coordinates, unlike those of the buttons and moves.
    const wxPoint client = m_view->ScreenToClient(wxPoint(x, y));
    DragToolEvent event;
    event.kind = kDragWheel;
    event.start = event.current = At({client.x, client.y});
    event.flags = flags;
    // The low 16 bits are read as signed: 65416 becomes -120.
    event.wheelDelta = int16_t(delta);
    Notify(kDragEvent, &event);
    return 1;
}

int CDragTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient || !m_view || m_view->GetImage().IsNull())
        return 0;
    const wxPoint at = m_view->ScreenToClient(wxGetMousePosition());
    POINT p{};
    m_view->WindowToImage(&p, at.x, at.y);
    // Off the picture the answer is 0 and the tool's cursor is not set.
    if (p.x < 0 || p.y < 0 || p.x >= m_view->GetImageWidth() || p.y >= m_view->GetImageHeight())
        return 0;
    m_view->SetCursor(m_cursor);
    return 1;
}
