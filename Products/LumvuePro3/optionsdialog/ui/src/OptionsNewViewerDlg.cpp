/*
 * Builds the options page for the viewer from two tables, one for check boxes and one for groups
 * of radio buttons. Validators carry the boxes to and from m_values, while the radio groups are
 * translated by hand: ShowChoice turns a value into a checked button and SaveOptions turns the
 * checked button back into a value. Each group has an additional hidden button, so a value that no
 * visible button stands for can be shown as nothing chosen. The controls must exist before
 * LoadOptions, which looks them up by id.
 */
#include "OptionsDialogUI/OptionsNewViewerDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "PageValidator.h"

namespace {

// Indexed by the same number as ViewerPageBoxRows and m_values, so the three orders must agree.
const char* const kBoxLabels[kViewerPageBoxCount] = {
    "Always on top",
    "Start in full screen",
    "No cursor in full screen",
    "Close after deleting",
    "All pictures of the folder",
    "Full path in the caption",
    "Placeholder while decoding",
    "Decode the next ahead",
    "Keep the previous one",
    "Use Glimvex",
    "Sharpen",
};

const char* const kChoiceTitles[kViewerPageChoiceCount] = {"Resampling", "On start", "Dropped files"};
// Groups with two labels leave the third pointer null, so buttonCount in the matching row must not
// exceed the number of labels given here.
const char* const kChoiceLabels[kViewerPageChoiceCount][3] = {
    {"Fast", "Smooth", "Best"},
    {"Picture at once", "Last layout first"},
    {"Replace the pictures", "Add after the current"},
};

}  // namespace

COptionsNewViewerDlg::COptionsNewViewerDlg(COptions* options) : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsNewViewerDlg::~COptionsNewViewerDlg() = default;

void COptionsNewViewerDlg::CreateControls() {
    const auto& boxes = ViewerPageBoxRows();
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* rows = new wxBoxSizer(wxHORIZONTAL);
    // The numbers passed in are value indices, not positions on the page, so a box can move to
    // another group without changing what it stores.
    auto addBoxes = [&](const char* title, std::initializer_list<int> which) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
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

    // The resampling levels side by side over the full width, the two modes below.
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) {
        const ViewerChoiceRow& row = ViewerChoiceRows()[size_t(choice)];
        // Only the resampling group is laid out across: its buttons share the width equally and
        // get a bottom border, where the upright groups end with a spacer.
        const bool across = choice == kViewingResampleLevel;
        auto* group = new wxStaticBoxSizer(across ? wxHORIZONTAL : wxVERTICAL, this, kChoiceTitles[choice]);
        for (int i = 0; i < row.buttonCount; ++i)
            group->Add(new wxRadioButton(group->GetStaticBox(), row.controls[size_t(i)], kChoiceLabels[choice][i],
                                         wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0),
                       across ? 1 : 0, wxLEFT | wxRIGHT | wxTOP | (across ? wxBOTTOM : 0), 5);
        // The toolkit keeps one button of a group checked: this one, never shown, takes the
        // check when the stored value has no button.
        m_none[choice] = new wxRadioButton(group->GetStaticBox(), wxID_ANY, wxString());
        m_none[choice]->Hide();
        if (!across) group->AddSpacer(5);
        if (across)
            column->Add(group, 0, wxEXPAND | wxALL, 3);
        else
            modes->Add(group, 1, wxEXPAND | wxALL, 3);
    }
    column->Add(modes, 0, wxEXPAND);
    SetSizer(column);
}

// Control 0 stands for no button and gives null, as does an id that belongs to no radio button on
// the page.
wxRadioButton* COptionsNewViewerDlg::Button(int control) const {
    return control ? dynamic_cast<wxRadioButton*>(FindWindow(control)) : nullptr;
}

// A missing button counts as not checked.
bool COptionsNewViewerDlg::IsChecked(int control) const {
    const wxRadioButton* button = Button(control);
    return button && button->GetValue();
}

// If ChoiceButtonFor finds a button for the value, that one is checked. If it gives 0, Button
// returns null and the hidden button takes the check, so the group appears empty instead of
// showing a wrong choice.
void COptionsNewViewerDlg::ShowChoice(int choice, int value) {
    const ViewerChoiceRow& row = ViewerChoiceRows()[size_t(choice)];
    if (wxRadioButton* button = Button(ChoiceButtonFor(row, value)))
        button->SetValue(true);
    else
        m_none[choice]->SetValue(true);
}

void COptionsNewViewerDlg::LoadOptions() {
    // Sharpening is chosen in the viewer itself; its value is still exchanged and saved.
    FindWindow(ViewerPageBoxRows()[kViewerSharpen].control)->Hide();
    // Loading comes before the loop because LoadedChoice reports what this call has read.
    m_values.Load(*GetOptions());
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) ShowChoice(choice, m_values.LoadedChoice(choice));
}

void COptionsNewViewerDlg::SaveOptions() {
    // The radio buttons have no validators, so their values are worked out here before Save looks
    // at m_values. ChoiceValueFrom asks for the state by control id through the callback. While
    // the hidden button holds the check, the answer is false for each visible one.
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice)
        m_values.Choice(choice) =
            ChoiceValueFrom(ViewerChoiceRows()[size_t(choice)], [this](int control) { return IsChecked(control); });
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsNewViewerDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // Shows Choice, the value now held, where LoadOptions shows LoadedChoice. The radio groups
    // need this step because no validator refreshes them.
    for (int choice = 0; choice < kViewerPageChoiceCount; ++choice) ShowChoice(choice, m_values.Choice(choice));
}

// ORs the viewer bit in, so bits already set in flags are kept.
void COptionsNewViewerDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeViewer); }
