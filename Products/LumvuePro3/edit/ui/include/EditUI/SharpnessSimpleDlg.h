// The sharpness group's simple page: one signed strength that softens below 0 and sharpens above
// it; at 0 there is nothing to apply. The values, texts and render live in SharpnessPages (Edit).
#pragma once

#include <array>
#include <string>

#include "SharpnessOperation/SharpnessState.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;

class CSharpnessSimpleDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26018;
    static constexpr int kStrength = 26351, kReset = 26430;
    // The softening name is the blur page's name too.
    static constexpr UINT kTitleText = 26626, kSharpenText = 26640, kSoftenText = 26639, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 263, kTabKind = 7;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    CSharpnessSimpleDlg();
    ~CSharpnessSimpleDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    // Detailed: sharpen or soften by the sign of the strength.
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override;
    int HasEffect(int) override { return m_state.CanApply() ? 1 : 0; }
    int GetHelpId() override { return 12400; }

    const SharpSimpleState& GetState() const { return m_state; }
    CSafeFancySlider* GetStrengthSlider() const { return m_strength; }

private:
    void Refresh0();
    void OnSliderChanged(wxEvent& event);

    SharpSimpleState m_state;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_strength = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;
};
