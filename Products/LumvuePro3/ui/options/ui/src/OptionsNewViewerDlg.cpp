/*
 * Builds the viewer page from tables of check boxes and radio groups and carries their state to
 * and from m_values. The check boxes are bound to their values by validators; the radio buttons
 * are not, so ShowChoice sets them from a value and SaveOptions turns the checked button back into
 * one. The controls must exist before loading, saving or restoring, which look them up by id.
 */
#include "OptionsDialogUI/OptionsNewViewerDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

namespace {

// Indexed by the same number as ViewerPageBoxRows and m_values, so a label moved here alone would
// end up on another option's box.
const char* const kBoxLabels[kViewerPageBoxCount] = {
    "Always on top",
    "Start in full screen",
    "Hide the cursor in full screen",
    "Close the viewer after deleting",
    "Move through all pictures of the folder",
    "Show the full path in the caption",
    "Show a placeholder while decoding",
    "Decode the next picture ahead",
    "Keep the previous picture decoded",
    "Use Glimvex to open pictures",
    "Sharpen",
};

const char* const kChoiceTitles[kViewerPageChoiceCount] = {"Resampling", "When the viewer starts", "Dropped files"};
// The last two rows have two labels and a null third, so the buttonCount of their rows in
// ViewerChoiceRows has to stay within 2.
const char* const kChoiceLabels[kViewerPageChoiceCount][3] = {
    {"Fast", "Smooth", "Best"},
    {"Show the picture at once", "Restore the last layout first"},
    {"Replace the pictures viewed", "Add them after the current picture"},
};

}  // namespace

COptionsNewViewerDlg::COptionsNewViewerDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsNewViewerDlg::~COptionsNewViewerDlg() = default;

void COptionsNewViewerDlg::CreateControls() {
    const auto& boxes = ViewerPageBoxRows();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    auto addBoxes = [&](const char* title, std::initializer_list<int> which) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
        // The control keeps its own clone of the validator, so a temporary is enough; the address
        // given to it points into m_values, which has to outlast its use.
        for (int box : which)
            group->Add(new wxCheckBox(group->GetStaticBox(), boxes[size_t(box)].control, kBoxLabels[box],
                                      wxDefaultPosition, wxDefaultSize, 0, IntValidator(&m_values[box])),
                       0, wxLEFT | wxRIGHT | wxTOP, 5);
        group->AddSpacer(5);
        rows->Add(group, 1, wxEXPAND | wxALL, 3);
    };
    addBoxes("Window", {kViewerAlwaysOnTop, kViewerFullScreenMode, kViewerBlankCursor, kViewerExitAfterDelete,
                        kUseSnapvu, kViewerSharpen});
    addBoxes("Moving through pictures", {kViewerViewAll, kViewerShowFullPath, kViewerShowPlaceHolder,
                                         kViewerSSReadAhead, kViewerSSCacheBehind});
    column->Add(rows, 0, wxEXPAND);

    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) {
        const ViewerChoiceRow& row = ViewerChoiceRows()[size_t(choice)];
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, kChoiceTitles[choice]);
        // wxRB_GROUP on the first button starts a new group and the later ones, the hidden one
        // included, join it, which keeps the choices independent of each other.
        for (int i = 0; i < row.buttonCount; ++i)
            group->Add(new wxRadioButton(group->GetStaticBox(), row.controls[size_t(i)], kChoiceLabels[choice][i],
                                         wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                       0, wxLEFT | wxRIGHT | wxTOP, 5);
        // The toolkit keeps one button of a group checked: this one, never shown, takes the
        // check when the stored value has no button.
        m_none[choice] = new wxRadioButton(group->GetStaticBox(), wxID_ANY, wxString());
        m_none[choice]->Hide();
        group->AddSpacer(5);
        choices->Add(group, 1, wxEXPAND | wxALL, 3);
    }
    column->Add(choices, 0, wxEXPAND);
    SetSizer(column);
}

// A control number of 0 means no button, and an id that is not found or belongs to another kind of
// window gives null as well.
wxRadioButton* COptionsNewViewerDlg::Button(int control) const {
    return control ? wxDynamicCast(FindWindow(control), wxRadioButton) : nullptr;
}

bool COptionsNewViewerDlg::IsChecked(int control) const {
    const wxRadioButton* button = Button(control);
    return button && button->GetValue();
}

void COptionsNewViewerDlg::ShowChoice(int choice, int value) {
    const ViewerChoiceRow& row = ViewerChoiceRows()[size_t(choice)];
    // Checking one button of a group clears the others, so checking the hidden one is what leaves
    // no visible button checked.
    if (wxRadioButton* button = Button(ChoiceButtonFor(row, value)))
        button->SetValue(true);
    else
        m_none[choice]->SetValue(true);
}

void COptionsNewViewerDlg::LoadOptions() {
    // Sharpening is chosen in the viewer itself; its value is still exchanged and saved.
    FindWindow(ViewerPageBoxRows()[kViewerSharpen].control)->Hide();
    m_values.Load(*GetOptions());
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) ShowChoice(choice, m_values.LoadedChoice(choice));
}

void COptionsNewViewerDlg::SaveOptions() {
    // While the hidden button of a group holds the check, IsChecked answers false for each control
    // of that row.
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice)
        m_values.Choice(choice) =
            ChoiceValueFrom(ViewerChoiceRows()[size_t(choice)], [this](int control) { return IsChecked(control); });
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsNewViewerDlg::RestoreDefaults() {
    // The defaults have to be in m_values first, because the loop below shows what Choice then
    // returns.
    m_values.RestoreDefaults();
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) ShowChoice(choice, m_values.Choice(choice));
}

void COptionsNewViewerDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeViewer); }
