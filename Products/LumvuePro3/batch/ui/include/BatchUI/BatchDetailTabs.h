// The sharpness, noise removal and sepia tabs: sliders straight onto their operation's record
// (sharpness), a method with two strengths (noise removal), and a tab without settings (sepia,
// which the operation's check box alone switches). Each refreshes the preview after every change
// made while it is ready.
#pragma once

#include <array>

#include "BatchUI/TabFilterPageEx.h"

class CBatchNoiseRemoval;
class CBatchSharpness;
class CSafeFancySlider;
class wxCheckBox;
class wxRadioButton;
class wxScrolledWindow;

class CDialogBatchSharpness : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10583, kAmount = 10584, kThreshold = 10585, kRadius = 10586,
                         kSoftenThreshold = 10587, kReset = 10681;
    static constexpr UINT kTitle = 10632;
    static constexpr int kHelp = 1730;

    CDialogBatchSharpness();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;

    // What the user does: a slider's new value, the check box, the reset button.
    void MoveSlider(int sliderId, int value);
    void SetSoftenThreshold(bool on);
    void ResetRecord();
    CSafeFancySlider* GetSlider(int sliderId) const;
    wxCheckBox* GetSoftenBox() const { return m_soften; }

private:
    void WriteSliders();
    void RefreshPreview();

    CBatchSharpness* m_record = nullptr;  // the operation set's, from the batch host
    wxScrolledWindow* m_body = nullptr;
    CSafeFancySlider* m_amount = nullptr;
    CSafeFancySlider* m_radius = nullptr;
    CSafeFancySlider* m_threshold = nullptr;
    wxCheckBox* m_soften = nullptr;
};

class CDialogBatchNoiseReduction : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10584, kAmount = 10683, kColorNoise = 10591, kReset = 10681;
    // In the order the store reads them: Despeckle, Square, X, Plus, Hybrid.
    static constexpr std::array<int, 5> kOptionIds{10676, 10677, 10678, 10679, 10680};
    static constexpr std::array<int, 5> kOptionOfButton{4, 3, 0, 1, 2};
    static constexpr UINT kTitle = 10633;
    static constexpr int kHelp = 1700;

    CDialogBatchNoiseReduction();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;

    void ChooseOption(int option);
    void MoveSlider(int sliderId, int value);
    void ResetControls();
    int GetShownOption() const;
    wxRadioButton* GetOptionButton(int option) const;
    CSafeFancySlider* GetSlider(int sliderId) const;

private:
    void ShowOption(int option);
    void RefreshPreview();

    wxScrolledWindow* m_body = nullptr;
    std::array<wxRadioButton*, 5> m_options{};
    CSafeFancySlider* m_amount = nullptr;
    CSafeFancySlider* m_colorNoise = nullptr;
};

class CDialogBatchSepia : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 21274;
    static constexpr UINT kTitle = 21325;
    static constexpr int kHelp = 1649;

    CDialogBatchSepia();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    // The record has nothing but its switch, which the operation's check box sets.
    void LoadFromOperation(CBatchProOperation*, int) override {}
    void StoreToOperation(CBatchProOperation*) override {}
};

// Registers the three tabs with the filter page factory ("CDialogBatchSharpness",
// "CDialogBatchNoiseReduction", "CDialogBatchSepia").
void RegisterBatchDetailTabs();
