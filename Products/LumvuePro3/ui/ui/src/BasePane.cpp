/*
 * Paints a side pane with a draggable grip and drives its sliding open and shut. BasePaneState
 * holds the mode and width, while this code turns mouse events and four timers into calls on it.
 * With auto-hide on, a rest on the grip leads from the hover timer to the expand timer, then to
 * the close timer and at last to the collapse timer. The static s_sliding names the pane in
 * motion, and the others do not start to expand while it is set. Dragging the grip only moves a
 * hatched bar on the owner window; the new width is taken when the button is released.
 */
#include "ChromeUI/BasePane.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/DrawingHelpers.h"

CBasePane::CBasePane(wxWindow* owner, wxWindow* content)
    : wxWindow(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      m_owner(owner),
      m_content(content),
      m_hoverTimer(this, BasePaneState::kHoverTimer),
      m_expandTimer(this, BasePaneState::kExpandTimer),
      m_closeTimer(this, BasePaneState::kCloseTimer),
      m_collapseTimer(this, BasePaneState::kCollapseTimer) {
    // wxAutoBufferedPaintDC in OnPaint requires this style, and with it nothing erases the
    // background before the paint handler runs.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBasePane::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CBasePane::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CBasePane::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CBasePane::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CBasePane::OnLeave, this);
    Bind(wxEVT_TIMER, &CBasePane::OnTimer, this);
}

CBasePane::~CBasePane() {
    for (wxTimer* t : {&m_hoverTimer, &m_expandTimer, &m_closeTimer, &m_collapseTimer}) t->Stop();
    // A pane that goes during its slide lets the others slide again.
    if (s_sliding == this) s_sliding = nullptr;
}

void CBasePane::PaintTo(wxDC& dc, const wxSize& size) {
    const wxRect all(size);
    DrawGradientFill(dc, all, UiColour(GetUiBasePaneTopColor()), UiColour(GetUiBasePaneBottomColor()), false, false);
    if (!m_grip.IsEmpty()) {
        DrawGradientFill(dc, m_grip, UiColour(GetUiBasePaneShade1Color()), UiColour(GetUiBasePaneShade2Color()), true,
                         false);
        // The grip's dots in place of the bitmap's picture.
        const wxPoint centre(m_grip.x + m_grip.width / 2, m_grip.y + m_grip.height / 2);
        // Seven dots of 2 x 2 pixels, 4 pixels apart from -12 to 12 around the middle. For a grip
        // at x 193 that is 7 wide, the centre is 196 and the dots cover columns 195 and 196.
        for (int dy = -12; dy <= 12; dy += 4) FillRectSolid(dc, wxRect(centre.x - 1, centre.y + dy, 2, 2), GetUiPaneShadowColor());
    }
    DrawRectFrame(dc, all, GetUiBorderColor());
}

void CBasePane::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc, GetClientSize());
}

// Turning auto-hide on starts the collapse slide at once, without waiting for the pointer to
// leave. Turning it off stops the two timers that would open or close the pane later, then lays
// the pane out as docked.
void CBasePane::SetAutoHide(bool on) {
    m_state.SetAutoHide(on);
    if (on) {
        m_collapseTimer.Start(50);
    } else {
        m_hoverTimer.Stop();
        m_closeTimer.Stop();
        UpdateLayout();
    }
}

// Does nothing while another pane slides or when the state refuses. s_sliding is claimed only
// after both checks, so a refused call cannot block the other panes.
void CBasePane::StartExpanding() {
    if (s_sliding && s_sliding != this) return;
    if (!m_state.StartExpanding()) return;
    s_sliding = this;
    m_hoverTimer.Stop();
    m_expandTimer.Start(40);
}

// A docked pane asks the content window to lay itself out again through a size event. An auto-hide
// pane sizes only itself, to the state's width, after AdjustLayout has had the rectangle.
void CBasePane::UpdateLayout() {
    if (!m_content) return;
    if (!m_state.IsAutoHide()) {
        m_content->SendSizeEvent();
        return;
    }
    wxRect rect = GetRect();
    rect.width = m_state.GetWidth();
    AdjustLayout(rect);
    SetSize(rect);
}

void CBasePane::OnLeftDown(wxMouseEvent& event) {
    if (m_dragging || !m_grip.Contains(event.GetPosition())) return;
    // On a collapsed or collapsing pane a press on the grip opens it; a drag starts only in the
    // other cases.
    if (m_state.IsAutoHide() && (m_state.IsCollapsed() || m_state.IsCollapsing())) {
        StartExpanding();
        return;
    }
    m_dragging = true;
    // The bar is kept in the owner's client coordinates because it is drawn there, whereas m_lastX
    // stays in the pane's own. Only differences of the latter are added to the bar, so the two
    // never mix.
    m_dragBar = wxRect(m_owner->ScreenToClient(ClientToScreen(m_grip.GetTopLeft())), m_grip.GetSize());
    m_lastX = event.GetX();
    CaptureMouse();
    DrawDragBar();
}

