/*
 * Draws a capsule-shaped progress bar in a window that paints its whole client area itself.
 * Position, range and marquee logic sit in m_state; the setters and the two timers feed it, and a
 * repaint follows when it reports a change. Painting layers background, track and bar from back to
 * front.
 */
#include "ControlsUI/VykProgress.h"

#include "ControlsUI/MemDC.h"

#include <wx/dcclient.h>

namespace {

// The capsule, with the part of it left of `length` only.
void DrawCapsule(wxDC& dc, const wxSize& size, int length, const wxColour& colour) {
    if (length <= 0) return;
    // The clip cuts a full-size capsule, so the left end stays round at any length and a partial
    // bar ends in a straight edge. With a size of 200 by 10 and a length of 50, x 0 to 49 is
    // painted.
    wxDCClipper clip(dc, wxRect(0, 0, length, size.y));
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, size.y / 2.0);
}

}  // namespace

CVykProgress::CVykProgress() : m_fillTimer(this, CProgressState::kFillTimer), m_marqueeTimer(this, CProgressState::kMarqueeTimer) {}

CVykProgress::~CVykProgress() { StopTimers(); }

bool CVykProgress::Create(const wxRect& rect, wxWindow* parent, wxWindowID id) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // A window hidden before its creation starts out hidden, so the caller has to show it.
    Hide();
    if (!wxWindow::Create(parent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)) return false;
    Bind(wxEVT_PAINT, &CVykProgress::OnPaint, this);
    Bind(wxEVT_TIMER, &CVykProgress::OnTimer, this);
    Bind(wxEVT_DESTROY, &CVykProgress::OnDestroy, this);
    m_fillTimer.Start(CProgressState::kFillMs);
    return true;
}

void CVykProgress::SetBarColor(const wxColour& colour) {
    m_bar = colour;
    Refresh(false);
}

void CVykProgress::SetTrackColor(const wxColour& colour) {
    m_track = colour;
    Refresh(false);
}

void CVykProgress::SetRange(int min, int max) {
    if (m_state.SetRange(min, max)) Refresh();
}

void CVykProgress::SetPos(int pos, bool immediate) {
    if (m_state.SetPos(pos, immediate)) Refresh();
}

void CVykProgress::StartMarquee() {
    if (!m_state.StartMarquee()) return;
    m_marqueeTimer.Start(CProgressState::kMarqueeMs);
    Refresh();
}

void CVykProgress::StopMarquee() {
    if (!m_state.StopMarquee()) return;
    m_marqueeTimer.Stop();
    Refresh();
}

void CVykProgress::OnFillTimer() {
    if (m_state.OnFillTick()) Refresh(false);
}

void CVykProgress::OnMarqueeTimer() {
    if (m_state.OnMarqueeTick()) Refresh();
}

void CVykProgress::OnTimer(wxTimerEvent& event) {
    if (event.GetId() == CProgressState::kFillTimer)
        OnFillTimer();
    else
        OnMarqueeTimer();
}

void CVykProgress::Draw(wxDC& dc, const wxSize& size, const wxColour& background) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, size.x, size.y);
    DrawCapsule(dc, size, size.x, m_track);
    DrawCapsule(dc, size, m_state.FillLength(size.x), m_bar);
    // Track colour laid over the start of the bar leaves just a moving segment: with a start of 40
    // and a fill of 90, the bar shows from 40 to 89.
    if (m_state.IsMarquee()) DrawCapsule(dc, size, m_state.MarqueeStart(size.x), m_track);
}

void CVykProgress::OnPaint(wxPaintEvent&) {
    wxPaintDC target(this);
    CMemDC mem(target);
    const wxWindow* parent = GetParent();
    Draw(*mem, GetClientSize(), parent ? parent->GetBackgroundColour() : *wxBLACK);
}

void CVykProgress::OnDestroy(wxWindowDestroyEvent& event) {
    // Destroy events also propagate up from child windows, so the source is checked.
    if (event.GetEventObject() == this) StopTimers();
    event.Skip();
}

void CVykProgress::StopTimers() {
    m_marqueeTimer.Stop();
    m_fillTimer.Stop();
}
