/*
 * Builds an options page with four check boxes and a button that opens a field picker. Loading
 * fills m_values from the options and copies them to the boxes; saving reads the boxes back into
 * m_values and stores them. Restoring defaults changes the values and the boxes, and the options
 * follow at the next save. The picker stands apart from this cycle: it is handed the options' file
 * list settings and reports to the owning dialog.
 */
#include "OptionsDialogUI/OptionsDetailsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/Options.h"
#include "PageText.h"
#include "PropertiesUI/PropertyPickers.h"

namespace {
// The page's labels in the bundle.
enum : UINT {
    // The first id is given and the others count on from it: kShowGridText is 30436 and
    // kColumnsText 30440. A name inserted in the middle would shift every later label.
    kViewGroupText = 30435, kShowGridText, kFullRowSelectText, kColumnAutoWidthText, kHighlightSortColumnText,
    kColumnsText
};
}  // namespace

COptionsDetailsDlg::COptionsDetailsDlg(COptions* options, CDataManager* dataManager)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_dataManager(dataManager) {}

COptionsDetailsDlg::~COptionsDetailsDlg() = default;

void COptionsDetailsDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* view = new wxStaticBoxSizer(wxVERTICAL, this, PageText(kViewGroupText));
    wxWindow* box = view->GetStaticBox();
    const std::pair<int, UINT> boxes[] = {{kShowGrid, kShowGridText},
                                          {kFullRowSelect, kFullRowSelectText},
                                          {kColumnAutoWidth, kColumnAutoWidthText},
                                          {kHighlightSortColumn, kHighlightSortColumnText}};
    for (const auto& [id, label] : boxes)
        view->Add(new wxCheckBox(box, id, PageText(label)), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    view->Add(new wxButton(box, kColumns, PageText(kColumnsText)), 0, wxALL, 5);
    column->Add(view, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnColumns(); }, kColumns);
    // The picker lists the data manager's fields: without one there is nothing to pick.
    FindWindow(kColumns)->Enable(m_dataManager != nullptr);
}

void COptionsDetailsDlg::ShowValues() {
    // Row i of m_values names the control that shows value i. Each such id must belong to a check
    // box made in CreateControls, so a new row needs a new box there.
    for (int i = 0; i < kDetailsPageValueCount; ++i)
        dynamic_cast<wxCheckBox*>(FindWindow(m_values.RowsOf()[size_t(i)].control))->SetValue(m_values[i] != 0);
}

void COptionsDetailsDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    ShowValues();
}

void COptionsDetailsDlg::SaveOptions() {
    for (int i = 0; i < kDetailsPageValueCount; ++i)
        m_values[i] = dynamic_cast<wxCheckBox*>(FindWindow(m_values.RowsOf()[size_t(i)].control))->GetValue() ? 1 : 0;
    // The page counts as modified when Save returns more than zero, so an OK without stored values
    // leaves no mark.
    if (m_values.Save(*GetOptions()) > 0) SetModified(1);
}

void COptionsDetailsDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    ShowValues();
}

void COptionsDetailsDlg::OnColumns() {
    if (!m_dataManager) return;
    CPropertyPickerDialog picker(m_dataManager, GetOptions()->GetFileListOptions(), nullptr);
    if (picker.ShowModal() != wxID_OK) return;
    if (COptionsDlg* dialog = GetOptionsDlg()) dialog->SetFieldsChanged(1);
}

void COptionsDetailsDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeDetails); }
