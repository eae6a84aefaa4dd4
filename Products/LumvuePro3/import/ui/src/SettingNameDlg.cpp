#include "ImportUI/SettingNameDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Import/RenameTemplates.h"

CSettingNameDlg::CSettingNameDlg(const std::wstring& caption, Validator validator, void* userData, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, caption), m_caption(caption), m_validator(std::move(validator)), m_userData(userData) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_hint = new wxStaticText(this, kHintText, wxString());
    sizer->Add(m_hint, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // Holds half the hidden hint's height, so that the name sits that much higher.
    m_hintGap = sizer->Add(0, 0);
    m_label = new wxStaticText(this, wxID_ANY, "&Name:");
    sizer->Add(m_label, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kNameEdit, wxString(), wxDefaultPosition, wxSize(300, -1));
    sizer->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_INIT_DIALOG, &CSettingNameDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CSettingNameDlg::OnOK, this, wxID_OK);
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateOkState(); });
}

void CSettingNameDlg::OnInitDialog(wxInitDialogEvent&) {
    m_hint->SetLabel(m_hintText);
    // Wrapped to the edit's width, so that a long hint does not widen the dialog.
    m_hint->Wrap(m_edit->GetMinSize().x);
    if (!m_showHint) {
        // The hint's row and its border go; half its height stays above the name.
        const int height = m_hint->GetBestSize().y;
        m_hint->Hide();
        m_hintGap->AssignSpacer(0, 10 + height - height / 2);
    }
    SetTitle(m_caption);
    m_edit->ChangeValue(m_name);
    m_edit->SelectAll();
    UpdateOkState();
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
}

void CSettingNameDlg::UpdateOkState() {
    m_name = TrimRenameTemplateName(m_edit->GetValue().ToStdWstring());
    if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(!m_name.empty());
    // GTK selects an entry's whole text when it takes the focus, even the focus it has: the
    // caret and selection stay where typing left them.
    long from = 0, to = 0;
    m_edit->GetSelection(&from, &to);
    m_edit->SetFocus();
    m_edit->SetSelection(from, to);
}

void CSettingNameDlg::OnOK(wxCommandEvent&) {
    m_name = m_edit->GetValue().ToStdWstring();
    if (m_validator) {
        m_name = TrimRenameTemplateName(m_name);
        if (!m_validator(m_name, *this, m_userData)) {
            m_edit->SetFocus();
            return;
        }
    }
    EndModal(wxID_OK);
}
