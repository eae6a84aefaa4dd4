// An edit box for non-negative decimal numbers in the user's decimal separator. The typing
// rules and the conversions live in Controls/edits/NumericEditText.h.
#pragma once

#include <wx/textctrl.h>

#include <string>

class CNumericEdit : public wxTextCtrl {
public:
    CNumericEdit();
    bool Create(wxWindow* parent, wxWindowID id, const wxString& value = {}, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // The number shown. Hides the text control's own GetValue, which GetText still reaches.
    double GetValue();
    wxString GetText() const { return wxTextCtrl::GetValue(); }
    void SetValue(double value);
    using wxTextCtrl::SetValue;

    const std::wstring& GetSeparator() const { return m_separator; }
    // The locale's separator is read at construction; tests and owners may give another.
    void SetSeparator(const std::wstring& separator) { m_separator = separator; }

private:
    void OnChar(wxKeyEvent& event);

    std::wstring m_separator;
};
