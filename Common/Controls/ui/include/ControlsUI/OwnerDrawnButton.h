// A push button that its class paints entirely (the toolkit's own buttons cannot be owner-drawn):
// it takes the focus, presses with the mouse, Space and Enter, can be its window's default item,
// and sends `wxEVT_BUTTON` when clicked. Subclasses draw in `DrawItem`.
#pragma once

#include <wx/control.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

// The item state handed to `DrawItem`.
inline constexpr unsigned ODS_SELECTED = 0x0001;  // pressed
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_FOCUS = 0x0010;
inline constexpr unsigned ODS_DEFAULT = 0x0020;

class COwnerDrawnButton : public wxControl {
public:
    COwnerDrawnButton() = default;
    ~COwnerDrawnButton() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // Makes the button its top-level window's default item: Enter there clicks it.
    void SetDefault();
    bool IsDefault() const;
    bool IsPressed() const { return m_pressed; }
    unsigned ItemState() const;

    bool AcceptsFocus() const override { return IsEnabled(); }
    bool HasTransparentBackground() override { return false; }

protected:
    // Paints the whole button into `rect` of `dc` for the state (ODS_ flags).
    virtual void DrawItem(wxDC& dc, const wxRect& rect, unsigned state) = 0;
    wxSize DoGetBestClientSize() const override;
    // Sends the click to the owner.
    void Click();

private:
    void SetPressed(bool pressed);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnTopLevelKey(wxKeyEvent& event);

    bool m_pressed = false;
    bool m_spaceDown = false;
    wxWeakRef<wxTopLevelWindow> m_defaultOf;
};
