// The text overlay operation's tab: the text (metadata fields in it are filled per file), its
// font, size, opacity, style, alignment, colour and angle, the box's border and fill, and where
// the box's four sides stand on the picture; two more pages hold the box's and the text's effects. While the tab is shown the text tool draws the
// overlay over the preview's input; dragging or resizing its box there sets the sides, which the
// tab works out from the dragged rectangle.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <wx/timer.h>

#include "BatchOperations/BatchTextOverlay.h"
#include "BatchOperations/OverlayDrawParams.h"
#include "BatchUI/TabFilterPageEx.h"
#include "BatchWizard/TextOverlayPlacement.h"

class CColorPicker;
class CDialogBatchProcessTextOverlayEffectBase;
class wxNotebook;
class CFontComboBox;
class CSafeFancySlider;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxScrolledWindow;
class wxSpinCtrl;
class wxTextCtrl;
class wxToggleButton;

class CDialogBatchProcessTextOverlay : public CTabFilterPageEx {
public:
    static constexpr int kTemplate = 10760, kText = 10761, kFont = 10762, kSize = 10763, kSizeType = 10764,
                         kOpacity = 10765, kBold = 10766, kItalic = 10767, kUnderline = 10768, kColour = 10769,
                         kAngle = 10770, kBorder = 10771, kBorderOpacity = 10772, kBorderColour = 10773,
                         kFill = 10774, kFillOpacity = 10775, kFillColour = 10776, kReset = 10777, kPages = 10778;
    static constexpr int kFirstAlignment = 10780;  // nine buttons, top left to bottom right
    // The symbol button beside the text and its menu's commands.
    static constexpr int kSymbols = 10757;
    static constexpr int kRegisteredSign = 10801, kCopyrightSign = 10802, kTradeMarkSign = 10803,
                         kMetadataField = 10804;
    static constexpr int kFirstSideKind = 10790, kFirstSideValue = 10794;  // left, right, top, bottom
    // Timer 3500 hands the tool its record, 3501 refreshes the preview.
    static constexpr int kToolTimer = 3500, kPreviewTimer = 3501;
    static constexpr UINT kTitle = 10635;
    static constexpr int kHelp = 1770;

    CDialogBatchProcessTextOverlay();
    ~CDialogBatchProcessTextOverlay() override;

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
    // The text tool's notice: event 0 with the rectangles after and before a drag.
    void Update(int code, void* data) override;

    // What the user does.
    void SetText(const wxString& text);
    void ChooseSizeType(int type);
    void ChooseAlignment(int alignment);
    void ChooseSideKind(int side, int kind);
    void ResetControls();
    // A command of the symbol menu: a sign or the picked metadata fields' tokens replace the
    // text's selection.
    void RunSymbolCommand(int command);
    // Whether the metadata command can run (the program's catalog is there to pick fields from).
    bool CanPickFields() const;
    // Asks for fields and gives their tokens; false when the user cancelled. The default opens the
    // field picker on the program's catalog.
    using FieldPicker = std::function<bool(wxWindow* parent, std::wstring& tokens)>;
    void SetFieldPicker(FieldPicker picker) { m_fieldPicker = std::move(picker); }
    // The four values pulled into their ranges, as when a value edit loses the focus.
    void ClampSideValues();

    // The record the tab's controls give (its effects as last loaded).
    CBatchTextOverlay ShownSettings() const;
    // The drawing record for the preview: the settings laid out on the input and scaled to the
    // preview picture, the text's fields filled from the file on preview. False without a preview.
    bool PreviewRecord(TextOverlayDrawParams& record);
    // The text box on the preview as last laid out.
    const RECT& GetTextBox() const { return m_textBox; }
    TextBoxSides GetSides() const;

    wxTextCtrl* GetTextEdit() const { return m_text; }
    wxButton* GetSymbolButton() const { return m_symbols; }
    wxNotebook* GetPages() const { return m_pages; }
    CDialogBatchProcessTextOverlayEffectBase* GetEffectPage(bool box) const { return box ? m_boxEffects : m_textEffects; }
    wxChoice* GetSizeTypeList() const { return m_sizeType; }
    CSafeFancySlider* GetSizeSlider() const { return m_size; }
    wxChoice* GetSideKindList(int side) const { return m_sideKind[size_t(side)]; }
    wxSpinCtrl* GetSideValue(int side) const { return m_sideValue[size_t(side)]; }
    wxToggleButton* GetAlignmentButton(int alignment) const;
    wxCheckBox* GetFillBox() const { return m_fill; }
    wxCheckBox* GetBorderBox() const { return m_border; }

private:
    void ShowSettings(const CBatchTextOverlayText& text);
    void FillText(CBatchTextOverlayText& text) const;
    void ShowSides(const TextBoxSides& sides);
    void UpdateSideVisibility();
    // Lays the box out again and schedules the tool's and the preview's update.
    void LayOutBox();
    void ScheduleUpdate();
    void OnTimer(wxTimerEvent& event);
    void PushToTool();
    SIZE InputSize();

    CBatchTextOverlay m_settings;  // what the controls do not show
    wxNotebook* m_pages = nullptr;
    CDialogBatchProcessTextOverlayEffectBase* m_boxEffects = nullptr;
    CDialogBatchProcessTextOverlayEffectBase* m_textEffects = nullptr;
    wxScrolledWindow* m_body = nullptr;
    wxTextCtrl* m_text = nullptr;
    wxButton* m_symbols = nullptr;
    FieldPicker m_fieldPicker;
    CFontComboBox* m_font = nullptr;
    std::wstring m_faceName;  // the record's face, kept when the list lacks it
    CSafeFancySlider* m_size = nullptr;
    wxChoice* m_sizeType = nullptr;
    CSafeFancySlider* m_opacity = nullptr;
    wxToggleButton* m_bold = nullptr;
    wxToggleButton* m_italic = nullptr;
    wxToggleButton* m_underline = nullptr;
    std::array<wxToggleButton*, 9> m_alignment{};
    CColorPicker* m_colour = nullptr;
    wxChoice* m_angle = nullptr;
    std::array<wxChoice*, 4> m_sideKind{};
    std::array<wxSpinCtrl*, 4> m_sideValue{};
    wxCheckBox* m_border = nullptr;
    CSafeFancySlider* m_borderOpacity = nullptr;
    CColorPicker* m_borderColour = nullptr;
    wxCheckBox* m_fill = nullptr;
    CSafeFancySlider* m_fillOpacity = nullptr;
    CColorPicker* m_fillColour = nullptr;
    int32_t m_sizeTypeShown = kFontSizeRelative;
    RECT m_textBox{0, 0, 320, 240};
    wxTimer m_toolTimer, m_previewTimer;
    bool m_pushing = false;
};

// Registers the tab with the filter page factory ("CDialogBatchProcessTextOverlay").
void RegisterBatchTextOverlayTab();
