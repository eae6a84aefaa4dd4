/*
 * Shows histogram curves in a window and lets the user drag out a selection. The setters and mouse
 * handlers change m_plot, which holds the data and settings, and mostly ask for a repaint. Draw
 * then has m_plot work out the picture for the current size and paints it from back to front:
 * background, frame, selected band, curves, text, levels and the bar. Motion is also reported to
 * the owner as kSelectionChanged.
 */
#include "ControlsUI/tone/HistogramDisplay.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/MemDC.h"
#include "Foundation/ResourceModule.h"
#include "ToneColours.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <memory>

namespace {

// RECT's right and bottom lie just outside it, so no extra pixel is added: {10, 20, 110, 70}
// becomes 100 by 50 at (10, 20).
wxRect RectOf(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// A gradient between equal colours is one plain rectangle, far quicker than the line-by-line fill.
void FillBackground(wxDC& dc, const wxRect& rect, COLORREF top, COLORREF bottom) {
    if (top != bottom) return DrawGradientFill(dc, rect, ToneColour(top), ToneColour(bottom), false, false);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToneColour(top)));
    dc.DrawRectangle(rect);
}

void DrawBaseline(wxDC& dc, const HistogramPicture& p) {
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(p.plot.left, p.base, p.plot.right, p.base);
}

}  // namespace

HistogramDisplay::HistogramDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool HistogramDisplay::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
    Bind(wxEVT_PAINT, &HistogramDisplay::OnPaint, this);
    // Press and release share OnMouse, which lets PreTranslateMessage decide whether the event is
    // used up.
    Bind(wxEVT_LEFT_DOWN, &HistogramDisplay::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &HistogramDisplay::OnMouse, this);
    Bind(wxEVT_MOTION, &HistogramDisplay::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &HistogramDisplay::OnCaptureLost, this);
    return true;
}

bool HistogramDisplay::Destroy() { return wxWindow::Destroy(); }

int HistogramDisplay::SetImage(CDIBPtr image) {
    const int result = m_plot.SetImage(image);
    // Repaints whatever the result, which goes back to the caller unchanged.
    Refresh(true);
    return result;
}

int HistogramDisplay::SetImages(CDIBPtr first, CDIBPtr second) {
    const bool both = m_plot.SetImages(first, second);
    Refresh(true);
    return both ? 1 : 0;
}

bool HistogramDisplay::SetHistogram(const CHistogramSet* set) {
    // A null set is refused and the histogram shown before stays.
    if (!set) return false;
    m_plot.SetHistogram(*set);
    Refresh(true);
    return true;
}

// Both ends get the same colour, so FillBackground takes its quick path with one rectangle.
void HistogramDisplay::SetBackgroundColor(COLORREF colour) { m_plot.backgroundTop = m_plot.backgroundBottom = colour; }

void HistogramDisplay::SetDisplay(int barMode, int red, int green, int blue, int luminance,
                                  const HistogramLevels* levels, int last) {
    // Any nonzero value switches a channel on, so 2 or -1 counts as 1.
    m_plot.SetDisplay(barMode, red != 0, green != 0, blue != 0, luminance != 0, levels, last);
    Refresh(false);
}

void HistogramDisplay::SetMarkerFlag(int flag) {
    m_plot.markerFlag = flag;
    Refresh(false);
}

// True means the event is used up, and OnMouse then does not pass it on. Presses and releases are
// used up even when no selection can start.
bool HistogramDisplay::PreTranslateMessage(wxMouseEvent& event) {
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        // ButtonDown comes first in the test so that the plot sees each press, even if the mouse
        // is already captured.
        if (m_plot.ButtonDown() && !HasCapture()) CaptureMouse();
        return true;
    }
    if (event.GetEventType() == wxEVT_LEFT_UP) {
        if (m_plot.selectionEnabled) {
            // Releasing a mouse that isn't captured is an error in wxWidgets, so this is checked.
            if (HasCapture()) ReleaseMouse();
            m_plot.ButtonUp();
            Refresh(false);
        }
        return true;
    }
    return false;
}

void HistogramDisplay::OnMouse(wxMouseEvent& event) {
    if (!PreTranslateMessage(event)) event.Skip();
}

void HistogramDisplay::OnMotion(wxMouseEvent& event) {
    // The selection runs along the x axis only: y is passed as 0, and the client width goes along
    // to relate x to the plot.
    m_plot.MouseMove(event.GetX(), 0, GetClientSize().x);
    Refresh(false);
    CControlEvent notice(kSelectionChanged, this);
    NotifyOwner(notice);
}

