// The described filter page: one page that serves some thirty effects of the editor. A group
// dialog describes it (SliderPageDescription) before its window exists; the page then lays its
// controls out from the description, renders the effect from their values, saves and loads them
// as settings text and drives the view's point and perspective tools.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Edit/SliderPageDescription.h"
#include "EditUI/TabFilterPage.h"

#include <wx/gdicmn.h>

class CAngleCtrlBlock;
class CAngleCtrlWrapper;
class CButtonGroupWrapper;
class CColorPickerWrapper;
class CImageFilter;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class wxCheckBox;
class wxControl;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class CSliderTabFilterPage : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26031;
    static constexpr std::array<int, kMaxSliders> kSliderIds{26457, 26458, 26459, 26460, 26462,
                                                            26463, 26464, 26471, 26472, 26474};
    static constexpr int kSeedButton = 26461, kSeedEdit = 26465, kReset = 26430;
    static constexpr int kPointHint = 26466, kPerspectiveHint = 27021, kSelectionHint = 27462;
    static constexpr int kAngle = 26468, kAngleEdit = 3263;
    static constexpr int kColour = 26467, kColourCheck = 3323;
    static constexpr std::array<int, kMaxButtonGroups> kGroupIds{26469, 26470, 26473};
    static constexpr std::array<int, kGroupButtons> kButtonIds{3363, 3364, 3365};
    static constexpr int kResetTip = 26121;
    // Tool events: a point picked (two doubles), the perspective frame changed.
    static constexpr int kPointPicked = 4, kPerspectiveChanged = 7;

    CSliderTabFilterPage();
    ~CSliderTabFilterPage() override;

    // Written by the group dialog before the window exists; fixed once it does.
    SliderPageDescription& Description() { return m_description; }
    const SliderPageDescription& Description() const { return m_description; }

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
    int HasPresets() override { return m_description.HasPresets() ? 1 : 0; }
    void OnImageChanged() override;
    int GetHelpId() override { return m_description.helpId; }
    void Reset() override;
    void Update(int code, void* data) override;
    // A page that fills the selection has an effect only while there is one.
    int HasEffect(int flag) override;

    // The controls' values, and setting them without a render per control.
    SliderPageValues GetValues() const;
    void SetValues(const SliderPageValues& values);
    // Draws a new seed, 1 to 999, into the seed edit and renders.
    void NewRandomSeed();
    // Where the controls went.
    const SliderPageRects& GetLayout() const { return m_rects; }
    CSafeFancySlider* GetSlider(int index) const;
    wxWindow* GetGroupButton(int group, int button) const;
    wxCheckBox* GetColourCheck() const;
    wxTextCtrl* GetSeedEdit() const { return m_seedEdit; }
    CAngleCtrlBlock* GetAngleBlock() const;
    CAngleCtrlWrapper* GetAngle() const { return m_angle.get(); }
    CColorPickerWrapper* GetColourPicker() const { return m_picker.get(); }
    CButtonGroupWrapper* GetButtonGroup(int group) const;
    // The render options' quality word, read from the options the host passes.
    static int RenderQuality(int options);

private:
    void Refresh0();
    void OnControl(wxEvent& event);
    void OnGroupButton(wxCommandEvent& event);
    CImageFilter* FilterFor(const char* name);
    void SetKeepState(int on);
    void NotePlace();

    SliderPageDescription m_description;
    SliderPageRects m_rects;
    std::array<CSafeFancySlider*, kMaxSliders> m_sliders{};
    std::unique_ptr<CAngleCtrlWrapper> m_angle;
    std::unique_ptr<CColorPickerWrapper> m_picker;
    std::array<std::unique_ptr<CButtonGroupWrapper>, kMaxButtonGroups> m_groups;
    CVykButtonST* m_seedButton = nullptr;
    wxTextCtrl* m_seedEdit = nullptr;
    CSurveyButton* m_reset = nullptr;
    std::unique_ptr<CImageFilter> m_filter;  // the effect's filter, made at the first render
    bool m_filterMade = false;
    bool m_quiet = false;  // the page sets its own controls: no render per control
    wxPoint m_notedThumb;  // where the test event log last placed the first slider's thumb
};

// Registers the described page with the page factory under "CSliderTabFilterPage": the group
// dialogs ask for it with the effect's title string id. The program calls it once at start.
void RegisterSliderFilterPages();
