// The automatic exposure page of the exposure group: a strength and three exclusive modes,
// automatic levels per channel, on the luminance, or the automatic colour engine, each measured on
// the host's histogram of the preview, with the exposure-warning overlay. The modes, percentages
// and texts live in AutoExposureState (Edit).
#pragma once

#include <array>
#include <string>

#include "Edit/AutoExposureState.h"
#include "EditUI/TabFilterPage.h"

class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class CVykRadioButton;
class wxCommandEvent;
class wxStaticText;

class CExposureAutoDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26021;
    static constexpr int kStrength = 26351, kPerChannel = 26393, kLuminance = 26394, kColour = 26395;
    static constexpr int kWarning = 26496, kReset = 26430, kWarningCaption = 27022;
    static constexpr UINT kStrengthText = 26746, kTitleText = 26633, kDescription = 26741, kWarningTip = 26729,
                          kResetTip = 26121;
    static constexpr int kWarningOnIcon = 27428, kWarningOffIcon = 27429;
    static constexpr uint32_t kTabFlags = 7, kTabKind = 325;
    // The filter pages' slider look, themed or not: a light channel under its black caption (the
    // dark look 33 would put that caption on a dark channel).
    static constexpr int kSliderLook = 0;

    CExposureAutoDlg();
    ~CExposureAutoDlg() override;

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
    void OnImageChanged() override;
    int GetHelpId() override { return 12100; }
    int HandlesEKey() override { return 1; }
    // Asked by the group dialog before the page is added: 24-bit and 48-bit RGB, 8-bit grey.
    static bool SupportsFormat(int pixelFormat);

    // The page's values and controls, for the group and the tests.
    const AutoExposureState& GetState() const { return m_state; }
    CSafeFancySlider* GetStrengthSlider() const { return m_strength; }
    // The radio of a mode (kAutoLuminance, kAutoPerChannel, kAutoColour).
    CVykRadioButton* GetModeButton(int mode) const;
    CVykButtonST* GetWarningButton() const { return m_warning; }
    wxStaticText* GetWarningCaption() const { return m_warningCaption; }
    // The reset button's work: strength 20 per channel, the warning box as it is.
    void ResetControls();
    // The operations the modes run (the standard ones unless a test sets its own).
    void SetOperations(const AutoExposureOperations& operations) { m_operations = operations; }

private:
    void Refresh0();
    void ShowState();
    bool SourceIsGrey() const;
    void OnSliderChanged(wxEvent& event);
    void OnModeClicked(wxCommandEvent& event);
    void OnWarningClicked();

    AutoExposureState m_state;
    AutoExposureOperations m_operations = StandardAutoExposureOperations();
    std::wstring m_presetText;  // lives as long as the preset strip may read it
    CSafeFancySlider* m_strength = nullptr;
    std::array<CVykRadioButton*, 3> m_modes{};  // by mode
    CVykButtonST* m_warning = nullptr;
    CSurveyButton* m_reset = nullptr;
    wxStaticText* m_warningCaption = nullptr;
    bool m_quiet = false;
};
