// A combo box that can draw itself flat: a grey button with a white arrow.
// Built on the generic owner-drawn combo, which can be painted on every toolkit; not flat, it has
// the generic combo's own look.
#pragma once

#include <wx/odcombo.h>

class CFlatComboBox : public wxOwnerDrawnComboBox {
public:
    CFlatComboBox() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);
    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }

private:
    bool m_flat = true;
};
