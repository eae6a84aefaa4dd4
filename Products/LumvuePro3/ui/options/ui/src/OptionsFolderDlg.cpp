/*
 * Shows the five folder switches as check boxes over one set of values and moves them between the
 * controls and the options. Four boxes are bound to their values by validators, while the tool tip
 * box is set and read by hand and follows the easy-select switch. CreateControls has to run first,
 * since loading, saving and restoring look the tool tip box up by id.
 */
#include "OptionsDialogUI/OptionsFolderDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

COptionsFolderDlg::COptionsFolderDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsFolderDlg::~COptionsFolderDlg() = default;

void COptionsFolderDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* tree = new wxStaticBoxSizer(wxVERTICAL, this, "Folder tree");
    wxWindow* box = tree->GetStaticBox();
    auto add = [&](int id, const char* label, int* member, int indent) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(indent);
        auto* check = new wxCheckBox(box, id, label);
        if (member) check->SetValidator(IntValidator(member));
        row->Add(check);
        tree->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    };
    add(kEasySelect, "Check boxes for selecting folders", &m_values[kFolderEasySelect], 0);
    add(kEasySelectTooltip, "Explain the check boxes in a tool tip", nullptr, 24);
    add(kConfirmMove, "Ask before a dragged folder is moved", &m_values[kFolderConfirmMove], 0);
    add(kShowArchives, "Show archives as folders", &m_values[kFolderShowArchives], 0);
    add(kExcludedOverlay, "Mark folders excluded from the catalog", &m_values[kFolderExcludedOverlay], 0);
    tree->AddSpacer(5);
    column->Add(tree, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    // The click changes only the control, so UpdateData(true) has to bring it into m_values before
    // the test.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        UpdateData(true);
        FindWindow(kEasySelectTooltip)->Enable(m_values[kFolderEasySelect] != 0);
    }, kEasySelect);
}

void COptionsFolderDlg::ShowTooltipBox(bool checked, bool enabled) {
    auto* box = wxDynamicCast(FindWindow(kEasySelectTooltip), wxCheckBox);
    box->SetValue(checked);
    box->Enable(enabled);
}

void COptionsFolderDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    ShowTooltipBox(m_values[kFolderEasySelectTooltip] != 0, m_values[kFolderEasySelect] != 0);
}

void COptionsFolderDlg::SaveOptions() {
    // The box is read even while disabled, so turning easy select off leaves the tool tip choice
    // as it was.
    m_values[kFolderEasySelectTooltip] = wxDynamicCast(FindWindow(kEasySelectTooltip), wxCheckBox)->GetValue() ? 1 : 0;
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsFolderDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // Both arguments repeat the restore value 1 of the first two rows in FolderPageRows and have
    // to change with them.
    ShowTooltipBox(true, true);
    UpdateData(false);
}

void COptionsFolderDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeFolder); }
