// A combo box that can draw itself flat: a frame of dark grey, the edit area's colour around the
// text, and a grey button with a white arrow. Built on the generic owner-drawn combo, which can be
// painted on every toolkit; not flat, it has the generic combo's own look.
#pragma once

#include <wx/odcombo.h>

class CFlatComboBox : public wxOwnerDrawnComboBox {
public:
    CFlatComboBox() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);
    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }

    // The flat look of the whole control, as its paint handler draws it.
    void DrawFlat(wxDC& dc);

protected:
    // As the generic combo's own, but with the native combo box's default colours measured once
    // per colour scheme: measuring them makes and sizes a native combo box (a tenth of opening a
    // filter page with its preset strip).
    void OnThemeChange() override;
    // The text is drawn on the edit area's colour, never on the parent's, so a text colour the
    // parent set for its own face before the box was made is not taken: light text on the light
    // toolkit's white field, or dark text on the dark toolkit's, could not be read.
    bool ShouldInheritColours() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    bool m_flat = true;
};
