// The application's owner-drawn push button (`CButtonST`): per-state colours, an icon or bitmap
// pair, a flat look that lights up under the mouse, transparency over its parent, a check-box
// mode, a drop-down owner-drawn menu, a link to open, a tool tip, a cursor and sounds.
// `CVykButtonST` paints with a colour scheme instead: a vertical gradient, a glow along the edges
// while hovered, optional and rounded borders. The decisions live in `CButtonStyle` (core).
#pragma once

#include "Controls/ButtonStyle.h"
#include "Controls/Icon.h"
#include "Controls/menus/BCMenu.h"
#include "ControlsUI/OwnerDrawnButton.h"
#include "Foundation/ResourceModule.h"

#include <wx/bitmap.h>
#include <wx/weakref.h>

#include <array>
#include <string>
#include <vector>

class CButtonST : public COwnerDrawnButton {
public:
    CButtonST();
    ~CButtonST() override;
    // `buttonStyle` is the type the button was laid out with (BS_DEFPUSHBUTTON, BS_CHECKBOX, ...).
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD buttonStyle = BS_PUSHBUTTON);

    // Pictures. Icon and bitmap ids come from the resource module (null: the default one); an idle
    // id of BTNST_AUTO_GRAY or BTNST_AUTO_DARKER makes a copy of the hover picture.
    int SetIcon(int idHover, int cxHover, int cyHover, int idIdle = 0, int cxIdle = 0, int cyIdle = 0);
    int SetIcon(int idHover, int idIdle = 0) { return SetIcon(idHover, 0, 0, idIdle, 0, 0); }
    // Takes the icons; `idle` may also be BTNST_AUTO_GRAY or BTNST_AUTO_DARKER as a handle.
    int SetIcons(HICON hover, HICON idle);
    int SetBitmaps(int idHover, COLORREF transHover, int idIdle = 0, COLORREF transIdle = 0);
    // Takes the bitmaps (24 or 32 bits).
    int SetBitmapHandles(HBITMAP hover, COLORREF transHover, HBITMAP idle = nullptr, COLORREF transIdle = 0);
    static void SetResourceModule(const ResourceModule* module) { s_module = module; }

    int SetFlat(bool flat = true, bool redraw = true);
    int SetAlign(int align, bool redraw = true);
    int SetPressedStyle(int style, bool redraw = true);
    int SetCheck(int check, bool redraw = true);
    int GetCheck() const { return m_style.GetCheck(); }
    int SetDrawBorder(bool draw = true, bool redraw = true);
    int SetFlatFocus(bool draw, bool redraw = true);
    int SetColor(int index, COLORREF colour, bool redraw = true);
    int SetBackgroundColor(COLORREF colour, bool redraw = true) { return SetColor(BTNST_COLOR_BK_OUT, colour, redraw); }
    int GetColor(int index, COLORREF* colour) const { return m_style.GetColor(index, colour); }
    int OffsetColor(int index, int shade, bool redraw = true);
    int SetDefaultColors(bool redraw = true);
    int SetAlwaysTrack(bool on = true);
    using COwnerDrawnButton::SetCursor;
    // Cursor resource `id` over the button; 0 for none. 1 when it cannot be loaded.
    int SetCursor(int id, bool redraw = true);
    // Opened on a click through the link opener; null clears. At most 260 characters.
    int SetURL(const wchar_t* url);
    // The drop-down menu: template `menuId` (0 removes it), commands posted to `target` as menu
    // events; with a tool bar its icons.
    int SetMenu(UINT menuId, wxWindow* target, int drawStyle = BCMenu::BCMENU_DRAWMODE_XP, UINT toolBarId = 0,
                int iconWidth = 16, int iconHeight = 15, COLORREF iconBackground = RGB(192, 192, 192),
                bool redraw = true);
    // Told before the menu opens: `window` gets a CControlEvent with `message`, `lParam` as First().
    int SetMenuCallback(wxWindow* window, int message, long lParam = 0);
    BCMenu& Menu() { return m_menu; }
    // Null clears. Without a module the name is a file; with one, the decimal id of a bundle sound.
    int SetSound(const wchar_t* name, const ResourceModule* module = nullptr, bool click = false, bool async = true);
    int SetTooltipText(const wxString& text, bool activate = true);
    int SetTooltipText(UINT stringId, bool activate = true);
    int ActivateTooltip(bool activate = true);
    int EnableBalloonTooltip() { return BTNST_OK; }
    bool IsDefaultButton() const { return m_style.IsDefaultButton(); }
    int DrawTransparent(bool redraw = false);
    int SetTransparentBkColor(COLORREF colour);
    int SetPressedBackground(bool on, bool redraw = true);
    // BTNST_BADPARAM unless transparent; repaints with the parent's present background.
    int RefreshBackground();
    int SizeToContent();

    bool Enable(bool enable = true) override;
    const CButtonStyle& Style() const { return m_style; }
    bool IsMenuShown() const { return m_menuShown; }
    // Paints the button in its present state, or with the given ODS_ item state (tests).
    void Render(wxDC& dc) { DrawItem(dc, wxRect(GetClientSize()), ItemState()); }
    void Render(wxDC& dc, unsigned state) { DrawItem(dc, wxRect(GetClientSize()), state); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) override;
    virtual void DrawBackground(wxDC& dc, const wxRect& rect);
    virtual void DrawBorder(wxDC& dc, const wxRect& rect);
    virtual void DrawIcon(wxDC& dc, bool hasText, const wxRect& item, wxRect* text, bool pressed, bool disabled);
    virtual void DrawBitmap(wxDC& dc, bool hasText, const wxRect& item, wxRect* text, bool pressed, bool disabled);
    virtual void DrawText(wxDC& dc, const wxString& text, const wxRect& item, const wxRect& textRect, bool pressed,
                          bool disabled);
    // Word-wrapped, centred text in one colour (the `DrawText` of subclasses).
    void DrawWrappedText(wxDC& dc, const wxString& text, const wxRect& rect, COLORREF colour);
    const ButtonDrawState& State() const { return m_drawState; }
    static wxColour Colour(COLORREF c);
    // The desktop's colours changed: the colour pairs go back to the system's.
    virtual void SystemColoursChanged();

    CButtonStyle m_style;
    ButtonDrawState m_drawState;

