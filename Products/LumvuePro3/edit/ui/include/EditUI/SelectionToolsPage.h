// The selection tools page: the only page of the selections group, a control panel of the edit
// view's selection rather than a filter (no preview, no presets, nothing to apply). It chooses the
// view's selection tool (lasso, rectangle or ellipse, magic wand) and the wand's settings, inverts
// and clears the selection, swaps it with the one a selection tool last replaced, shows the mask
// as a picture while a button is held, and keeps named selections as files (Edit/SavedSelectionStore.h).
// The masks stay their owner's: the page changes them in place, so that whoever handed the view
// its mask keeps it. Tool table and remembered choices: Edit/SelectionToolsPageModel.h.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Edit/SavedSelectionStore.h"
#include "Edit/SelectionToolsPageModel.h"
#include "EditUI/TabFilterPage.h"

class CFlatComboBox;
class CLayerView;
class CSafeFancySlider;
class CVykButtonST;
class CVykRadioButton;
class wxIdleEvent;
class wxStaticText;
struct EditMaskBuffer;

class CSelectionToolsDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 27226;
    // The tool radios (ids of the table of Edit/SelectionToolsPageModel.h), the rectangle's two
    // forms, the wand's threshold, modes and colour type with its label, the description.
    static constexpr int kFreeRadio = 27226, kRectangleRadio = 27228, kWandRadio = 27229;
    // Never shown: it holds the group's check while a type without a radio (1, 4, 5) is chosen.
    static constexpr int kNoToolRadio = 27230;
    static constexpr int kRectangleForm = 27236, kEllipseForm = 27237;
    static constexpr int kThreshold = 27223, kContiguousMode = 27238, kGlobalMode = 27239;
    static constexpr int kColourType = 27420, kColourTypeLabel = 27421, kDescription = 27234;
    static constexpr int kInvert = 27232, kClear = 27235, kSwap = 27243, kShowMask = 3442;
    static constexpr int kSavedList = 27418, kSave = 27417, kDelete = 27419;
    static constexpr int kSaveIcon = 26106, kDeleteIcon = 26107;
    // Button 3442 reports its press (1) and release (0) with this message.
    static constexpr int kPressMessage = 1224;
    static constexpr UINT kNameText = 26070, kThresholdText = 26725;
    static constexpr UINT kHueText = 26136, kLuminanceText = 26139, kRgbText = 26634;
    static constexpr UINT kDeleteCaption = 26140, kDeleteQuestion = 26141, kReplaceCaption = 26142, kReplaceQuestion = 26143;
    // Our own texts: the show-mask caption, the save and delete tips, the colour type's label, the
    // name dialog's title and prompt, and what a refused name or a failed write, load or delete says.
    static constexpr UINT kShowMaskText = 26050, kSaveTip = 26051, kDeleteTip = 26052, kColourTypeText = 26053;
    static constexpr UINT kNameDialogTitle = 26054, kNamePrompt = 26055, kNameTooLongText = 26056;
    static constexpr UINT kWriteFailedText = 26057, kLoadFailedText = 26058, kDeleteFailedText = 26059;
    static constexpr UINT kBadNameText = 101;
    static constexpr uint32_t kTabFlags = 11556, kTabKind = 325;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    // `store` is where the named selections live (the user's folder unless a test gives one).
    explicit CSelectionToolsDlg(SavedSelectionStore store = SavedSelectionStore());
    ~CSelectionToolsDlg() override;

    // Formats 40, 48 and 72.
    static bool IsAvailable(int pixelFormat) { return pixelFormat == 40 || pixelFormat == 48 || pixelFormat == 72; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override { return L"Selections"; }
    void GetSettings(std::wstring& text) override;
    int HasEffect(int) override { return 0; }
    int HasPresets() override { return 0; }
    int GetHelpId() override { return 12150; }
    // The selection a selection tool has just replaced: kept as the one to swap back to.
    void SetSelectionMask(EditMaskBuffer* mask) override;

    // What the controls do, as their clicks call them.
    void SelectToolType(int type);
    void PassWandSettings();
    void InvertSelection();
    void ClearSelection();
    void SwapWithPrevious();
    void ShowMask(bool held);
    void SaveSelection();
    void LoadSelection(const std::wstring& name);
    void DeleteSelection();
    // The list of the saved selections that fit the edited picture, again.
    void ListSavedSelections();

    SelectionPageChoices GetChoices() const;
    int GetToolType() const { return m_toolType; }
    bool HasPreviousSelection() const { return m_previous != nullptr; }
    bool IsShowingMask() const { return m_showingMask; }
    const SavedSelectionStore& Store() const { return m_store; }

    CVykRadioButton* GetRadio(int id) const;
    CSafeFancySlider* GetThresholdSlider() const { return m_threshold; }
    CFlatComboBox* GetColourTypeList() const { return m_colourType; }
    CFlatComboBox* GetSavedList() const { return m_savedList; }
    wxStaticText* GetDescriptionText() const { return m_description; }
    CVykButtonST* GetButton(int id) const;

private:
    void OnControl(wxEvent& event);
    void OnRadio(wxCommandEvent& event);
    void ApplyChoices(const SelectionPageChoices& choices);
    void ShowToolControls();
    void ApplyColours();
    void NoteControlPlaces(wxIdleEvent& event);
    // The edited view and its selection; null without them.
    CLayerView* WorkingView() const;
    EditMaskBuffer* WorkingMask() const;
    // The picture the saved selections must fit; 0 x 0 without one.
    SIZE PictureSize() const;
    void Report(UINT textId);
    void RedrawSelection(CLayerView* view);

    SavedSelectionStore m_store;
    int m_toolType = 0;
    int m_colourTypeValue = 0;
    std::unique_ptr<EditMaskBuffer> m_previous;
    bool m_showingMask = false;
    int m_outlineBeforeShow = 0;
    std::wstring m_colourTexts[3];
    CVykRadioButton* m_free = nullptr;
    CVykRadioButton* m_rectangle = nullptr;
    CVykRadioButton* m_wand = nullptr;
    CVykRadioButton* m_noTool = nullptr;
    CVykRadioButton* m_rectangleForm = nullptr;
    CVykRadioButton* m_ellipseForm = nullptr;
    CVykRadioButton* m_contiguous = nullptr;
    CVykRadioButton* m_global = nullptr;
    CSafeFancySlider* m_threshold = nullptr;
    CFlatComboBox* m_colourType = nullptr;
    wxStaticText* m_colourTypeLabel = nullptr;
    wxStaticText* m_description = nullptr;
    CVykButtonST* m_invert = nullptr;
    CVykButtonST* m_clear = nullptr;
    CVykButtonST* m_swap = nullptr;
    CVykButtonST* m_showMask = nullptr;
    CFlatComboBox* m_savedList = nullptr;
    CVykButtonST* m_save = nullptr;
    CVykButtonST* m_delete = nullptr;
};

// The pages keep their named selections in `folder`.
void RegisterSelectionToolsPage(const std::filesystem::path& folder = SavedSelectionStore::DefaultFolder());
