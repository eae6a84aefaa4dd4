/*
 * Plays a 16 x 16 animation over a tool-bar button while transfers are pending or running. A timer
 * calls Tick, which asks the source, advances and draws a frame when busy, or erases the last one
 * when idle. It also picks the next interval, kBusyMs or kIdleMs, so the timer must keep running
 * while idle to notice new work.
 */
#include "ChromeUI/ToolBarActivityAnimation.h"

#include <cmath>

#include <wx/dcclient.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ResourceImages.h"

CToolBarActivityAnimation::CToolBarActivityAnimation(const IBusySource* source, const wxRect& buttonRect,
                                                     wxWindow* toolBar)
    : m_source(source), m_bar(toolBar), m_timer(this) {
    const wxColour magenta(255, 0, 255);
    m_frames = LoadResourceBitmap(nullptr, 21761, &magenta);
    // Frames lie side by side, so a bitmap 128 pixels wide holds 8; a narrower one than 16 leaves
    // m_count at its initial value.
    if (m_frames.IsOk() && m_frames.GetWidth() >= 16) m_count = m_frames.GetWidth() / 16;
    SetButtonRect(buttonRect);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
}

CToolBarActivityAnimation::~CToolBarActivityAnimation() { Stop(); }

void CToolBarActivityAnimation::SetButtonRect(const wxRect& button) {
    if (!m_rect.IsEmpty() && m_bar) m_bar->RefreshRect(m_rect);
    // The whole 16 x 16 frame around the centre, so that no part of an old frame stays behind.
    m_rect = wxRect(button.x + button.width / 2 - 8, button.y + button.height / 2 - 8, 16, 16);
}

void CToolBarActivityAnimation::Start() {
    if (!m_timer.IsRunning()) m_timer.Start(kBusyMs);
}

void CToolBarActivityAnimation::Stop() { m_timer.Stop(); }

void CToolBarActivityAnimation::Tick() {
    const bool busy = m_source && (m_source->HasPendingTransfers() || m_source->HasRunningTransfers());
    if (!busy) {
        if (m_drawing && m_bar) m_bar->RefreshRect(m_rect, true);
        m_drawing = false;
        // Starting a running wxTimer again changes its interval. The check keeps a direct Tick
        // from waking a stopped timer.
        if (m_timer.IsRunning()) m_timer.Start(kIdleMs);
        return;
    }
    m_frame = (m_frame + 1) % m_count;
    DrawFrame();
    m_drawing = true;
    if (m_timer.IsRunning()) m_timer.Start(kBusyMs);
}

void CToolBarActivityAnimation::DrawFrame() {
    if (!m_bar || !m_bar->IsShownOnScreen()) return;
    m_bar->RefreshRect(m_rect, true);
    // Update repaints the bar at once, which wipes the previous frame before the next, partly
    // transparent one goes on top.
    m_bar->Update();
    wxClientDC dc(m_bar);
    if (m_frames.IsOk()) {
        dc.DrawBitmap(m_frames.GetSubBitmap(wxRect(m_frame * 16, 0, 16, 16)), m_rect.GetTopLeft(), true);
        return;
    }
    // Without the bitmap: a dot that turns around the centre.
    const double angle = 2 * M_PI * m_frame / m_count;
    // At frame 0 the angle is 0, so the 4 x 4 dot starts at x + 11, y + 6, centred 5 pixels right
    // of the middle.
    const int x = m_rect.x + 8 + int(std::lround(5 * std::cos(angle))) - 2;
    const int y = m_rect.y + 8 + int(std::lround(5 * std::sin(angle))) - 2;
    FillRectSolid(dc, wxRect(x, y, 4, 4), GetUiPaneTextColor());
}
