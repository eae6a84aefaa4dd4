// The read-only date field of the file page: a date and time, or "---" for none.
#pragma once

#include <wx/textctrl.h>

#include "Win/WinTypes.h"

class CDBDateEdit : public wxTextCtrl {
public:
    static constexpr int kCopyCommand = 2487;

    CDBDateEdit(wxWindow* parent, wxWindowID id);

    // Shows `text` when not empty, else the date formatted with date and time; a null date shows
    // "---" and stores none.
    void SetDate(const SYSTEMTIME* date, const wxString& text);
    // False while no date is shown.
    bool GetDate(SYSTEMTIME& date) const;
    // The shown date onto the clipboard (as the date record and as text); nothing for no date.
    bool CopyDate();

private:
    SYSTEMTIME m_date{};
    bool m_hasDate = false;
};
