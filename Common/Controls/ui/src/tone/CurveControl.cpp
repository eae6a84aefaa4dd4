/*
 * Shows an editable tone curve over a backdrop of colour field, grid, marker, reference line and
 * histogram. CCurveState holds the values and geometry; this window passes sizes, mouse events and
 * settings to it and draws what it returns. Painting has two cached layers: m_field holds the
 * per-pixel colour field, and m_backdrop holds everything that lies under the curves. The gamma
 * line, curve and control points are drawn afresh on each paint, so dragging a point stays cheap.
 * Edits by mouse and SetOffset tell the owner through Changed; the other setters only repaint.
 */
#include "ControlsUI/tone/CurveControl.h"

#include <algorithm>

#include <wx/dcmemory.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "FoundationUI/CurveDrawing.h"
#include "ToneColours.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

// There is no window class to register here, so callers that check the result get success.
bool RegisterCurveControlClass() { return true; }

CCurveControl::CCurveControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool CCurveControl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // With this style the system does not erase the background before a paint, which would flicker
    // under the buffered drawing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
    const wxSize client = GetClientSize();
    // The state takes its size before the handlers are bound, so no handler of this class runs on
    // a state without one.
    m_state = CCurveState(client.x, client.y);
    Bind(wxEVT_PAINT, &CCurveControl::OnPaint, this);
    Bind(wxEVT_SIZE, &CCurveControl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CCurveControl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CCurveControl::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CCurveControl::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CCurveControl::OnCaptureLost, this);
    return true;
}

void CCurveControl::Changed() {
    CControlEvent notice(CVN_CHANGED, this);
    NotifyOwner(notice);
}

void CCurveControl::SetPoints(const std::vector<CCurveState::Pair>& pairs) {
    m_state.SetPoints(pairs);
    Refresh(false);
}

void CCurveControl::Reset() {
    m_state.Reset();
    Refresh(false);
}

void CCurveControl::SetGamma(double gamma) {
    m_state.SetGamma(gamma);
    Refresh(false);
}

void CCurveControl::SetOffset(int offset) {
    // A false result from the state ends the call with neither a repaint nor a notice.
    if (!m_state.SetOffset(offset)) return;
    Refresh(false);
    Changed();
}

void CCurveControl::SetBackground(int background) {
    m_state.SetBackground(background);
    // The field's colours depend on the background number, so the cached one is dropped;
    // DrawBackdrop makes another when it needs it.
    m_field = wxBitmap();
    Refresh(false);
}

void CCurveControl::SetReference(const int* values) {
    m_state.SetReference(values);
    Refresh(false);
}

void CCurveControl::ShowMarker(int show) {
    m_state.ShowMarker(show);
    Refresh(false);
}

void CCurveControl::SetMarkerPos(float position) {
    m_state.SetMarkerPos(position);
    Refresh(false);
}

void CCurveControl::SetInterpolation(int mode) {
    m_state.SetInterpolation(mode);
    Refresh(false);
}

void CCurveControl::SetOffsetOnly(int offset) {
    m_state.SetOffsetOnly(offset);
    Refresh(false);
}

void CCurveControl::ShowReference(int show) {
    m_state.ShowReference(show);
    Refresh(false);
}

void CCurveControl::OnSize(wxSizeEvent& event) {
    const wxSize client = GetClientSize();
    m_state.SetClientSize(client.x, client.y);
    // The field is computed for one exact size, so it can't outlive a resize.
    m_field = wxBitmap();
    Refresh(false);
    event.Skip();
}

void CCurveControl::OnLeftDown(wxMouseEvent& event) {
    // Capture keeps the drag's events coming when the pointer leaves the window. wxWidgets expects
    // each capture to be matched by one release, hence the HasCapture tests here and in OnLeftUp.
    if (!HasCapture()) CaptureMouse();
    if (m_state.ButtonDown(event.GetX(), event.GetY())) Changed();
    Refresh(false);
}

void CCurveControl::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    if (m_state.ButtonUp(event.GetX(), event.GetY())) Changed();
    Refresh(false);
}

void CCurveControl::OnMotion(wxMouseEvent& event) {
    if (m_state.MouseMove(event.GetX(), event.GetY())) {
        Refresh(false);
        Changed();
    }
    // The cursor is chosen after the move, from the state as the move left it, and on every
    // motion, dragging or not.
    SetCursor(wxCursor(m_state.WantsCross(event.GetX(), event.GetY()) ? wxCURSOR_CROSS : wxCURSOR_ARROW));
}

void CCurveControl::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The drag ends where the point is, which always lies inside.
    if (m_state.IsDragging()) m_state.ButtonUp(0, 0);
    Refresh(false);
}

