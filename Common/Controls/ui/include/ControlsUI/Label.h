// A static text that paints itself: colours, a two-colour background ramp, font changes at run
// time, a one-pixel shadow copy, rotation, flashing, a tool tip and web or mail links. Every
// setter returns the label so that calls chain. Links open only through the controls' link opener.
#pragma once

#include "Win/WinTypes.h"

#include <wx/control.h>
#include <wx/timer.h>

#include <string>

class wxDC;

class CLabel : public wxControl {
public:
    // The notification a notifying label sends its parent on a click; First() is the label's id.
    static constexpr int NotifyClicked = 0x8200;

    CLabel() = default;
    CLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize, DWORD staticStyle = 0) {
        Create(parent, id, text, pos, size, staticStyle);
    }
    // `staticStyle` takes the classic static styles of Controls/LabelLayout.h (alignment,
    // centring, no wrap).
    bool Create(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD staticStyle = 0);

    CLabel& SetBkColor(COLORREF colour, COLORREF second = 0, bool ramp = false);
    CLabel& SetTextColor(COLORREF colour);
    // Changes the painted text only; a link without URL still opens the window text.
    CLabel& SetText(const wxString& text);
    CLabel& SetFontBold(bool bold);
    CLabel& SetFontName(const wxString& face);
    CLabel& SetFontUnderline(bool underline);
    CLabel& SetFontItalic(bool italic);
    CLabel& SetFontSize(int points);
    CLabel& SetSunken(bool sunken);
    CLabel& SetBorder(bool border);
    CLabel& SetTransparent(bool transparent);
    CLabel& FlashText(bool on);
    // Alternates the background with the face colour every half second.
    CLabel& FlashBackground(bool on);
    CLabel& SetLink(bool link, bool notify);
    CLabel& SetLinkCursor(const wxCursor& cursor);
    CLabel& SetShadow(bool on, bool downRight = true);
    CLabel& SetRotationAngle(int degrees, bool rotated);
    CLabel& SetShadowColor(COLORREF colour);
    CLabel& SetLabelFont(const wxFont& font);
    CLabel& SetMailLink(bool mail, bool notify);
    CLabel& SetLinkURL(const wxString& url);
    CLabel& SetPathEllipsis(bool on);
    CLabel& SetToolTipText(const wxString& text);

    const wxString& GetText() const { return m_text; }
    const wxFont& GetLabelFont() const { return m_font; }
    bool IsFlashOn() const { return m_flashState != 0; }

    // What a left press does: notify the parent, or open the link.
    void Click();
    // Paints the whole label into `dc` (client coordinates).
    void Render(wxDC& dc);

private:
    enum class LinkKind { None, Web, Mail };
    enum class FlashKind { None, Text, Background };

    void StartFlash(FlashKind kind, bool on);
    void PaintText(wxDC& dc, const wxString& text, const wxRect& rect);

    COLORREF m_textColour = 0;
    COLORREF m_shadowColour = RGB(255, 255, 255);
    COLORREF m_background = 0;
    COLORREF m_second = 0;
    bool m_hasBrush = false;
    bool m_ramp = false;
    wxFont m_font;
    wxTimer m_flashTimer;
    int m_flashState = 0;
    FlashKind m_flash = FlashKind::None;
    bool m_transparent = false;
    bool m_shadow = false;
    bool m_shadowDownRight = true;
    bool m_notify = false;
    bool m_rotated = false;
    int m_angle = 0;
    bool m_pathEllipsis = false;
    LinkKind m_link = LinkKind::None;
    DWORD m_style = 0;
    wxString m_url;
    wxString m_text;
};

// `text` broken at spaces into lines no wider than `width` in the DC's font, as the word-breaking
// text drawer did; a word wider than that keeps a line of its own.
wxString WrapWords(const wxDC& dc, const wxString& text, int width);

// The handler the HTML window gives "ovalink:" links to: `rest` is the text after the scheme;
// a handler that wants another address opened puts it in `redirect`. True when handled.
class CMagicURL {
public:
    virtual ~CMagicURL() = default;
    virtual bool Handle(const std::wstring& rest, std::wstring& redirect) {
        (void)rest;
        (void)redirect;
        return false;
    }
};
