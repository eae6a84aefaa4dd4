// Link-looking static texts: `CMyHyperLink` (underlined, coloured on hover, opens its URL or tells
// its parent) and the link window `CHyperLinkWnd` (opens its own text or tells its parent; only
// the drawn text is clickable). Links open only through the controls' link opener. Also
// `FitWindowText`, which shortens a window's text with "..." until it fits.
#pragma once

#include "Win/WinTypes.h"

#include <wx/control.h>

#include <string>

class wxDC;

class CMyHyperLink : public wxControl {
public:
    // The notification a notifying link sends its parent (WM_USER + 101); First() is its id.
    static constexpr int NotifyClicked = 0x0465;

    CMyHyperLink() = default;
    CMyHyperLink(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize) {
        Create(parent, id, text, pos, size);
    }
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetLinkText(const wxString& text);
    const wxString& GetLinkText() const { return m_linkText; }
    void SetURL(const wxString& url) { m_url = url; }
    const wxString& GetURL() const { return m_url; }
    void SetNormalColor(COLORREF colour) { m_normal = colour; }
    void SetHoverColor(COLORREF colour) { m_hoverColour = colour; }
    void EnableToolTip(bool on);
    // Changes the tip only while tips are on.
    void SetToolTipText(const wxString& text);
    void SetNotifyParent(bool notify) { m_notify = notify; }
    bool IsHovering() const { return m_hover; }

    // What a click does: notify the parent, or open the URL.
    void Click();
    void Render(wxDC& dc);

private:
    void SetHover(bool hover);

    bool m_notify = false;
    bool m_toolTips = false;
    bool m_hover = false;
    wxString m_tip;
    wxString m_linkText;
    wxString m_url;
    COLORREF m_hoverColour = RGB(255, 0, 0);
    COLORREF m_normal = RGB(0, 0, 255);
};

class CHyperLinkWnd : public wxControl {
public:
    // Styles: the text centred or right-aligned; bit 4 makes a click notify the parent.
    static constexpr DWORD Center = 0x1, Right = 0x2, Notify = 0x10;
    // The command a notifying link window sends its parent (WM_COMMAND); First() is its id.
    static constexpr int CommandMessage = 0x0111;
    static constexpr COLORREF DefaultLink = RGB(0, 0, 255), DefaultHover = RGB(0, 153, 255);

    CHyperLinkWnd() = default;
    CHyperLinkWnd(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                  DWORD style = 0) {
        Create(parent, id, text, pos, size, style);
    }
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos, const wxSize& size,
                DWORD style = 0);

    // The link and hover colours (message 2258 of the plug-ins' link window).
    void SetColors(COLORREF link, COLORREF hover);
    // The drawn text's rectangle in client coordinates: only it reacts to the mouse.
    wxRect TextRect() const;
    // The text as drawn: ended with an ellipsis when wider than the window.
    wxString ShownText() const;

    void Render(wxDC& dc);

private:
    void Release(const wxPoint& at);

    DWORD m_style = 0;
    bool m_pressed = false;
    bool m_inside = false;
    COLORREF m_link = DefaultLink;
    COLORREF m_hover = DefaultHover;
};

// The link windows' shared underlined font, made on first use; `FreeHyperLinkFont` lets it go
// (the next registration makes it again).
bool RegisterHyperLinkClass();
void FreeHyperLinkFont();

// Sets `text` as the window's text, shortened with "..." until it fits the client width.
void FitWindowText(wxWindow* window, const std::wstring& text);