void CCurveControl::OnPaint(wxPaintEvent&) {
    // The buffer is declared after its target and so is destroyed first, while the paint DC still
    // exists.
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem);
}

namespace {

void Polyline(wxDC& dc, const std::vector<POINT>& points, const wxColour& colour) {
    // A line needs two points; an empty or single-point list draws nothing.
    if (points.size() < 2) return;
    const std::vector<wxPoint> p = TonePoints(points);
    dc.SetPen(wxPen(colour));
    dc.DrawLines(int(p.size()), p.data());
}

}  // namespace

// Tells whether the cached backdrop still fits. Anything new that DrawBackdrop draws from
// changeable state must be added both here and in BackdropNow, or the old picture stays on screen.
bool CCurveControl::Backdrop::operator==(const Backdrop& other) const {
    const auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
        // The form with both end iterators also compares lengths, so lists of 3 and 4 points
        // differ without reading past the shorter.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const POINT& p, const POINT& q) { return p.x == q.x && p.y == q.y; });
    };
    return width == other.width && height == other.height && background == other.background &&
           histogramColour == other.histogramColour && face == other.face && same(marker, other.marker) &&
           same(reference, other.reference) && same(histogram, other.histogram);
}

CCurveControl::Backdrop CCurveControl::BackdropNow() const {
    Backdrop now;
    now.width = m_state.Width();
    now.height = m_state.Height();
    now.background = m_state.GetBackground();
    now.marker = m_state.MarkerTriangle();
    now.reference = m_state.ReferenceLine();
    now.histogram = m_state.HistogramPolygon();
    now.histogramColour = m_state.HistogramColour();
    // Kept so that a change of the system's button colour also rebuilds the backdrop.
    now.face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return now;
}

void CCurveControl::Draw(wxDC& dc) {
    const int w = m_state.Width(), h = m_state.Height();
    Backdrop now = BackdropNow();
    // A bitmap can't have a zero side, so nothing is built while the window has no area.
    if (w > 0 && h > 0 && (!m_backdrop.IsOk() || !(now == m_backdropDrawn))) {
        m_backdrop = wxBitmap(w, h, 24);
        wxMemoryDC backdrop(m_backdrop);
        DrawBackdrop(backdrop);
        // The bitmap has to leave the memory DC before it is drawn from below.
        backdrop.SelectObject(wxNullBitmap);
        m_backdropDrawn = std::move(now);
    }
    if (m_backdrop.IsOk()) dc.DrawBitmap(m_backdrop, 0, 0);

    Polyline(dc, m_state.GammaLine(), wxColour(255, 255, 0));
    Polyline(dc, m_state.CurveLine(), *wxWHITE);
    DrawControlPoints(dc, m_state.Points());
}

void CCurveControl::DrawBackdrop(wxDC& dc) {
    const int w = m_state.Width(), h = m_state.Height();
    const int background = m_state.GetBackground();
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Black and the colour fields cover the whole area; the button face shows only under others.
    if (background < 0 || background > 3) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(0, 0, w, h);
    } else if (background == 0) {
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(0, 0, w, h);
    } else if (w > 0 && h > 0) {
        if (!m_field.IsOk()) {
            // False skips clearing the image, as the loop writes every byte.
            wxImage field(w, h, false);
            unsigned char* rgb = field.GetData();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, rgb += 3) {
                    const COLORREF c = CCurveState::FieldColour(background, x, y, w, h);
                    rgb[0] = GetRValue(c);
                    rgb[1] = GetGValue(c);
                    rgb[2] = GetBValue(c);
                }
            m_field = wxBitmap(field, 24);
        }
        dc.DrawBitmap(m_field, 0, 0);
    }
    // Grid lines as one-pixel rectangles: the same pixels as lines, without stroking.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(100, 100, 100)));
    for (int y : m_state.GridY()) dc.DrawRectangle(0, y, w, 1);
    for (int x : m_state.GridX()) dc.DrawRectangle(x, 0, 1, h);

    const std::vector<wxPoint> marker = TonePoints(m_state.MarkerTriangle());
    if (!marker.empty()) {
        dc.SetPen(wxPen(wxColour(200, 200, 200)));
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawPolygon(int(marker.size()), marker.data());
    }
    // Order matters from here: the histogram is drawn last and covers the grid, marker and
    // reference line where they meet.
    Polyline(dc, m_state.ReferenceLine(), wxColour(80, 80, 80));
    const std::vector<wxPoint> histogram = TonePoints(m_state.HistogramPolygon());
    if (!histogram.empty()) {
        const wxColour colour = ToneColour(m_state.HistogramColour());
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawPolygon(int(histogram.size()), histogram.data());
    }
}

