/*
 * Builds the options page for the file list, its thumbnails and its info tips. An index such as
 * kHotTracking selects both the row in FileListPageRows, which gives the control id, and the
 * element of m_values that the validator exchanges. Two check boxes govern other controls: one
 * enables the high quality box, the other the button for the info tip fields. Saving also hands
 * the high quality setting to the data manager, which may be null. The filters dialog works on the
 * options directly and reports its change to the surrounding options dialog instead of marking
 * this page modified.
 */
#include "OptionsDialogUI/OptionsNewFilelistDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "Data/DataManager.h"
#include "FileList/TilesPickerModel.h"
#include "Foundation/SystemQueries.h"
#include "OptionsDialogUI/FiltersDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "PageValidator.h"

namespace {

// Pairs a label with a value index, so the order of the boxes on the page is free and need not
// follow the table.
struct BoxLabel {
    int value;
    const char* label;
};

}  // namespace

COptionsNewFilelistDlg::COptionsNewFilelistDlg(COptions* options, CDataManager* dataManager)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_pDataManager(dataManager) {}

COptionsNewFilelistDlg::~COptionsNewFilelistDlg() = default;

// The result is null when the page has no window with that id or when the window is not a check
// box.
wxCheckBox* COptionsNewFilelistDlg::Box(int value) const {
    return dynamic_cast<wxCheckBox*>(FindWindow(FileListPageRows()[value].control));
}

void COptionsNewFilelistDlg::CreateControls() {
    const auto& rows = FileListPageRows();
    // Two columns: the list's behaviour on the left, thumbnails and info tips on the right.
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto addBoxes = [&](wxStaticBoxSizer* group, std::initializer_list<BoxLabel> boxes) {
        for (const BoxLabel& box : boxes)
            group->Add(new wxCheckBox(group->GetStaticBox(), rows[box.value].control, box.label, wxDefaultPosition,
                                      wxDefaultSize, 0, IntValidator(&m_values[box.value])),
                       0, wxLEFT | wxRIGHT | wxTOP, 5);
        group->AddSpacer(5);
    };

    auto* list = new wxStaticBoxSizer(wxVERTICAL, this, "File list");
    addBoxes(list, {{kGroupArchives, "Group archives"},
                    {kAutoSelectNewFiles, "Select new files"},
                    {kShowThumbOnFolder, "Thumbnails on folders"},
                    {kRememberFolderSort, "Remember sort per folder"},
                    {kShowShellContextAsDefault, "System context menu"},
                    {kHotTracking, "Hot tracking"},
                    {kUseAnimations, "Animations"}});
    // The three styles are exchanged as one int through a single validator, so adding or moving an
    // entry affects what the stored number means.
    const wxString styles[] = {"None", "Light", "Strong"};
    list->Add(new wxRadioBox(list->GetStaticBox(), rows[kHighlightStyle].control, "Sort column", wxDefaultPosition,
                             wxDefaultSize, 3, styles, 3, wxRA_SPECIFY_COLS, IntValidator(&m_values[kHighlightStyle])),
              0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    list->Add(new wxButton(list->GetStaticBox(), kFilters, "Filters..."), 0, wxLEFT | wxBOTTOM, 5);
    left->Add(list, 1, wxEXPAND | wxALL, 3);

    auto* thumbs = new wxStaticBoxSizer(wxVERTICAL, this, "Thumbnails");
    addBoxes(thumbs, {{kUseEmbeddedThumbnails, "Use embedded ones"}, {kGenerateHighQualityThumb, "Then high quality"}});
    right->Add(thumbs, 0, wxEXPAND | wxALL, 3);

    auto* tips = new wxStaticBoxSizer(wxVERTICAL, this, "Info tips");
    addBoxes(tips, {{kShowInfoTips, "Show info tips"},
                    {kShowPopupsWithShift, "Only with Shift"},
                    {kAutoHideInfoTips, "Hide automatically"},
                    {kShowTipThumbs, "Show a thumbnail"},
                    {kShowTextInfoTips, "Show text"}});
    tips->Add(new wxButton(tips->GetStaticBox(), kInfoTipFields, "Fields..."), 0, wxLEFT | wxBOTTOM, 5);
    right->Add(tips, 1, wxEXPAND | wxALL, 3);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    SetSizer(columns);

    // The ids come from the same table that was used to create the boxes, so a changed id in the
    // table needs no change here.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnEmbeddedThumbnails(); }, rows[kUseEmbeddedThumbnails].control);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTextInfoTips(); }, rows[kShowTextInfoTips].control);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFilters(); }, kFilters);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInfoTipFields(); }, kInfoTipFields);
}

bool COptionsNewFilelistDlg::OnInitDialog() {
    // Hiding the box instead of leaving it out keeps its validator at work. The base call comes
    // first so that the tick read by OnTextInfoTips below is the loaded one.
    COptionsDlgTemplate::OnInitDialog();
    // Hot tracking exists on every system this program runs on; its value is exchanged always.
    if (!IsWindowsXPOrLater()) FindWindow(FileListPageRows()[kHotTracking].control)->Hide();
    // The handler otherwise runs on a click, so the button needs this call to start in the right
    // state.
    OnTextInfoTips();
    return true;
}

void COptionsNewFilelistDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    // Asks the value just loaded, not the embedded thumbnails box, so the result does not depend
    // on the controls having been refreshed already. The pointer test lets loading go on without
    // the box.
    if (wxCheckBox* box = Box(kGenerateHighQualityThumb)) box->Enable(m_values[kUseEmbeddedThumbnails] != 0);
}

