/*
 * Holds the batch pages for sharpness, noise removal and sepia. The sharpness page keeps a pointer
 * to its record and writes each change into it at once, then asks the host for a preview. The
 * noise page leaves the record alone until StoreToOperation, and the sepia page has no settings.
 * On the first two, ready is 0 while code fills the controls, which stops previews and stores.
 */
#include "BatchUI/BatchDetailTabs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BatchOperations/BatchColor.h"
#include "BatchOperations/BatchDetail.h"
#include "BatchProfileSet/BatchProfile.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "ControlsUI/ControlEvents.h"
#include "Controls/sliders/FancySliderCore.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "Foundation/TestEvents.h"

namespace {

bool IsSliderChange(const CControlEvent& event) { return event.Message() == WM_FANCYSLIDER_CHANGED; }

}  // namespace

// ---------------------------------------------------------------- sharpness

CDialogBatchSharpness::CDialogBatchSharpness() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchSharpness::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchSharpness::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchSharpness::OnInitDialog() {
    ready = 0;
    // The page may be built before a record is loaded, so it looks for the host's own. The pointer
    // stays null if there is no host or the operation is of another type, and the controls then
    // start from the defaults.
    if (IBatchProcessHostCB* host = GetBatchHost())
        m_record = dynamic_cast<CBatchSharpness*>(host->GetOperation(CBatchProfile::kSharpness));
    const CBatchSharpness defaults;
    const CBatchSharpness& start = m_record ? *m_record : defaults;
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The unsharp mask operation's ranges, the editor page's too.
    m_amount = AddTabSlider(m_body, top, kAmount, L"Amount", kUnsharpAmountMin, kUnsharpAmountMax, start.GetAmount());
    m_radius = AddTabSlider(m_body, top, kRadius, L"Radius", kUnsharpRadiusMin, kUnsharpRadiusMax, start.GetRadius());
    m_threshold = AddTabSlider(m_body, top, kThreshold, L"Threshold", kUnsharpThresholdMin, kUnsharpThresholdMax,
                               start.GetThreshold());
    m_soften = new wxCheckBox(m_body, kSoftenThreshold, L"Soften below the threshold");
    m_soften->SetValue(start.GetSoftenThreshold() != 0);
    top->Add(m_soften, 0, wxALL, 8);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);

    // The sliders' values go into the record before the preview is asked for, so a preview drawn
    // from the record shows the new values.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (!IsSliderChange(event)) return event.Skip();
        if (!ready) return;
        WriteSliders();
        RefreshPreview();
    });
    m_soften->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetSoftenThreshold(m_soften->GetValue()); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetRecord(); });
    ready = 1;
}

// An unknown id gives null, and MoveSlider then leaves both record and preview alone.
CSafeFancySlider* CDialogBatchSharpness::GetSlider(int sliderId) const {
    return sliderId == kAmount ? m_amount : sliderId == kRadius ? m_radius : sliderId == kThreshold ? m_threshold
                                                                                                  : nullptr;
}

void CDialogBatchSharpness::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

// Writes the three sliders together, whichever moved. The check box is not among them;
// SetSoftenThreshold writes it. Without a record there is nothing to write to.
void CDialogBatchSharpness::WriteSliders() {
    if (!m_record) return;
    m_record->SetAmount(m_amount->GetValue());
    m_record->SetRadius(m_radius->GetValue());
    m_record->SetThreshold(m_threshold->GetValue());
}

void CDialogBatchSharpness::MoveSlider(int sliderId, int value) {
    CSafeFancySlider* slider = GetSlider(sliderId);
    if (!slider) return;
    slider->SetValue(value);
    // While the page is being filled the slider moves but the record stays as it is.
    if (!ready) return;
    WriteSliders();
    RefreshPreview();
}

// Also sets the box, so a call from code and a click by the user end in the same state.
void CDialogBatchSharpness::SetSoftenThreshold(bool on) {
    m_soften->SetValue(on);
    if (!ready) return;
    if (m_record) m_record->SetSoftenThreshold(on ? 1 : 0);
    RefreshPreview();
}

void CDialogBatchSharpness::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* sharpness = dynamic_cast<CBatchSharpness*>(operation);
    if (!sharpness) return;
    ready = 0;
    // From here on the user's changes go to this record. The page does not own it, so it must live
    // as long as the page may write to it.
    m_record = sharpness;
    m_amount->SetValue(sharpness->GetAmount());
    m_radius->SetValue(sharpness->GetRadius());
    m_threshold->SetValue(sharpness->GetThreshold());
    m_soften->SetValue(sharpness->GetSoftenThreshold() != 0);
    // Calls the host directly, since RefreshPreview does nothing while ready is 0.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchSharpness::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* sharpness = dynamic_cast<CBatchSharpness*>(operation);
    if (!sharpness || !ready) return;
    // The operation passed in need not be the one in m_record, so the values are written again
    // from the controls.
    sharpness->SetAmount(m_amount->GetValue());
    sharpness->SetRadius(m_radius->GetValue());
    sharpness->SetThreshold(m_threshold->GetValue());
    sharpness->SetSoftenThreshold(m_soften->GetValue() ? 1 : 0);
    test_events::Event("batch sharpness stored").Add("amount", sharpness->GetAmount());
}

void CDialogBatchSharpness::ResetRecord() {
    if (!m_record) return;
    // The record itself goes back to its defaults, not only the controls.
    m_record->SetDefaults();
    // Loading with initial set asks for no preview and leaves ready at 1, so the call below gives
    // exactly one.
    LoadFromOperation(m_record, 1);
    RefreshPreview();
}

