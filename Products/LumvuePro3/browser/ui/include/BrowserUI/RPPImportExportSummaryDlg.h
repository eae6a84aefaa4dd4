// The outcome of an import or export of RAW parameters files: the caller's caption as the title
// and its summary in a read-only text field, closed with OK.
#pragma once

#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

class CRPPImportExportSummaryDlg : public wxDialog {
public:
    static constexpr int kSummaryField = 10906;

    CRPPImportExportSummaryDlg(const std::wstring& summary, const std::wstring& caption, wxWindow* parent);

    wxTextCtrl* SummaryField() const { return field_; }

private:
    wxTextCtrl* field_ = nullptr;
};
