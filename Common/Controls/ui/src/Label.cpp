#include "ControlsUI/Label.h"

#include "Controls/LabelLayout.h"
#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/ParentBackground.h"

#include <wx/arrstr.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

using namespace textfmt;

namespace {

wxColour Colour(COLORREF c) { return wxColour(static_cast<unsigned long>(c)); }
COLORREF ColorRef(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

}  // namespace

bool CLabel::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                    DWORD staticStyle) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    SetLabel(text);
    m_text = text;
    m_style = staticStyle;
    m_textColour = ColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_flashTimer.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        m_flashState = !m_flashState;
        Refresh();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        if (m_transparent) {
            wxPaintDC dc(this);  // straight into the window, over the parent's background
            Render(dc);
        } else {
            wxAutoBufferedPaintDC dc(this);
            Render(dc);
        }
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        Click();
        event.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        Refresh();
        event.Skip();
    });
    return true;
}

CLabel& CLabel::SetBkColor(COLORREF colour, COLORREF second, bool ramp) {
    m_background = colour;
    m_second = second;
    m_ramp = ramp;
    m_hasBrush = !ramp;
    Refresh();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF colour) {
    m_textColour = colour;
    Refresh();
    return *this;
}

CLabel& CLabel::SetText(const wxString& text) {
    m_text = text;
    Refresh();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold) {
    m_font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    Refresh();
    return *this;
}

CLabel& CLabel::SetFontName(const wxString& face) {
    m_font.SetFaceName(face.Left(31));
    Refresh();
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline) {
    m_font.SetUnderlined(underline);
    Refresh();
    return *this;
}

