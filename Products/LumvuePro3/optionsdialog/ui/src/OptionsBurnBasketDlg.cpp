/*
 * Edits the burn basket's options through two routes into m_values. The mode and the welcome page
 * switch have validators and move with UpdateData; the folder has none, so each method that loads,
 * restores, browses or saves carries it by hand between m_folder and m_values.m_folder.
 */
#include "OptionsDialogUI/OptionsBurnBasketDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

COptionsBurnBasketDlg::COptionsBurnBasketDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsBurnBasketDlg::~COptionsBurnBasketDlg() = default;

void COptionsBurnBasketDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const wxString modes[] = {"By the volume label", "By the serial number", "By both"};
    column->Add(new wxRadioBox(this, kMode, "Recognise catalogued discs", wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                               wxRA_SPECIFY_COLS, IntValidator(&m_values.m_mode)),
                0, wxEXPAND | wxALL, 3);
    column->Add(new wxCheckBox(this, kShowWelcomePage, "Show the burn basket's welcome page", wxDefaultPosition,
                               wxDefaultSize, 0, IntValidator(&m_values.m_showWelcomePage)),
                0, wxALL, 8);
    auto* folder = new wxStaticBoxSizer(wxHORIZONTAL, this, "Folder for the files of a burn");
    m_folder = new wxTextCtrl(folder->GetStaticBox(), kFolder, wxString(), wxDefaultPosition, wxSize(300, -1));
    folder->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    folder->Add(new wxButton(folder->GetStaticBox(), kBrowse, "Browse..."), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    column->Add(folder, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, kBrowse);
}

void COptionsBurnBasketDlg::OnBrowse() {
    std::wstring path = m_folder->GetValue().ToStdWstring();
    // The picker starts at the folder in the field and puts its choice in the same string; a
    // cancel returns with page and values as they were. The title is cut to its first 100
    // characters.
    if (!BrowseForFolderAt(this, path, LoadResourceString(nullptr, kPickerTitle).substr(0, 100).c_str(), true)) return;
    // Takes in the mode and the check box first: the UpdateData(false) below writes the members
    // back to the controls and would otherwise undo a choice not yet saved.
    UpdateData(true);
    m_values.m_folder = path;
    m_folder->ChangeValue(path);
    UpdateData(false);
}

void COptionsBurnBasketDlg::LoadOptions() {
    // Only the folder is shown here; the controls with validators still need an UpdateData(false),
    // which RestoreDefaults does itself.
    m_values.Load(*GetOptions());
    m_folder->ChangeValue(m_values.m_folder);
}

void COptionsBurnBasketDlg::SaveOptions() {
    // Reads the folder alone, so UpdateData(true) must have brought the other two values into
    // m_values before this runs.
    m_values.m_folder = m_folder->GetValue().ToStdWstring();
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsBurnBasketDlg::RestoreDefaults() {
    m_values.RestoreDefaults(*GetOptions());
    m_folder->ChangeValue(m_values.m_folder);
    UpdateData(false);
}

void COptionsBurnBasketDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeBurnBasket); }
