// The colour group's RGB page: the red, green and blue balance alone, each channel times
// (1 + value / 100); the strips show every hue before and after. Values, texts, presets and the
// render live in Edit/HslRgbPages.h.
#pragma once

#include <array>
#include <string>

#include "Edit/HslRgbPages.h"
#include "EditUI/HueStripPage.h"

class CColorRGBDlg : public CHueStripPage {
public:
    static constexpr int kRed = 26308, kGreen = 26309, kBlue = 26310;

    CColorRGBDlg();
    ~CColorRGBDlg() override;

    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    int HasEffect(int flag) override { return m_balance.HasEffect() ? 1 : 0; }
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override { ResetControls(); }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    const ColourBalance& GetBalance() const { return m_balance; }
    // The three sliders to 0 and one render.
    void ResetControls() override;

private:
    CDIBPtr AdjustStrip(const CDIBPtr& spectrum) override;
    void TakeSliderValues(const std::vector<int>& values) override;
    std::vector<int> StateInSliderOrder() const override;

    ColourBalance m_balance;
    std::array<std::wstring, 1> m_presetTexts;  // lives as long as the preset strip may read it
};
