// A push button with a picture and a tool tip of its own over the whole button.
#pragma once

#include <wx/button.h>

#include "Win/WinTypes.h"

class ResourceModule;

class CIconButton : public wxButton {
public:
    using wxButton::wxButton;

    // Sets the tip's text (nothing for an empty text) and turns the tip on or off.
    void SetToolTipText(const wxString& text, bool activate = true);
    // The same with a string of the language resources.
    void SetToolTipText(const ResourceModule* module, UINT stringId, bool activate = true);
    // The previous state when the button has a tip, else false.
    bool ActivateToolTip(bool activate);
    int GetToolCount() const { return GetToolTip() ? 1 : 0; }
    bool IsToolTipActive() const { return GetToolCount() && m_active; }

private:
    wxString m_text;
    bool m_active = false;
};
