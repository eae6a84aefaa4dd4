// The brightness page of the exposure group: brightness as an exposure change in EV, contrast and
// fill light through one levels record, an automatic button fed by an exposure estimate made on
// the first preview, and the exposure-warning overlay. The values, texts and estimate live in
// BrightnessState (the brightness and contrast operation).
#pragma once

#include <array>
#include <string>

#include "BrightnessOperation/BrightnessState.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class wxStaticText;

class CExposureBrightnessDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26022;
    static constexpr int kBrightness = 26352, kContrast = 26354, kFillLight = 26356;
    static constexpr int kWarning = 26496, kAutomatic = 26455, kReset = 26430, kWarningCaption = 27022;
    static constexpr UINT kBrightnessText = 27018, kContrastText = 26799, kFillLightText = 27216;
    static constexpr UINT kTitleText = 26632, kDescription = 26753, kAutomaticTip = 27215, kWarningTip = 26729,
                          kResetTip = 26121;
    static constexpr int kAutomaticIcon = 27216, kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 71, kTabKind = 325;
    // The filter pages' slider look, themed or not: a light channel under its black caption (the
    // dark look 33 would put that caption on a dark channel).
    static constexpr int kSliderLook = 0;

    CExposureBrightnessDlg();
    ~CExposureBrightnessDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Reset() override;
    int HasEffect(int flag) override { return m_state.HasEffect() ? 1 : 0; }
    int GetHelpId() override { return 12110; }
    int HandlesEKey() override { return 1; }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB, 8-bit grey.
    static bool SupportsFormat(int pixelFormat);

    // The page's values and controls, for the group and the tests.
    const BrightnessState& GetState() const { return m_state; }
    const ExposureEstimate& GetEstimate() const { return m_estimate; }
    CSafeFancySlider* GetSlider(int id) const;
    CVykButtonST* GetAutomaticButton() const { return m_automatic; }
    CVykButtonST* GetWarningButton() const { return m_warning; }
    wxStaticText* GetWarningCaption() const { return m_warningCaption; }
    // The automatic button's work: the estimate's brightness and contrast, then one render.
    void ApplyEstimate();

private:
    void Refresh0();
    void ShowState();
    void ShowBrightnessCaption();
    void OnSliderChanged(wxEvent& event);
    void OnWarningClicked();

    BrightnessState m_state;
    ExposureEstimate m_estimate;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_brightness = nullptr;
    CSafeFancySlider* m_contrast = nullptr;
    CSafeFancySlider* m_fillLight = nullptr;
    CVykButtonST* m_warning = nullptr;
    CVykButtonST* m_automatic = nullptr;
    CSurveyButton* m_reset = nullptr;
    wxStaticText* m_warningCaption = nullptr;
    bool m_quiet = false;  // the page sets its own sliders: no render per slider
};
