/*
 * Runs the RGB page, a colour balance of three sliders held in m_balance. The same
 * RenderColourBalance call serves the hue strip and the picture, so the strip shows the effect the
 * picture gets. Reset and loaded settings change m_balance first and then call ShowState.
 */
#include "EditUI/ColorRGBDlg.h"

#include "Edit/FilterCB.h"

namespace {

// Values travel by position, so this order has to match StateInSliderOrder and TakeSliderValues.
std::vector<PageSliderRow> RgbSliders() {
    using P = CColorRGBDlg;
    return {{P::kRed, 26697, kColourSliderMin, kColourSliderMax},
            {P::kGreen, 26698, kColourSliderMin, kColourSliderMax},
            {P::kBlue, 26699, kColourSliderMin, kColourSliderMax}};
}

}  // namespace

CColorRGBDlg::CColorRGBDlg() : CHueStripPage(ColourPage("CColorRGBDlg"), RgbSliders()) {}

CColorRGBDlg::~CColorRGBDlg() = default;

bool CColorRGBDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CColorRGBDlg"), pixelFormat);
}

std::vector<int> CColorRGBDlg::StateInSliderOrder() const { return {m_balance.red, m_balance.green, m_balance.blue}; }

void CColorRGBDlg::TakeSliderValues(const std::vector<int>& values) { m_balance = {values[0], values[1], values[2]}; }

CDIBPtr CColorRGBDlg::AdjustStrip(const CDIBPtr& spectrum) {
    // The strip is rendered without a progress callback; only the picture's render passes one on.
    return RenderColourBalance(spectrum, m_balance, nullptr, nullptr);
}

void CColorRGBDlg::ResetControls() {
    m_balance = {};
    ShowState();
}

void CColorRGBDlg::GetSettings(std::wstring& text) { text = WriteRgbSettings(m_balance); }

void CColorRGBDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadRgbSettings(TextOf(*item), m_balance)) return;  // not a text: the values stay
    ShowState();
}

int CColorRGBDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // The texts stay in a member, so the pointer handed to AddDefaultPresetTexts remains valid
    // after the call, until the presets are made again.
    m_presetTexts = DefaultRgbPresets();
    AddDefaultPresetTexts(list, kRgbPresetNames, m_presetTexts.data(), m_presetTexts.size());
    return 1;
}

int CColorRGBDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                      PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    // A null result is still stored in the destination, and the return value of 0 marks it as a
    // failure.
    const CImagePtr result = RenderColourBalance(source, m_balance, callback, context);
    *destination = result;
    return result.IsNull() ? 0 : 1;
}
