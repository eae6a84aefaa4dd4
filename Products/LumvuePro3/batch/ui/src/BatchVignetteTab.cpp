/*
 * Runs the batch vignette's settings tab: four area sliders, a shape, an outside operation with
 * its colour or strength, and an outline switch. The controls hold the state between two copies:
 * LoadFromOperation fills them from the record and StoreToOperation writes them back. A change by
 * the user goes through RefreshPreview, which asks the host for a new preview. The ready flag is 0
 * while code fills the controls, and RefreshPreview and the store's own writes are skipped then.
 * OnInitDialog creates the controls, so it has to run before the methods that use them.
 */
#include "BatchUI/BatchVignetteTab.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "BatchOperations/BatchVignette.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchVignetteTabRules.h"
#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/FilterControls.h"
#include "Foundation/TestEvents.h"

namespace {

// The outside operations in the order of the record's names.
const wchar_t* const kOperationTexts[kVignetteOperationCount] = {
    L"Colour", L"Desaturate", L"Blur", L"Clouds", L"Edges", L"Radial waves", L"Radial blur",
    L"Zoom blur", L"Crayon", L"Dauber", L"Pixelate", L"Old photo", L"Glowing edges", L"Ripple",
};

}  // namespace

CDialogBatchProcessVignette::CDialogBatchProcessVignette() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchProcessVignette::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchProcessVignette::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchProcessVignette::OnInitDialog() {
    ready = 0;
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Control id, caption text id and start value. The order fixes what m_area[0] to m_area[3]
    // mean, and GetSlider, the load, the store and the reset all count on it.
    const std::array<std::tuple<int, UINT, int>, 4> area{{
        {kHorizontal, 26784, 500}, {kVertical, 26785, 500}, {kClear, 27068, 216}, {kTransition, 27069, 200}}};
    for (size_t i = 0; i < area.size(); ++i) {
        const auto& [id, caption, start] = area[i];
        m_area[i] = AddTabSlider(m_body, top, id, BatchText(caption), 0, 1000, start);
    }
    auto* shape = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens a group that the next radio button joins, so picking one clears the other.
    m_round = new wxRadioButton(m_body, kRound, L"Round", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_rectangular = new wxRadioButton(m_body, kRectangular, L"Rectangular");
    m_round->SetValue(true);
    shape->Add(m_round, 0, wxRIGHT, 12);
    shape->Add(m_rectangular, 0);
    top->Add(shape, 0, wxALL, 8);
    m_operation = new wxChoice(m_body, kOperationList);
    // The row number is what the store writes as the operation, so rows may not be sorted or left
    // out.
    for (const wchar_t* text : kOperationTexts) m_operation->Append(text);
    m_operation->SetSelection(0);
    top->Add(m_operation, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* frame = new wxStaticBoxSizer(wxVERTICAL, m_body, L"Outside the clear area");
    m_frame = frame->GetStaticBox();
    m_frameSizer = frame;
    m_frame->SetId(kFrame);
    m_picker = new CColorPicker(m_frame, kColour, wxDefaultPosition, wxSize(80, 20));
    m_picker->SetColor(false, 0);
    frame->Add(m_picker, 0, wxALL, 5);
    m_setting = AddTabSlider(m_frame, frame, kSetting, L"", 0, 1000, 200);
    top->Add(frame, 0, wxEXPAND | wxALL, 8);
    m_outline = new wxCheckBox(m_body, kOutline, L"Show the outline on the preview");
    top->Add(m_outline, 0, wxLEFT | wxRIGHT, 8);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    // Needs the sizer set on the body and an operation selected, as it reads both.
    UpdateOperationControls(nullptr);
    m_setting->SetValue(200);

    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        // The sliders and the picker report through this one event; other messages are skipped on
        // to further handlers.
        if (event.Message() != WM_FANCYSLIDER_CHANGED && event.Message() != CColorPicker::CPN_COLORCHANGED)
            return event.Skip();
        RefreshPreview();
    });
    for (wxRadioButton* button : {m_round, m_rectangular})
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { RefreshPreview(); });
    m_outline->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RefreshPreview(); });
    m_operation->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ChooseOperation(m_operation->GetSelection()); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    ready = 1;
}

// Finds a slider by its control id; an id that belongs to none of the five gives null.
CSafeFancySlider* CDialogBatchProcessVignette::GetSlider(int sliderId) const {
    if (sliderId == kSetting) return m_setting;
    const int ids[] = {kHorizontal, kVertical, kClear, kTransition};
    for (size_t i = 0; i < m_area.size(); ++i)
        if (ids[i] == sliderId) return m_area[i];
    return nullptr;
}

void CDialogBatchProcessVignette::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

