/*
 * Edits the brightening, darkening and colour boost settings of a batch with check boxes and five
 * sliders. OnInitDialog finds the live record in the host and builds the controls;
 * LoadFromOperation copies a record into them and StoreToOperation copies them back. In automatic
 * mode the sliders take the values handed to SetAutoValues, and moving one by hand leaves that
 * mode. The ready flag is 0 while code fills the controls, so notices raised meanwhile are not
 * taken for edits and half-filled controls are not stored.
 */
#include "BatchUI/BatchLceTab.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "Foundation/TestEvents.h"

namespace {

// This order is shared with m_sliders, SliderValuesOf and the fixed indexes in UpdateEnabling and
// StoreToOperation: 0 is the brightening level, 4 the colour boost. A change to one needs the same
// change in the others.
constexpr std::array<int, 5> kSliderIds{CDialogBatchLCE::kBrighteningLevel, CDialogBatchLCE::kBrighteningCompression,
                                        CDialogBatchLCE::kDarkeningLevel, CDialogBatchLCE::kDarkeningCompression,
                                        CDialogBatchLCE::kColorBoost};

// The five values of a record in the order of the sliders.
std::array<int, 5> SliderValuesOf(const CBatchLCE& lce) {
    return {lce.GetBrighteningLevel(), lce.GetBrighteningCompression(), lce.GetDarkeningLevel(),
            lce.GetDarkeningCompression(), lce.GetColorBoost()};
}

}  // namespace

