/*
 * Lets the user turn and shape a crop quad on the picture with the mouse, and draws that quad over
 * the view. Mouse events go to m_gestures together with the view's current geometry, and Move
 * answers with the cursor to show. SetOption supplies the quad and switches the started state, and
 * Draw paints nothing until both are there. The view keeps the mouse captured from press to
 * release, so a drag goes on outside the window.
 */
#include "EditUI/FreeAngleCropTool.h"

#include <cmath>

#include <wx/dc.h>

#include "ControlsUI/ResourceImages.h"
#include "EditUI/EditDIBView.h"

namespace {

constexpr int kHitClient = 1;  // HTCLIENT

}  // namespace

// A tool destroyed in mid-drag gives back the capture that OnLButtonDown took.
CFreeAngleCropTool::~CFreeAngleCropTool() {
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
}

// value is used for kOptionQuad alone and must then point to a FreeAngleQuad, since the cast
// checks nothing. Unknown kinds are ignored.
void CFreeAngleCropTool::SetOption(int kind, void* value) {
    switch (kind) {
        case kOptionQuad: m_gestures.SetQuad(static_cast<FreeAngleQuad*>(value)); break;
        case kOptionStarted: m_gestures.SetStarted(true); break;
        case kOptionNotStarted: m_gestures.SetStarted(false); break;
        default: break;
    }
}

void CFreeAngleCropTool::ShowCursor(int cursor) {
    if (!m_view || cursor == kFreeAngleKeepCursor) return;
    if (cursor == kFreeAngleCrossCursor) {
        m_view->SetCursor(wxCursor(wxCURSOR_CROSS));
    } else if (cursor == kFreeAngleMoveCursor) {
        m_view->SetCursor(wxCursor(wxCURSOR_SIZING));
    } else {
        // Each resource cursor is loaded once and cached by id. A failed load is cached too, so
        // the fallback below is used from then on without trying again.
        auto it = m_resourceCursors.find(cursor);
        if (it == m_resourceCursors.end()) it = m_resourceCursors.emplace(cursor, LoadResourceCursor(nullptr, cursor)).first;
        // A bundle without the direction cursors still shows that the press turns the crop.
        m_view->SetCursor(it->second.IsOk() ? it->second : wxCursor(cursor == kFreeAngleStartCursor ? wxCURSOR_CROSS : wxCURSOR_HAND));
    }
}

int CFreeAngleCropTool::OnLButtonDown(int, int x, int y) {
    if (!m_view) return 0;
    m_gestures.Press(m_view->GetGeometry(), x, y);
    if (!m_view->HasCapture()) m_view->CaptureMouse();
    return 0;
}

// Returns 1 in pick mode and 0 otherwise. The mode is asked for after Move, so a change made by
// this very move counts.
int CFreeAngleCropTool::OnMouseMove(int flags, int x, int y) {
    if (!m_view) return 0;
    ShowCursor(m_gestures.Move(m_view->GetGeometry(), flags, x, y));
    return m_gestures.IsPickMode() ? 1 : 0;
}

int CFreeAngleCropTool::OnLButtonUp(int, int, int) {
    if (m_view && m_view->HasCapture()) m_view->ReleaseMouse();
    m_gestures.Release();
    return 0;
}

// Outside the client area this returns 0 and sets nothing. Once started and out of pick mode it
// returns 1 without touching the cursor, which leaves the one OnMouseMove chose.
int CFreeAngleCropTool::OnSetCursor(wxWindow*, int hitTest, int) {
    if (hitTest != kHitClient) return 0;
    if (m_gestures.IsPickMode()) ShowCursor(kFreeAngleCrossCursor);
    else if (!m_gestures.IsStarted()) ShowCursor(kFreeAngleStartCursor);
    return 1;
}

void CFreeAngleCropTool::Redraw() {
    if (m_view) m_view->Refresh(false);
}

void CFreeAngleCropTool::Draw(wxDC& dc) {
    const FreeAngleQuad* quad = m_gestures.GetQuad();
    if (!m_view || !quad || !m_gestures.IsStarted()) return;
    const CanvasGeometry& g = m_view->GetGeometry();
    wxPoint points[8];
    for (int i = 0; i < 8; ++i) {
        POINT c{};
        // Quad points are fractions of the picture with y running upwards, so y is flipped for the
        // window. In a picture 400 high, y = 0.25 becomes row 300.
        m_view->ImageToWindow(&c, int(std::lround(quad->points[i].x * g.ImageWidth())),
                              int(std::lround((1 - quad->points[i].y) * g.ImageHeight())));
        points[i] = wxPoint(c.x, c.y);
    }
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    // The even points are the corners, in outline order. The odd ones get a handle but do not
    // shape the polygon.
    const wxPoint corners[4] = {points[0], points[2], points[4], points[6]};
    // Black under white, so that the sides show on light and dark pictures alike.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxBLACK, 3));
    dc.DrawPolygon(4, corners);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawPolygon(4, corners);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    for (const wxPoint& p : points) dc.DrawRectangle(p.x - 4, p.y - 4, 8, 8);
    // The caller goes on using this dc, so its pen and brush are put back.
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}