void HistogramDisplay::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The system has already taken the capture, so only the plot's drag is ended.
    m_plot.ButtonUp();
    Refresh(false);
}

void HistogramDisplay::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem, GetClientSize());
}

void HistogramDisplay::Draw(wxDC& dc, const wxSize& size) const {
    // The plot returns finished coordinates for a client area starting at (0, 0); below they are
    // only converted to wx types and drawn.
    const HistogramPicture p = m_plot.Paint({0, 0, size.x, size.y});
    const wxRect client(0, 0, size.x, size.y);
    const wxRect plot = RectOf(p.plot);
    FillBackground(dc, client, m_plot.backgroundTop, m_plot.backgroundBottom);
    if (m_plot.showFrame) {
        dc.SetPen(wxPen(ToneColour(m_plot.lineColor)));
        // The last visible pixel is size - 1: a 200 by 100 window has its far corner at (199, 99).
        // The first point is repeated to close the frame.
        const wxPoint frame[5] = {{0, 0}, {size.x - 1, 0}, {size.x - 1, size.y - 1}, {0, size.y - 1}, {0, 0}};
        dc.DrawLines(5, frame);
    }
    if (p.band) {
        // Without a pen the band covers just bandRight - bandLeft columns: 40 to 60 gives 20.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
        dc.DrawRectangle(p.bandLeft, p.plot.top, p.bandRight - p.bandLeft, p.plot.bottom - p.plot.top);
    }
    // Drawn once here so that it shows even without curves, and again after each curve, which may
    // cover it.
    if (m_plot.showBaseline) DrawBaseline(dc, p);

    // Made at the first smooth curve and shared by those after it; plain drawing never needs one.
    std::unique_ptr<wxGraphicsContext> gc;
    for (const HistogramCurve& curve : p.curves) {
        const std::vector<wxPoint> points = TonePoints(curve.points);
        if (m_plot.smooth) {
            if (!gc) {
                gc.reset(wxGraphicsContext::CreateFromUnknownDC(dc));
                if (!gc) return;
                gc->Clip(plot.x, plot.y, plot.width, plot.height);
                gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            }
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i) path.AddLineToPoint(points[i].x, points[i].y);
            if (curve.fill) {
                // The area gets half the curve's alpha, so 200 fills at 100, and the outline
                // stroked over it at full alpha stands out.
                gc->SetBrush(gc->CreateBrush(wxBrush(ToneColour(curve.colour.colour, curve.colour.alpha / 2))));
                gc->FillPath(path, wxODDEVEN_RULE);
            }
            gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(ToneColour(curve.colour.colour, curve.colour.alpha))
                                         .Width(p.penWidth)
                                         .Join(wxJOIN_ROUND)));
            gc->StrokePath(path);
            if (m_plot.showBaseline) {
                gc->SetPen(*wxWHITE_PEN);
                gc->StrokeLine(p.plot.left, p.base, p.plot.right, p.base);
            }
        } else {
            dc.SetPen(wxPen(ToneColour(curve.colour.colour)));
            dc.SetBrush(wxBrush(ToneColour(curve.colour.colour)));
            // The polygon closes itself from the last point to the first, while DrawLines leaves
            // the curve open.
            if (curve.fill) dc.DrawPolygon(int(points.size()), points.data(), 0, 0, wxODDEVEN_RULE);
            else dc.DrawLines(int(points.size()), points.data());
            if (m_plot.showBaseline) DrawBaseline(dc, p);
        }
    }
    // The graphics context draws on the DC only when it goes.
    gc.reset();

    if (p.text) {
        const std::wstring text = LoadResourceString(nullptr, kNoHistogramText);
        if (text.empty()) {
            // With no text to show, the plot area is covered with background instead, hiding the
            // band and curves drawn there.
            FillBackground(dc, plot, m_plot.backgroundTop, m_plot.backgroundBottom);
        } else {
            dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
            dc.SetTextForeground(ToneColour(m_plot.textColor));
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.DrawLabel(text, plot, wxALIGN_CENTER);
        }
    }
    if (!p.levels.empty()) {
        const std::vector<wxPoint> levels = TonePoints(p.levels);
        dc.SetPen(wxPen(ToneColour(m_plot.lineColor)));
        dc.DrawLines(int(levels.size()), levels.data());
    }
    // The bar hangs below the baseline, starting at p.base and as wide as the plot; a height of
    // zero leaves it out.
    if (p.barHeight > 0)
        DrawGradientFill(dc, wxRect(plot.x, p.base, plot.width, p.barHeight), *wxBLACK, ToneColour(p.barColour), true,
                         false);
}
