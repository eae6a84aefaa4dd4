/*
 * Runs a strip with three triangular markers under a histogram and reports what the user does with
 * them. Geometry, hit testing and dragging live in m_state; the window feeds it sizes and mouse
 * positions, repaints, and sends control events to its owner. Setters called from code only update
 * the state and repaint, while mouse actions also notify. A drag starts with a press, continues
 * with motion and ends with a release or a lost capture.
 */
#include "ControlsUI/tone/HistogramMarker.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/ParentBackground.h"

#include <wx/dcclient.h>

bool CHistogramMarker::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Nothing is bound when window creation fails. The geometry is set from the real client size
    // before the first paint or mouse event can use it.
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE, L"Test")) return false;
    const wxSize client = GetClientSize();
    m_state.SetGeometry(client.x, client.y);
    Bind(wxEVT_PAINT, &CHistogramMarker::OnPaint, this);
    Bind(wxEVT_SIZE, &CHistogramMarker::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CHistogramMarker::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CHistogramMarker::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CHistogramMarker::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CHistogramMarker::OnDoubleClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CHistogramMarker::OnContextMenu, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHistogramMarker::OnCaptureLost, this);
    return true;
}

bool CHistogramMarker::ReplaceControl(wxWindow* placeholder, wxWindowID id) {
    if (!placeholder || !placeholder->GetParent()) return false;
    wxWindow* parent = placeholder->GetParent();
    // Parent and rectangle are read before Destroy, since the placeholder must not be used after
    // it.
    const wxRect rect = placeholder->GetRect();
    placeholder->Destroy();
    return Create(parent, id, rect.GetPosition(), rect.GetSize());
}

bool CHistogramMarker::PlaceBelow(const RECT& histogram) {
    if (!GetHandle()) return false;
    const int d = m_state.markerHeight;
    // With left 10, right 266 and a marker height of 8, the strip starts at 10 and is 266 + 16 -
    // 10 - 2 = 270 wide and 9 high.
    SetSize(histogram.left, histogram.bottom + 1, histogram.right + 2 * d - histogram.left - 2, d + 1);
    Show();
    return true;
}

void CHistogramMarker::SetMaximum(int maximum) {
    m_state.SetMaximum(maximum);
    Refresh(false);
}

void CHistogramMarker::SetMarker(int type, int value) {
    m_state.SetMarker(type, value);
    Refresh(false);
}

void CHistogramMarker::SetLevels(int black, int white, double gamma) {
    m_state.SetLevels(black, white, gamma);
    Refresh(false);
}

void CHistogramMarker::SetGamma(double gamma) {
    m_state.SetGamma(gamma);
    Refresh(false);
}

void CHistogramMarker::Notify(int message, int type) {
    const int value = type == CHistogramMarkerState::kNone ? 0 : m_state.GetMarker(type);
    CControlEvent notice(message, this);
    // Four 16-bit values travel in two longs: the proportional flag and the grey position in the
    // first, the marker type and its value in the second, low word first. A type of kNone carries
    // the value 0.
    notice.WithInts(long(MAKELONG(WORD(m_state.proportional ? 1 : 0), WORD(m_state.GetMarker(CHistogramMarkerState::kGrey)))),
                    long(MAKELONG(WORD(type), WORD(value))));
    NotifyOwner(notice);
}

void CHistogramMarker::OnSize(wxSizeEvent& event) {
    // The axis follows the window, so that a strip placed under a histogram spans it.
    const wxSize client = GetClientSize();
    m_state.SetGeometry(client.x, client.y);
    Refresh(false);
    event.Skip();
}

void CHistogramMarker::OnLeftDown(wxMouseEvent& event) {
    // Capture keeps motion and the release coming when the pointer leaves the narrow strip.
    if (!HasCapture()) CaptureMouse();
    if (m_state.ButtonDown(event.GetX(), event.GetY())) {
        Notify(HMN_MOVED, m_state.GetDragged());
        Refresh(false);
    }
}

void CHistogramMarker::OnMotion(wxMouseEvent& event) {
    if (m_state.MouseMove(event.GetX(), event.GetY())) {
        Notify(HMN_MOVED, m_state.GetDragged());
        Refresh(false);
    }
}

void CHistogramMarker::OnLeftUp(wxMouseEvent&) {
    m_state.ButtonUp();
    // ReleaseMouse may only be called by the window that holds the capture, which may already have
    // been lost.
    if (HasCapture()) ReleaseMouse();
}

void CHistogramMarker::OnCaptureLost(wxMouseCaptureLostEvent&) { m_state.ButtonUp(); }

void CHistogramMarker::OnDoubleClick(wxMouseEvent& event) {
    Notify(HMN_DBLCLK, m_state.HitTest(event.GetX(), event.GetY()));
}

void CHistogramMarker::OnContextMenu(wxContextMenuEvent& event) {
    // Context menu events carry screen coordinates, while HitTest works in client ones.
    const wxPoint point = ScreenToClient(event.GetPosition());
    Notify(HMN_CONTEXTMENU, m_state.HitTest(point.x, point.y));
}

void CHistogramMarker::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

void CHistogramMarker::Draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    PaintParentBackground(this, dc, wxRect(size));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(*wxBLACK_PEN);
    // DrawLine leaves out its end point, hence the + 1: with x0 8 and a width of 255 the pixels 8
    // to 263 are drawn.
    dc.DrawLine(m_state.x0, 0, m_state.x0 + m_state.axisWidth + 1, 0);
    static constexpr BYTE kFill[3] = {0, 127, 255};
    for (int type : {CHistogramMarkerState::kBlack, CHistogramMarkerState::kGrey, CHistogramMarkerState::kWhite}) {
        const auto t = m_state.Triangle(type);
        const wxPoint points[3] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}};
        // Indexing by type - 1 relies on the three marker types being numbered 1 to 3.
        const BYTE v = kFill[type - 1];
        dc.SetBrush(wxBrush(wxColour(v, v, v)));
        dc.DrawPolygon(3, points);
    }
}
