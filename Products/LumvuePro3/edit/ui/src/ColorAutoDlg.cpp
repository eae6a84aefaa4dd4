/*
 * Runs the automatic colour page, whose single setting is a strength. The slider, a reset and a
 * loaded text each write m_strengthValue and then call Refresh0. The render combines that value
 * with the host's histogram of the picture, so it yields nothing while the page has no host.
 */
#include "EditUI/ColorAutoDlg.h"

#include "Edit/FilterCB.h"
#include "EditUI/FilterControls.h"
#include "Effects/ImageHistogram.h"
#include "Foundation/ResourceModule.h"

CColorAutoDlg::CColorAutoDlg() : CColourTabPage(ColourPage("CColorAutoDlg")) {}

CColorAutoDlg::~CColorAutoDlg() = default;

bool CColorAutoDlg::SupportsFormat(int pixelFormat) {
    return ColourPageSupportsFormat(ColourPage("CColorAutoDlg"), pixelFormat);
}

void CColorAutoDlg::OnInitDialog() {
    // m_quiet is up while the controls are made and given their values; it comes down just before
    // the single Refresh0 at the end.
    m_quiet = true;
    int top = HasPresets() ? 60 : 10;
    top = MakeStrengthSlider(top, kColourAutoStrengthMin, kColourAutoStrengthMax, kColourAutoStrengthDefault) + kGap;
    // A value set before the window existed (a loaded text) survives its creation.
    m_strength->SetValue(m_strengthValue);
    top = MakeResetButton(top);
    SetMinSize(wxSize(kLeft + kWidth + kLeft, top + kLeft));
    m_quiet = false;
    Refresh0();
}

void CColorAutoDlg::OnStrengthChanged(int strength) {
    m_strengthValue = strength;
    Refresh0();
}

void CColorAutoDlg::ResetControls() {
    m_strengthValue = kColourAutoStrengthDefault;
    ShowStrength(m_strengthValue);
    Refresh0();
}

void CColorAutoDlg::GetSettings(std::wstring& text) { text = WriteColourAutoSettings(m_strengthValue); }

void CColorAutoDlg::LoadSettings(CPresetItem* item, int) {
    if (!item || !ReadColourAutoSettings(TextOf(*item), m_strengthValue)) return;  // not a text: the value stays
    ShowStrength(m_strengthValue);
    Refresh0();
}

int CColorAutoDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // One index walks the texts, the strengths and the names, so the three tables need matching
    // lengths and order. The return value is 1 however many presets are added.
    for (size_t i = 0; i < m_presetTexts.size(); ++i) {
        m_presetTexts[i] = WriteColourAutoSettings(kColourAutoPresetStrengths[i]);
        list->AddDefaultConfig(ColourPresetConfig(LoadResourceString(nullptr, kColourAutoPresetNames[i]), m_presetTexts[i]));
    }
    return 1;
}

int CColorAutoDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                       PixelProgressFunc callback, void* context, int) {
    // On this and the later failures the destination is left untouched, since it is assigned only
    // after a result exists.
    if (!destination || source.IsNull() || !m_host) return 0;
    // Measured on the host's counts of the image being rendered (the sheet hands it to the page
    // before each render).
    const auto* histogram = static_cast<const ImageHistogram*>(m_host->GetHistogram(m_preview));
    if (!histogram) return 0;
    CDIBPtr result = RenderColourAuto(source, m_strengthValue, histogram, callback, context);
    if (result.IsNull()) return 0;
    *destination = result;
    return 1;
}