CDialogBatchLCE::CDialogBatchLCE() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchLCE::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchLCE::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchLCE::OnInitDialog() {
    ready = 0;
    // The cast gives null when the host has no such operation or one of another type. The box
    // handlers write straight into this record, so it must stay alive as long as the page uses it.
    if (IBatchProcessHostCB* host = GetBatchHost())
        m_live = dynamic_cast<CBatchLCE*>(host->GetOperation(CBatchProfile::kLCE));
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_automatic = new wxCheckBox(m_body, kAutomatic, L"Automatic settings");
    top->Add(m_automatic, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_brightening = new wxCheckBox(m_body, kBrightening, L"Brighten dark areas");
    top->Add(m_brightening, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_sliders[0] = AddTabSlider(m_body, top, kBrighteningLevel, L"Level", 0, 200, 100);
    m_sliders[1] = AddTabSlider(m_body, top, kBrighteningCompression, L"Compression", 0, 100, 0);
    m_darkening = new wxCheckBox(m_body, kDarkening, L"Darken bright areas");
    top->Add(m_darkening, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_sliders[2] = AddTabSlider(m_body, top, kDarkeningLevel, L"Level", 0, 200, 100);
    m_sliders[3] = AddTabSlider(m_body, top, kDarkeningCompression, L"Compression", 0, 100, 0);
    m_sliders[4] = AddTabSlider(m_body, top, kColorBoost, L"Colour boost", 0, 100, 67);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_warning = new wxToggleButton(m_body, kWarning, L"Exposure warning");
    m_warning->SetToolTip(L"Mark the areas that become too dark or too bright on the preview");
    buttons->Add(m_warning, 0);
    buttons->AddStretchSpacer();
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    buttons->Add(reset, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);
    // Without the live record the tab has nothing to edit.
    if (!m_live) {
        // Leaving here keeps the handlers unbound and ready at 0.
        m_body->Disable();
        return;
    }
    // Automatic mode starts switched on, and m_applied at false lets the first SetAutoValues call
    // fill the sliders.
    for (wxCheckBox* box : {m_automatic, m_brightening, m_darkening}) box->SetValue(true);
    m_applied = false;

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        // Other notices travel on to further handlers; slider changes end here.
        if (event.Message() != WM_FANCYSLIDER_CHANGED) return event.Skip();
        OnSliderChanged();
    });
    for (wxCheckBox* box : {m_automatic, m_brightening, m_darkening})
        box->Bind(wxEVT_CHECKBOX, [this, id = box->GetId()](wxCommandEvent&) { OnBox(id); });
    m_warning->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        m_live->SetUseExposureWarning(m_warning->GetValue() ? 1 : 0);
        RefreshPreview();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    // This must come before the refresh below, which does nothing while ready is 0.
    ready = 1;
    UpdateEnabling();
    RefreshPreview();
}

CSafeFancySlider* CDialogBatchLCE::GetSlider(int sliderId) const {
    for (size_t i = 0; i < kSliderIds.size(); ++i)
        if (kSliderIds[i] == sliderId) return m_sliders[i];
    return nullptr;
}

wxCheckBox* CDialogBatchLCE::GetBox(int boxId) const {
    return boxId == kAutomatic ? m_automatic : boxId == kBrightening ? m_brightening : boxId == kDarkening ? m_darkening
                                                                                                       : nullptr;
}

void CDialogBatchLCE::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

// Each pair of sliders needs its own box checked and automatic mode off. With automatic off,
// brightening on and darkening off, sliders 0 and 1 are open and 2 and 3 are closed. The colour
// boost stays open even in automatic mode, and moving it there ends that mode.
void CDialogBatchLCE::UpdateEnabling() {
    const bool automatic = m_automatic->GetValue();
    m_sliders[0]->Enable(!automatic && m_brightening->GetValue());
    m_sliders[1]->Enable(!automatic && m_brightening->GetValue());
    m_sliders[2]->Enable(!automatic && m_darkening->GetValue());
    m_sliders[3]->Enable(!automatic && m_darkening->GetValue());
    m_sliders[4]->Enable(true);
}

// Only the automatic flag goes to the live record at once; the slider values follow in
// StoreToOperation. Clearing m_applied lets SetAutoValues fill the sliders again if automatic mode
// returns.
void CDialogBatchLCE::OnSliderChanged() {
    if (!ready || !m_live) return;
    if (m_automatic->GetValue()) {
        // A value of one's own ends the automatic settings, in the record the next render reads.
        m_automatic->SetValue(false);
        m_live->SetUseAutoSettings(0);
        m_applied = false;
        UpdateEnabling();
    }
    RefreshPreview();
}

// Calls the handler itself, so a move made by code has the same effect as a drag.
void CDialogBatchLCE::MoveSlider(int sliderId, int value) {
    if (CSafeFancySlider* slider = GetSlider(sliderId)) slider->SetValue(value);
    OnSliderChanged();
}

void CDialogBatchLCE::ClickBox(int boxId) {
    if (wxCheckBox* box = GetBox(boxId)) {
        // wxCheckBox::SetValue sends no event, so OnBox has to be called by hand.
        box->SetValue(!box->GetValue());
        OnBox(boxId);
    }
}

void CDialogBatchLCE::OnBox(int boxId) {
    wxCheckBox* box = GetBox(boxId);
    if (!box || !m_live || !ready) return;
    const int32_t on = box->GetValue() ? 1 : 0;
    if (boxId == kAutomatic) {
        m_live->SetUseAutoSettings(on);
        // Switching automatic off leaves the sliders where they are, as the starting point for
        // manual changes.
        if (on) ApplyAutoValues();
    } else if (boxId == kBrightening) {
        m_live->SetBrighteningEnable(on);
    } else {
        m_live->SetDarkeningEnable(on);
    }
    UpdateEnabling();
    RefreshPreview();
}

// With ready at 0 the slider changes made here do not reach the manual-edit branch of
// OnSliderChanged, which would switch automatic off again. If no record has come yet, only the box
// is checked and m_applied stays as it was, so a later SetAutoValues can still fill the sliders.
void CDialogBatchLCE::ApplyAutoValues() {
    ready = 0;
    m_automatic->SetValue(true);
    if (m_auto) {
        const std::array<int, 5> values = SliderValuesOf(*m_auto);
        for (size_t i = 0; i < m_sliders.size(); ++i) m_sliders[i]->SetValue(values[i]);
        m_applied = true;
    }
    ready = 1;
}

// The first record is kept and later ones are ignored until ResetAutoValues. It must point to a
// CBatchLCE, because the cast from void checks nothing, and it must outlive its use here, because
// only the pointer is held. The m_applied test keeps repeated calls from asking for a new preview
// each time.
void CDialogBatchLCE::SetAutoValues(const void* record) {
    if (!m_auto) m_auto = static_cast<const CBatchLCE*>(record);
    if (m_automatic->GetValue() && m_auto && !m_applied) {
        ApplyAutoValues();
        RefreshPreview();
    }
}

// Leaves the sliders as they are; in automatic mode the next SetAutoValues call replaces their
// values.
void CDialogBatchLCE::ResetAutoValues() {
    m_auto = nullptr;
    m_applied = false;
}

void CDialogBatchLCE::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* lce = dynamic_cast<CBatchLCE*>(operation);
    if (!lce) return;
    ready = 0;
    m_brightening->SetValue(lce->GetBrighteningEnable() != 0);
    m_darkening->SetValue(lce->GetDarkeningEnable() != 0);
    const std::array<int, 5> values = SliderValuesOf(*lce);
    for (size_t i = 0; i < m_sliders.size(); ++i) m_sliders[i]->SetValue(values[i]);
    m_warning->SetValue(lce->GetUseExposureWarning() != 0);
    m_automatic->SetValue(lce->GetUseAutoSettings() != 0);
    UpdateEnabling();
    // Asked for while ready is still 0, so a store made during this call leaves the record
    // untouched: the controls have just been read from it.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchLCE::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* lce = dynamic_cast<CBatchLCE*>(operation);
    // While ready is 0 the controls may hold a mix of old and new values, which must not overwrite
    // the record.
    if (!lce || !ready) return;
    lce->SetBrighteningEnable(m_brightening->GetValue() ? 1 : 0);
    lce->SetBrighteningLevel(m_sliders[0]->GetValue());
    lce->SetBrighteningCompression(m_sliders[1]->GetValue());
    lce->SetDarkeningEnable(m_darkening->GetValue() ? 1 : 0);
    lce->SetDarkeningLevel(m_sliders[2]->GetValue());
    lce->SetDarkeningCompression(m_sliders[3]->GetValue());
    lce->SetColorBoost(m_sliders[4]->GetValue());
    lce->SetUseExposureWarning(m_warning->GetValue() ? 1 : 0);
    lce->SetUseAutoSettings(m_automatic->GetValue() ? 1 : 0);
    // Edited here: the preview shows the exposure warning when asked.
    lce->SetPageFlag(1);
    test_events::Event("batch lce stored")
        .Add("automatic", lce->GetUseAutoSettings())
        .Add("brightening", lce->GetBrighteningLevel())
        .Add("boost", lce->GetColorBoost());
}

void CDialogBatchLCE::ResetControls() {
    // The controls only: the live record takes the defaults at the store the refresh makes.
    const CBatchLCE defaults;
    // The 1 suppresses the update inside the load, where ready is 0 and the store would be
    // skipped. RefreshPreview comes after it with ready back at 1, so the defaults do get stored.
    // The cast only satisfies the signature, as loading does not write to the record.
    LoadFromOperation(const_cast<CBatchLCE*>(&defaults), 1);
    RefreshPreview();
}

void RegisterBatchLceTab() {
    RegisterFilterPage("CDialogBatchLCE", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchLCE>();
    });
}
