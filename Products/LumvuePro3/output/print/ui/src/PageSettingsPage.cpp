#include "PrintUI/PageSettingsPage.h"

#include <algorithm>
#include <string>
#include <utility>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "Print/PrintPageRules.h"
#include "PrintUI/PrintDlg.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kPositionFallbacks[9] = {L"Top left",    L"Top centre",    L"Top right",
                                                   L"Centre left", L"Centre",        L"Centre right",
                                                   L"Bottom left", L"Bottom centre", L"Bottom right"};
// A spin keeps moving: its own value never reaches an end.
constexpr int kSpinRange = 1 << 20;

wxString WxText(unsigned id, const wchar_t* fallback) { return wxString(LoadResourceStringOr(nullptr, id, fallback)); }

}  // namespace

using Head = CPrintDlgSettings::PageSettingsHead;
const CPageSettingsDlg::Margin CPageSettingsDlg::kMargins[4] = {{kLeftEdit, &Head::MarginLeft, false},
                                                                {kRightEdit, &Head::MarginRight, false},
                                                                {kTopEdit, &Head::MarginTop, true},
                                                                {kBottomEdit, &Head::MarginBottom, true}};

CPageSettingsDlg::CPageSettingsDlg(wxWindow* parent, CPrintDlg* owner) : wxPanel(parent, kPage), m_owner(owner) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(3, 4, 6);
    const struct {
        int edit, spin;
        unsigned label;
        const wchar_t* fallback;
    } margins[] = {{kLeftEdit, kLeftSpin, 13210, L"Left:"},
                   {kRightEdit, kRightSpin, 13211, L"Right:"},
                   {kTopEdit, kTopSpin, 13208, L"Top:"},
                   {kBottomEdit, kBottomSpin, 13212, L"Bottom:"}};
    for (const auto& m : margins) {
        grid->Add(new wxStaticText(this, wxID_ANY, WxText(m.label, m.fallback)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, m.edit, wxString(), wxDefaultPosition, FromDIP(wxSize(70, -1))));
        auto* spin = new wxSpinButton(this, m.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        spin->SetRange(-kSpinRange, kSpinRange);
        grid->Add(spin);
    }
    column->Add(new wxStaticText(this, wxID_ANY, WxText(13130, L"Margins:")), 0, wxALL, 6);
    column->Add(grid, 0, wxLEFT | wxRIGHT, 10);

    m_position = new wxComboBox(this, kPositionCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                wxCB_READONLY);
    for (unsigned i = 0; i < 9; ++i) m_position->Append(WxText(kFirstPositionText + i, kPositionFallbacks[i]));
    column->Add(new wxStaticText(this, wxID_ANY, WxText(13150, L"Position:")), 0, wxALL, 6);
    column->Add(m_position, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

    auto* prints = new wxBoxSizer(wxHORIZONTAL);
    prints->Add(new wxStaticText(this, wxID_ANY, WxText(13151, L"Prints per image:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_prints = new wxTextCtrl(this, kPrintsEdit, "1", wxDefaultPosition, FromDIP(wxSize(60, -1)));
    prints->Add(m_prints);
    auto* printsSpin = new wxSpinButton(this, kPrintsSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    printsSpin->SetRange(-kSpinRange, kSpinRange);
    prints->Add(printsSpin);
    column->Add(prints, 0, wxALL, 10);

    m_autoRotate = new wxCheckBox(this, kAutoRotate, WxText(kAutoRotate, L"Auto-&rotate"));
    m_keepAspect = new wxCheckBox(this, kKeepAspect, WxText(kKeepAspect, L"&Keep aspect ratio"));
    m_cropToFit = new wxRadioButton(this, kCropToFit, WxText(kCropToFit, L"&Crop to fit"), wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_fit = new wxRadioButton(this, kFit, WxText(kFit, L"&Fit"));
    for (wxWindow* option : {static_cast<wxWindow*>(m_autoRotate), static_cast<wxWindow*>(m_keepAspect)})
        column->Add(option, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    for (wxWindow* option : {static_cast<wxWindow*>(m_cropToFit), static_cast<wxWindow*>(m_fit)})
        column->Add(option, 0, wxLEFT, 28);
    SetSizer(column);

    for (const Margin& margin : kMargins) {
        Bind(wxEVT_TEXT, [this, &margin](wxCommandEvent&) { OnMarginText(margin); }, margin.edit);
    }
    const std::pair<int, const Margin*> spins[] = {
        {kLeftSpin, &kMargins[0]}, {kRightSpin, &kMargins[1]}, {kTopSpin, &kMargins[2]}, {kBottomSpin, &kMargins[3]}};
    for (const auto& [spin, margin] : spins) {
        Bind(wxEVT_SPIN_UP, [this, margin = margin](wxSpinEvent&) { OnMarginSpin(*margin, true); }, spin);
        Bind(wxEVT_SPIN_DOWN, [this, margin = margin](wxSpinEvent&) { OnMarginSpin(*margin, false); }, spin);
    }
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPrintsText(); }, kPrintsEdit);
    Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { OnPrintsSpin(true); }, kPrintsSpin);
    Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { OnPrintsSpin(false); }, kPrintsSpin);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnPosition(); }, kPositionCombo);
    for (int id : {kAutoRotate, kKeepAspect}) Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnOption(id); }, id);
    for (int id : {kCropToFit, kFit}) Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnOption(id); }, id);
    LoadFromSettings();
}

