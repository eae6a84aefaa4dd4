// The sharpness group's blur page: five kinds (Gaussian, linear with its angle, spin and zoom about
// a centre picked on the picture, spread), each remembering the strength it was last used with.
// The page keeps one linear blur for its life, so that its line set is made again only when the
// preview's scale, region or picture change. Values, texts and render: SharpnessPages (Edit).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "SharpnessOperation/SharpnessState.h"
#include "EditUI/SharpnessPageView.h"

class CAngleCtrlBlock;
class CAngleCtrlWrapper;
class CFlatComboBox;
class CImageFilter;
class CSafeFancySlider;
class CVykRadioButton;
class wxRadioButton;
class wxStaticText;

class CSharpnessBlurDlg : public CSharpnessPageView {
public:
    static constexpr int kTemplate = 26020;
    static constexpr int kKind = 26366, kStrength = 26351, kHorizontal = 26353, kVertical = 26355;
    static constexpr int kCentreCaption = 26383, kSpinClockwise = 26451, kSpinCounter = 26452, kZoomIn = 26453,
                         kZoomOut = 26454, kAngle = 27046, kAngleEdit = 3263, kReset = 26430;
    static constexpr UINT kStrengthText = 26723, kHorizontalText = 26735, kVerticalText = 26736, kAngleText = 26782;
    static constexpr UINT kTitleText = 26639, kDescriptionText = 26757, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 262, kTabKind = 7;
    // The descriptor handed over at each kind change: the centred kinds are of kind 5.
    static constexpr uint32_t kKindFlags = 7, kPlainKind = 7, kCentredKind = 5;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    CSharpnessBlurDlg();
    ~CSharpnessBlurDlg() override;

    void OnInitDialog() override;
    // Detailed: the selected kind's name.
    std::wstring GetTitle(int flag) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    // The point tool, whose clicks move the centre of the spin and zoom kinds.
    void OnActivate() override;
    void Update(int code, void* data) override;
    // Without a kind there is nothing to apply.
    int HasEffect(int) override { return m_state.HasKind() ? 1 : 0; }
    int GetHelpId() override { return 12420; }

    const BlurState& GetState() const { return m_state; }
    // The kind combo box's work, as a choice of the user.
    void ChooseKind(int kind);
    CFlatComboBox* GetKindBox() const { return m_kind; }
    CSafeFancySlider* GetStrengthSlider() const { return m_strength; }
    CSafeFancySlider* GetHorizontalSlider() const { return m_horizontal; }
    CSafeFancySlider* GetVerticalSlider() const { return m_vertical; }
    CAngleCtrlBlock* GetAngleBlock() const;
    wxWindow* GetSpinButton(bool clockwise) const;
    wxWindow* GetZoomButton(bool in) const;
    // Puts another linear blur in the page's place (tests count what the page asks of it).
    void SetLinearFilter(std::unique_ptr<CImageFilter> filter);

private:
    bool ReadSettings(const std::wstring& text) override { return ReadBlurSettings(text, m_state); }
    std::wstring WriteSettings() const override { return WriteBlurSettings(m_state); }
    // The reset button: every kind's first strength, the zoom blur at 150 about the middle.
    void ResetSettings() override { m_state = ResetBlurState(); }
    // The values, and the kind's own controls.
    void ShowSettings() override;
    CDIBPtr RenderWithKeptFilter(CImageFilter& linear, bool keep, const CDIBPtr& source, int numerator,
                                 int denominator, PixelProgressFunc callback, void* context) override;
    void ShowState();
    void KindChanged();
    void OnControl(wxEvent& event);
    void OnRadio(wxCommandEvent& event);

    BlurState m_state;
    std::array<std::wstring, 5> m_presetTexts;  // live as long as the preset strip may read them
    CFlatComboBox* m_kind = nullptr;
    CSafeFancySlider* m_strength = nullptr;
    CSafeFancySlider* m_horizontal = nullptr;
    CSafeFancySlider* m_vertical = nullptr;
    wxStaticText* m_centreCaption = nullptr;
    wxRadioButton* m_spinClockwise = nullptr;
    wxRadioButton* m_spinCounter = nullptr;
    CVykRadioButton* m_zoomIn = nullptr;
    CVykRadioButton* m_zoomOut = nullptr;
    std::unique_ptr<CAngleCtrlWrapper> m_angle;
};
