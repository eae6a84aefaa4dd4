// The window that fills the viewer frame in edit and develop mode: three edit views (the original,
// the edited image the drawing tools work on, and a third the viewer sets), one shown at a time and
// all at one zoom and scroll position; a hidden tab control records which. Below them the tool row
// (compare, tools, split, tool info, view option, survey, zoom slider, 100 % and fit), above them an
// optional blend bar (blend mode, opacity, feather). User actions become calls on the viewer's host
// interface; the viewer, the edit manager and the filter dialogs zoom through it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <wx/stattext.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "ControlsUI/ControlEvents.h"
#include "EditUI/SurveyButton.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CEditDIBView;
using CEditSlotView = CEditDIBView;  // as EditUI/EditSlotView.h names it
class CFancySlider;
class CFlatComboBox;
class CLayerView;
class CTabCtrlSetColors;
class CViewToolInfo;
class CVykButtonST;
class CZoomSlider;
class IFilterCB;
class IHostAppCB;

// What the tab manager posts: 1214 to the zoom notify window after a zoom change, 32919 to the main
// window on a tab change (First() the previous tab, Second() the new one).
inline constexpr int kZoomChangedMessage = 1214;
inline constexpr int kViewTabChangedMessage = 32919;
// The compare button's toggle message (Second() 1 pressed, 0 released).
inline constexpr int kToggleButtonMessage = 1124;

// The blend bar's measures (gap unit, spacing, label, box, slider and button widths, the free room,
// and whether the wide sliders fit).
struct BlendBarMetrics {
    int unit = 1, spacing = 3;
    int blendLabel = 0, blendBox = 0, opacitySlider = 0, freeSpace = 0, edgeLabel = 0, featherLabel = 0, featherSlider = 0;
    int featherToggle = 20, featherButton = 20;
    bool wide = true;
};

// A tool info record: name and hint string ids and an icon id.
struct ViewToolInfoRecord {
    int name = 0, hint = 0, icon = 0;
};

class CViewTabManager : public wxWindow {
public:
    static constexpr int kTabControlId = 26510, kZoomSliderId = 5876, kSurveyId = 26200, kCompareId = 27245;
    static constexpr int kToolButtonId = 27365, kActualSizeId = 26203, kFitId = 26204, kFeatherToggleId = 27248;
    static constexpr int kFeatherEdgeId = 27435, kViewOptionId = 27249, kFeatherLabelId = 27438, kSplitId = 26206;
    static constexpr int kOpacityWideId = 27250, kOpacityNarrowId = 27439, kFeatherWideId = 27264, kFeatherNarrowId = 27440;
    static constexpr int kBlendModeId = 27251, kToolInfoId = 27267, kNextCommand = 27273, kPreviousCommand = 27274;
    static constexpr int kBlendModeCount = 16;
    static const unsigned kBlendModeStrings[kBlendModeCount];

