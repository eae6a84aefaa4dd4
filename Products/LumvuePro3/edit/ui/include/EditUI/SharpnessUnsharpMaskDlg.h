// The sharpness group's unsharp-mask page: amount, radius and threshold, the soft threshold, and
// the detail preview of a point picked on the picture (at 1:1, filtered with the page's values).
// The page keeps one unsharp-mask filter for its life, so that its blur is made again only when
// the preview's scale, region or picture change. Values, texts and render: SharpnessPages (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "SharpnessOperation/SharpnessState.h"
#include "EditUI/TabFilterPage.h"

class CImageFilter;
class CSafeFancySlider;
class CSurveyButton;
class DetailPreviewPanel;
class wxCheckBox;
class wxStaticBox;

class CSharpnessUnsharpMaskDlg : public CTabFilterPage {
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
    // The point tool: the detail follows the clicked point, first the view's centre.
    void OnActivate() override;
    void Update(int code, void* data) override;
    // The reset button: amount 100, radius 5, threshold 10, soft threshold on.
    void Reset() override;
    // A new picture: the kept blur belongs to the old one.
    void OnImageChanged() override;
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
    void Refresh0();
    void ShowState();
    void RenderDetail();
    void OnControl(wxEvent& event);

    UnsharpState m_state;
    std::unique_ptr<CImageFilter> m_filter;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_amount = nullptr;
    CSafeFancySlider* m_radius = nullptr;
    CSafeFancySlider* m_threshold = nullptr;
    wxCheckBox* m_soft = nullptr;
    wxStaticBox* m_frame = nullptr;
    DetailPreviewPanel* m_detail = nullptr;  // a child window
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;
};
