// The colour group's colour temperature page: white balance by a temperature in kelvin and a
// green-magenta tint, each removed from the picture as a colour cast at one strength. The values
// are slid, chosen from a list of light sources, estimated from the picture's bright near-neutral
// pixels (after the first render has measured them) or derived from a colour clicked in the
// picture with the colour-select tool. A swatch shows the combined colour above its diagonal and
// what the correction makes of it below. The state, its steps and the render live in
// Edit/ColourTemperaturePage.h. The group creates the page only where the user has switched it on.
#pragma once

#include <array>
#include <string>

#include "Edit/ColourTemperaturePage.h"
#include "EditUI/ColourTabPage.h"

class CFlatComboBox;
class CSafeFancySlider;
class CSurveyButton;
class wxStaticText;

class CColorTemperatureDlg : public CColourTabPage {
public:
    static constexpr int kTemperature = 26918, kTint = 26923, kSwatch = 26390, kSwatchText = 26947;
    static constexpr int kWorkingSpace = 26919, kReferenceWhite = 26920, kCompanding = 26921, kLightSource = 26922;
    static constexpr int kEstimate = 27176;
    static constexpr UINT kTemperatureText = 27600, kTintText = 27601, kEstimateText = 27602, kColourText = 27603;
    static constexpr UINT kWorkingSpaceText = 27604, kReferenceWhiteText = 27605, kCompandingText = 27606,
                          kLightSourceText = 27607, kEstimateTip = 27618;
    static constexpr ToolInfo kToolHint{26118, 0, 26104};

    CColorTemperatureDlg();
    ~CColorTemperatureDlg() override;

    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Update(int code, void* data) override;
    static bool SupportsFormat(int pixelFormat);

    const ColourTemperatureState& GetState() const { return m_state; }
    const TemperatureColours& GetColours() const { return m_colours; }
    CSafeFancySlider* GetTemperatureSlider() const { return m_temperature; }
    CSafeFancySlider* GetTintSlider() const { return m_tint; }
    CFlatComboBox* GetCombo(int id) const;
    CSurveyButton* GetEstimateButton() const { return m_estimate; }
    wxWindow* GetSwatch() const { return m_swatch; }
    wxStaticText* GetSwatchText() const { return m_swatchText; }
    // The user's choices, as the controls' events give them.
    void ChooseLightSource(int row);
    void ChooseOption(int which, int index);
    void Estimate();
    void ResetControls() override;

private:
    void OnStrengthChanged(int strength) override;
    void OnSlider(CSafeFancySlider* slider);
    void PaintSwatch(wxDC& dc);
    // Every control quietly to the state, then the swatch.
    void ShowState();

    ColourTemperatureState m_state;
    TemperatureColours m_colours;
    std::array<float, 3> m_light{-1, -1, -1};
    bool m_estimated = false;
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    std::wstring m_swatchLabel;
    CSafeFancySlider* m_temperature = nullptr;
    CSafeFancySlider* m_tint = nullptr;
    std::array<CFlatComboBox*, 4> m_combos{};  // working space, reference white, companding, light source
    CSurveyButton* m_estimate = nullptr;
    wxWindow* m_swatch = nullptr;
    wxStaticText* m_swatchText = nullptr;
};
