/*
 * Shows an angle as a flat dial or a ball that can be turned with the mouse. m_state holds the
 * angle and the geometry; the handlers pass input to it and ask for a repaint. Changes are
 * reported by way of painting: PaintDial or PaintBall fills a Report, and Draw puts off Notify
 * until the paint is over. A new angle therefore reaches the owner only once the control has been
 * redrawn.
 */
#include "ControlsUI/choosers/AngleControl.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/ParentBackground.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>

// There is no window class to register here, so this just reports success.
bool RegisterAngleControlClass() { return true; }

namespace {

wxImage ImageOf24BitDib(const CDIB& dib) {
    const int w = dib.GetWidth(), h = dib.GetHeight();
    // The false leaves the pixels uncleared, as the loops below write every byte.
    wxImage image(w, h, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < h; ++y) {
        // Going through MemoryRowOf and GetScanLine for each row keeps the DIB's row order and any
        // padding out of the picture.
        const uint8_t* row = dib.GetScanLine(dib.MemoryRowOf(y));
        for (int x = 0; x < w; ++x, out += 3) {
            // The DIB stores blue, green, red and wxImage wants red, green, blue: pixel 2 is read
            // from bytes 8, 7 and 6. The DIB has to be 24-bit.
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
        }
    }
    return image;
}

COLORREF ColorRefOf(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

}  // namespace

CAngleControl::CAngleControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool CAngleControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The drawing scales with the window, so a resize must repaint all of it, not just the newly
    // exposed strip.
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, L"AngleControl"))
        return false;
    const wxSize client = GetClientSize();
    m_state = CAngleState(client.x, client.y);
    Bind(wxEVT_PAINT, &CAngleControl::OnPaint, this);
    Bind(wxEVT_SIZE, &CAngleControl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CAngleControl::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CAngleControl::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CAngleControl::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CAngleControl::OnCaptureLost, this);
    return true;
}

void CAngleControl::SetAngle(int degrees) {
    if (m_state.SetAngle(degrees)) Refresh(false);
}

void CAngleControl::SetAngleDouble(double degrees) {
    if (m_state.SetAngleDouble(degrees)) Refresh(false);
}

void CAngleControl::SetBallMode(bool on) {
    m_state.SetBallMode(on);
    Refresh(false);
}

void CAngleControl::SetInteractive(bool on) {
    m_state.SetInteractive(on);
    Refresh(false);
}

void CAngleControl::SetPolar(int degrees, float fraction) {
    m_state.SetPolar(degrees, fraction);
    Refresh(false);
}

void CAngleControl::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    m_state.SetClientSize(client.x, client.y);
    Refresh(false);
    event.Skip();
}

void CAngleControl::OnLeftDown(wxMouseEvent& event) {
    // A press that m_state refuses neither captures the mouse nor repaints.
    if (!m_state.ButtonDown(event.GetX(), event.GetY())) return;
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void CAngleControl::OnMotion(wxMouseEvent& event) {
    if (m_state.MouseMove(event.GetX(), event.GetY())) Refresh();
}

void CAngleControl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture()) ReleaseMouse();
    // Refresh only schedules the paint, so the paint already sees the state that ButtonUp leaves.
    Refresh(false);
    m_state.ButtonUp();
}

// The capture is already gone here, so the drag is ended without ReleaseMouse.
void CAngleControl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_state.ButtonUp();
    Refresh(false);
}

void CAngleControl::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

void CAngleControl::Draw(wxDC& dc) {
    // Copied into the deferred call below, since this local no longer exists when the call runs.
    CAngleState::Report report;
    if (m_state.BallMode())
        DrawBall(dc, report);
    else
        DrawDial(dc, report);
    // The parent hears of the change after the paint, never inside the toolkit's drawing.
    if (report.angle) CallAfter([this, report] { Notify(report); });
}

// The angle goes first, as a rounded integer and as the exact value. Draw calls this only when
// report.angle is set, so a distance is never announced without an angle before it.
void CAngleControl::Notify(const CAngleState::Report& report) {
    CControlEvent angle(ACN_ANGLE, this);
    angle.WithInts(report.rounded).WithValue(report.value);
    NotifyOwner(angle);
    if (!report.distance) return;
    CControlEvent distance(ACN_DISTANCE, this);
    distance.WithValue(report.distanceValue);
    NotifyOwner(distance);
}

void CAngleControl::DrawDial(wxDC& dc, CAngleState::Report& report) {
    const wxSize client = GetClientSize();
    // The circle leaves the corners free, so the parent's background goes underneath.
    PaintParentBackground(this, dc, wxRect(client));
    const CAngleState::Dial dial = m_state.PaintDial(report);
    if (dial.size <= 0) return;
    const int d = dial.diameter, m = dial.margin, c = dial.centre;
    wxPen outline;
    if (IsEnabled()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        // This shadow disc is offset by the margin; the face drawn at 0, 0 afterwards covers all
        // but a crescent at the lower right.
        dc.DrawEllipse(m, m, d, d);
        outline = *wxBLACK_PEN;
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    } else {
        outline = wxPen(wxColour(70, 70, 70), 1);
        // Lets the parent's background show between the hatch lines.
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVECAPTION), wxBRUSHSTYLE_BDIAGONAL_HATCH));
    }
    dc.SetPen(outline);
    dc.DrawEllipse(0, 0, d, d);
    const wxBrush pointer(wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_SCROLLBAR : wxSYS_COLOUR_ACTIVECAPTION));
    dc.SetBrush(pointer);
    dc.DrawEllipse(c - dial.hub, c - dial.hub, 2 * dial.hub, 2 * dial.hub);
    dc.DrawLine(c, c, dial.tip.x, dial.tip.y);
    const wxPoint triangle[3] = {{dial.tip.x, dial.tip.y}, {dial.left.x, dial.left.y}, {dial.right.x, dial.right.y}};
    dc.DrawPolygon(3, triangle);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

void CAngleControl::DrawBall(wxDC& dc, CAngleState::Report& report) {
    const wxSize client = GetClientSize();
    const CAngleState::Ball ball = m_state.PaintBall(report);
    const wxColour background = GetParent() ? GetParent()->GetBackgroundColour() : GetBackgroundColour();
    const CDIBPtr picture = RenderAngleBall(ball, client.x, client.y, ColorRefOf(background));
    // Without a picture the area still has to be covered, as nothing else erases it.
    if (picture.IsNull()) {
        PaintParentBackground(this, dc, wxRect(client));
        return;
    }
    dc.DrawBitmap(wxBitmap(ImageOf24BitDib(*picture), 24), 0, 0);
}
