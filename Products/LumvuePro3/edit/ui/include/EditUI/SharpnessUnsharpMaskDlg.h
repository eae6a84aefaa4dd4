// The sharpness group's unsharp-mask page: amount, radius and threshold, the soft threshold, and
// the detail preview of a point picked on the picture (at 1:1, filtered with the page's values).
// The page keeps one unsharp-mask filter for its life, so that its blur is made again only when
// the preview's scale, region or picture change. Values, texts and render: SharpnessPages (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "SharpnessOperation/SharpnessState.h"
#include "EditUI/SharpnessPageView.h"

class CImageFilter;
class CSafeFancySlider;
class DetailPreviewPanel;
class wxCheckBox;
class wxStaticBox;

class CSharpnessUnsharpMaskDlg : public CSharpnessPageView {
public:
    static constexpr int kTemplate = 26019;
    static constexpr int kAmount = 26363, kRadius = 26364, kThreshold = 26365, kSoftThreshold = 27034;
    static constexpr int kDetailFrame = 27282, kReset = 26430;
    static constexpr UINT kAmountText = 26723, kRadiusText = 26724, kThresholdText = 26725, kSoftThresholdText = 27034;
    static constexpr UINT kTabText = 26630, kTitleText = 26640, kDescriptionText = 26975, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 263, kTabKind = 7;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    CSharpnessUnsharpMaskDlg();
    ~CSharpnessUnsharpMaskDlg() override;

    void OnInitDialog() override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    // The point tool: the detail follows the clicked point, first the view's centre.
    void OnActivate() override;
    void Update(int code, void* data) override;
    int GetHelpId() override { return 12410; }

    const UnsharpState& GetState() const { return m_state; }
    CSafeFancySlider* GetAmountSlider() const { return m_amount; }
    CSafeFancySlider* GetRadiusSlider() const { return m_radius; }
    CSafeFancySlider* GetThresholdSlider() const { return m_threshold; }
    wxCheckBox* GetSoftThresholdBox() const { return m_soft; }
    DetailPreviewPanel* GetDetailPanel() const { return m_detail; }
    // Puts another filter in the page's place (tests count what the page asks of it).
    void SetFilter(std::unique_ptr<CImageFilter> filter);

private:
    bool ReadSettings(const std::wstring& text) override { return ReadUnsharpSettings(text, m_state); }
    std::wstring WriteSettings() const override { return WriteUnsharpSettings(m_state); }
    // The reset button: amount 100, radius 5, threshold 10, soft threshold on.
    void ResetSettings() override { m_state = UnsharpState{}; }
    void ShowSettings() override;
    CDIBPtr RenderWithKeptFilter(CImageFilter& filter, bool keep, const CDIBPtr& source, int numerator,
                                 int denominator, PixelProgressFunc callback, void* context) override;
    void RenderDetail();
    void OnControl(wxEvent& event);

    UnsharpState m_state;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_amount = nullptr;
    CSafeFancySlider* m_radius = nullptr;
    CSafeFancySlider* m_threshold = nullptr;
    wxCheckBox* m_soft = nullptr;
    wxStaticBox* m_frame = nullptr;
    DetailPreviewPanel* m_detail = nullptr;  // a child window
};
