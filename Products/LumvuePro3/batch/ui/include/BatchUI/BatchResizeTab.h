// The resize operation's tab: the new size as megapixels, a percentage, pixel dimensions or a
// print size at a resolution; which dimensions count, whether the proportion is kept, bars are
// added or the picture stretched, whether pictures may only shrink or only grow, and the
// resampling method. The tab edits a working copy of the record and copies it into the
// operation's record when the host stores. It shows the size the preview's file will get and
// marks a size no picture can have, which the run refuses.
#pragma once

#include <array>

#include <wx/timer.h>

#include "BatchOperations/BatchProResize.h"
#include "BatchUI/TabFilterPageEx.h"
#include "Edit/FilterCB.h"

class CColorPicker;
class CNumericEdit;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxScrolledWindow;
class wxSpinButton;
class wxStaticText;

class CDialogBatchProcessResize : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10754, kRefreshTimer = 2300;
    static constexpr int kTypeList = 10430, kPresetsButton = 3729, kMegapixelEdit = 11183, kMegapixelSpin = 11182,
                         kMegapixelLabel = 11184, kAspectLabel = 11044, kKeepProportion = 11013, kAddBars = 11014,
                         kStretch = 11015, kBarLabel = 11045, kBarColour = 11046, kWidthLabel = 11043,
                         kWidthEdit = 10780, kWidthSpin = 10775, kHeightLabel = 11042, kHeightEdit = 10779,
                         kHeightSpin = 10774, kSwap = 3736, kUnitText = 11041, kUnitList = 10772,
                         kPrintLabel = 11039, kResolutionLabel = 11040, kResolution = 10776, kWidthBox = 10569,
                         kHeightBox = 10541, kReduceLabel = 11037, kReduceList = 10786, kResampling = 11036,
                         kReset = 10763;
    static constexpr UINT kTitle = 10629;
    static constexpr int kHelp = 1620;
    static constexpr ToolGuid kResizeToolId{0x113E2898, 0x7DB3, 0x48A9, {0xAD, 0x4D, 0x83, 0x78, 0xE8, 0xB1, 0xFE, 0x13}};

    CDialogBatchProcessResize();
    ~CDialogBatchProcessResize() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    std::wstring LoadTitle(int flag) override;
    int GetHelpContextId() override { return kHelp; }
    void LoadFromOperation(CBatchProOperation* operation, int initial) override;
    void StoreToOperation(CBatchProOperation* operation) override;
    int HasPreviewTool() override { return 1; }
    int PreviewShowsResult() override { return 0; }
    void OnActivate() override;
    void OnDeactivate() override;
    void RefreshViewTool() override;

    // What the user does.
    void SelectType(int type);
    void SelectUnit(int unit);
    void SelectAspect(int aspectHandling);
    void ClickWidthBox();
    void ClickHeightBox();
    // A spin's arrow: +1 up, -1 down; false when the step is refused.
    bool StepSpin(int spinId, int change);
    // The edit loses the focus: its value is clamped to the type's range and written back.
    void LeaveEdit(int editId);
    void Swap();
    void ChoosePreset(int index);
    void ResetControls();

    const CBatchProResize& GetWorking() const { return m_work; }
    // The size the file on preview gets, as the tab shows it under the controls.
    wxString GetResultText() const;
    bool IsResultMarked() const { return m_resultMarked; }
    CNumericEdit* GetEdit(int editId) const;
    wxCheckBox* GetWidthBox() const { return m_widthBox; }
    wxCheckBox* GetHeightBox() const { return m_heightBox; }
    wxComboBox* GetResolutionBox() const { return m_resolution; }
    wxChoice* GetTypeList() const { return m_type; }
    wxChoice* GetUnitList() const { return m_unit; }
    wxChoice* GetReduceList() const { return m_reduce; }
    wxChoice* GetResamplingList() const { return m_resampling; }
    wxRadioButton* GetAspectButton(int aspectHandling) const;
    CColorPicker* GetBarPicker() const { return m_bar; }
    int GetSpinPosition(int spinId) const;

private:
    void BuildControls();
    void BindControls();
    void ShowLayout();
    void EnableEdits();
    void ShowFitBoxes();
    void OnEditChanged(int editId);
    void SetEditQuietly(CNumericEdit* edit, double value, int decimals);
    double CheckEdit(CNumericEdit* edit, int spinId, double value, double step, int high);
    void OnResolutionText(const wxString& text);
    void OnChanged();
    void OnTimer(wxTimerEvent& event);
    void PlaceTool();
    void ShowResult();
    void ShowPresetsMenu();
    void ReloadWorking();
    int ValueDecimals() const;
    wxSpinButton* Spin(int spinId) const;

    CBatchProResize m_work;
    bool m_changing = false;  // an edit handler, or the tab's own write, is running
    bool m_fromSpin = false;  // a spin wrote the edit: its value stands as it is
    bool m_resultMarked = false;

    wxScrolledWindow* m_body = nullptr;  // the controls, scrolled when the tab area is lower
    wxChoice* m_type = nullptr;
    wxButton* m_presets = nullptr;
    CNumericEdit* m_megapixels = nullptr;
    CNumericEdit* m_width = nullptr;
    CNumericEdit* m_height = nullptr;
    wxSpinButton* m_megapixelSpin = nullptr;
    wxSpinButton* m_widthSpin = nullptr;
    wxSpinButton* m_heightSpin = nullptr;
    std::array<wxRadioButton*, 3> m_aspect{};
    CColorPicker* m_bar = nullptr;
    wxChoice* m_unit = nullptr;
    wxComboBox* m_resolution = nullptr;
    wxCheckBox* m_widthBox = nullptr;
    wxCheckBox* m_heightBox = nullptr;
    wxChoice* m_reduce = nullptr;
    wxChoice* m_resampling = nullptr;
    wxStaticText* m_result = nullptr;
    wxTimer m_timer;
};
