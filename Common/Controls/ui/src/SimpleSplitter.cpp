#include "ControlsUI/SimpleSplitter.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

CSimpleSplitter::CSimpleSplitter(int paneCount, int orientation, int minimumPane, int barThickness)
    : m_orientation(orientation), m_barThickness(barThickness), m_layout(paneCount, minimumPane, barThickness),
      m_panes(size_t(m_layout.PaneCount()), nullptr) {}

bool CSimpleSplitter::Create(wxWindow* parent, wxWindowID id) {
    if (!parent || !wxWindow::Create(parent, id, wxPoint(0, 0), parent->GetClientSize(), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(SideBySide() ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS));
    Bind(wxEVT_SIZE, &CSimpleSplitter::OnSize, this);
    Bind(wxEVT_PAINT, &CSimpleSplitter::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSimpleSplitter::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CSimpleSplitter::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CSimpleSplitter::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CSimpleSplitter::OnCaptureLost, this);
    Relayout();
    return true;
}

int CSimpleSplitter::Length() const {
    const wxSize size = GetClientSize();
    return SideBySide() ? size.x : size.y;
}

void CSimpleSplitter::SetPane(int index, wxWindow* window) {
    if (index < 0 || index >= m_layout.PaneCount())
        return;
    m_panes[size_t(index)] = window;
    if (window)
        window->SetSize(GetPaneRect(index));
}

wxWindow* CSimpleSplitter::GetPane(int index) const {
    return index >= 0 && index < m_layout.PaneCount() ? m_panes[size_t(index)] : nullptr;
}

void CSimpleSplitter::SetActivePane(int index) {
    if (wxWindow* pane = GetPane(index))
        pane->SetFocus();
}

wxWindow* CSimpleSplitter::GetActivePane(int* index) const {
    const wxWindow* focus = wxWindow::FindFocus();
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i] && m_panes[i] == focus) {
            if (index)
                *index = int(i);
            return m_panes[i];
        }
    return nullptr;
}

wxRect CSimpleSplitter::GetPaneRect(int index) const {
    const wxSize size = GetClientSize();
    const int from = m_layout.Position(index), to = m_layout.Position(index + 1) - m_barThickness;
    return SideBySide() ? wxRect(from, 0, to - from, size.y) : wxRect(0, from, size.x, to - from);
}

void CSimpleSplitter::SetPaneSizes(const std::vector<int>& weights) {
    m_layout.SetPaneSizes(weights);
    MovePanes();
}

void CSimpleSplitter::Relayout() {
    m_layout.Layout(Length());
    MovePanes();
}

void CSimpleSplitter::MovePanes() {
    for (int i = 0; i < m_layout.PaneCount(); ++i)
        if (m_panes[size_t(i)])
            m_panes[size_t(i)]->SetSize(GetPaneRect(i));
    Refresh(false);
}

void CSimpleSplitter::OnSize(wxSizeEvent& event) {
    Relayout();
    event.Skip();
}

void CSimpleSplitter::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 1; i < m_layout.PaneCount(); ++i) {
        const int end = m_layout.Position(i);
        dc.DrawRectangle(SideBySide() ? wxRect(end - m_barThickness, 0, m_barThickness, size.y)
                                      : wxRect(0, end - m_barThickness, size.x, m_barThickness));
    }
}

void CSimpleSplitter::DrawTracker() {
    wxClientDC dc(this);
    wxDCOverlay overlay(m_overlay, &dc);
    overlay.Clear();
    const wxSize size = GetClientSize();
    const int end = m_layout.TrackerPosition();
    dc.SetBrush(wxBrush(wxColour(128, 128, 128), wxBRUSHSTYLE_CROSSDIAG_HATCH));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(SideBySide() ? wxRect(end - m_barThickness, 0, m_barThickness, size.y)
                                  : wxRect(0, end - m_barThickness, size.x, m_barThickness));
}

void CSimpleSplitter::EndTracking() {
    {
        wxClientDC dc(this);
        wxDCOverlay overlay(m_overlay, &dc);
        overlay.Clear();
    }
    m_overlay.Reset();
    if (HasCapture())
        ReleaseMouse();
}

void CSimpleSplitter::OnLeftDown(wxMouseEvent& event) {
    if (m_layout.PaneCount() < 2)
        return;
    if (!HasCapture())
        CaptureMouse();
    m_layout.BeginDrag(Along(event.GetPosition()));
    DrawTracker();
}

void CSimpleSplitter::OnMotion(wxMouseEvent& event) {
    if (!m_layout.Dragging())
        return;
    m_layout.TrackTo(Along(event.GetPosition()));
    DrawTracker();
}

void CSimpleSplitter::OnLeftUp(wxMouseEvent& event) {
    if (!m_layout.Dragging())
        return;
    EndTracking();
    m_layout.EndDrag();
    MovePanes();
}

void CSimpleSplitter::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The drag is abandoned where it stands: the panes keep their places.
    if (m_layout.Dragging()) {
        EndTracking();
        m_layout.CancelDrag();
    }
}
