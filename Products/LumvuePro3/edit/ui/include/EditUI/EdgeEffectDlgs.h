// The artistic group's three edge pages: wind streaks, fur and coloured edges, each drawn from the
// edges a convolution kernel of a list finds. The pages show their state (EdgeEffectPages, Edit)
// in sliders, kernel lists, colour pickers with their "use the original" boxes, an angle dial
// (wind and fur) and a seed; every change renders anew, and the settings texts and built-in
// presets are the model's.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Edit/EdgeEffectPages.h"
#include "EditUI/TabFilterPage.h"

class CAngleCtrlWrapper;
class CColorPicker;
class CFlatComboBox;
class CFurryEdges;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class wxCheckBox;
class wxTextCtrl;

// What the three pages share: their controls' kinds, made in a column, and the page's answer to
// every change of them.
class CEdgeEffectDlg : public CTabFilterPage {
public:
    static constexpr int kReset = 26430;
    static constexpr UINT kResetTip = 26121;

    CEdgeEffectDlg(int templateId, UINT titleId, uint32_t tabKind, int helpId);
    ~CEdgeEffectDlg() override;

    int CreatePage(wxWindow* parent) override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    std::wstring GetTitle(int flag) override;
    int GetHelpId() override { return m_helpId; }

    CSafeFancySlider* GetSlider(int id) const;
    CFlatComboBox* GetList(int id) const;
    CColorPicker* GetPicker(int id) const;
    wxCheckBox* GetCheck(int id) const;
    CAngleCtrlWrapper* GetAngle() const { return m_angle.get(); }
    wxTextCtrl* GetSeedEdit() const { return m_seedEdit; }
    // The seed button's work: a new seed 0..999 from the runtime's generator, shown and rendered.
    void NewRandomSeed();

protected:
    // The page's controls from its state, and its state from its controls.
    virtual void ShowState() = 0;
    virtual void ReadControls() = 0;

    // The column's controls, from the top down.
    void AddSlider(int id, UINT captionId, const wchar_t* caption, int low, int high, int start);
    void AddKernelList(int id, const int* presets, size_t count);
    void AddAngle(int placeholderId, int startAngle);
    // A frame captioned `caption` around a picker and its check box.
    void AddColourPair(int frameId, const wchar_t* caption, int pickerId, int checkId, const wchar_t* checkCaption);
    void AddSeed(int frameId, int editId, int buttonId);
    void AddReset();
    void FinishColumn();

    // Selects the entry at `position` (none for -1) without a render.
    void SelectEntry(int listId, int position);
    int SelectedEntry(int listId) const;
    // A use-original flag with its picker: the box shows the flag, the picker its colour and is
    // usable only while the flag is 0.
    void ShowColourPair(int pickerId, int checkId, COLORREF colour, int useOriginal);
    int SliderValue(int id) const;
    void SetSliderValue(int id, int value);
    int SeedValue() const;
    void ShowSeed(int seed);
    void Refresh0();

    int m_top = 10;
    bool m_quiet = false;  // the page sets its own controls: no render per control

private:
    void OnControl(wxEvent& event);

    UINT m_titleId;
    uint32_t m_tabKind;
    int m_helpId;
    std::vector<std::pair<int, CSafeFancySlider*>> m_sliders;
    std::vector<std::pair<int, CFlatComboBox*>> m_lists;
    std::vector<std::pair<int, CColorPicker*>> m_pickers;
    std::vector<std::pair<int, wxCheckBox*>> m_checks;
    std::unique_ptr<CAngleCtrlWrapper> m_angle;
    wxTextCtrl* m_seedEdit = nullptr;
    CVykButtonST* m_seedButton = nullptr;
    CSurveyButton* m_reset = nullptr;
};

// A page over its state: the settings text read and written, the built-in presets and the reset
// are the model's for that state (WindState, FurryEdgesState, ColouredEdgesState).
template <class State> class CEdgeEffectPage : public CEdgeEffectDlg {
public:
    using CEdgeEffectDlg::CEdgeEffectDlg;
    // A text that is no settings text of the page leaves the page as it is.
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override;
    const State& GetState() const { return m_state; }

protected:
    State m_state;

private:
    std::vector<std::wstring> m_presetTexts;  // live as long as the preset strip may read them
};

class CWindDlg : public CEdgeEffectPage<WindState> {
public:
    static constexpr int kTemplate = 26033;
    static constexpr int kStrength = 26473, kThreshold = 26472, kChance = 26471, kAnglePlace = 26480,
                         kEdgeList = 26474, kWindPicker = 26505, kWindOriginal = 26506, kBackgroundPicker = 26302,
                         kBackgroundOriginal = 26300, kSeedEdit = 26478, kSeedButton = 26476;

    CWindDlg();
    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;

private:
    void ShowState() override;
    void ReadControls() override;
};

class CFurryEdgesDlg : public CEdgeEffectPage<FurryEdgesState> {
public:
    static constexpr int kTemplate = 26035;
    static constexpr int kFrequency = 26475, kThreshold = 26489, kFurLength = 26477, kVariance = 26479,
                         kAnglePlace = 26490, kEdgeList = 26482, kFurPicker = 26484, kFurOriginal = 26487,
                         kBackgroundPicker = 26483, kBackgroundOriginal = 26488, kSeedEdit = 26486,
                         kSeedButton = 26485;

    CFurryEdgesDlg();
    ~CFurryEdgesDlg() override;
    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;

private:
    void ShowState() override;
    void ReadControls() override;
    std::unique_ptr<CFurryEdges> m_filter;  // keeps its edge map between renders of one request
};

class CColoredEdgesDlg : public CEdgeEffectPage<ColouredEdgesState> {
public:
    static constexpr int kTemplate = 26032;
    static constexpr int kIntensity = 26470, kPicker = 26303, kUseBlur = 26306, kEdgeList = 26304, kBlurList = 26305;

    CColoredEdgesDlg();
    void OnInitDialog() override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;

private:
    void ShowState() override;
    void ReadControls() override;
};

// Registers "CWindDlg", "CFurryEdgesDlg" and "CColoredEdgesDlg" with the page factory; the program
// calls it once at start.
void RegisterEdgeEffectPages();
