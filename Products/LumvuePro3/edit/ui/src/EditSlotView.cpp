#include "EditUI/EditSlotView.h"

CEditSlotView* MakeEditSlotView(wxWindow* parent, wxWindowID id, const wxString& name) {
    // The canvas brings its own sunken border.
    return new CEditSlotView(parent, id, wxDefaultPosition, wxDefaultSize, name);
}