wxTextCtrl* CPageSettingsDlg::Edit(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

CPrintDlgSettings::PageSettingsHead* CPageSettingsDlg::EditedSettings() const {
    switch (m_owner->GetPrintKind()) {
    case kPrintFullPage: return &m_owner->m_fullPageSettings;
    case kPrintContactSheet: return &m_owner->m_contactSheetSettings;
    default: return nullptr;
    }
}

void CPageSettingsDlg::TakePageSize() {
    const PrintPageMetrics& page = m_owner->m_page;
    m_pageWidth = float(page.paper.cx) / float(std::max<LONG>(1, page.resolution.cx));
    m_pageHeight = float(page.paper.cy) / float(std::max<LONG>(1, page.resolution.cy));
}

void CPageSettingsDlg::LoadFromSettings() {
    m_initialised = false;
    TakePageSize();
    const bool fullPage = m_owner->GetPrintKind() != kPrintContactSheet;
    Head& shown = fullPage ? static_cast<Head&>(m_owner->m_fullPageSettings) : m_owner->m_contactSheetSettings;
    shown.nPosition = int8_t(NormalisePrintPosition(shown.nPosition));
    m_position->SetSelection(shown.nPosition);
    m_inHandler = true;
    for (const Margin& margin : kMargins)
        Edit(margin.edit)->ChangeValue(FormatTwoDecimals(shown.*margin.field * m_owner->m_unitFactor, m_owner->m_decimalSeparator));
    m_prints->ChangeValue(wxString::Format("%d", m_owner->m_printsPerImage));
    m_inHandler = false;
    const auto& full = m_owner->m_fullPageSettings;
    m_autoRotate->SetValue(full.fIsAutoRotate != 0);
    m_keepAspect->SetValue(full.fMaintainAspect != 0);
    (full.fIsCropToFit ? m_cropToFit : m_fit)->SetValue(true);
    m_cropToFit->Enable(full.fMaintainAspect != 0);
    m_fit->Enable(full.fMaintainAspect != 0);
    EnableForKind();
    m_initialised = true;
}

void CPageSettingsDlg::EnableForKind() {
    const int kind = m_owner->GetPrintKind();
    if (kind == kPrintLayout) return;
    const bool fullPage = kind == kPrintFullPage;
    const bool radios = fullPage && m_owner->m_fullPageSettings.fMaintainAspect != 0;
    m_position->Enable(fullPage);
    m_autoRotate->Enable(fullPage);
    m_keepAspect->Enable(fullPage);
    m_cropToFit->Enable(radios);
    m_fit->Enable(radios);
}

void CPageSettingsDlg::SetAspectControlsEnabled(bool enabled) {
    m_keepAspect->Enable(enabled);
    m_cropToFit->Enable(enabled && m_keepAspect->GetValue());
    m_fit->Enable(enabled && m_keepAspect->GetValue());
}

void CPageSettingsDlg::OnMarginText(const Margin& margin) {
    if (m_inHandler) return;
    wxTextCtrl* edit = Edit(margin.edit);
    const double factor = m_owner->m_unitFactor;
    const TypedValue typed = ReadMargin(edit->GetValue().ToStdWstring(), m_owner->m_decimalSeparator, factor,
                                        margin.vertical ? m_pageHeight : m_pageWidth);
    if (typed.rewrite) {
        m_inHandler = true;
        edit->ChangeValue(FormatTwoDecimals(typed.value * factor, m_owner->m_decimalSeparator));
        m_inHandler = false;
        edit->SetFocus();
        edit->SelectAll();
    }
    if (Head* settings = EditedSettings()) {
        settings->*margin.field = float(typed.value);
        if (m_initialised) m_owner->StartComposition();
    }
}

void CPageSettingsDlg::ReportLayout() const {
    if (!test_events::Enabled()) return;
    test_events::Event laidOut("print page tab laid out");
    const std::pair<const char*, int> edits[] = {{"top", kTopEdit}, {"bottom", kBottomEdit}, {"left", kLeftEdit}, {"right", kRightEdit}};
    for (auto [name, id] : edits) {
        const wxPoint at = m_owner->CentreInClientArea(Edit(id));
        laidOut.Add(std::string(name) + "X", at.x)
            .Add(std::string(name) + "Y", at.y)
            .Add(name, win::WideToUtf8(Edit(id)->GetValue().ToStdWstring()));
    }
}

void CPageSettingsDlg::OnMarginSpin(const Margin& margin, bool up) {
    wxTextCtrl* edit = Edit(margin.edit);
    const double shown = ReadTypedNumber(edit->GetValue().ToStdWstring(), m_owner->m_decimalSeparator);
    // Written as typed: the edit's rule limits it.
    edit->SetValue(FormatTwoDecimals(SpinValue(shown, up, 0.1), m_owner->m_decimalSeparator));
}

void CPageSettingsDlg::OnPrintsText() {
    if (m_inHandler) return;
    const int count = ReadPrintsPerImage(m_prints->GetValue().ToStdWstring());
    if (count == 0) {
        wxBell();
        m_inHandler = true;
        m_prints->ChangeValue("1");
        m_inHandler = false;
        return;
    }
    if (count == m_owner->m_printsPerImage) return;
    m_owner->m_printsPerImage = count;
    if (m_initialised) m_owner->StartComposition();
}

void CPageSettingsDlg::OnPrintsSpin(bool up) {
    const int next = int(SpinValue(ReadPrintsPerImage(m_prints->GetValue().ToStdWstring()), up, 1));
    if (next < 1 || next > kMaxPrintsPerImage) {
        wxBell();
        return;
    }
    m_prints->SetValue(wxString::Format("%d", next));
}

void CPageSettingsDlg::OnPosition() {
    TakePageSize();
    auto& full = m_owner->m_fullPageSettings;
    const int chosen = m_position->GetSelection();
    if (chosen < 0 || chosen == full.nPosition) return;
    full.nPosition = int8_t(chosen);
    m_owner->StartComposition();
}

void CPageSettingsDlg::OnOption(int id) {
    auto& full = m_owner->m_fullPageSettings;
    int8_t* field = nullptr;
    int8_t value = 0;
    switch (id) {
    case kAutoRotate: field = &full.fIsAutoRotate, value = m_autoRotate->GetValue(); break;
    case kKeepAspect: field = &full.fMaintainAspect, value = m_keepAspect->GetValue(); break;
    case kCropToFit: field = &full.fIsCropToFit, value = m_cropToFit->GetValue(); break;
    case kFit: field = &full.fIsCropToFit, value = !m_fit->GetValue(); break;
    default: return;
    }
    if (id == kKeepAspect) {
        m_cropToFit->Enable(value != 0);
        m_fit->Enable(value != 0);
    }
    if (*field == value) return;
    *field = value;
    m_owner->StartComposition();
}