private:
    struct Picture {
        wxBitmap bitmap;
        int width = 0;
        int height = 0;
    };
    struct Sound {
        std::wstring file;
        std::vector<uint8_t> wave;
        DWORD flags = 0;
        bool set = false;
    };
    void FreeImages();
    void OnClicked(wxCommandEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void OnFocusLost(wxFocusEvent& event);
    void OnSystemColours(wxSysColourChangedEvent& event);
    void EndHover();
    void Play(const Sound& sound);
    void ShowMenu();
    void DrawPicture(wxDC& dc, const Picture& hover, const Picture& idle, bool hasText, const wxRect& item,
                     wxRect* text, bool pressed, bool disabled);

    Picture m_hoverIcon, m_idleIcon, m_hoverBitmap, m_idleBitmap;
    bool m_transparent = false;
    bool m_useTransparentBk = false;
    COLORREF m_transparentBk = 0;
    BCMenu m_menu;
    wxWeakRef<wxWindow> m_menuTarget;
    bool m_menuShown = false;
    wxWeakRef<wxWindow> m_callbackWindow;
    int m_callbackMessage = 0;
    long m_callbackParam = 0;
    std::wstring m_url;
    wxString m_tip;
    Sound m_hoverSound, m_clickSound;
    static const ResourceModule* s_module;
};

class CVykButtonST : public CButtonST {
public:
    CVykButtonST();
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD buttonStyle = BS_PUSHBUTTON);

    int SetColorScheme(COLORREF face, COLORREF text, COLORREF shadow, COLORREF highlight, bool redraw = true);
    int SetFocusBorder(bool on, bool redraw = true);
    int SetPressedBorder(bool on, bool redraw = true);
    int SetHotBorder(bool on, bool redraw = true);
    int SetRoundBorder(bool on, bool redraw = true);
    int SetDerivedColors(bool on, bool redraw = true);
    const std::array<uint32_t, VYK_SCHEME_COLORS>& Scheme() const { return m_scheme; }

    // When not 0, sent to the parent on press (First() the id, Second() 1) and release (0).
    int m_nPressMessage = 0;
    // Paint with the ramp of the highlight colour instead of the face colour.
    bool m_bHighlightScheme = false;

protected:
    void DrawBackground(wxDC& dc, const wxRect& rect) override;
    void DrawBorder(wxDC& dc, const wxRect& rect) override;
    void DrawText(wxDC& dc, const wxString& text, const wxRect& item, const wxRect& textRect, bool pressed,
                  bool disabled) override;
    // The scheme stays when the desktop's colours change.
    void SystemColoursChanged() override {}

private:
    void SendPress(int down);

    COLORREF m_schemeShadow, m_schemeHighlight, m_schemeFace, m_schemeText;
    bool m_focusBorder = false, m_pressedBorder = false, m_hotBorder = false, m_roundBorder = false;
    bool m_derived = true;
    std::array<uint32_t, VYK_SCHEME_COLORS> m_scheme;
};

// The system button colours as the button core takes them.
ButtonSystemColors GetButtonSystemColors();
