#include "ControlsUI/IconButton.h"

#include "Foundation/ResourceModule.h"

#include <wx/tooltip.h>

void CIconButton::SetToolTipText(const wxString& text, bool activate) {
    if (text.empty()) return;
    m_text = text;
    if (!GetToolTip()) SetToolTip(new wxToolTip(wxString()));  // one tip over the whole button
    ActivateToolTip(activate);
}

void CIconButton::SetToolTipText(const ResourceModule* module, UINT stringId, bool activate) {
    SetToolTipText(wxString(LoadResourceString(module, stringId)), activate);
}

bool CIconButton::ActivateToolTip(bool activate) {
    if (!GetToolTip()) return false;
    const bool previous = m_active;
    m_active = activate;
    // An inactive tip keeps its place but shows no text.
    GetToolTip()->SetTip(activate ? m_text : wxString());
    return previous;
}