CLabel& CLabel::SetFontItalic(bool italic) {
    m_font.SetStyle(italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    Refresh();
    return *this;
}

CLabel& CLabel::SetFontSize(int points) {
    m_font.SetPointSize(points);
    Refresh();
    return *this;
}

CLabel& CLabel::SetSunken(bool sunken) {
    SetWindowStyleFlag((GetWindowStyleFlag() & ~wxBORDER_MASK) | (sunken ? wxBORDER_SUNKEN : wxBORDER_NONE));
    Refresh();
    return *this;
}

CLabel& CLabel::SetBorder(bool border) {
    SetWindowStyleFlag((GetWindowStyleFlag() & ~wxBORDER_MASK) | (border ? wxBORDER_SIMPLE : wxBORDER_NONE));
    Refresh();
    return *this;
}

CLabel& CLabel::SetTransparent(bool transparent) {
    m_transparent = transparent;
    Refresh();
    return *this;
}

void CLabel::StartFlash(FlashKind kind, bool on) {
    m_flashTimer.Stop();
    if (on) {
        m_flashState = 0;
        m_flashTimer.Start(500);
        m_flash = kind;
    } else if (kind == FlashKind::Text || m_flash == FlashKind::Background) {
        m_flash = FlashKind::None;
        m_flashState = 0;
    }
    Refresh();
}

CLabel& CLabel::FlashText(bool on) {
    StartFlash(FlashKind::Text, on);
    return *this;
}

CLabel& CLabel::FlashBackground(bool on) {
    StartFlash(FlashKind::Background, on);
    return *this;
}

CLabel& CLabel::SetLink(bool link, bool notify) {
    m_link = link ? LinkKind::Web : LinkKind::None;
    m_notify = notify;
    return *this;
}

CLabel& CLabel::SetMailLink(bool mail, bool notify) {
    m_link = mail ? LinkKind::Mail : LinkKind::None;
    m_notify = notify;
    return *this;
}

CLabel& CLabel::SetLinkCursor(const wxCursor& cursor) {
    SetCursor(cursor);
    return *this;
}

CLabel& CLabel::SetShadow(bool on, bool downRight) {
    m_shadow = on;
    m_shadowDownRight = downRight;
    Refresh();
    return *this;
}

CLabel& CLabel::SetRotationAngle(int degrees, bool rotated) {
    m_angle = degrees;
    m_rotated = rotated;
    Refresh();
    return *this;
}

CLabel& CLabel::SetShadowColor(COLORREF colour) {
    m_shadowColour = colour;
    Refresh();
    return *this;
}

CLabel& CLabel::SetLabelFont(const wxFont& font) {
    if (font.IsOk())
        m_font = font;
    Refresh();
    return *this;
}

CLabel& CLabel::SetLinkURL(const wxString& url) {
    m_url = url;
    return *this;
}

CLabel& CLabel::SetPathEllipsis(bool on) {
    m_pathEllipsis = on;
    return *this;
}

CLabel& CLabel::SetToolTipText(const wxString& text) {
    SetToolTip(text);
    return *this;
}

void CLabel::Click() {
    if (m_notify) {
        CControlEvent event(NotifyClicked, this);
        event.WithInts(GetId());
        NotifyOwner(event);
        return;
    }
    if (m_link == LinkKind::Web)
        ShellOpenWithWaitCursor((m_url.empty() ? GetLabel() : m_url).utf8_string());
    else if (m_link == LinkKind::Mail)
        ShellOpenWithWaitCursor(("mailto:" + GetLabel()).utf8_string());
}

void CLabel::Render(wxDC& dc) {
    const wxSize size = GetClientSize();
    const wxRect client(size);
    const COLORREF face = ColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    if (m_transparent) {
        PaintParentBackground(this, dc, client);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (m_flash == FlashKind::Background && m_flashState) {
            dc.SetBrush(wxBrush(Colour(face)));
            dc.DrawRectangle(client);
        } else if (m_ramp) {
            for (const auto& band : LabelRamp(size.x, m_background, m_second)) {
                dc.SetBrush(wxBrush(Colour(band.colour)));
                dc.DrawRectangle(band.left, 0, band.right - band.left, size.y);
            }
        } else {
            dc.SetBrush(wxBrush(Colour(m_hasBrush ? m_background : face)));
            dc.DrawRectangle(client);
        }
    }

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(m_font);
    COLORREF textColour = m_textColour;
    if (m_flash == FlashKind::Text && m_flashState == 0 && m_hasBrush)
        textColour = m_background;  // the text vanishes for that half second

    if (m_rotated) {
        // The text's origin at the centre, turned about it.
        dc.SetTextForeground(Colour(textColour));
        dc.DrawRotatedText(m_text, size.x / 2, size.y / 2, m_angle);
        return;
    }
    dc.SetTextForeground(Colour(textColour));
    PaintText(dc, m_text, client);
    if (m_shadow) {
        const int d = m_shadowDownRight ? 1 : -1;
        dc.SetTextForeground(Colour(m_shadowColour));
        PaintText(dc, m_text, wxRect(wxPoint(d, d), size));
    }
}

void CLabel::PaintText(wxDC& dc, const wxString& text, const wxRect& rect) {
    const UINT format = LabelTextFormat(m_style, text.ToStdWstring(), m_pathEllipsis);
    wxString shown = text;
    if (format & DT_EXPANDTABS)
        shown.Replace("\t", "        ");
    if (format & DT_SINGLELINE)
        shown.Replace("\n", " ");
    if (format & DT_PATH_ELLIPSIS)
        shown = wxControl::Ellipsize(shown, dc, wxELLIPSIZE_MIDDLE, rect.width);
    if (format & DT_WORDBREAK)
        shown = WrapWords(dc, shown, rect.width);
    int alignment = format & DT_CENTER ? wxALIGN_CENTER_HORIZONTAL : format & DT_RIGHT ? wxALIGN_RIGHT : wxALIGN_LEFT;
    alignment |= format & DT_VCENTER ? wxALIGN_CENTER_VERTICAL : wxALIGN_TOP;
    dc.DrawLabel(shown, rect, alignment);
}

wxString WrapWords(const wxDC& dc, const wxString& text, int width) {
    wxString wrapped;
    for (const wxString& paragraph : wxSplit(text, '\n', 0)) {
        if (!wrapped.empty())
            wrapped += '\n';
        wxString line;
        for (const wxString& word : wxSplit(wxString(paragraph).Trim(), ' ', 0)) {
            const wxString longer = line.empty() ? word : line + ' ' + word;
            if (!line.empty() && dc.GetTextExtent(longer).x > width) {
                wrapped += line + '\n';
                line = word;
            } else {
                line = longer;
            }
        }
        wrapped += line;
    }
    return wrapped;
}
