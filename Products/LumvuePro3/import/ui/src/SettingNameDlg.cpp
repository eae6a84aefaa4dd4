#include "ImportUI/SettingNameDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Import/RenameTemplates.h"

CSettingNameDlg::CSettingNameDlg(const std::wstring& caption, Validator validator, std::vector<std::wstring> names,
                                 wxWindow* parent)
    : wxDialog(parent, wxID_ANY, caption), m_validator(std::move(validator)), m_names(std::move(names)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_messageText = new wxStaticText(this, kMessageText, wxString());
    sizer->Add(m_messageText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_edit = new wxTextCtrl(this, kNameEdit, wxString(), wxDefaultPosition, wxSize(300, -1));
    sizer->Add(m_edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    Bind(wxEVT_INIT_DIALOG, &CSettingNameDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CSettingNameDlg::OnOK, this, wxID_OK);
}

void CSettingNameDlg::OnInitDialog(wxInitDialogEvent&) {
    m_messageText->SetLabel(m_message);
    m_messageText->Show(m_showMessage && !m_message.empty());
    // Wrapped to the edit's width, so that a long message does not widen the dialog.
    m_messageText->Wrap(m_edit->GetMinSize().x);
    m_edit->ChangeValue(m_name);
    m_edit->SelectAll();
    m_edit->SetFocus();
    GetSizer()->SetSizeHints(this);
    CentreOnParent();
}

void CSettingNameDlg::OnOK(wxCommandEvent&) {
    const std::wstring name = TrimRenameTemplateName(m_edit->GetValue().ToStdWstring());
    if (m_validator && !m_validator(name, *this, m_names)) {
        m_edit->SetFocus();
        return;
    }
    m_name = name;
    EndModal(wxID_OK);
}
