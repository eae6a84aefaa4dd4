/*
 * Shows a given summary text in a resizable dialog with a single OK button, all of it built in the
 * constructor.
 */
#include "BrowserUI/RPPImportExportSummaryDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CRPPImportExportSummaryDlg::CRPPImportExportSummaryDlg(const std::wstring& summary, const std::wstring& caption,
                                                       wxWindow* parent)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Read-only and without wrapping, so each line of the summary stays one line and long ones are
    // scrolled.
    field_ = new wxTextCtrl(this, kSummaryField, summary, wxDefaultPosition, FromDIP(wxSize(420, 220)),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    sizer->Add(field_, 1, wxEXPAND | wxALL, 12);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    // Realize arranges the buttons already added, so it has to follow AddButton.
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    // Escape closes it as Cancel would; nothing is returned either way.
    SetEscapeId(wxID_OK);
    ok->SetFocus();
}
