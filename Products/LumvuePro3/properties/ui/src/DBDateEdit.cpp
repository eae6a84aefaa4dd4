#include "PropertiesUI/DBDateEdit.h"

#include "Foundation/NumberFormat.h"

CDBDateEdit::CDBDateEdit(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE) {
    SetDate(nullptr, wxEmptyString);
}

void CDBDateEdit::SetDate(const SYSTEMTIME* date, const wxString& text) {
    m_hasDate = date != nullptr;
    m_date = date ? *date : SYSTEMTIME{};
    if (!text.empty()) ChangeValue(text);
    else if (date) ChangeValue(wxString(FormatDateTime(*date, TRUE, TRUE)));
    else ChangeValue(wxString(L"---"));
}

bool CDBDateEdit::GetDate(SYSTEMTIME& date) const {
    if (!m_hasDate) return false;
    date = m_date;
    return true;
}
