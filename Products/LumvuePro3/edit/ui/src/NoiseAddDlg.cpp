/*
 * Runs the filter page that adds noise to an image, with m_state as the single source for
 * rendering and saved settings. Control events copy their values into m_state and ask the host for
 * a new preview through Refresh0. Presets, Reset and the initial setup go the other way: they
 * replace m_state, then ShowState writes it to the controls. While m_quiet is set no preview is
 * requested, so filling the controls does not start renders.
 */
#include "EditUI/NoiseAddDlg.h"

#include <wx/checkbox.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/VykRadioButton.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterCB.h"
#include "Edit/PresetList.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "Win/WinTime.h"

namespace {

constexpr int kLeft = 14, kWidth = 256, kGap = 14, kButton = 24, kRadio = 22, kPicker = 60;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The seed edit's text as a number: its digits, anything else 0.
int SeedOfText(const wxString& text) {
    unsigned long seed = 0;
    // The whole text must convert, and the limit is tested before narrowing to int: "42" gives 42,
    // while "42a", an empty text and "1000000" give 0.
    return !text.empty() && text.ToULong(&seed) && seed <= 999999 ? int(seed) : 0;
}

}  // namespace

CNoiseAddDlg::CNoiseAddDlg() : CTabFilterPage(kTemplate) {}

CNoiseAddDlg::~CNoiseAddDlg() = default;

int CNoiseAddDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CNoiseAddDlg::OnInitDialog() {
    // Events sent while the controls are being built must not start a preview; a single Refresh0
    // at the end covers them all.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    m_intensity = AddPageSlider(this, kIntensity, Text(kIntensityText), kNoiseIntensityMin, kNoiseIntensityMax,
                                kNoiseIntensityDefault, kSliderLook, kLeft, kWidth, top, kGap);
    m_proximity = AddPageSlider(this, kProximity, Text(kProximityText), kNoiseProximityMin, kNoiseProximityMax,
                                kNoiseProximityDefault, kSliderLook, kLeft, kWidth, top, kGap);
    const int pickerLeft = kLeft + kWidth - kPicker;
    // The coloured button has to stay first: it alone carries wxRB_GROUP, which joins the buttons
    // after it into one exclusive group.
    for (auto [colouring, id] : {std::pair{kNoiseColoured, kColoured}, std::pair{kNoiseMonochrome, kMonochrome},
                                 std::pair{kNoiseTinted, kTinted}}) {
        auto* radio = new CVykRadioButton;
        radio->Create(this, id, Text(UINT(id)), wxPoint(kLeft, top), wxSize(kWidth - kPicker - 6, kRadio),
                      id == kColoured ? wxRB_GROUP : 0);
        // Stored by colouring value, not by creation order, because ReadOptions and ShowState turn
        // the index back into a colouring.
        m_colourings[size_t(colouring)] = radio;
        if (id == kTinted) m_noisePicker = new CColorPicker(this, kNoiseColour, wxPoint(pickerLeft, top), wxSize(kPicker, 20));
        top += kRadio + 4;
    }
    top += 4;
    m_adjustArea = new wxCheckBox(this, kAdjustArea, Text(kAdjustArea), wxPoint(kLeft, top),
                                  wxSize(kWidth - kPicker - 6, kRadio));
    m_areaPicker = new CColorPicker(this, kAreaColour, wxPoint(pickerLeft, top), wxSize(kPicker, 20));
    top += kRadio + kGap;

    m_seedEdit = new CNumEdit;
    m_seedEdit->Create(this, kSeedEdit, "", wxPoint(kLeft, top), wxSize(50, kButton));
    m_seedEdit->SetMaxLength(3);
    m_newSeed = new CVykButtonST;
    m_newSeed->Create(this, kNewSeed, Text(kNewSeed), wxPoint(kLeft + 56, top), wxSize(100, kButton));
    ApplyThemeToButton(m_newSeed, kNewSeedTip, false);
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, top), wxSize(64, kButton));
    if (IsThemed()) ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kButton + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CNoiseAddDlg::OnControl, this);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        ReadOptions();
        Refresh0();
    });
    m_adjustArea->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ReadOptions();
        Refresh0();
    });
    m_seedEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_state.seed = SeedOfText(m_seedEdit->GetValue());
        Refresh0();
    });
    m_newSeed->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DrawNewSeed(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    // Starts from the defaults, replacing whatever m_state held, once the controls exist for
    // ShowState to fill.
    m_state = NoiseAddState{};
    ShowState();
    m_quiet = false;
    Refresh0();
}

