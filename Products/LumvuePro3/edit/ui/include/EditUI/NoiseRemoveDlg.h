// The noise group's removal page: despeckle, the median over three shapes, or the pyramid noise
// removal with its luminance and colour strengths (the sliders are on only for the pyramid, and the
// colour one is hidden for grey pictures, though its value is still written and used). The values,
// texts and render live in NoisePages (Edit).
#pragma once

#include <array>
#include <string>

#include "Edit/NoisePages.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;
class CVykRadioButton;

class CNoiseRemoveDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26004;
    // The radios in the order of their ids; the second and third are in the opposite order to
    // their method codes.
    static constexpr int kDespeckle = 26370, kMedianSquare = 26371, kMedianDiagonal = 26372, kMedianUpright = 26373,
                         kPyramid = 26374;
    static constexpr int kLuminance = 27031, kColour = 27036, kReset = 26430;
    static constexpr UINT kLuminanceText = 27031, kColourText = 27036;
    static constexpr UINT kTitleText = 26650, kDetailedTitleText = 26641, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 519, kTabKind = 7;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    // `pixelFormat` is the format test's code: grey codes hide the colour slider.
    explicit CNoiseRemoveDlg(int pixelFormat = 0);
    ~CNoiseRemoveDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override;
    int GetHelpId() override { return 12500; }
    // Every format: the page keeps the code for its colour slider.
    static bool SupportsFormat(int) { return true; }

    const NoiseRemoveState& GetState() const { return m_state; }
    CVykRadioButton* GetMethodButton(int method) const;
    CSafeFancySlider* GetLuminanceSlider() const { return m_luminance; }
    CSafeFancySlider* GetColourSlider() const { return m_colour; }

private:
    void Refresh0();
    void ShowState();
    void OnSliderChanged(wxEvent& event);
    void OnMethodClicked(wxCommandEvent& event);

    int m_pixelFormat;
    NoiseRemoveState m_state;
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    std::array<CVykRadioButton*, 5> m_methods{};  // by method code
    CSafeFancySlider* m_luminance = nullptr;
    CSafeFancySlider* m_colour = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;  // the page sets its own controls: no render per control
};
