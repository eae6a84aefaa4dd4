/*
 * Runs the HSL page, where vibrance, hue, saturation, lightness and a red, green, blue balance are
 * applied together. Slider values pass by position into m_values, which both the strip and the
 * picture are rendered from. Each of the two has its own filter and record, because the filter can
 * keep HSL triples between renders to avoid working them out again. The keep state must therefore
 * be set before each render, according to whether the pixels are the same as last time.
 */
#include "EditUI/ColorHSLDlg.h"

#include "Edit/FilterCB.h"
#include "Edit/FilterTabInfo.h"
#include "EditEngines/Vibrance.h"
#include "Foundation/ResourceModule.h"

namespace {

// The order is shared with StateInSliderOrder and TakeSliderValues; a row moved here alone would
// send its value to another setting.
std::vector<PageSliderRow> HslSliders() {
    using P = CColorHSLDlg;
    return {{P::kVibrance, P::kVibranceText, kColourSliderMin, kColourSliderMax},
            {P::kHue, P::kHueText, kColourSliderMin, kColourSliderMax},
            {P::kSaturation, P::kSaturationText, kColourSliderMin, kColourSliderMax},
            {P::kLightness, P::kLightnessText, kColourSliderMin, kColourSliderMax},
            {P::kRed, 26697, kColourSliderMin, kColourSliderMax},
            {P::kGreen, 26698, kColourSliderMin, kColourSliderMax},
            {P::kBlue, 26699, kColourSliderMin, kColourSliderMax}};
}

}  // namespace

// With one shared filter, drawing the strip would replace the triples kept for the picture, and
// the other way round.
CColorHSLDlg::CColorHSLDlg()
    : CHueStripPage(ColourPage("CColorHSLDlg"), HslSliders()),
      m_imageFilter(std::make_unique<CVibrance>()),
      m_stripFilter(std::make_unique<CVibrance>()),
      m_imageRecord(std::make_unique<HslVibranceRecord>()),
      m_stripRecord(std::make_unique<HslVibranceRecord>()) {}

CColorHSLDlg::~CColorHSLDlg() = default;

bool CColorHSLDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CColorHSLDlg"), pixelFormat);
}

std::vector<int> CColorHSLDlg::StateInSliderOrder() const {
    return {m_values.vibrance,      m_values.hue,           m_values.saturation,   m_values.lightness,
            m_values.balance.red, m_values.balance.green, m_values.balance.blue};
}

void CColorHSLDlg::TakeSliderValues(const std::vector<int>& values) {
    // Positions 0 to 3 are vibrance, hue, saturation and lightness; 4 to 6 fill the nested
    // balance. The list must hold all seven, as the indexing is unchecked.
    m_values = {values[0], values[1], values[2], values[3], {values[4], values[5], values[6]}};
}

CDIBPtr CColorHSLDlg::AdjustStrip(const CDIBPtr& spectrum) {
    // The spectrum never changes: its HSL triples are worked out once.
    m_stripFilter->SetKeepState(1);
    return RenderHsl(*m_stripFilter, *m_stripRecord, spectrum, m_values, nullptr, nullptr);
}

void CColorHSLDlg::ResetControls() {
    m_values = {};
    ShowState();
}

void CColorHSLDlg::OnImageChanged() {
    // The triples kept belong to the old picture.
    m_imageFilter->SetKeepState(0);
}

std::wstring CColorHSLDlg::GetDescription() {
    return LimitTitle(LoadResourceString(nullptr, kDescriptionText));
}

void CColorHSLDlg::GetSettings(std::wstring& text) { text = WriteHslSettings(m_values); }

void CColorHSLDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadHslSettings(TextOf(*item), m_values)) return;  // not a text: the values stay
    ShowState();
}

int CColorHSLDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    m_presetTexts = DefaultHslPresets();
    AddDefaultPresetTexts(list, kHslPresetNames, m_presetTexts.data(), m_presetTexts.size());
    return 1;
}

int CColorHSLDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                      int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    // Read once before rendering, so the check before the render and AnswerRender after it work
    // with the same format.
    const int sourceKey = source->GetPixelFormat();
    // A new request or picture: the triples of the last one are of no use.
    m_imageFilter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, sourceKey) ? 1 : 0);
    const CImagePtr result = RenderHsl(*m_imageFilter, *m_imageRecord, source, m_values, callback, context);
    *destination = result;
    // AnswerRender decides the return value and also receives a null result, which is stored in
    // the destination like any other.
    return AnswerRender(*destination, numerator, denominator, rect, sourceKey);
}
