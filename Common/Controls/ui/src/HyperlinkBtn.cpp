#include "ControlsUI/HyperlinkBtn.h"

#include "Controls/LabelLayout.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ControlEvents.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

wxColour Colour(COLORREF c) { return wxColour(static_cast<unsigned long>(c)); }
COLORREF System(wxSystemColour index) {
    const wxColour c = wxSystemSettings::GetColour(index);
    return RGB(c.Red(), c.Green(), c.Blue());
}

}  // namespace

bool CHyperlinkBtn::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!COwnerDrawnButton::Create(parent, id, wxEmptyString, pos, size))
        return false;
    m_first = m_second = System(wxSYS_COLOUR_BTNFACE);
    m_text = System(wxSYS_COLOUR_HIGHLIGHT);
    m_hotText = m_text;
    m_normalFont = m_hotFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        const bool inside = HotArea().Contains(event.GetPosition());
        if (inside && !m_hot)
            SetHot(true);
        else if (!inside && m_hot && !IsPressed())
            SetHot(false);
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        if (m_hot && !IsPressed())
            SetHot(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        // Only a press on the hot area reaches the button: one elsewhere never clicks.
        if (HotArea().Contains(event.GetPosition())) {
            if (!m_hot)
                SetHot(true);
            event.Skip();
        }
    });
    return true;
}

void CHyperlinkBtn::SetHot(bool hot) {
    m_hot = hot;
    SetCursor(wxCursor(hot ? wxCURSOR_HAND : wxCURSOR_ARROW));
    Refresh();
    Update();
    CControlEvent event(hot ? EnterMessage : LeaveMessage, this);
    NotifyOwner(event);
}

void CHyperlinkBtn::SetBackgroundColors(COLORREF first, COLORREF second) {
    m_first = first;
    m_second = second;
    Refresh();
}

void CHyperlinkBtn::SetTextColor(COLORREF colour) {
    m_text = colour;
    Refresh();
}

void CHyperlinkBtn::SetHotTextColor(COLORREF colour) {
    m_hotText = colour;
    Refresh();
}

void CHyperlinkBtn::SetLink(const ResourceModule* module, UINT iconGroupId, const wxString& text, int iconSize,
                            bool bold, bool underline) {
    wxBitmap icon;
    if (iconGroupId) {
        HBITMAP section = LoadAlphaIconWithMask(module, iconGroupId, iconSize, iconSize, nullptr);
        icon = AlphaBitmapFromSection(section);
        DeleteObject(section);
    }
    SetLink(icon, text, iconSize, bold, underline);
}

void CHyperlinkBtn::SetLink(const wxBitmap& icon, const wxString& text, int iconSize, bool bold, bool underline) {
    m_icon = icon;
    m_caption = text;
    m_iconSize = iconSize;
    m_bold = bold;
    const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_normalFont = base;
    if (bold) {
        m_normalFont.SetWeight(wxFONTWEIGHT_BOLD);
        m_normalFont.SetUnderlined(underline);
        m_hotFont = m_normalFont;
    } else {
        m_normalFont.SetUnderlined(underline);
        m_hotFont = base.Underlined();
    }
    Measure();
    Refresh();
}

void CHyperlinkBtn::SetText(const wxString& text) {
    m_caption = text;
    Measure();
    Refresh();
    Update();
}

void CHyperlinkBtn::Measure() {
    // Measured in the window's own font, as the classic button did.
    m_extent = m_iconSize + GetTextExtent(m_caption).x + 15;
}

wxRect CHyperlinkBtn::HotArea() const {
    const wxSize size = GetClientSize();
    const RECT r = HyperlinkHotArea(m_bold, size.x, size.y, m_extent);
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CHyperlinkBtn::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    if (m_first == m_second) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_first)));
        dc.DrawRectangle(rect);
    } else {
        // In from the left edge, flat, then back out to the right edge.
        const int edge = std::min(10, rect.width), twoThirds = std::max(edge, rect.width * 2 / 3);
        dc.GradientFillLinear(wxRect(rect.x, rect.y, edge, rect.height), Colour(m_first), Colour(m_second), wxEAST);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_second)));
        dc.DrawRectangle(rect.x + edge, rect.y, twoThirds - edge, rect.height);
        dc.GradientFillLinear(wxRect(rect.x + twoThirds, rect.y, rect.width - twoThirds, rect.height), Colour(m_second),
                              Colour(m_first), wxEAST);
    }

    const bool pressed = state & ODS_SELECTED;
    const int look = state & ODS_DISABLED ? 0 : pressed || m_hot ? 2 : 1;  // grey, plain, hot
    const int shift = pressed ? 1 : 0;
    if (m_icon.IsOk())
        BlendAlphaBitmap(dc, 0, 0, 0, 0, rect.x + 20 + shift, rect.y + (rect.height - m_iconSize) / 2 + shift, m_icon,
                         look, false);

    wxRect text = rect;
    text.x += m_icon.IsOk() ? m_iconSize + 25 : 20;
    text.width = std::max(0, rect.GetRight() + 1 - text.x);
    text.Offset(shift, shift);
    dc.SetFont(look == 2 ? m_hotFont : m_normalFont);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(look == 0   ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                         : look == 1 ? Colour(m_text)
                                     : Colour(m_hotText));
    dc.DrawLabel(wxControl::Ellipsize(m_caption, dc, wxELLIPSIZE_END, text.width), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}