void CBasePane::OnMotion(wxMouseEvent& event) {
    if (m_dragging) {
        const int x = m_content ? m_content->ScreenToClient(ClientToScreen(event.GetPosition())).x : event.GetX();
        const int limit = m_content ? m_content->GetClientSize().x + GetDragRightExtra() : GetClientSize().x;
        // Returning before m_lastX changes keeps bar and pointer together. If the last accepted x
        // was 200 and the pointer goes past the limit and comes back at 210, the bar moves by 10
        // in one step.
        if (x < GetDragLeftLimit() + 7 || x >= limit) return;  // the bar keeps its last place
        m_dragBar.x += event.GetX() - m_lastX;
        m_lastX = event.GetX();
        DrawDragBar();
        return;
    }
    if (!m_grip.Contains(event.GetPosition())) {
        SetCursor(wxNullCursor);
        return;
    }
    if (m_state.OnGripHover()) {
        m_hoverTimer.StartOnce(1000);
    } else if (!m_state.IsAutoHide()) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    }
}

void CBasePane::OnLeave(wxMouseEvent&) {
    if (!m_dragging) SetCursor(wxNullCursor);
    if (m_state.IsHoverWaiting()) {
        m_hoverTimer.Stop();
        m_state.CancelHoverWait();
    }
}

void CBasePane::OnLeftUp(wxMouseEvent&) {
    if (!m_dragging) return;
    m_dragging = false;
    if (HasCapture()) ReleaseMouse();
    {
        // The inner block destroys the wxDCOverlay before m_overlay is reset, the order that
        // wxOverlay needs.
        wxClientDC dc(m_owner);
        wxDCOverlay erase(m_overlay, &dc);
        erase.Clear();
    }
    m_overlay.Reset();
    const wxRect grip(ScreenToClient(m_owner->ClientToScreen(m_dragBar.GetTopLeft())), m_dragBar.GetSize());
    m_grip = grip;
    // The pane ends at the grip's right edge. GetRight is the last pixel inside, hence the 1: a
    // grip at 193 that is 7 wide has its right at 199 and gives a width of 200.
    m_state.SetWidth(grip.GetRight() + 1);
    UpdateLayout();
    Refresh();
}

void CBasePane::DrawDragBar() {
    wxClientDC dc(m_owner);
    wxDCOverlay overlay(m_overlay, &dc);
    // Clearing the overlay brings back what the bar covered at its last place, so that no trail is
    // left as it moves.
    overlay.Clear();
    dc.SetBrush(wxBrush(UiColour(GetUiBorderColor()), wxBRUSHSTYLE_CROSSDIAG_HATCH));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(m_dragBar);
}

void CBasePane::OnTimer(wxTimerEvent& event) {
    switch (event.GetId()) {
    case BasePaneState::kHoverTimer:
        // Still resting on the grip: the pane opens.
        if (m_grip.Contains(ScreenToClient(wxGetMousePosition())) && !s_sliding) StartExpanding();
        // The wait ends whether or not the pane opened, so the pointer has to move on the grip
        // again to begin another.
        m_state.CancelHoverWait();
        break;
    case BasePaneState::kExpandTimer:
        if (SlideStep(BasePaneState::kExpandTimer)) break;
        m_expandTimer.Stop();
        if (s_sliding == this) s_sliding = nullptr;
        m_state.FinishExpanding();
        // This timer repeats, so the pointer is looked at every 1200 ms until it is found outside
        // the pane.
        m_closeTimer.Start(1200);
        UpdateLayout();
        break;
    case BasePaneState::kCloseTimer:
        // Not while another pane slides or the grip is dragged.
        if (!GetScreenRect().Contains(wxGetMousePosition()) && !s_sliding && !m_dragging) {
            m_closeTimer.Stop();
            if (m_state.IsAutoHide()) {
                s_sliding = this;
                m_collapseTimer.Start(50);
            }
        }
        break;
    case BasePaneState::kCollapseTimer:
        if (SlideStep(BasePaneState::kCollapseTimer)) break;
        m_collapseTimer.Stop();
        if (s_sliding == this) s_sliding = nullptr;
        m_state.FinishCollapsing();
        // With the slide over, the content window lays itself out once more.
        if (m_content) m_content->SendSizeEvent();
        break;
    default: event.Skip();
    }
}
