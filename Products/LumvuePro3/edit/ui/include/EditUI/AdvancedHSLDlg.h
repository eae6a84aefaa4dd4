// The colour group's advanced HSL page: saturation, brightness and hue changed per hue, plus
// vibrance, in one run of the vibrance engine. Each property has a tab with a curve over the hue
// circle, a main slider that lifts or lowers that curve and eight band sliders, each a bell over
// one hue range; a drag up or down on the picture moves the two bands nearest to the hue under
// the pointer. Band sums, tables, drags, scales and the "Advanced HSL" text live in
// Edit/AdvancedHslModel.h.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "Edit/AdvancedHslModel.h"
#include "EditUI/ColourTabPage.h"

class CCurveControl;
class CDlgPopupSliders;
class CSurveyButton;
class CTabCtrlSetGroupColors;
class CVibrance;

class CAdvancedHSLDlg : public CColourTabPage {
public:
    static constexpr int kTabStrip = 27376, kCurve = 26491, kVibrance = 7563;
    static constexpr std::array<int, kAdvancedHslTabs> kMainSliders{7560, 7561, 7562};
    static constexpr std::array<int, kAdvancedHslTabs> kFirstBandSlider{3650, 3660, 3670};
    // Saturation, Brightness, Hue: ids of their own, as the HSL page's captions (the ids given for
    // them name blend modes and a size here).
    static constexpr std::array<UINT, kAdvancedHslTabs> kTabTexts{26648, 26667, 26642};
    static constexpr UINT kVibranceText = 26135;
    // The ">" button beside the vibrance slider opens the avoidance pop-up: skin and lip strength,
    // skin and lip range.
    static constexpr int kAvoidanceButton = 7567, kAvoidancePopupId = 5322;
    static constexpr std::array<UINT, 4> kAvoidanceTexts{26668, 26689, 26708, 26709};
    static constexpr UINT kAvoidanceTip = 26731;
    static constexpr ToolInfo kToolHint{26133, 0, 27383};

    CAdvancedHSLDlg();
    ~CAdvancedHSLDlg() override;

    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    int HasEffect(int flag) override;
    void OnImageChanged() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet*) override { return 0; }
    void OnActivate() override;
    void Update(int code, void* data) override;
    void Reset() override { ResetControls(); }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB.
    static bool SupportsFormat(int pixelFormat);

    int GetCurrentTab() const { return m_tab; }
    CTabCtrlSetGroupColors* GetTabStrip() const { return m_tabs; }
    CCurveControl* GetCurve() const { return m_curve; }
    CSafeFancySlider* GetMainSlider(int tab) const { return m_main[tab]; }
    CSafeFancySlider* GetBandSlider(int tab, int band) const { return m_bands[tab][band]; }
    CSafeFancySlider* GetVibranceSlider() const { return m_vibrance; }
    CSurveyButton* GetAvoidanceButton() const { return m_avoidanceButton; }
    CDlgPopupSliders* GetAvoidancePopup() const { return m_avoidancePopup.get(); }
    const AdvancedHslSettings& GetSettingsValues() const { return m_settings; }
    const AdvancedHslTables& GetTables() const { return m_tables; }
    // Every curve flat, every slider 0, every table 128; one render.
    void ResetControls() override;
    // Shows a tab as a click on the strip does.
    void SelectTab(int tab);

private:
    void OnStrengthChanged(int) override {}  // no strength slider
    CSafeFancySlider* MakeSlider(int id, wxPoint at, wxSize size, int look, UINT caption);
    void OnSliderChanged(wxWindow* sender);
    void OnCurveChanged();
    // The named tab's curve (shown in the control) sampled and read back, and its table made.
    void UpdateTable(int tab);
    HueTable& TableOf(int tab);
    // The sliders set from the settings, quietly.
    void ShowSliders();
    void ShowTab(int tab);
    void SetBandFromDrag(int which, int dy);
    void OpenAvoidancePopup();

    AdvancedHslSettings m_settings;
    AdvancedHslTables m_tables;
    AdvancedHslEngineTables m_engineTables;
    std::unique_ptr<CVibrance> m_filter;
    int m_tab = 0;
    CTabCtrlSetGroupColors* m_tabs = nullptr;
    CCurveControl* m_curve = nullptr;
    std::array<CSafeFancySlider*, kAdvancedHslTabs> m_main{};
    std::array<std::array<CSafeFancySlider*, kAdvancedHslBands>, kAdvancedHslTabs> m_bands{};
    CSafeFancySlider* m_vibrance = nullptr;
    CSurveyButton* m_avoidanceButton = nullptr;
    wxWeakRef<CDlgPopupSliders> m_avoidancePopup;  // a child of the page: it goes with the page
    wxRect m_toldAvoidanceButton;
    BandPick m_pick;
    std::array<int, 2> m_pickStart{};  // the picked bands' positions (-100..100) when the drag began
    bool m_movingCurve = false;        // the page moves the curve itself: its report is not a change
};
