/*
 * A read-only text box that keeps its date as a SYSTEMTIME beside the displayed text, so copying
 * and reading back never parse what is shown.
 */
#include "PropertiesUI/DBDateEdit.h"

#include <wx/menu.h>

#include "Foundation/NumberFormat.h"
#include "FoundationUI/SystemUI.h"

CDBDateEdit::CDBDateEdit(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE) {
    SetDate(nullptr, wxEmptyString);
    // Ctrl+C and the menu's Copy put the date itself on the clipboard, beside its text.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        // Not skipped, even without a date, so the control's own copy does not follow.
        if (event.GetKeyCode() == 'C' && event.GetModifiers() == wxMOD_CONTROL) CopyDate();
        else event.Skip();
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(kCopyCommand, "&Copy");
        menu.Enable(kCopyCommand, m_hasDate);
        if (GetPopupMenuSelectionFromUser(menu) == kCopyCommand) CopyDate();
    });
}

bool CDBDateEdit::CopyDate() {
    return m_hasDate && CopySystemTimeToClipboard(this, m_date) != 0;
}

void CDBDateEdit::SetDate(const SYSTEMTIME* date, const wxString& text) {
    m_hasDate = date != nullptr;
    m_date = date ? *date : SYSTEMTIME{};
    // A caller's text wins even over a null date: it is shown, yet m_hasDate stays false and Copy
    // is disabled.
    if (!text.empty()) ChangeValue(text);
    else if (date) ChangeValue(wxString(FormatDateTime(*date, TRUE, TRUE)));
    else ChangeValue(wxString(L"---"));
}

bool CDBDateEdit::GetDate(SYSTEMTIME& date) const {
    // On false, `date` is left untouched.
    if (!m_hasDate) return false;
    date = m_date;
    return true;
}
