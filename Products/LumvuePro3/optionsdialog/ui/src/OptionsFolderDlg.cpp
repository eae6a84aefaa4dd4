/*
 * Shows a group of five check boxes and carries their states between the option store and the int
 * table m_values. Four boxes are tied to their table entry by a validator, so UpdateData moves
 * them; the tooltip box has none and is set and read by hand. LoadOptions fills the table, and
 * SaveOptions writes it back and marks the page modified when Save returns a count above zero.
 */
#include "OptionsDialogUI/OptionsFolderDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "PageText.h"
#include "PageValidator.h"

namespace {
// The page's labels in the bundle.
enum : UINT {
    // The names count up from the first, so kExcludedOverlayText is 30430. A name inserted in the
    // middle would shift the ones after it onto other texts.
    kTreeGroupText = 30425, kEasySelectText, kEasySelectTooltipText, kConfirmMoveText, kShowArchivesText,
    kExcludedOverlayText
};
}  // namespace

COptionsFolderDlg::COptionsFolderDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsFolderDlg::~COptionsFolderDlg() = default;

void COptionsFolderDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* tree = new wxStaticBoxSizer(wxVERTICAL, this, PageText(kTreeGroupText));
    wxWindow* box = tree->GetStaticBox();
    auto add = [&](int id, UINT label, int* member, int indent) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->AddSpacer(indent);
        auto* check = new wxCheckBox(box, id, PageText(label));
        if (member) check->SetValidator(IntValidator(member));
        row->Add(check);
        tree->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    };
    add(kEasySelect, kEasySelectText, &m_values[kFolderEasySelect], 0);
    add(kEasySelectTooltip, kEasySelectTooltipText, nullptr, 24);
    add(kConfirmMove, kConfirmMoveText, &m_values[kFolderConfirmMove], 0);
    add(kShowArchives, kShowArchivesText, &m_values[kFolderShowArchives], 0);
    add(kExcludedOverlay, kExcludedOverlayText, &m_values[kFolderExcludedOverlay], 0);
    tree->AddSpacer(5);
    column->Add(tree, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Without this the table would still hold the state from before the click, and the tooltip
        // box would be enabled by the old value.
        UpdateData(true);
        FindWindow(kEasySelectTooltip)->Enable(m_values[kFolderEasySelect] != 0);
    }, kEasySelect);
}

void COptionsFolderDlg::ShowTooltipBox(bool checked, bool enabled) {
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kEasySelectTooltip));
    box->SetValue(checked);
    box->Enable(enabled);
}

void COptionsFolderDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    ShowTooltipBox(m_values[kFolderEasySelectTooltip] != 0, m_values[kFolderEasySelect] != 0);
}

void COptionsFolderDlg::SaveOptions() {
    m_values[kFolderEasySelectTooltip] = dynamic_cast<wxCheckBox*>(FindWindow(kEasySelectTooltip))->GetValue() ? 1 : 0;
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsFolderDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // UpdateData below does not reach this box, as it has no validator.
    ShowTooltipBox(true, true);
    UpdateData(false);
}

void COptionsFolderDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeFolder); }
