// The colour group's HSL page: vibrance, hue, saturation and lightness changed alike over every
// hue by the vibrance engine, then the red, green and blue balance; the strips show every hue
// before and after. Values, tables, texts, presets and the render live in Edit/HslRgbPages.h.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Edit/HslRgbPages.h"
#include "EditUI/HueStripPage.h"

class CColorHSLDlg : public CHueStripPage {
public:
    static constexpr int kVibrance = 27410, kHue = 26352, kSaturation = 26354, kLightness = 26356;
    static constexpr int kRed = 26308, kGreen = 26309, kBlue = 26310;
    // The Hue and Saturation captions, the title and the description: the string ids given for
    // them name blend modes and preset commands in this bundle.
    static constexpr UINT kVibranceText = 26135, kHueText = 26642, kSaturationText = 26648, kLightnessText = 26797;
    static constexpr UINT kDescriptionText = 26662;

    CColorHSLDlg();
    ~CColorHSLDlg() override;

    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetDescription() override;
    int HasEffect(int flag) override { return m_values.HasEffect() ? 1 : 0; }
    void OnImageChanged() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override { ResetControls(); }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    const HslPageValues& GetValues() const { return m_values; }
    // All seven sliders to 0 and one render.
    void ResetControls() override;

private:
    CDIBPtr AdjustStrip(const CDIBPtr& spectrum) override;
    void TakeSliderValues(const std::vector<int>& values) override;
    std::vector<int> StateInSliderOrder() const override;

    HslPageValues m_values;
    // The picture's filter keeps its HSL triples between renders of one request; the strip's
    // filter keeps the spectrum's for good.
    std::unique_ptr<CVibrance> m_imageFilter, m_stripFilter;
    std::unique_ptr<HslVibranceRecord> m_imageRecord, m_stripRecord;
    std::array<std::wstring, 3> m_presetTexts;  // live as long as the preset strip may read them
};