// Fits the controls below the list to the selected operation. Without a record the slider goes to
// the operation's own start value; with one it goes to the record's setting.
void CDialogBatchProcessVignette::UpdateOperationControls(const CBatchProOperation* record) {
    const int position = m_operation->GetSelection();
    const std::optional<VignetteOutside> outside = VignetteOutsideOf(position);
    if (outside && outside->shows == VignetteOutside::kSlider) {
        const wxString caption = BatchText(outside->caption);
        m_setting->SetRangeAndDefault(1, float(outside->maximum), float(outside->start), &caption);
        m_setting->SetValue(outside->start);
    }
    // A position outside the list keeps the slider as it is and shows it.
    const VignetteOutside::Shows shows = outside ? outside->shows : VignetteOutside::kSlider;
    // Showing a sizer in wxWidgets shows what it holds too, so the picker and the slider get their
    // own state after this line. The other way round, both would appear.
    m_body->GetSizer()->Show(m_frameSizer, shows != VignetteOutside::kNothing);
    m_picker->Show(shows == VignetteOutside::kPicker);
    m_setting->Show(shows == VignetteOutside::kSlider);
    // A null record fails the cast as well, which leaves the start value set above. The stored
    // setting is converted, as its units depend on the operation.
    if (const auto* vignette = dynamic_cast<const CBatchVignette*>(record))
        m_setting->SetValue(VignetteSliderOfSetting(position, vignette->GetSetting()));
    FitTabBody(m_body);
}

// SetSelection raises no wxEVT_CHOICE, so the controls and the preview are brought up to date by
// hand and the list's handler is not entered again.
void CDialogBatchProcessVignette::ChooseOperation(int position) {
    m_operation->SetSelection(position);
    UpdateOperationControls(nullptr);
    RefreshPreview();
}

void CDialogBatchProcessVignette::MoveSlider(int sliderId, int value) {
    if (CSafeFancySlider* slider = GetSlider(sliderId)) slider->SetValue(value);
    RefreshPreview();
}

void CDialogBatchProcessVignette::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* vignette = dynamic_cast<CBatchVignette*>(operation);
    if (!vignette) return;
    ready = 0;
    m_area[0]->SetValue(vignette->GetHorizontal());
    m_area[1]->SetValue(vignette->GetVertical());
    m_area[2]->SetValue(vignette->GetClear());
    m_area[3]->SetValue(vignette->GetTransition());
    // Any value but 0 counts as round: a record holding 5 checks Round, and the next store writes
    // 1.
    m_round->SetValue(vignette->GetRound() != 0);
    m_rectangular->SetValue(vignette->GetRound() == 0);
    // A number outside the list selects no row, and UpdateOperationControls then shows the slider
    // with the range it had.
    m_operation->SetSelection(vignette->GetOperation() >= 0 && vignette->GetOperation() < kVignetteOperationCount
                                  ? vignette->GetOperation()
                                  : wxNOT_FOUND);
    m_picker->SetColor(false, RGB(vignette->GetFilterRed(), vignette->GetFilterGreen(), vignette->GetFilterBlue()));
    m_outline->SetValue(vignette->GetShowOutline() != 0);
    // Comes after the selection, which decides how the record's setting is converted.
    UpdateOperationControls(vignette);
    // Asks the host directly, because RefreshPreview does nothing while ready is 0. A store made
    // during this call returns early and leaves the record as it was read.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchProcessVignette::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* vignette = dynamic_cast<CBatchVignette*>(operation);
    if (!vignette || !ready) return;
    // Edited here: the preview draws the outline when asked.
    vignette->SetPageFlag(1);
    vignette->SetRound(m_round->GetValue() ? 1 : 0);
    vignette->SetHorizontal(m_area[0]->GetValue());
    vignette->SetVertical(m_area[1]->GetValue());
    vignette->SetClear(m_area[2]->GetValue());
    vignette->SetTransition(m_area[3]->GetValue());
    const int position = m_operation->GetSelection();
    vignette->SetOperation(position);
    // A COLORREF keeps red in its lowest byte: 0x0080FF splits into red 255, green 128 and blue 0.
    const COLORREF colour = m_picker->GetColor();
    vignette->SetFilterRed(GetRValue(colour));
    vignette->SetFilterGreen(GetGValue(colour));
    vignette->SetFilterBlue(GetBValue(colour));
    vignette->SetShowOutline(m_outline->GetValue() ? 1 : 0);
    // A hidden slider's last value is stored as well.
    vignette->SetSetting(VignetteSettingOfSlider(position, m_setting->GetValue()));
    test_events::Event("batch vignette stored").Add("operation", position).Add("setting", vignette->GetSetting());
}

void CDialogBatchProcessVignette::ResetControls() {
    ready = 0;
    // The same start values as in OnInitDialog's table, in m_area's order; a change to one belongs
    // in the other.
    const int starts[] = {500, 500, 216, 200};
    for (size_t i = 0; i < m_area.size(); ++i) m_area[i]->SetValue(starts[i]);
    m_setting->SetValue(200);
    m_round->SetValue(true);
    m_rectangular->SetValue(false);
    m_outline->SetValue(false);
    m_operation->SetSelection(0);
    UpdateOperationControls(nullptr);
    m_picker->SetColor(false, 0);
    // Ready again before the refresh, so that the host's store takes the reset values.
    ready = 1;
    RefreshPreview();
}

void RegisterBatchVignetteTab() {
    // The page is registered under its class name. A new page is made for each request and belongs
    // to the caller.
    RegisterFilterPage("CDialogBatchProcessVignette", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CDialogBatchProcessVignette>();
    });
}
