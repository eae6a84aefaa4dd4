// The vignette operation's tab: the centre and size of a clear area, the width of its transition,
// a round or rectangular shape, and what is done outside it: a colour, or one of the effects with
// its strength. Storing marks the record as edited in the tab, so that the preview shows the
// vignette's outline when asked.
#pragma once

#include <array>

#include "BatchUI/TabFilterPageEx.h"

class CColorPicker;
class CSafeFancySlider;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxScrolledWindow;
class wxSizer;
class wxStaticBox;

class CDialogBatchProcessVignette : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10725, kHorizontal = 10738, kVertical = 10737, kClear = 10740,
                         kTransition = 10741, kRound = 10743, kRectangular = 10744, kOperationList = 10739,
                         kFrame = 10745, kColour = 10747, kSetting = 10746, kOutline = 10742, kReset = 10736;
    static constexpr UINT kTitle = 10634;
    static constexpr int kHelp = 1750;

    CDialogBatchProcessVignette();
    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;

    // What the user does.
    void ChooseOperation(int position);
    void MoveSlider(int sliderId, int value);
    void ResetControls();

    CSafeFancySlider* GetSlider(int sliderId) const;
    wxChoice* GetOperationList() const { return m_operation; }
    CColorPicker* GetColourPicker() const { return m_picker; }
    wxStaticBox* GetFrame() const { return m_frame; }
    wxCheckBox* GetOutlineBox() const { return m_outline; }
    wxRadioButton* GetShapeButton(bool round) const { return round ? m_round : m_rectangular; }

private:
    void UpdateOperationControls(const CBatchProOperation* record);
    void RefreshPreview();

    wxScrolledWindow* m_body = nullptr;
    std::array<CSafeFancySlider*, 4> m_area{};  // horizontal, vertical, clear, transition
    wxRadioButton* m_round = nullptr;
    wxRadioButton* m_rectangular = nullptr;
    wxChoice* m_operation = nullptr;
    wxStaticBox* m_frame = nullptr;
    wxSizer* m_frameSizer = nullptr;  // the frame with what it holds
    CColorPicker* m_picker = nullptr;
    CSafeFancySlider* m_setting = nullptr;
    wxCheckBox* m_outline = nullptr;
};

// Registers the tab with the filter page factory ("CDialogBatchProcessVignette").
void RegisterBatchVignetteTab();
