/*
 * Runs the colour temperature page, which combines a strength, temperature and tint sliders, four
 * option lists and a colour picked from the picture. User input changes m_state, brings m_colours
 * up to date where the change affects them, then calls ShowState and Refresh0, in that order.
 * ShowState copies m_state back into the controls, with m_quiet raised so that they do not answer
 * as if the user had moved them. The first successful light measurement during a render enables
 * the estimate button, which then sets the state from the measured light.
 */
#include "EditUI/ColorTemperatureDlg.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FlatComboBox.h"
#include "Edit/FilterCB.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kSwatchSize = 48, kLabelWidth = 112, kRow = 24, kRowGap = 6;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// Blue comes first in the picked bytes and last in wxColour, hence the reversed indexes.
wxColour ColourOf(const PickedColour& bgr) { return {bgr[2], bgr[1], bgr[0]}; }

}  // namespace

CColorTemperatureDlg::CColorTemperatureDlg() : CColourTabPage(ColourPage("CColorTemperatureDlg")) {}

CColorTemperatureDlg::~CColorTemperatureDlg() = default;

bool CColorTemperatureDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CColorTemperatureDlg"), pixelFormat);
}

// The lists have consecutive ids from kWorkingSpace, so kWorkingSpace + 3 is the light source
// list. An id outside the range gives null, as does a list not made yet.
CFlatComboBox* CColorTemperatureDlg::GetCombo(int id) const {
    const int index = id - kWorkingSpace;
    return index >= 0 && index < int(m_combos.size()) ? m_combos[size_t(index)] : nullptr;
}

void CColorTemperatureDlg::OnInitDialog() {
    // Holds back the handlers bound below while the controls are filled; it is lowered only after
    // ShowState has set them.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    top = MakeStrengthSlider(top, kColourCastStrengthMin, kColourCastStrengthMax, kColourCastStrengthDefault) + kGap;
    m_temperature = AddPageSlider(this, kTemperature, Text(kTemperatureText), kTemperatureMin, kTemperatureMax,
                                  kTemperatureDefault, kSliderLook, kLeft, kWidth, top, kGap);
    m_temperature->SetStep(kTemperatureStep, false, true);
    m_tint = AddPageSlider(this, kTint, Text(kTintText), kTintMin, kTintMax, kTintDefault, kSliderLook, kLeft, kWidth,
                           top, kGap);

    // The order fixes what each list means: the first three are options 0 to 2 of the state, the
    // last is the light source.
    const UINT labels[4] = {kWorkingSpaceText, kReferenceWhiteText, kCompandingText, kLightSourceText};
    for (size_t i = 0; i < m_combos.size(); ++i) {
        new wxStaticText(this, wxID_ANY, Text(labels[i]), wxPoint(kLeft, top + 4), wxSize(kLabelWidth, kRow - 4));
        auto* combo = new CFlatComboBox;
        combo->Create(this, kWorkingSpace + int(i), wxPoint(kLeft + kLabelWidth, top),
                      wxSize(kWidth - kLabelWidth, kRow));
        if (!IsThemed()) combo->SetFlat(false);
        // Its field keeps the system's window colour whatever the scheme: so does its text.
        combo->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        m_combos[i] = combo;
        top += kRow + kRowGap;
    }
    // The entries are added in table order, because the row number itself is stored in the state
    // as the index of the choice.
    for (const ColorSystem& system : kColorSystems) m_combos[0]->Append(wxString(system.name));
    for (const wchar_t* white : kReferenceWhiteNames) m_combos[1]->Append(wxString(white));
    for (UINT name : kCompandingNames) m_combos[2]->Append(Text(name));
    for (const LightSource& light : kLightSources) m_combos[3]->Append(Text(light.nameId));
    // The index is captured by value, since the loop variable is gone when an event arrives. The
    // light source list is bound apart, as it goes through ChooseLightSource instead of an option
    // slot.
    for (size_t i = 0; i < 3; ++i)
        m_combos[i]->Bind(wxEVT_COMBOBOX, [this, i](wxCommandEvent&) {
            if (!m_quiet) ChooseOption(int(i), m_combos[i]->GetSelection());
        });
    m_combos[3]->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        if (!m_quiet) ChooseLightSource(m_combos[3]->GetSelection());
    });
    // The loop left kRowGap after the last row; this turns it into the wider kGap between groups.
    top += kGap - kRowGap;

    m_swatch = new wxWindow(this, kSwatch, wxPoint(kLeft, top), wxSize(kSwatchSize, kSwatchSize));
    m_swatch->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_swatch->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(m_swatch);
        PaintSwatch(dc);
    });
    m_swatchLabel = LoadResourceString(nullptr, kColourText);
    m_swatchText = new wxStaticText(this, kSwatchText, m_swatchLabel, wxPoint(kLeft + kSwatchSize + 8, top),
                                    wxSize(kWidth - kSwatchSize - 8, kRow - 4));
    m_estimate = new CSurveyButton;
    // The button is 80 wide and ends 72 pixels before the right edge of the column, on the same
    // line as the reset button.
    m_estimate->Create(this, kEstimate, Text(kEstimateText),
                       wxPoint(kLeft + kWidth - 64 - 8 - 80, top + kSwatchSize - kButton), wxSize(80, kButton));
    if (IsThemed()) ApplyThemeToButton(m_estimate, kEstimateTip, false);
    // The estimate needs the picture's light, which the first render measures.
    m_estimate->Enable(m_estimated);
    m_estimate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Estimate(); });
    MakeResetButton(top + kSwatchSize - kButton);
    top += kSwatchSize;
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kLeft));

    Bind(EVT_CONTROL_NOTIFY, [this](wxEvent& event) {
        // Skipped so that handlers elsewhere still see the notice; this one acts only on the
        // temperature and tint sliders.
        event.Skip();
        const auto& notice = static_cast<CControlEvent&>(event);
        if (notice.Message() != WM_FANCYSLIDER_CHANGED || m_quiet) return;
        if (notice.Sender() == m_temperature) OnSlider(m_temperature);
        if (notice.Sender() == m_tint) OnSlider(m_tint);
    });
    // The temperature colour of the sliders' start, as a reset gives it.
    RecomputeTemperatureColours(m_state, m_colours, TemperatureSender::Other);
    ShowState();
    m_quiet = false;
    Refresh0();
}

