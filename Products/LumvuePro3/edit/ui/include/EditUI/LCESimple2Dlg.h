// The local-contrast group's simple page: shadows, midtones and highlights from -100 to 100 that
// the page's light curve turns into the filter's two curves; the automatic button proposes them
// from the picture's analysis, and a click on the picture adjusts them for the tones under the
// pointer (left brightens, right darkens). The render, texts and zone arithmetic live in
// LceRenderFrame (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Develop/LCELightCurve.h"
#include "Edit/FilterCB.h"
#include "Edit/LceRenderFrame.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;

class CLCESimple2Dlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 27358;
    static constexpr int kShadows = 27299, kMidtones = 27302, kHighlights = 27301;
    static constexpr int kWarning = 27030, kAutomatic = 26455, kReset = 26430;
    static constexpr UINT kTabTitle = 27198, kTitleText = 26978, kWarningTip = 26729, kAutomaticTip = 27215,
                          kResetTip = 26121;
    static constexpr int kAutomaticIcon = 27216, kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 263, kTabKind = 5;
    static constexpr ToolInfo kToolHint{27390, 27391, 27241};
    static constexpr int kSliderLook = 0;

    explicit CLCESimple2Dlg(int pixelFormat = 0);
    ~CLCESimple2Dlg() override;

    // The formats the local contrast filter takes: 24 and 48-bit colour, 8 and 16-bit grey.
    static bool SupportsFormat(int pixelFormat);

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
    // The picture under the page changed (an adjustment was applied): the next render makes its
    // level maps afresh.
    void OnImageChanged() override { m_lastRender = {}; }
    int HasEffect(int) override;
    int GetHelpId() override { return 12350; }
    int HandlesEKey() override { return 1; }

    const lce_render::LceSimpleState& GetState() const { return m_state; }
    CSafeFancySlider* GetSlider(int id) const;
    CVykButtonST* GetAutomaticButton() const { return m_automatic; }
    CVykButtonST* GetWarningButton() const { return m_warning; }

private:
    void Refresh(int restart);
    void ShowState();
    void OnSliderChanged(wxEvent& event);
    void ProposeValues();

    int m_pixelFormat;
    lce_render::LceSimpleState m_state;
    CLCELightCurve m_curve;
    lce_render::LceRenderFrame m_frame;
    lce_render::LceSimpleRender m_render{m_frame, m_curve};
    std::array<std::wstring, 3> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_shadows = nullptr;
    CSafeFancySlider* m_midtones = nullptr;
    CSafeFancySlider* m_highlights = nullptr;
    CVykButtonST* m_warning = nullptr;
    CVykButtonST* m_automatic = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;
};