// ---------------------------------------------------------------- noise removal

CDialogBatchNoiseReduction::CDialogBatchNoiseReduction() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchNoiseReduction::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchNoiseReduction::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchNoiseReduction::OnInitDialog() {
    ready = 0;
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wchar_t* const texts[] = {L"Despeckle", L"Square", L"X", L"Plus", L"Hybrid"};
    // The texts, ids and options are matched by position, while kOptionOfButton gives the number
    // the record uses. The first button opens the radio group.
    for (size_t i = 0; i < m_options.size(); ++i) {
        m_options[i] = new wxRadioButton(m_body, kOptionIds[i], texts[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        top->Add(m_options[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
        m_options[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { ChooseOption(kOptionOfButton[i]); });
    }
    m_amount = AddTabSlider(m_body, top, kAmount, L"Amount", 0, 100, 25);
    m_colorNoise = AddTabSlider(m_body, top, kColorNoise, L"Colour noise reduction", 0, 100, 25);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);
    // Comes after the sliders are made, because ShowOption also enables or disables them.
    ShowOption(CBatchNoiseRemoval::kDespeckle);

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (!IsSliderChange(event)) return event.Skip();
        RefreshPreview();
    });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    ready = 1;
}

// Searches by the record's number, as the buttons stand in a different order from the options.
wxRadioButton* CDialogBatchNoiseReduction::GetOptionButton(int option) const {
    for (size_t i = 0; i < m_options.size(); ++i)
        if (kOptionOfButton[i] == option) return m_options[i];
    return nullptr;
}

CSafeFancySlider* CDialogBatchNoiseReduction::GetSlider(int sliderId) const {
    return sliderId == kAmount ? m_amount : sliderId == kColorNoise ? m_colorNoise : nullptr;
}

int CDialogBatchNoiseReduction::GetShownOption() const {
    // The first checked button in the store's order; none checked gives 0.
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i]->GetValue()) return kOptionOfButton[i];
    return 0;
}

// Checks one button and sets the sliders' state to match, so both callers, a click and a load,
// leave the page consistent. Numbers such as -1 or 7 end up at Despeckle.
void CDialogBatchNoiseReduction::ShowOption(int option) {
    // An option outside X to Square shows Despeckle.
    wxRadioButton* chosen = GetOptionButton(option >= 0 && option <= 3 ? option : CBatchNoiseRemoval::kDespeckle);
    for (wxRadioButton* button : m_options) button->SetValue(button == chosen);
    // Only the hybrid method has strengths.
    const bool hybrid = chosen == GetOptionButton(CBatchNoiseRemoval::kHybrid);
    m_amount->Enable(hybrid);
    m_colorNoise->Enable(hybrid);
}

void CDialogBatchNoiseReduction::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

void CDialogBatchNoiseReduction::ChooseOption(int option) {
    ShowOption(option);
    RefreshPreview();
}

// Unlike the sharpness page, this does not write the record; the value stays in the slider until
// the page is stored.
void CDialogBatchNoiseReduction::MoveSlider(int sliderId, int value) {
    if (CSafeFancySlider* slider = GetSlider(sliderId)) slider->SetValue(value);
    RefreshPreview();
}

void CDialogBatchNoiseReduction::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* noise = dynamic_cast<CBatchNoiseRemoval*>(operation);
    if (!noise) return;
    ready = 0;
    // The strengths are loaded for all options, also where ShowOption then disables the sliders,
    // so they are there when the user turns to the hybrid method.
    m_amount->SetValue(noise->GetAmount());
    m_colorNoise->SetValue(noise->GetColorNoiseReduction());
    ShowOption(noise->GetOption());
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchNoiseReduction::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* noise = dynamic_cast<CBatchNoiseRemoval*>(operation);
    // Not stored while loading, when the buttons may still show the former record's option.
    if (!noise || !ready) return;
    noise->SetColorNoiseReduction(m_colorNoise->GetValue());
    // A disabled slider still gives its value, so the strengths are kept in the record whichever
    // option is chosen.
    noise->SetAmount(m_amount->GetValue());
    noise->SetOption(GetShownOption());
    test_events::Event("batch noise removal stored").Add("option", noise->GetOption()).Add("amount", noise->GetAmount());
}

void CDialogBatchNoiseReduction::ResetControls() {
    // Only the controls: the record takes the defaults at the next store.
    const CBatchNoiseRemoval defaults;
    // The load only reads the record and keeps no pointer to it, so a local constant can be passed
    // here. The sharpness page's load does keep the pointer and could not be used this way.
    LoadFromOperation(const_cast<CBatchNoiseRemoval*>(&defaults), 1);
    RefreshPreview();
}

// ---------------------------------------------------------------- sepia

CDialogBatchSepia::CDialogBatchSepia() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchSepia::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchSepia::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

// Just a line of text: there are no controls to load or store, and so no handlers.
void CDialogBatchSepia::OnInitDialog() {
    ready = 0;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Sepia has no settings: its box in the list switches it on."), 0,
               wxALL, 8);
    SetSizer(sizer);
    ready = 1;
}

// Each page is registered under its class name with a function that makes a new instance on each
// call. The registration has to run before a page is asked for by that name.
void RegisterBatchDetailTabs() {
    RegisterFilterPage("CDialogBatchSharpness", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchSharpness>();
    });
    RegisterFilterPage("CDialogBatchNoiseReduction", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchNoiseReduction>();
    });
    RegisterFilterPage("CDialogBatchSepia", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchSepia>();
    });
}