void CColorTemperatureDlg::ShowState() {
    // The former value is put back at the end instead of false: called from OnInitDialog, where
    // m_quiet is already up, this must not lower it early.
    const bool quiet = m_quiet;
    m_quiet = true;
    ShowStrength(m_state.strength);
    if (m_temperature) m_temperature->SetValue(m_state.temperature);
    if (m_tint) m_tint->SetValue(m_state.tint);
    // The controls are tested one by one because settings can be loaded before OnInitDialog has
    // made them.
    for (size_t i = 0; i < 3; ++i)
        if (m_combos[i]) m_combos[i]->SetSelection(m_state.options[i]);
    if (m_combos[3]) m_combos[3]->SetSelection(m_state.lightSource);
    if (m_swatch) m_swatch->Refresh(false);
    if (m_swatchText) {
        const PickedColour shown = TemperatureSwatchColour(m_state);
        // The colour is stored blue first and printed red first: {10, 20, 200} reads 200,20,10
        // after the label.
        m_swatchText->SetLabel(wxString::Format("%s %d,%d,%d", wxString(m_swatchLabel), shown[2], shown[1], shown[0]));
    }
    m_quiet = quiet;
}

void CColorTemperatureDlg::PaintSwatch(wxDC& dc) {
    const wxSize size = m_swatch->GetClientSize();
    const wxColour shown = ColourOf(TemperatureSwatchColour(m_state));
    dc.SetPen(wxPen(shown));
    dc.SetBrush(wxBrush(shown));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // The corrected colour goes over the lower-right half, so the rectangle has to be drawn first.
    const wxColour corrected = ColourOf(TemperatureSwatchCorrected(m_state));
    dc.SetPen(wxPen(corrected));
    dc.SetBrush(wxBrush(corrected));
    const wxPoint triangle[3] = {{0, size.y - 1}, {size.x - 1, 0}, {size.x - 1, size.y - 1}};
    dc.DrawPolygon(3, triangle);
}

