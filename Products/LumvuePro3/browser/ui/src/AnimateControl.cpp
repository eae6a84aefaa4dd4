/*
 * Shows a progress caption and an animated icon in the status bar. The model holds caption,
 * percentage and current frame; the setters and the timer change it and ask for a repaint, and
 * PaintTo draws whatever it then holds. Start and Stop switch the window, the timer and the model
 * together. The icons are loaded at the first paint.
 */
#include "BrowserUI/AnimateControl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"

CAnimateControl::CAnimateControl(wxWindow* statusBar, std::function<void()> onClick)
    : wxWindow(statusBar, kId, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_onClick(std::move(onClick)), m_timer(this, AnimateControlModel::kTimerId) {
    // wxAutoBufferedPaintDC in OnPaint needs this style: the control paints its whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &CAnimateControl::OnPaint, this);
    Bind(wxEVT_TIMER, &CAnimateControl::OnTimer, this, AnimateControlModel::kTimerId);
    Bind(wxEVT_LEFT_DOWN, &CAnimateControl::OnLeftDown, this);
    Hide();
}

int CAnimateControl::GetPreferredWidth() {
    // The model chooses the text and this window measures it, in the same font PaintTo draws with.
    return m_model.PreferredWidth([this](const std::wstring& text) { return GetTextExtent(wxString(text)).x; });
}

void CAnimateControl::SetProgress(double done, double total) {
    // SetPercent comes first in the condition so that the model takes the value even while nothing
    // is visible; only the repaint is conditional.
    if (m_model.SetPercent(done, total) && m_model.IsVisible()) Refresh(false);
}

void CAnimateControl::SetText(const std::wstring& text, bool redraw) {
    // With redraw false the caption is stored and appears at the next repaint, for example the
    // next timer tick.
    if (m_model.SetCaption(text) && m_model.IsVisible() && redraw) Refresh(false);
}

void CAnimateControl::Start(bool show) {
    m_model.Start();
    // With show false the window stays hidden, yet the model and the timer run all the same.
    Show(show);
    m_timer.Start(AnimateControlModel::kTimerPeriodMs);
    Refresh(false);
}

void CAnimateControl::Stop() {
    Hide();
    m_timer.Stop();
    m_model.Stop();
    Refresh(false);
}

void CAnimateControl::OnTimer(wxTimerEvent&) {
    m_model.Tick();
    Refresh(false);
}

void CAnimateControl::OnLeftDown(wxMouseEvent& event) {
    if (m_onClick) m_onClick();
    event.Skip();
}

void CAnimateControl::LoadFrames() {
    // The flag is set before loading, so icons that fail to load are not tried again at each
    // paint; PaintTo skips a frame without a bitmap.
    if (std::exchange(m_framesLoaded, true)) return;
    for (int i = 0; i < AnimateControlModel::kFrames; ++i)
        m_frames[size_t(i)] = LoadUiIcon(nullptr, UINT(kFirstIconId + i), AnimateControlModel::kIconSize);
}

void CAnimateControl::PaintTo(wxDC& dc) {
    LoadFrames();
    const wxSize size = GetClientSize();
    // Filled before the visibility test, because the buffered DC starts with undefined content.
    CLumvueVisualStyle::FillStatusBar(dc, wxRect(size));
    if (!m_model.IsVisible()) return;
    constexpr int icon = AnimateControlModel::kIconSize;
    // The icon takes the right end: a client 100 wide with a 16 wide icon would leave 84 for the
    // text.
    const wxRect text(0, 0, std::max(0, size.x - icon), size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    dc.DrawLabel(wxString(m_model.DisplayText()), text, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    const wxBitmap& frame = m_frames[size_t(m_model.Frame())];
    if (frame.IsOk()) dc.DrawBitmap(frame, size.x - icon, 0, true);
}

void CAnimateControl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
