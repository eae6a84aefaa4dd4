/*
 * Draws a strip of rating icons, follows the pointer over it and reports the choice to the parent.
 * Motion or a click turns an x position into m_hover, which Render shows in colour, and a click
 * inside the strip copies m_hover to m_chosen. EVT_RATING_CHANGED carries no value of its own.
 * Escape sends the same event without touching m_chosen, and the strip does not hide itself after
 * either.
 */
#include "ChromeUI/RatingPopup.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/AlphaBitmap.h"

wxDEFINE_EVENT(EVT_RATING_CHANGED, wxCommandEvent);

CRatingPopup::CRatingPopup(wxWindow* parent, bool captureMode) : m_capture(captureMode) {
    // Hidden until its owner shows it; it wants every key, Escape among them.
    wxWindow::Show(false);
    Create(parent, kWindowId, wxPoint(0, 0), wxSize(kWidth, kHeight), wxBORDER_NONE | wxWANTS_CHARS, "Rating");
    // Painted only from its memory bitmap, never erased first, so that hovering does not flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i] = LoadUiIcon(nullptr, kIconIds[i], 16);
    Bind(wxEVT_PAINT, &CRatingPopup::OnPaint, this);
    Bind(wxEVT_MOTION, &CRatingPopup::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CRatingPopup::OnLeftDown, this);
    Bind(wxEVT_CHAR_HOOK, &CRatingPopup::OnKey, this);
    // wxWidgets asserts when a window loses the mouse capture without handling this event, so an
    // empty handler is enough.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

CRatingPopup::~CRatingPopup() {
    if (HasCapture()) ReleaseMouse();
}

// Each icon is 16 pixels wide: x = 37 gives 37 / 16 + 1 = 3, and x = 79 gives 5. From 80 on the
// value is 0, while a captured pointer left of the strip counts as 1.
int CRatingPopup::ValueAt(int x) {
    if (x < 0) return 1;
    if (x < 80) return x / 16 + 1;
    return 0;
}

void CRatingPopup::ShowPopup(bool focus) {
    Show(true);
    if (focus) SetFocus();
}

bool CRatingPopup::Show(bool show) {
    const bool changed = wxWindow::Show(show);
    if (show) {
        m_painted = false;
        if (m_capture && !HasCapture()) CaptureMouse();
    } else if (m_capture && HasCapture()) {
        ReleaseMouse();
    }
    return changed;
}

wxBitmap CRatingPopup::Render() const {
    wxBitmap bitmap(kWidth, kHeight, 24);
    wxMemoryDC dc(bitmap);
    const wxRect all(0, 0, kWidth, kHeight);
    FillRectSolid(dc, all, GetUiPropertyBackColor());
    if (m_border) DrawRectFrame(dc, all, GetUiBorderColor());
    for (size_t i = 0; i < m_icons.size(); ++i) {
        if (!m_icons[i].IsOk()) continue;
        // The last icon stands for 0, matching the right end of ValueAt.
        const int value = i + 1 < m_icons.size() ? int(i) + 1 : 0;
        // The pointed icon in its colours, the others greyed.
        DrawAlphaBitmap(dc, 0, 0, 16, 16, 1 + 16 * int(i), 1, m_icons[i], value == m_hover ? Normal : Grey, 255);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

void CRatingPopup::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(Render(), 0, 0, false);
    m_painted = true;
}

void CRatingPopup::OnMotion(wxMouseEvent& event) {
    // Before its first paint the strip may sit under a pointer that never moved to it.
    if (!m_painted || !m_trackHover) return;
    const int value = ValueAt(event.GetX());
    if (value != m_hover) {
        m_hover = value;
        Refresh();
    }
}

void CRatingPopup::OnLeftDown(wxMouseEvent& event) {
    // With hover tracking off, OnMotion never sets m_hover, so the click has to work it out first.
    if (!m_trackHover) {
        const int value = ValueAt(event.GetX());
        if (value != m_hover) {
            m_hover = value;
            Refresh();
        }
    }
    // A captured mouse also delivers clicks outside the strip; they keep the old m_chosen but
    // still notify the parent.
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) m_chosen = m_hover;
    Notify();
}

void CRatingPopup::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Notify();
        return;
    }
    event.Skip();
}

void CRatingPopup::Notify() {
    wxCommandEvent changed(EVT_RATING_CHANGED, GetId());
    changed.SetEventObject(this);
    if (wxWindow* parent = GetParent()) parent->GetEventHandler()->ProcessEvent(changed);
}