void CColorTemperatureDlg::OnStrengthChanged(int strength) {
    // The strength changes neither colour, only the swatch and the picture.
    m_state.strength = strength;
    // The colours are not recomputed here, but the swatch still has to be redrawn because its
    // corrected half depends on the strength.
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::OnSlider(CSafeFancySlider* slider) {
    // Anything other than the temperature slider counts as tint, so callers must pass one of these
    // two. The sender tells the recomputation which value the user has just set.
    const bool temperature = slider == m_temperature;
    (temperature ? m_state.temperature : m_state.tint) = slider->GetValue();
    RecomputeTemperatureColours(m_state, m_colours,
                                temperature ? TemperatureSender::Temperature : TemperatureSender::Tint);
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::ChooseOption(int which, int index) {
    // A list without a selection reports -1, which must not reach the state as an index.
    if (which < 0 || which > 2 || index < 0) return;
    m_state.options[size_t(which)] = index;
    RecomputeTemperatureColours(m_state, m_colours, TemperatureSender::Other);
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::ChooseLightSource(int row) {
    // The leading colons pick the free function; the member of the same name would otherwise hide
    // it. When it refuses the row, nothing is redrawn or rendered.
    if (!::ChooseLightSource(m_state, m_colours, row)) return;
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::Estimate() {
    // Without a usable estimate this returns before any redraw or render.
    if (!ApplyLightEstimate(m_state, m_colours, m_light, m_estimated)) return;
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::ResetControls() {
    ResetTemperatureState(m_state, m_colours);
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::OnActivate() {
    if (auto* view = dynamic_cast<CEditViewTool*>(ObserveViewTool(CColorSelectTool::kId, &kToolHint))) {
        // Asks for picks as three bytes, which is what Update reads.
        view->SetValue(3);
        view->SetState(3);
    }
}

void CColorTemperatureDlg::Update(int code, void* data) {
    // Only a click picks; hovering leaves the page as it is.
    if (!data || code != CColorSelectTool::kPickedEvent) return;
    const auto* bgr = static_cast<const uint8_t*>(data);
    if (auto* tool = dynamic_cast<CColorSelectTool*>(GetTool())) tool->SetColourValues(bgr[2], bgr[1], bgr[0]);
    // The pick goes in blue, green, red order, while the tool's readout above takes red first.
    ApplyTemperaturePick(m_state, m_colours, {bgr[0], bgr[1], bgr[2]});
    ShowState();
    Refresh0();
}

void CColorTemperatureDlg::GetSettings(std::wstring& text) { text = WriteColourTemperatureSettings(m_state); }

void CColorTemperatureDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadColourTemperatureSettings(TextOf(*item), m_state)) return;  // not a text: the values stay
    ShowState();
    Refresh0();
}

int CColorTemperatureDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetText = DefaultColourTemperaturePreset();
    list->AddDefaultConfig(ColourPresetConfig(LoadResourceString(nullptr, kColourCastPresetName), m_presetText));
    return 1;
}

int CColorTemperatureDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                              PixelProgressFunc, void*, int) {
    if (!destination || source.IsNull()) return 0;
    // Measured until it succeeds once: a failure leaves m_estimated false, so the next render
    // tries again, and after a success the stored light is kept.
    if (!m_estimated && EstimateLight(source, m_light)) {
        m_estimated = true;
        // Renders run on the interface thread here, but the button may be asked from a host's
        // worker some day: the enabling waits for the event loop.
        CallAfter([this] {
            // A render may come before the controls exist. The button is then missing here, and
            // OnInitDialog enables it from m_estimated when it makes it.
            if (m_estimate) m_estimate->Enable(true);
        });
    }
    CDIBPtr result = RenderColourTemperature(source, m_state);
    // A failed render leaves the destination as the caller had it.
    if (result.IsNull()) return 0;
    *destination = result;
    return 1;
}