    CViewTabManager() = default;
    ~CViewTabManager() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY);
    // The tool row with the bar (`withBar`: the zoom controls and the blend bar too), the tabs and
    // the three views.
    void CreateControls(int withBar);
    void SetHost(IHostAppCB* host) { m_host = host; }
    void SetZoomNotifyWindow(wxWindow* window) { m_zoomNotify = window; }
    // Sends every tab change to the application's main window as well.
    void SetNotifyMainWindow(bool on) { m_notifyMain = on; }

    // The zoom of the edited image (num / den; the views show it at the scale). 1 when it changed;
    // 0 while zoom is disabled (unless forced) or when it is the current zoom.
    int SetZoom(int num, int den, BOOL updateBrush, BOOL refreshThird, BOOL force);
    int GetZoomPercent() const;
    double GetViewScale() const { return m_scale; }
    int ZoomToFit(int mode, BOOL enlarge);
    void SelectTab(int tab, BOOL force);
    void SyncViewToTab(int tab);
    void SetOriginalImage(const CDIBPtr& image);
    void SetEditedImage(const CDIBPtr& image, int fullWidth);
    void SetThirdImage(const CDIBPtr& image);
    void ShowEditedViewAlone(BOOL alone);
    void EnableZoomControls(BOOL enable);
    int IsZoomEnabled() const { return m_zoomEnabled ? 1 : 0; }
    int AreZoomControlsVisible() const;
    int IsZoomSliderVisible() const;
    int IsZoomEditFocused() const;
    void ShowSplitButton(BOOL show);
    void SetSplitButtonCheck(int state);
    void ShowViewOptionButton(bool show);
    int GetViewOptionButtonState() const;
    void ShowBlendBar(BOOL show);
    void ShowFeatherControls(bool show);
    void ResetBlendBar();
    void SetDevelopLayout(BOOL develop);
    void SetOriginalTabLabel(const wchar_t* text);
    void SetEditedTabLabel(const wchar_t* text, BOOL notApplied);
    void SetThirdTabLabel(const wchar_t* text);
    void ShowThirdTab(BOOL show);
    void SetOriginalTabPresent(BOOL present);
    void SetToolInfo(const ViewToolInfoRecord* info);
    void ShowToolInfo(BOOL showDefault);
    void SetViewsHighQualityZoomOut(int on);
    // The views' scroll bars (the decorations the views have), hidden while a page needs the
    // whole window for the picture.
    void ShowViewDecorations(bool show);
    void LayoutViewTabs(const wxRect& client);

    // For the viewer and the tests.
    CLayerView* GetCurrentView() const;
    CEditSlotView* GetView(int code) const;  // 0 original, 1 edited, 2 third
    CEditSlotView* GetEditedView() const { return m_edited; }
    CTabCtrlSetColors* GetTabControl() const { return m_tabs; }
    wxString GetTabLabel(int tab) const;
    CVykButtonST* GetCompareButton() const { return m_compare; }
    CSurveyButton* GetSurveyButton() const { return m_survey; }
    CZoomSlider* GetZoomSlider() const { return m_zoomSlider; }
    CFlatComboBox* GetBlendModeBox() const { return m_blendMode; }
    CFancySlider* GetOpacitySlider(bool wide) const { return wide ? m_opacityWide : m_opacityNarrow; }
    CEditSurveyWindow* GetSurveyWindow() const { return m_surveyWindow; }
    bool IsComparePressed() const { return m_comparePressed; }
    const BlendBarMetrics& GetBlendBarMetrics() const { return m_metrics; }
    // The tool tip text for a child, as the tips show it (at most 80 characters).
    wxString ToolTipFor(int id) const;
    static constexpr int kTipMs = 30000, kTipLength = 80;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnControl(CControlEvent& event);
    void OnTabChanged(wxCommandEvent& event);
    void OnTabKey(wxKeyEvent& event);
    void OnSysColours(wxSysColourChangedEvent& event);
    void ApplyColours();
    void RelabelTab(int index, const wxString& label);
    void RestoreTabs();
    void UpdateCompareButtonLabel();
    void SetCompareShown(bool pressed);
    void SetCurrent(CEditSlotView* view);
    void AfterZoomChange(BOOL refreshThird);
    void UpdateSliderAndSurvey();
    void MeasureBlendBar();
    void OpenSurvey();
    void CloseSurvey();
    void ShowToolInfoRecord(const ViewToolInfoRecord* info);
    CVykButtonST* MakeIconButton(int id, int icon, DWORD style);

    CTabCtrlSetColors* m_tabs = nullptr;
    CEditSlotView* m_third = nullptr;
    CEditSlotView* m_original = nullptr;
    CEditSlotView* m_edited = nullptr;
    CEditSlotView* m_current = nullptr;
    bool m_compareAlternative = false;
    bool m_originalPresent = true;
    bool m_notifyMain = false;
    bool m_tabsShown = true;
    int m_previousTab = -1;
    bool m_tabsNeedRestore = false;
    double m_scale = 1.0;
    bool m_developLayout = false;
    bool m_barControls = false;
    CZoomSlider* m_zoomSlider = nullptr;
    CSurveyButton* m_survey = nullptr;
    CEditSurveyWindow* m_surveyWindow = nullptr;
    wxWeakRef<wxWindow> m_zoomNotify;
    CVykButtonST* m_compare = nullptr;
    CVykButtonST* m_toolButton = nullptr;
    CVykButtonST* m_actualSize = nullptr;
    CVykButtonST* m_fit = nullptr;
    CVykButtonST* m_featherToggle = nullptr;
    CVykButtonST* m_featherEdge = nullptr;
    CVykButtonST* m_viewOption = nullptr;
    CVykButtonST* m_featherLabel = nullptr;
    CVykButtonST* m_split = nullptr;
    CFancySlider* m_opacityWide = nullptr;
    CFancySlider* m_opacityNarrow = nullptr;
    CFancySlider* m_featherWide = nullptr;
    CFancySlider* m_featherNarrow = nullptr;
    CFlatComboBox* m_blendMode = nullptr;
    // The tool info strip until the edit view's own comes: its name and hint as one text.
    CViewToolInfo* m_toolInfo = nullptr;
    wxString m_toolHint;
    IHostAppCB* m_host = nullptr;
    bool m_zoomEnabled = true;
    bool m_splitShown = true;
    bool m_blendBarShown = false;
    std::optional<ViewToolInfoRecord> m_rememberedTool;
    BlendBarMetrics m_metrics;
    bool m_comparePressed = false;
    wxString m_labels[3];
};

// The view tab manager that holds `window` (the window itself or one of its parents); null when
// none does.
CViewTabManager* ViewTabManagerAround(wxWindow* window);
// The tab manager around the edit view of a filter page's host; null when the host shows none.
CViewTabManager* ViewTabManagerOf(IFilterCB* host);