void CNoiseAddDlg::Refresh0() {
    // There is no host until GetTabInfo has stored one, so earlier changes only update m_state.
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

void CNoiseAddDlg::EnablePickers() {
    // Follows m_state rather than the buttons, so the state must be up to date before this is
    // called.
    m_areaPicker->EnablePicker(m_state.adjustArea != 0);
    m_noisePicker->EnablePicker(m_state.adjustColour != 0);
}

void CNoiseAddDlg::ReadOptions() {
    // The check box is created after the radio buttons, so this test also guarantees that
    // m_colourings is filled.
    if (!m_adjustArea) return;
    for (size_t colouring = 0; colouring < m_colourings.size(); ++colouring)
        if (m_colourings[colouring]->GetValue()) m_state.SetColouring(NoiseColouring(colouring));
    m_state.adjustArea = m_adjustArea->GetValue() ? 1 : 0;
    EnablePickers();
}

void CNoiseAddDlg::ShowState() {
    if (!m_intensity) return;
    // The previous value is put back at the end instead of false, so a call from OnInitDialog
    // leaves the page quiet until setup is finished.
    const bool quiet = m_quiet;
    m_quiet = true;
    m_intensity->SetValue(m_state.intensity);
    m_proximity->SetValue(m_state.proximity);
    for (size_t colouring = 0; colouring < m_colourings.size(); ++colouring)
        m_colourings[colouring]->SetValue(int(colouring) == m_state.Colouring());
    m_adjustArea->SetValue(m_state.adjustArea != 0);
    m_noisePicker->SetColor(false, m_state.noiseColour);
    m_areaPicker->SetColor(false, m_state.areaColour);
    EnablePickers();
    // ChangeValue sends no wxEVT_TEXT; SetValue would run the text handler, which writes the seed
    // back whether or not m_quiet is set.
    m_seedEdit->ChangeValue(wxString::Format("%d", m_state.seed));
    m_quiet = quiet;
}

void CNoiseAddDlg::OnControl(wxEvent& event) {
    event.Skip();
    // The cast holds because this handler is bound to EVT_CONTROL_NOTIFY alone.
    const auto& notice = static_cast<CControlEvent&>(event);
    if (m_quiet || !m_intensity) return;
    if (notice.Message() == WM_FANCYSLIDER_CHANGED) {
        // Both sliders are read on either one's notice, which saves asking which of them moved.
        m_state.intensity = m_intensity->GetValue();
        m_state.proximity = m_proximity->GetValue();
    } else if (notice.Message() == CColorPicker::CPN_COLORCHANGED) {
        const NoiseAddState before = m_state;
        m_state.noiseColour = m_noisePicker->GetColor();
        m_state.areaColour = m_areaPicker->GetColor();
        // The picker tells after its paints too: only a colour that moved renders.
        if (m_state == before) return;
    } else {
        return;
    }
    Refresh0();
}

void CNoiseAddDlg::DrawNewSeed() {
    m_state.seed = NewNoiseSeed(uint32_t(GetTickCount()));
    // The text handler does not run for ChangeValue, so the seed is stored above and the preview
    // requested below, once.
    if (m_seedEdit) m_seedEdit->ChangeValue(wxString::Format("%d", m_state.seed));
    Refresh0();
}

int CNoiseAddDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Kept for Refresh0, so the host has to stay alive as long as this page can ask for previews.
    m_host = host;
    FillTabInfo(info, kTabFlags, kTabKind, GetTitle(0));
    return 1;
}

std::wstring CNoiseAddDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kTitleText)); }

void CNoiseAddDlg::GetSettings(std::wstring& text) { text = WriteNoiseAddSettings(m_state); }

void CNoiseAddDlg::LoadSettings(CPresetItem* item, int) {
    if (!item) return;
    const std::wstring text = PresetText(*item);
    if (!ReadNoiseAddSettings(text, m_state)) return;  // not a settings text: the values stay
    // ShowState requests no preview itself, hence the explicit Refresh0 after it, here and in
    // Reset.
    ShowState();
    Refresh0();
}

int CNoiseAddDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Held in a member so that the texts outlive this call; the next call replaces them.
    m_presetTexts = DefaultNoiseAddPresets();
    AddDefaultPresetTexts(list, kNoiseAddPresetNames, m_presetTexts.data(), m_presetTexts.size());
    return 1;
}

void CNoiseAddDlg::Reset() {
    // Puts every setting back to its default, the seed and both colours included.
    m_state = NoiseAddState{};
    ShowState();
    Refresh0();
}

int CNoiseAddDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                      int denominator, PixelProgressFunc callback, void* context, int) {
    // Rendering reads m_state and no control, so it does not depend on the dialog having been
    // created. A missing destination or source returns 0 and leaves the destination untouched.
    if (!destination || source.IsNull()) return 0;
    *destination = RenderAddNoise(source, m_state, callback, context);
    // The result is passed on unchecked, so AnswerRender also decides the return value when no
    // image was produced.
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}
