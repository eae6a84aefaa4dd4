/*
 * Shows the file list's filter settings as check boxes and a pair of radio buttons and writes back
 * what the user changed. The constructor does the whole set-up in one pass: it builds the
 * controls, reads the stored states into m_loaded, shows them and applies the enable rule. OnOK
 * gathers the shown states in the same index order and passes both sets to WriteChangedFilters, so
 * m_loaded has to stay as it was read while the dialog is open.
 */
#include "OptionsDialogUI/FiltersDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "FoundationUI/HtmlHelp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CFiltersDlg, wxDialog);

namespace {

// The labels of the seven boxes, by value.
const char* const kBoxLabels[kFilterAllFiles] = {
    "Image files", "Media files", "Archives", "Folders", "Hidden files", "THM files", "XMP files",
};

}  // namespace

CFiltersDlg::CFiltersDlg(wxWindow* parent, COptions* options)
    : wxDialog(parent, kTemplate, "Filters"), m_pOptions(options) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, "Show in the file list");
    wxWindow* box = kinds->GetStaticBox();
    m_all = new wxRadioButton(box, kAllFiles, "All files", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_some = new wxRadioButton(box, kSomeFiles, "Only these kinds:");
    kinds->Add(m_all, 0, wxALL, 6);
    kinds->Add(m_some, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    auto* more = new wxStaticBoxSizer(wxVERTICAL, this, "Also show");
    const auto& rows = FilterValueRows();
    // The index i means the same value in kBoxLabels, the filter rows, m_boxes and m_loaded, so a
    // new value has to take the same place in each.
    for (int i = 0; i < kFilterAllFiles; ++i) {
        wxStaticBoxSizer* group = IsFilterKind(i) ? kinds : more;
        m_boxes[i] = new wxCheckBox(group->GetStaticBox(), rows[i].control, kBoxLabels[i]);
        if (IsFilterKind(i)) {
            group->Add(m_boxes[i], 0, wxLEFT, 24);  // indented under the radio button they follow
            group->AddSpacer(6);
        } else {
            group->Add(m_boxes[i], 0, wxALL, 6);
        }
    }
    column->Add(kinds, 0, wxEXPAND | wxALL, 10);
    column->Add(more, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(new wxButton(this, wxID_HELP));
    buttons->Realize();
    column->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    // Each value read under the group's lock, one at a time.
    m_loaded = ReadFilterStates(*m_pOptions);
    for (int i = 0; i < kFilterAllFiles; ++i) m_boxes[i]->SetValue(m_loaded[i] != 0);
    // The slot after the boxes holds the radio pair's state: 1 checks m_all, 0 checks m_some.
    m_all->SetValue(m_loaded[kFilterAllFiles] != 0);
    m_some->SetValue(m_loaded[kFilterAllFiles] == 0);
    // Setting a radio button from code sends no event, so the rule has to be applied here once,
    // after m_all has its value.
    ApplyEnableRule();

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnableRule(); }, kAllFiles);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyEnableRule(); }, kSomeFiles);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OpenHelpTopic(kHelpContext, this); });  // F1
    // The empty handler does not skip the event, so a right click ends here and is not passed on
    // to a parent.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

CFiltersDlg::~CFiltersDlg() = default;

void CFiltersDlg::ApplyEnableRule() {
    // Disabled boxes keep their check states: OK writes them back as they are.
    const bool enabled = AreFilterKindsEnabled(m_all->GetValue());
    for (int i = 0; i < kFilterAllFiles; ++i)
        if (IsFilterKind(i)) m_boxes[i]->Enable(enabled);
}

void CFiltersDlg::OnOK() {
    FilterStates shown{};
    for (int i = 0; i < kFilterAllFiles; ++i) shown[i] = m_boxes[i]->GetValue() ? 1 : 0;
    shown[kFilterAllFiles] = m_all->GetValue() ? 1 : 0;
    // The result tells whether something was written: pressing OK with every state as loaded ends
    // as wxID_CANCEL, so the caller has nothing to refresh.
    EndModal(WriteChangedFilters(*m_pOptions, m_loaded, shown) > 0 ? wxID_OK : wxID_CANCEL);
}
