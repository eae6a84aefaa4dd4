/*
 * Builds and runs a dialog that picks one of three fit choices or a typed zoom percentage. SetZoom
 * stores the factor as percent text, TransferDataToWindow copies the stored state into the
 * controls, and Accept reads it back when OK is pressed. The text in m_percent links these steps,
 * because the combo box's validator is bound to it, so SetZoom has to run before the transfer to
 * show its value.
 */
#include "ViewerUI/ZoomToDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "Viewer/ZoomSteps.h"

namespace {
// The two tables and m_radios share one index, so their order must match. Index 3 is the
// percentage choice, which the constructor also addresses by number.
constexpr int kRadioIds[4] = {kZoomToFitWholeRadio, kZoomToFitWidthRadio, kZoomToFitHeightRadio, kZoomToPercentRadio};
constexpr int kRadioChoices[4] = {kZoomChoiceWhole, kZoomChoiceWidth, kZoomChoiceHeight, kZoomChoicePercent};
}  // namespace

CZoomToDlg::CZoomToDlg(wxWindow* parent) : wxDialog(parent, kZoomToDialog, "Zoom To") {
    auto* column = new wxBoxSizer(wxVERTICAL);
    const char* labels[4] = {"Fit the whole &image", "Fit the &width", "Fit the &height", "&Zoom:"};
    for (int i = 0; i < 4; ++i) {
        // Only the first button carries wxRB_GROUP; the others join its group and so exclude one
        // another.
        m_radios[i] = new wxRadioButton(this, kRadioIds[i], labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        if (i < 3) column->Add(m_radios[i], 0, wxLEFT | wxRIGHT | wxTOP, 10);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_radios[3], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Digits only, and at most five of them: the data exchange refuses a sixth character.
    m_combo = new wxComboBox(this, kZoomToPercentCombo, wxString(), wxDefaultPosition, wxSize(110, -1), 0, nullptr,
                             wxCB_DROPDOWN, wxTextValidator(wxFILTER_DIGITS, &m_percent));
    m_combo->SetMaxLength(kZoomToMaxChars);
    row->Add(m_combo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(new wxStaticText(this, wxID_ANY, "%"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    m_keepBox = new wxCheckBox(this, kZoomToKeepCheck, "&Keep this zoom for the next pictures");
    column->Add(m_keepBox, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL | wxHELP), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);

    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_combo->SetFocus(); }, kZoomToPercentRadio);
    // Typing or choosing a percentage picks the percentage choice.
    const auto pickPercent = [this](wxEvent& e) {
        // Without Skip the combo box would miss its own handling of the focus and drop-down
        // events.
        e.Skip();
        m_radios[3]->SetValue(true);
    };
    m_combo->Bind(wxEVT_SET_FOCUS, pickPercent);
    m_combo->Bind(wxEVT_COMBOBOX_DROPDOWN, pickPercent);
    // Handling OK here keeps the dialog open for as long as Accept returns false.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kZoomToHelpContext, GetParent()); }, wxID_HELP);
}

// Rounds to a whole percent, which the digits-only validator can take: 0.333 becomes "33", and
// GetZoom then returns 0.33.
void CZoomToDlg::SetZoom(double factor) { m_percent = wxString::Format("%.0f", factor * 100); }

double CZoomToDlg::GetZoom() const {
    double value = 0;
    // Text that is not a number, such as an empty one, gives 0.0.
    return m_percent.ToCDouble(&value) ? value / 100 : 0.0;
}

wxRadioButton* CZoomToDlg::Radio(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kRadioIds[i] == id) return m_radios[i];
    return nullptr;
}

bool CZoomToDlg::TransferDataToWindow() {
    // The base call runs the validators, which put m_percent into the combo box.
    if (!wxDialog::TransferDataToWindow()) return false;
    m_keepBox->SetValue(m_keep);
    for (int i = 0; i < 4; ++i)
        if (kRadioChoices[i] == m_choice) m_radios[i]->SetValue(true);
    if (m_choice == kZoomChoicePercent) {
        // The list holds the steps only when a percentage is asked for.
        m_combo->Clear();
        for (int i = 0; i < GetZoomStepCount(); ++i) m_combo->Append(wxString::Format("%d", GetZoomStep(i)));
        // Clear also emptied the text, so it is set again from m_percent.
        m_combo->ChangeValue(m_percent);
        // Focus waits until pending events are handled. It is requested only for this choice,
        // since focusing the combo box selects the percentage button.
        CallAfter([this] { m_combo->SetFocus(); });
    }
    return true;
}

bool CZoomToDlg::Accept() {
    // The text control keeps at most five characters; a longer text put in another way fails the
    // exchange like a sixth typed one.
    if (m_combo->GetValue().length() > size_t(kZoomToMaxChars) || !TransferDataFromWindow()) return false;
    m_keep = m_keepBox->GetValue();
    long value = 0;
    // Empty text counts as 0 and goes through the same range check.
    if (!m_percent.ToLong(&value)) value = 0;
    const int minimum = GetMinZoomPercent(), maximum = GetMaxZoomPercent();
    if (value >= minimum && value <= maximum) {
        // m_choice changes only once the number has passed, whereas m_keep and m_percent are
        // already updated when the range check refuses it.
        for (int i = 0; i < 4; ++i)
            if (m_radios[i]->GetValue()) m_choice = kRadioChoices[i];
        return true;
    }
    // The loaded text serves as a format, so it needs two integer placeholders, minimum first.
    std::wstring format = LoadResourceString(nullptr, kZoomToRangeMessage);
    if (format.empty()) format = L"Enter a zoom between %d and %d percent.";
    ShowMessageBox(this, wxString::Format(wxString(format), minimum, maximum).ToStdWstring(), GetTitle().ToStdWstring(),
                   MB_OK | MB_ICONERROR);
    // Taking the focus also switches the radio buttons to the percentage choice.
    m_combo->SetFocus();
    // The list holds the steps only for the percentage choice; the nearest end is chosen there.
    if (m_combo->GetCount() == 0)
        for (int i = 0; i < GetZoomStepCount(); ++i) m_combo->Append(wxString::Format("%d", GetZoomStep(i)));
    m_combo->SetSelection(value < minimum ? 0 : GetZoomStepCount() - 1);
    return false;
}
