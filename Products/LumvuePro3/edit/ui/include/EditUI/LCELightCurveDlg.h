// The local-contrast group's light-curve page: the filter's brightening and darkening curves
// themselves, each either built from the picture's analysis by a compression and an amplitude or
// shaped by hand on the curve display or on the picture; a scale slider sets the neighbourhood
// the analysis looks at. The amplitude mappings, the "Light Curves" text and the render live in
// LceRenderFrame (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Develop/LCELightCurve.h"
#include "Edit/FilterCB.h"
#include "Edit/LceRenderFrame.h"
#include "EditUI/TabFilterPage.h"

class CLCELightCurveCtl;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;

class CLCELightCurveDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26977;
    static constexpr int kBrighteningCompression = 27166, kBrighteningAmplitude = 27167,
                         kDarkeningCompression = 27168, kDarkeningAmplitude = 27169, kScale = 27027,
                         kContrast = 27370, kFillLight = 27359;
    static constexpr int kCurveDisplay = 27096, kWarning = 27030, kAutomatic = 26455, kReset = 26430;
    static constexpr UINT kTabTitle = 27199, kTitleText = 27221, kWarningTip = 26729, kAutomaticTip = 27215,
                          kResetTip = 26121, kManualMark = 27203, kPresetName = 26926;
    static constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 259, kTabKind = 5;
    static constexpr ToolInfo kToolHint{27394, 27395, 27383};
    static constexpr int kSliderLook = 0;

    explicit CLCELightCurveDlg(int pixelFormat = 0);
    ~CLCELightCurveDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Update(int code, void* data) override;
    void Reset() override;
    int HasEffect(int) override;
    int GetHelpId() override { return 12350; }
    int HandlesEKey() override { return 1; }

    const lce_render::LceLightCurveState& GetState() const { return m_state; }
    const CLCELightCurve& GetCurve() const { return Curve(); }
    CSafeFancySlider* GetSlider(int id) const;
    CLCELightCurveCtl* GetCurveDisplay() const { return m_display; }
    CVykButtonST* GetWarningButton() const { return m_warning; }
    CSurveyButton* GetAutomaticButton() const { return m_automatic; }
    // Whether Ctrl and the A key count as held (tests hold them without a keyboard); -1 asks the
    // keyboard.
    void SetHeldKeys(int control, int amplitudeKey) { m_controlKey = control, m_amplitudeKey = amplitudeKey; }

private:
    CLCELightCurve& Curve();
    const CLCELightCurve& Curve() const;
    void Refresh();
    void ShowState();
    void UpdateCaptions();
    void SyncFromCurves();
    void BuildSides(bool brighten, bool darken);
    void BuildFromAnalysis();
    bool ApplyTone(bool darkening, int tone);
    void ProposeCurves();
    void MoveAmplitude(bool darkening, int by);
    void SliderMoved(int id);
    void OnControl(wxEvent& event);
    bool ControlDown() const;
    bool AmplitudeKeyDown() const;

    int m_pixelFormat;
    lce_render::LceLightCurveState m_state;
    CLCELightCurve m_spareCurve;  // the render's curve until the display exists
    lce_render::LceRenderFrame m_frame;
    std::unique_ptr<lce_render::LceLightCurveRender> m_render;
    std::array<std::wstring, 2> m_baseCaptions;
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    // Sides a text asked to take the picture's own compression, once an analysis exists.
    bool m_brighteningFromPicture = false, m_darkeningFromPicture = false;
    CSafeFancySlider* m_brighteningCompression = nullptr;
    CSafeFancySlider* m_brighteningAmplitude = nullptr;
    CSafeFancySlider* m_darkeningCompression = nullptr;
    CSafeFancySlider* m_darkeningAmplitude = nullptr;
    CSafeFancySlider* m_scale = nullptr;
    CSafeFancySlider* m_contrast = nullptr;
    CSafeFancySlider* m_fillLight = nullptr;
    CLCELightCurveCtl* m_display = nullptr;
    CVykButtonST* m_warning = nullptr;
    CSurveyButton* m_automatic = nullptr;
    CSurveyButton* m_reset = nullptr;
    int m_lastY = 0;
    int m_busy = 0;
    int m_controlKey = -1, m_amplitudeKey = -1;
};