void COptionsNewFilelistDlg::SaveOptions() {
    // The callback lets Save pass the high quality setting on without knowing the data manager.
    // The page becomes modified when Save returns true.
    if (m_values.Save(*GetOptions(), [this](bool on) { HandHighQualityToDataManager(on); })) SetModified(1);
}

void COptionsNewFilelistDlg::HandHighQualityToDataManager(bool on) {
    if (m_pDataManager) m_pDataManager->SetHighQualityThumbnails(on);
}

void COptionsNewFilelistDlg::RestoreDefaults() { m_values.RestoreDefaults(); }

// The bits come from m_values instead of being one fixed flag for the page, and are ORed in so
// that those already in flags survive.
void COptionsNewFilelistDlg::AddChangeFlags(int* flags) { *flags |= int(m_values.ChangeBits()); }

void COptionsNewFilelistDlg::OnEmbeddedThumbnails() {
    // Brings the new tick into m_values before it is read. Without this the box would follow the
    // state before the click: unticking embedded thumbnails would still find 1 and leave the
    // dependent box enabled.
    UpdateData(true);
    // A disabled box keeps its state, and its value is still saved from it.
    Box(kGenerateHighQualityThumb)->Enable(m_values[kUseEmbeddedThumbnails] != 0);
}

void COptionsNewFilelistDlg::OnTextInfoTips() {
    wxWindow* fields = FindWindow(kInfoTipFields);
    // Both conditions are needed. With no data manager the button stays disabled even when the
    // text box is ticked, since OnInfoTipFields passes the manager on untested.
    fields->Enable(m_pDataManager && Box(kShowTextInfoTips)->GetValue());
}

void COptionsNewFilelistDlg::OnFilters() {
    CFiltersDlg dialog(this, GetOptions());
    // Leaving here on cancel keeps the options dialog from being told of a filter change.
    if (dialog.ShowModal() != wxID_OK) return;
    // The page itself stays unmodified: the filters dialog wrote into the group.
    if (COptionsDlg* options = GetOptionsDlg()) options->SetFiltersChanged(1);
}

void COptionsNewFilelistDlg::OnInfoTipFields() { ChooseTileLines(m_pDataManager, TilesPickerModel::kInfoTips); }
