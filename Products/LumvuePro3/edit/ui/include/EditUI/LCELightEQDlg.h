// The local-contrast group's light-equaliser page: the levels 0..255 split into 2, 3, 5, 7 or 9
// bands, each with a brightening and a darkening amount shown as two rows of small upright
// sliders around the curve display. The strength sliders fill the bands from the picture's
// analysis; a band slider, a drag on the display or on the picture sets them by hand. The band
// model, the texts and the render live in LightEqBands and LceRenderFrame (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Develop/LCELightCurve.h"
#include "Edit/FilterCB.h"
#include "Edit/LceRenderFrame.h"
#include "Edit/LightEqBands.h"
#include "EditUI/TabFilterPage.h"

class CFancySlider;
class CFlatComboBox;
class CLCELightEQCurveCtl;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class CControlEvent;

class CLCELightEQDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26976;
    static constexpr int kBrighteningStrength = 27162, kDarkeningStrength = 27163, kContrast = 27370,
                         kFillLight = 27359;
    static constexpr int kBandCountList = 27281, kCurveDisplay = 27096;
    static constexpr int kWarning = 27030, kAutomatic = 26455, kReset = 26430;
    static constexpr int kFirstBrighteningBand = 26977, kFirstDarkeningBand = 26986;
    static constexpr UINT kTabTitle = 27253, kTitleText = 27222, kWarningTip = 26729, kAutomaticTip = 27215,
                          kResetTip = 26121, kManualMark = 27203;
    static constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 259, kTabKind = 5;
    static constexpr ToolInfo kToolHint{27392, 27393, 27383};
    static constexpr int kSliderLook = 0, kBandLook = 9;

    explicit CLCELightEQDlg(int pixelFormat = 0);
    ~CLCELightEQDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override { return list ? 1 : 0; }
    void OnActivate() override;
    void Update(int code, void* data) override;
    void Reset() override;
    int HasEffect(int) override;
    int GetHelpId() override { return 12350; }
    int HandlesEKey() override { return 1; }

    const light_eq::LceSettings& GetState() const { return m_settings; }
    CSafeFancySlider* GetSlider(int id) const;
    CFancySlider* GetBandSlider(bool darkening, int band) const;
    CFlatComboBox* GetBandCountList() const { return m_bandCountList; }
    CLCELightEQCurveCtl* GetCurveDisplay() const { return m_display; }
    CVykButtonST* GetWarningButton() const { return m_warning; }
    CSurveyButton* GetAutomaticButton() const { return m_automatic; }
    // Whether the A key counts as held (tests hold it without a keyboard); -1 asks the keyboard.
    void SetAllBandsKey(int held) { m_allBandsKey = held; }

private:
    CLCELightCurve& Curve();
    void LayoutBands();
    void ShowBands();
    void UpdateCaptions();
    void Refresh();
    void BuildBands(bool brighten, bool darken);
    void SetBandCount(int count);
    void ProposeStrengths();
    void SetStrengthFromLevel(bool darkening, int level);
    void ApplyEdit(const light_curve_view::LightCurveEdit& edit);
    void OnControl(wxEvent& event);
    bool AllBandsKeyDown() const;

    int m_pixelFormat;
    light_eq::LceSettings m_settings;
    CLCELightCurve m_spareCurve;  // the render's curve until the display exists
    lce_render::LceRenderFrame m_frame;
    std::unique_ptr<lce_render::LceLightEqRender> m_render;
    std::array<std::wstring, 2> m_baseCaptions;
    CSafeFancySlider* m_brighteningStrength = nullptr;
    CSafeFancySlider* m_darkeningStrength = nullptr;
    CSafeFancySlider* m_contrast = nullptr;
    CSafeFancySlider* m_fillLight = nullptr;
    CFlatComboBox* m_bandCountList = nullptr;
    CLCELightEQCurveCtl* m_display = nullptr;
    CVykButtonST* m_warning = nullptr;
    CSurveyButton* m_automatic = nullptr;
    CSurveyButton* m_reset = nullptr;
    std::array<CFancySlider*, light_eq::kMostBands> m_brighteningBands{}, m_darkeningBands{};
    int m_busy = 0;
    int m_allBandsKey = -1;
};
