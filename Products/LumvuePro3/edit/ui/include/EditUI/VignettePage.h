// The vignette page of the borders group: a clear area around a centre chosen by sliders or a
// click on the picture, round or of the second shape, and one of fourteen operations on the
// surroundings with a transition between. The page owns the vignette filter and keeps its
// buffers while the render request stays the same. Values and table: Edit/VignettePageModel.h.
#pragma once

#include <array>
#include <memory>

#include "Edit/VignettePageModel.h"
#include "EditUI/TabFilterPage.h"

class CColorPicker;
class CFancySlider;
class CFlatComboBox;
class CSurveyButton;
class CVignette;
class wxRadioButton;
class wxCheckBox;
class wxStaticBox;

class CVignetteDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26872;
    static constexpr int kHPos = 26892, kVPos = 26891, kClear = 26894, kTransition = 26895, kStretch = 26901;
    static constexpr int kSetting = 26900, kOperation = 26893, kColour = 26913, kRound = 26897, kOtherShape = 26898;
    static constexpr int kOutline = 26896, kFrame = 26899, kSecondFrame = 27386, kReset = 26430;
    static constexpr UINT kName = 26891, kHelp = 12936, kResetTip = 26121;
    static constexpr int kPointEvent = 4;

    CVignetteDlg();
    ~CVignetteDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet*) override { return 1; }
    void OnActivate() override;
    void Reset() override;
    int GetHelpId() override { return int(kHelp); }
    void Update(int code, void* data) override;

    void ApplySettingsText(const std::wstring& text);
    VignetteValues GetValues() const;
    void SetValues(const VignetteValues& values);
    // The operation list's choice, as a user makes it.
    void ChooseOperation(int operation);

    CFancySlider* GetSlider(int id) const;
    CFlatComboBox* GetOperationList() const { return m_operation; }
    CColorPicker* GetColourPicker() const { return m_picker; }
    wxStaticBox* GetFrame() const { return m_frame; }
    // The filter the page runs (a test gives one that counts).
    void SetFilter(std::unique_ptr<CVignette> filter);

private:
    void Refresh0();
    void OperationStep();
    void OnControl(wxEvent& event);

    VignetteValues m_values;  // what the controls show while the window does not exist
    std::unique_ptr<CVignette> m_filter;
    std::array<CFancySlider*, 6> m_sliders{};  // hpos, vpos, clear, transition, stretch, setting
    CFlatComboBox* m_operation = nullptr;
    CColorPicker* m_picker = nullptr;
    wxRadioButton* m_round = nullptr;
    wxRadioButton* m_otherShape = nullptr;
    wxCheckBox* m_outline = nullptr;
    wxStaticBox* m_frame = nullptr;
    CSurveyButton* m_reset = nullptr;
    bool m_quiet = false;
};

void RegisterVignettePage();
