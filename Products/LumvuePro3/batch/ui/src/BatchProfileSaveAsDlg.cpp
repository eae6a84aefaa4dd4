#include "BatchUI/BatchProfileSaveAsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchWizardRules.h"
#include "FoundationUI/WindowHelpers.h"

CDialogBatchProcessProfileSaveAs::CDialogBatchProcessProfileSaveAs(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Save Preset As") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"&Name of the preset:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kBatchSaveAsName, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(160, -1)));
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    m_edit->SetFocus();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
}

bool CDialogBatchProcessProfileSaveAs::Accept() {
    m_name = m_edit->GetValue().ToStdWstring();
    if (!m_name.empty()) return true;
    ShowMessageBox(this, BatchText(kEmptyPresetName).ToStdWstring(), BatchText(kBatchCaption).ToStdWstring(),
                   MB_OK | MB_ICONWARNING);
    m_edit->SetFocus();
    return false;
}
