/*
 * Builds the options page for thumbnail labels and the overlays drawn for a picture's state. One
 * row number links a label in kLabels, a control id in ThumbnailDisplayRows and a value in
 * m_values, and validators carry the ticks between boxes and values. The box for untagged pictures
 * depends on the one for tagged pictures, a rule applied once when the page opens and again on
 * each click. The two field buttons open a picker through the data manager and are disabled
 * without one.
 */
#include "OptionsDialogUI/OptionsNewThumbnailDisplayDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "FileList/TilesPickerModel.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

namespace {

// Indexed by row, so the order must match ThumbnailDisplayRows. Entry 0 belongs to the label group
// and the entries from 1 on to the overlays.
const char* const kLabels[kThumbnailDisplayValueCount] = {
    "Show labels under thumbnails",
    "Metadata",
    "Categories",
    "Audio annotation",
    "Rating",
    "File type icon",
    "Offline",
    "Excluded from the catalog",
    "Shortcut",
    "Tagged",
    "Untagged",
    "Rotated automatically",
    "Developed",
    "Edited",
};

}  // namespace

COptionsNewThumbnailDisplayDlg::COptionsNewThumbnailDisplayDlg(COptions* options, CDataManager* dataManager)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_pDataManager(dataManager) {}

COptionsNewThumbnailDisplayDlg::~COptionsNewThumbnailDisplayDlg() = default;

void COptionsNewThumbnailDisplayDlg::CreateControls() {
    const auto& rows = ThumbnailDisplayRows();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* labels = new wxStaticBoxSizer(wxVERTICAL, this, "Labels");
    labels->Add(new wxCheckBox(labels->GetStaticBox(), rows[0].control, kLabels[0], wxDefaultPosition, wxDefaultSize,
                               0, IntValidator(&m_values[0])),
                0, wxALL, 6);
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    fields->Add(new wxButton(labels->GetStaticBox(), kThumbnailFields, "Thumbnail fields..."), 0, wxRIGHT, 6);
    fields->Add(new wxButton(labels->GetStaticBox(), kTilesFields, "Tiles fields..."), 0);
    labels->Add(fields, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    column->Add(labels, 0, wxEXPAND | wxALL, 4);

    auto* overlays = new wxStaticBoxSizer(wxVERTICAL, this, "Overlays");
    // Two columns with gaps of 4 between lines and 12 between columns. The grid fills line by
    // line, so rows 1 and 2 stand side by side, then rows 3 and 4.
    auto* grid = new wxGridSizer(2, 4, 12);
    for (int row = 1; row < kThumbnailDisplayValueCount; ++row)
        grid->Add(new wxCheckBox(overlays->GetStaticBox(), rows[row].control, kLabels[row], wxDefaultPosition,
                                 wxDefaultSize, 0, IntValidator(&m_values[row])));
    overlays->Add(grid, 0, wxALL, 6);
    column->Add(overlays, 0, wxEXPAND | wxALL, 4);
    SetSizer(column);

    // FindWindow needs both buttons to exist already. Disabling them here matters because the
    // handlers below pass the manager on without testing it.
    for (int id : {kThumbnailFields, kTilesFields}) FindWindow(id)->Enable(m_pDataManager != nullptr);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseTileLines(m_pDataManager, TilesPickerModel::kThumbnails); },
         kThumbnailFields);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseTileLines(m_pDataManager, TilesPickerModel::kTiles); },
         kTilesFields);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTaggedOverlay(); }, rows[kTaggedOverlayRow].control);
}

bool COptionsNewThumbnailDisplayDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    // Has to follow the base call, so that the rule is applied to the loaded ticks and not to
    // freshly created boxes.
    OnTaggedOverlay();
    return true;
}

// With tagged off and untagged on, the second box is disabled and cleared. Ticking tagged again
// enables it but does not bring the old tick back. SetValue on a check box sends no event, so no
// handler is set off by the clearing.
void COptionsNewThumbnailDisplayDlg::OnTaggedOverlay() {
    const auto& rows = ThumbnailDisplayRows();
    const bool tagged = static_cast<wxCheckBox*>(FindWindow(rows[kTaggedOverlayRow].control))->GetValue();
    auto* untagged = static_cast<wxCheckBox*>(FindWindow(rows[kUnTaggedOverlayRow].control));
    // The casts are unchecked, so both rows of the table must name check boxes that exist on this
    // page.
    untagged->Enable(tagged);
    if (!tagged) untagged->SetValue(false);  // so the next save stores it as 0
}

void COptionsNewThumbnailDisplayDlg::LoadOptions() { m_values.Load(*GetOptions()); }

void COptionsNewThumbnailDisplayDlg::SaveOptions() {
    // The page becomes modified when Save returns true.
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsNewThumbnailDisplayDlg::RestoreDefaults() { m_values.RestoreDefaults(); }

void COptionsNewThumbnailDisplayDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeThumbnails); }
