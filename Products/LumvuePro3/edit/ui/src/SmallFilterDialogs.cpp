#include "EditUI/SmallFilterDialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Edit/SmallFilterValues.h"
#include "Foundation/ResourceModule.h"

namespace {

// The dialogs' texts: the string of the template's id, a plain English one without it.
wxString Title(UINT id, const wchar_t* fallback) {
    const std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? wxString(fallback) : wxString(text);
}

wxSizer* OkCancel(wxWindow* parent) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, wxID_OK);
    ok->SetDefault();
    row->Add(ok, 0, wxRIGHT, 6);
    row->Add(new wxButton(parent, wxID_CANCEL));
    return row;
}

}  // namespace

// ---- the custom ratio ---------------------------------------------------------------------------

bool CResizeCustomRatioDlg::Create(wxWindow* parent) {
    if (!wxDialog::Create(parent, kTemplateId, Title(kTemplateId, L"Custom Ratio"))) return false;
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    auto field = [&](const wchar_t* label, int editId, int spinId, int value, CNumEdit*& edit, CSafeSpinButtonCtrl*& spin) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        edit = new CNumEdit(0);
        edit->Create(this, editId, wxString::Format("%i", value), wxDefaultPosition, wxSize(80, -1));
        spin = new CSafeSpinButtonCtrl(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
        spin->SetBuddy(edit);
        // The spin's range is 16 bits wide, as its control's is.
        spin->SetRange(int16_t(m_minimum), int16_t(m_maximum));
        spin->SetValue(value);
        grid->Add(edit, 0, wxEXPAND);
        grid->Add(spin, 0, wxEXPAND);
    };
    field(L"Width:", kWidthEdit, kWidthSpin, m_width, m_widthEdit, m_widthSpin);
    field(L"Height:", kHeightEdit, kHeightSpin, m_height, m_heightEdit, m_heightSpin);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 10);
    column->Add(OkCancel(this), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    m_widthEdit->Bind(wxEVT_TEXT, &CResizeCustomRatioDlg::OnText, this);
    m_heightEdit->Bind(wxEVT_TEXT, &CResizeCustomRatioDlg::OnText, this);
    m_widthSpin->Bind(wxEVT_SPIN, &CResizeCustomRatioDlg::OnSpin, this);
    m_heightSpin->Bind(wxEVT_SPIN, &CResizeCustomRatioDlg::OnSpin, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    return true;
}

void CResizeCustomRatioDlg::GetRatio(int* width, int* height) const {
    if (width) *width = m_width;
    if (height) *height = m_height;
}

void CResizeCustomRatioDlg::OnText(wxCommandEvent& event) {
    auto* edit = dynamic_cast<CNumEdit*>(event.GetEventObject());
    if (!edit || !edit->IsShown()) return;
    // A value past a limit becomes the limit at once; one in range stays as typed.
    if (const auto corrected = ClampRatioText(edit->GetValue().ToStdWstring(), m_minimum, m_maximum)) {
        edit->ChangeValue(*corrected);
        edit->SetInsertionPointEnd();
    }
}

void CResizeCustomRatioDlg::OnSpin(wxSpinEvent& event) {
    CNumEdit* edit = event.GetEventObject() == m_widthSpin ? m_widthEdit : m_heightEdit;
    edit->ChangeValue(wxString::Format("%i", event.GetPosition()));
}

void CResizeCustomRatioDlg::OnOK() {
    // The same clamp as while typing: an empty or zero field would give a ratio of 0, which the
    // crop and resize pages divide by.
    m_width = ReadRatioText(m_widthEdit->GetValue().ToStdWstring(), m_minimum, m_maximum);
    m_height = ReadRatioText(m_heightEdit->GetValue().ToStdWstring(), m_minimum, m_maximum);
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

// ---- the tolerance ------------------------------------------------------------------------------

bool CExposureLevelsToleranceDlg::Create(wxWindow* parent) {
    if (!wxDialog::Create(parent, kTemplateId, Title(kTemplateId, L"Tolerance"))) return false;
    m_edit.Create(this, kToleranceEdit, FormatTolerance(m_tolerance), wxDefaultPosition, wxSize(80, -1));
    m_spin = new wxSpinButton(this, kToleranceSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // Hundredths from 0 to 10, so that the button still steps at its ends; the dialog keeps the
    // value inside 0 to 10 itself.
    m_spin->SetRange(0, 1000);
    m_spin->SetValue(int(m_tolerance * 100 + 0.5));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"Tolerance:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(&m_edit, 0, wxEXPAND);
    row->Add(m_spin, 0, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxALL, 10);
    column->Add(OkCancel(this), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);
    m_edit.Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CommitEdit();
    });
    m_spin->Bind(wxEVT_SPIN_UP, &CExposureLevelsToleranceDlg::OnSpin, this);
    m_spin->Bind(wxEVT_SPIN_DOWN, &CExposureLevelsToleranceDlg::OnSpin, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    return true;
}

void CExposureLevelsToleranceDlg::SetTolerance(double tolerance) {
    m_tolerance = tolerance;
    if (m_edit.GetHandle()) ShowValue(tolerance);
}

void CExposureLevelsToleranceDlg::ShowValue(double value) { m_edit.ChangeValue(FormatTolerance(value)); }

void CExposureLevelsToleranceDlg::CommitEdit() {
    const double typed = ParseTolerance(m_edit.GetValue().ToStdWstring());
    m_tolerance = ClampTolerance(typed, m_maximum);
    if (m_tolerance != typed) ShowValue(m_tolerance);
}

void CExposureLevelsToleranceDlg::OnSpin(wxSpinEvent& event) {
    const int delta = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    // A step that would leave 0 to 10 changes nothing; the spin's own position may move.
    if (const auto next = SpinTolerance(ParseTolerance(m_edit.GetValue().ToStdWstring()), delta)) ShowValue(*next);
}

void CExposureLevelsToleranceDlg::OnOK() {
    // A value typed and confirmed with Enter has not lost the focus yet: it counts as if it had.
    CommitEdit();
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

bool AskCustomRatio(wxWindow* parent, int& width, int& height) {
    CResizeCustomRatioDlg dialog;
    dialog.SetRatio(width, height);
    if (!dialog.Create(parent) || dialog.ShowModal() != wxID_OK)
        return false;
    dialog.GetRatio(&width, &height);
    return true;
}
