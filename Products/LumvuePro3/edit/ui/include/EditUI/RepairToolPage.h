// The repair tool page: the only page of the drawing-tool group. The brushes themselves are the
// edit view's drawing tools (the heal brush and the clone brush), which paint straight into the
// picture; the page chooses between them, sets the nib width and feathering they paint with (in
// the viewer's drawing-tool settings) and shows their status texts. It renders no preview and has
// nothing to apply. While it is shown the view draws no selection outline over the strokes.
// Choices, widths and text: Edit/RepairPageModel.h.
#pragma once

#include <wx/window.h>
#include <wx/weakref.h>

#include "Edit/RepairPageModel.h"
#include "EditUI/TabFilterPage.h"

class CLayerView;
class CSafeFancySlider;
class CSurveyButton;
class CVykRadioButton;
class wxStaticText;

class CRepairToolDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26876;
    static constexpr int kNibWidth = 26914, kFeathering = 26915, kHeal = 26916, kClone = 26917;
    static constexpr int kStatus = 26965, kReset = 26430;
    static constexpr UINT kNameText = 26150, kTitleText = 26947, kNibText = 26956, kFeatheringText = 26957;
    static constexpr UINT kStartStatusText = 26966, kResetTip = 26121;
    static constexpr uint32_t kTabFlags = 9222, kTabKind = 7;
    static constexpr int kSliderLook = 0;  // the filter pages' light look (docs/filter-pages.md)

    CRepairToolDlg();
    ~CRepairToolDlg() override;

    // Formats 40 and 48 only.
    static bool IsAvailable(int pixelFormat) { return pixelFormat == 40 || pixelFormat == 48; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override { return GetTitle(0); }
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Reset() override;
    int HasEffect(int) override { return 0; }
    int HasPresets() override { return 0; }
    int GetHelpId() override { return 13050; }
    void SetStatusText(std::wstring text) override;

    // Reads a settings text into the controls; neither the drawing tool nor the brush widths
    // change until the user moves a control.
    void ApplySettingsText(const std::wstring& text);
    RepairBrushChoices GetChoices() const;

    CSafeFancySlider* GetNibSlider() const { return m_nib; }
    CSafeFancySlider* GetFeatheringSlider() const { return m_feathering; }
    CVykRadioButton* GetHealButton() const { return m_heal; }
    CVykRadioButton* GetCloneButton() const { return m_clone; }
    wxStaticText* GetStatus() const { return m_status; }
    // The status text as given (the window shows it wrapped to the page's width).
    const std::wstring& GetStatusText() const { return m_statusText; }
    CSurveyButton* GetResetButton() const { return m_reset; }

private:
    void PassBrushWidths();
    void ChooseDrawingTool();
    void Refresh0();
    void ShowStatus(const std::wstring& text);
    void OnControl(wxEvent& event);
    CLayerView* WorkingView() const;
    void HideOutline();
    void RestoreOutline();

    RepairBrushChoices m_choices;  // until the window exists
    // The view whose selection outline the page hid, and the flag it had; the flag goes back
    // when the page is switched away from or closes, and only to that view.
    wxWeakRef<wxWindow> m_outlineView;
    int m_savedOutline = 1;
    CSafeFancySlider* m_nib = nullptr;
    CSafeFancySlider* m_feathering = nullptr;
    CVykRadioButton* m_heal = nullptr;
    CVykRadioButton* m_clone = nullptr;
    wxStaticText* m_status = nullptr;
    std::wstring m_statusText;
    CSurveyButton* m_reset = nullptr;
};

void RegisterRepairToolPage();
