/*
 * A text field for numbers that checks each typed character against the text before it goes in,
 * and reads and writes its value with the decimal separator of the current locale.
 */
#include "ControlsUI/edits/NumericEdit.h"

#include "Controls/edits/NumericEditText.h"

#include <wx/uilocale.h>

CNumericEdit::CNumericEdit() {
    m_separator = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER).ToStdWstring();
    if (m_separator.empty()) m_separator = L".";
}

bool CNumericEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                          const wxSize& size, long style) {
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style)) return false;
    Bind(wxEVT_CHAR, &CNumericEdit::OnChar, this);
    return true;
}

double CNumericEdit::GetValue() { return ParseNumericEditValue(GetText().ToStdWstring(), m_separator); }

void CNumericEdit::SetValue(double value) { wxTextCtrl::SetValue(FormatNumericEditValue(value, m_separator)); }

void CNumericEdit::OnChar(wxKeyEvent& event) {
    const wxChar key = event.GetUnicodeKey();
    // Keys that are no characters (arrows, Delete, Home) and Tab keep their usual work.
    if (key == WXK_NONE || key == WXK_TAB) {
        event.Skip();
        return;
    }
    const NumericEditKey rule = ApplyNumericEditKey(GetText().ToStdWstring(), wchar_t(key), m_separator);
    // Accept lets the control insert the character itself. Replace puts in the whole text from the
    // rule, with the caret at its end. With any other action the event is neither skipped nor
    // acted on, so the key is swallowed.
    if (rule.action == NumericEditKey::Accept) {
        event.Skip();
    } else if (rule.action == NumericEditKey::Replace) {
        wxTextCtrl::SetValue(rule.text);
        const long end = long(rule.text.size());
        SetSelection(end, end);
        ShowPosition(end);
    }
}
