#include "BrowserUI/SelectProfileDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/FrameLayout.h"

CSelectProfileDlg::CSelectProfileDlg(wxWindow* parent, const std::vector<std::wstring>& names, const std::wstring& last)
    : wxDialog(parent, wxID_ANY, "Workspaces") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Workspace name:"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    wxArrayString choices;
    for (const std::wstring& name : names) choices.Add(name);
    m_names = new wxComboBox(this, wxID_ANY, last, wxDefaultPosition, wxSize(260, -1), choices);
    sizer->Add(m_names, 0, wxEXPAND | wxALL, 10);
    const wxString modes[] = {"&Load the workspace", "&Save the current layout as the workspace"};
    m_mode = new wxRadioBox(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 2, modes, 1, wxRA_SPECIFY_COLS);
    m_mode->SetSelection(names.empty() ? 1 : 0);
    sizer->Add(m_mode, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // A name that cannot be a workspace (empty, too long, with a backslash) cannot be confirmed.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(IsValidWorkspaceName(GetWorkspaceName())); }, wxID_OK);
}

std::wstring CSelectProfileDlg::GetWorkspaceName() const { return m_names->GetValue().ToStdWstring(); }
void CSelectProfileDlg::SetWorkspaceName(const std::wstring& name) { m_names->SetValue(name); }
bool CSelectProfileDlg::IsLoadMode() const { return m_mode->GetSelection() == 0; }
void CSelectProfileDlg::SetLoadMode(bool load) { m_mode->SetSelection(load ? 0 : 1); }
