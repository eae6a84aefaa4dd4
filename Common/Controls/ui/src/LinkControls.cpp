#include "ControlsUI/LinkControls.h"

#include "Controls/LabelLayout.h"
#include "ControlsUI/ControlEvents.h"
#include "FoundationUI/DesktopOpener.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/WindowText.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <optional>

namespace {

wxColour Colour(COLORREF c) { return wxColour(static_cast<unsigned long>(c)); }

std::optional<wxFont>& SharedLinkFont() {
    static std::optional<wxFont> font;
    return font;
}

const wxFont& LinkFont() {
    auto& font = SharedLinkFont();
    if (!font)
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Underlined();
    return *font;
}

}  // namespace

bool RegisterHyperLinkClass() {
    LinkFont();
    return true;
}

void FreeHyperLinkFont() { SharedLinkFont().reset(); }

// CMyHyperLink

bool CMyHyperLink::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                          const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    SetLabel(text);
    wxFont font = GetFont().IsOk() ? GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    SetFont(font.Underlined());
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        Render(dc);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (wxRect(GetClientSize()).Contains(event.GetPosition()))
            SetHover(true);
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        SetHover(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (wxRect(GetClientSize()).Contains(event.GetPosition()))
            Click();
        event.Skip();
    });
    return true;
}

void CMyHyperLink::SetLinkText(const wxString& text) {
    m_linkText = text;
    SetLabel(text);
    Refresh();
}

void CMyHyperLink::EnableToolTip(bool on) {
    m_toolTips = on;
    if (on)
        SetToolTip(m_tip);
    else
        UnsetToolTip();
}

void CMyHyperLink::SetToolTipText(const wxString& text) {
    if (!m_toolTips)
        return;
    m_tip = text;
    SetToolTip(text);
}

void CMyHyperLink::SetHover(bool hover) {
    if (hover == m_hover)
        return;
    m_hover = hover;
    Refresh();
    Update();
}

void CMyHyperLink::Click() {
    if (m_notify) {
        CControlEvent event(NotifyClicked, this);
        event.WithInts(GetId());
        NotifyOwner(event);
    } else {
        ShellOpen(m_url.utf8_string());
    }
    Refresh();
}

void CMyHyperLink::Render(wxDC& dc) {
    PaintParentBackground(this, dc, wxRect(GetClientSize()));
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(Colour(m_hover ? m_hoverColour : m_normal));
    dc.DrawText(GetLabel(), 0, 0);
}

// CHyperLinkWnd

bool CHyperLinkWnd::Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos,
                           const wxSize& size, DWORD style) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    m_style = style;
    SetLabel(text.Left(256));
    SetFont(LinkFont());
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        Render(dc);
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        const bool inside = TextRect().Contains(event.GetPosition());
        if (!inside)
            m_pressed = false;
        SetCursor(wxCursor(inside ? wxCURSOR_HAND : wxCURSOR_ARROW));
        if (inside != m_inside) {
            m_inside = inside;
            Refresh(false);
        }
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        m_inside = false;
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_pressed = true;
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        Release(event.GetPosition());
        event.Skip();
    });
    return true;
}

void CHyperLinkWnd::SetColors(COLORREF link, COLORREF hover) {
    m_link = link;
    m_hover = hover;
    Refresh(false);
}

wxString CHyperLinkWnd::ShownText() const {
    wxClientDC dc(const_cast<CHyperLinkWnd*>(this));
    dc.SetFont(GetFont());
    return wxControl::Ellipsize(GetLabel(), dc, wxELLIPSIZE_END, GetClientSize().x);
}

wxRect CHyperLinkWnd::TextRect() const {
    const wxSize client = GetClientSize();
    const wxSize text = GetTextExtent(ShownText());
    wxRect rect(0, 0, std::min(text.x, client.x), text.y);
    if (m_style & Center)
        rect.x = client.x / 2 - rect.width / 2;
    else if (m_style & Right)
        rect.x = client.x - rect.width;
    return rect;
}

void CHyperLinkWnd::Release(const wxPoint& at) {
    if (m_pressed && TextRect().Contains(at)) {
        if (m_style & Notify) {
            CControlEvent event(CommandMessage, this);
            event.WithInts(GetId());
            NotifyOwner(event);
        } else {
            ShellOpen(GetLabel().utf8_string());
            SetCursor(wxCursor(wxCURSOR_HAND));
        }
    }
    m_pressed = false;
}

void CHyperLinkWnd::Render(wxDC& dc) {
    PaintParentBackground(this, dc, wxRect(GetClientSize()));
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(Colour(m_inside ? m_hover : m_link));
    dc.DrawText(ShownText(), TextRect().GetTopLeft());
}

void FitWindowText(wxWindow* window, const std::wstring& text) {
    if (!window)
        return;
    const int width = window->GetClientSize().x;
    SetWindowTextString(window, FitText(text, width, [window](const std::wstring& s) {
                            return window->GetTextExtent(s).x;
                        }));
}
