/*
 * Implements two small option pages: one for the custom page of the properties pane, the other for
 * where the quick search looks. On both, the controls hold the user's edits; LoadOptions sets them
 * from m_values, and SaveOptions hands their current state to m_values.Save, marking the page
 * modified when that reports a change. The property picker is the exception: it works on the
 * generic options directly and reports to the options dialog itself.
 */
#include "OptionsDialogUI/OptionsPropertyPaneDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyPickers.h"

wxIMPLEMENT_DYNAMIC_CLASS(COptionsPropertyPaneDlg, wxPanel);

// wxIMPLEMENT_DYNAMIC_CLASS creates objects without arguments and so needs this constructor. Such
// a page starts with null options and a null manager.
COptionsPropertyPaneDlg::COptionsPropertyPaneDlg() : COptionsPropertyPaneDlg(nullptr, nullptr) {}

COptionsPropertyPaneDlg::COptionsPropertyPaneDlg(COptions* options, CDataManager* manager)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_manager(manager) {}

COptionsPropertyPaneDlg::~COptionsPropertyPaneDlg() = default;

void COptionsPropertyPaneDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* pane = new wxStaticBoxSizer(wxVERTICAL, this, "Custom page of the properties pane");
    wxWindow* box = pane->GetStaticBox();
    m_show = new wxCheckBox(box, kShowPane, "Show the custom page");
    pane->Add(m_show, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->AddSpacer(24);
    titleRow->Add(new wxStaticText(box, wxID_ANY, "Title:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_title = new wxTextCtrl(box, kTitle, wxString(), wxDefaultPosition, wxSize(240, -1));
    titleRow->Add(m_title, 1);
    pane->Add(titleRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    auto* pickRow = new wxBoxSizer(wxHORIZONTAL);
    pickRow->AddSpacer(24);
    pickRow->Add(new wxButton(box, kProperties, "Properties..."));
    pane->Add(pickRow, 0, wxALL, 5);
    column->Add(pane, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { EnableByShowPane(); }, kShowPane);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProperties(); }, kProperties);
}

bool COptionsPropertyPaneDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    // Setting a check box from code sends no event, so the handler bound in CreateControls has not
    // run for the loaded state and the dependent controls are adjusted here.
    EnableByShowPane();
    return true;
}

void COptionsPropertyPaneDlg::EnableByShowPane() {
    const bool on = m_show->GetValue();
    m_title->Enable(on);
    // The picker needs the catalog's fields.
    FindWindow(kProperties)->Enable(on && m_manager);
}

// The picker receives the generic options themselves, so its result does not pass through m_values
// or wait for SaveOptions. Cancelling leaves the dialog's fields-changed mark alone.
void COptionsPropertyPaneDlg::OnProperties() {
    if (!m_manager) return;
    CCustomPropsPickerDlg picker(m_manager, GetOptions()->GetGenericOptions(), nullptr);
    if (picker.ShowModal() != wxID_OK) return;
    if (COptionsDlg* dialog = GetOptionsDlg()) dialog->SetFieldsChanged(1);
}

void COptionsPropertyPaneDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    m_show->SetValue(m_values.LoadedShow() != 0);
    // ChangeValue, unlike SetValue, sends no text event, so loading does not look like typing.
    m_title->ChangeValue(m_values.LoadedTitle());
}

void COptionsPropertyPaneDlg::SaveOptions() {
    if (m_values.Save(*GetOptions(), m_show->GetValue() ? 1 : 0, m_title->GetValue().ToStdWstring()) > 0)
        SetModified(1);
}

// Ticks the box and keeps the title as it is; the options change when SaveOptions runs.
void COptionsPropertyPaneDlg::RestoreDefaults() { m_show->SetValue(true); }

void COptionsPropertyPaneDlg::AddChangeFlags(int* flags) { *flags |= int(kChangePropertyPane); }

COptionsQuickSearchDlg::COptionsQuickSearchDlg(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options) {}

COptionsQuickSearchDlg::~COptionsQuickSearchDlg() = default;

void COptionsQuickSearchDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* search = new wxStaticBoxSizer(wxVERTICAL, this, "The quick search looks in");
    const char* const labels[] = {"File names", "Captions and keywords", "Categories"};
    // Control i takes label i, so both lists must keep the same order, and a further control would
    // need a further label.
    for (size_t i = 0; i < CQuickSearchPageValues::kControls.size(); ++i)
        search->Add(new wxCheckBox(search->GetStaticBox(), CQuickSearchPageValues::kControls[i], labels[i]), 0,
                    wxLEFT | wxRIGHT | wxTOP, 5);
    search->AddSpacer(5);
    column->Add(search, 0, wxEXPAND | wxALL, 3);
    SetSizer(column);
}

// Looks the box up by its id on each call. LoadOptions and SaveOptions use the result directly, so
// CreateControls must have run before them.
wxCheckBox* COptionsQuickSearchDlg::Box(size_t i) const {
    return dynamic_cast<wxCheckBox*>(FindWindow(CQuickSearchPageValues::kControls[i]));
}

void COptionsQuickSearchDlg::LoadOptions() {
    m_values.Load(*GetOptions());
    for (size_t i = 0; i < CQuickSearchPageValues::kControls.size(); ++i) Box(i)->SetValue(m_values.Loaded()[i]);
}

void COptionsQuickSearchDlg::SaveOptions() {
    // The size is fixed at three to suit Save and has to agree with kControls, which Box indexes
    // with the same i.
    std::array<bool, 3> checked{};
    for (size_t i = 0; i < checked.size(); ++i) checked[i] = Box(i)->GetValue();
    if (m_values.Save(*GetOptions(), checked)) SetModified(1);
}

// The quick search has no flag of its own here; a change counts as one to the browser.
void COptionsQuickSearchDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeBrowser); }
