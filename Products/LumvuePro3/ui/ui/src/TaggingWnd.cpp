/*
 * Shows a small framed box with one icon for its tagging state, and flips that state on a left
 * click. The parent learns of it through EVT_TAGGING_CHANGED, which carries no state itself.
 */
#include "ChromeUI/TaggingWnd.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"

wxDEFINE_EVENT(EVT_TAGGING_CHANGED, wxCommandEvent);

CTaggingWnd::CTaggingWnd(wxWindow* parent)
    : wxWindow(parent, kWindowId, wxPoint(0, 0), wxSize(kSize, kSize), wxBORDER_NONE, "Tagging") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i] = LoadUiIcon(nullptr, kIconIds[i], 16);
    Bind(wxEVT_PAINT, &CTaggingWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CTaggingWnd::OnLeftDown, this);
}

wxBitmap CTaggingWnd::Render() const {
    wxBitmap bitmap(kSize, kSize, 24);
    wxMemoryDC dc(bitmap);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    FillRectSolid(dc, wxRect(0, 0, kSize, kSize), RGB(window.Red(), window.Green(), window.Blue()));
    DrawRectFrame(dc, wxRect(0, 0, kSize, kSize), RGB(0, 0, 0));
    // A state without a loaded icon leaves just the empty frame, so a failed icon load does no
    // harm here.
    if (m_state >= 0 && size_t(m_state) < m_icons.size() && m_icons[size_t(m_state)].IsOk())
        DrawAlphaBitmap(dc, 0, 0, 16, 16, 1, 1, m_icons[size_t(m_state)], Normal, 255);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CTaggingWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0, false);
}

void CTaggingWnd::OnLeftDown(wxMouseEvent& event) {
    // Skipping lets the default handling of the click, such as taking the focus, go on.
    event.Skip();
    // A mixed box becomes tagged.
    m_state = m_state == 1 ? 0 : 1;
    wxCommandEvent changed(EVT_TAGGING_CHANGED, GetId());
    changed.SetEventObject(this);
    // The parent's handler runs inside this call and finds m_state already changed; the repaint is
    // queued afterwards.
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(changed);
    Refresh();
}
