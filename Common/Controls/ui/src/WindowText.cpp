/*
 * Gets and sets a window's text as std::wstring; a null window reads as empty text and ignores
 * writes.
 */
#include "ControlsUI/WindowText.h"

#include <wx/textctrl.h>
#include <wx/window.h>

namespace {

// An edit's text is its value; any other window's is its label.
wxString TextOf(const wxWindow* window) {
    if (!window) return wxString();
    if (const auto* edit = dynamic_cast<const wxTextCtrl*>(window)) return edit->GetValue();
    return window->GetLabel();
}

}  // namespace

std::wstring GetWindowTextString(const wxWindow* window) { return TextOf(window).ToStdWstring(); }

std::wstring GetTrimmedWindowText(const wxWindow* window) {
    return TextOf(window).Trim(true).Trim(false).ToStdWstring();
}

void SetWindowTextString(wxWindow* window, const std::wstring& text) {
    // SetValue makes the edit send wxEVT_TEXT, so a handler that writes to its own edit through
    // here needs a guard against re-entry.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        edit->SetValue(text);
    else if (window)
        window->SetLabel(text);
}

int IsEditReadOnly(const wxWindow* window) {
    const auto* edit = dynamic_cast<const wxTextCtrl*>(window);
    return edit && !edit->IsEditable() ? 1 : 0;
}
