// The noise group's add-noise page: intensity and proximity, coloured, monochrome or tinted noise
// (the noise-colour picker on only for the tinted), noise only near an area colour (its picker on
// only while the box is checked), and the random seed with its button. The values, texts and
// render live in NoisePages (Edit).
#pragma once

#include <array>
#include <string>

#include "Edit/NoisePages.h"
#include "EditUI/TabFilterPage.h"

class CColorPicker;
class CNumEdit;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class CVykRadioButton;
class wxCheckBox;

class CNoiseAddDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26005;
    static constexpr int kIntensity = 26374, kProximity = 26375;
    static constexpr int kColoured = 26376, kMonochrome = 26377, kTinted = 26378, kAdjustArea = 26379;
    static constexpr int kAreaColour = 26380, kNoiseColour = 26381, kSeedEdit = 26314, kNewSeed = 26382;
    static constexpr int kReset = 26430;
    static constexpr UINT kIntensityText = 26831, kProximityText = 26801;
    static constexpr UINT kTitleText = 26629, kResetTip = 26121, kNewSeedTip = 26382;
    static constexpr uint32_t kTabFlags = 7, kTabKind = 1;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    CNoiseAddDlg();
    ~CNoiseAddDlg() override;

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
    int GetHelpId() override { return 12510; }
    static bool SupportsFormat(int) { return true; }

    const NoiseAddState& GetState() const { return m_state; }
    CSafeFancySlider* GetIntensitySlider() const { return m_intensity; }
    CSafeFancySlider* GetProximitySlider() const { return m_proximity; }
    CVykRadioButton* GetColouringButton(NoiseColouring colouring) const { return m_colourings[size_t(colouring)]; }
    wxCheckBox* GetAreaBox() const { return m_adjustArea; }
    CColorPicker* GetNoiseColourPicker() const { return m_noisePicker; }
    CColorPicker* GetAreaColourPicker() const { return m_areaPicker; }
    CNumEdit* GetSeedEdit() const { return m_seedEdit; }
    CVykButtonST* GetNewSeedButton() const { return m_newSeed; }
    // The random-seed button's work: a seed from the tick count, shown and rendered.
    void DrawNewSeed();

private:
    void Refresh0();
    void ShowState();
    void EnablePickers();
    void ReadOptions();
    void OnControl(wxEvent& event);

    NoiseAddState m_state;
    std::array<std::wstring, 2> m_presetTexts;  // live as long as the preset strip may read them
    CSafeFancySlider* m_intensity = nullptr;
    CSafeFancySlider* m_proximity = nullptr;
    std::array<CVykRadioButton*, 3> m_colourings{};  // by NoiseColouring
    wxCheckBox* m_adjustArea = nullptr;
    CColorPicker* m_areaPicker = nullptr;
    CColorPicker* m_noisePicker = nullptr;
    CNumEdit* m_seedEdit = nullptr;
    CVykButtonST* m_newSeed = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;  // the page sets its own controls: no render per control
};
