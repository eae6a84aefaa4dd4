// The preview window of the batch wizard's main page: up to three edit views (the first, second
// and third) as the pages of a tab strip, one shown at a time, with the zoom and the scroll carried
// from one to the next when the tabs switch; with zoom controls, a bottom row of the compare
// button (the other view while it is held), the zoom text and slider, fit and actual size, the
// survey button (a navigator while it is held) and two stepping buttons for the owner's files.
// The rules live in Edit/BatchViewTabs.h; the tab positions are each window's own.
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/window.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/ShadeButtonST.h"
#include "Edit/BatchViewTabs.h"
#include "EditUI/SurveyButton.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CBatchViewTabManager;
class CEditDIBView;
class CTabCtrlSetColors;
class CZoomSlider;
class wxStaticText;

// What the window posts (CControlEvent ids): to its owner when a stepping button is clicked, and
// to the application's main window on every tab switch while the owner asks for it (First() the
// previous tab, Second() the new one).
inline constexpr int kBatchStepLeftMessage = 0x0400 + 1;
inline constexpr int kBatchStepRightMessage = 0x0400 + 2;
inline constexpr int kBatchViewTabChangedMessage = 0x8000 + 151;

// Posted by the window to itself after a zoom: the zoom text follows once the views settled.
wxDECLARE_EVENT(EVT_BATCH_ZOOM_STATIC_UPDATE, wxCommandEvent);

// The compare button: pressing and releasing it both switch the tab window between its first and
// second view, so that the other view shows exactly while it is down. Without an owner it is a
// plain shaded button.
class CPushButtonEx : public CShadeButtonST {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD buttonStyle = BS_PUSHBUTTON);
    void SetOwner(CBatchViewTabManager* owner) { m_owner = owner; }
    CBatchViewTabManager* GetOwner() const { return m_owner; }
    bool IsHeld() const { return m_held; }

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // The release's switch, also when the press ends without one (the capture went elsewhere).
    void SwitchBack();

    CBatchViewTabManager* m_owner = nullptr;
    bool m_held = false;
};

// The survey button of the batch views: the survey link (EditUI/SurveyButton.h) on a shaded face.
class CSurveyButtonEx : public CShadeButtonST, public CSurveyButtonLink {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD buttonStyle = BS_PUSHBUTTON);
};

class CBatchViewTabManager : public wxWindow {
public:
    // The owner's id for the window and the views' id stand for window ids beyond the toolkit's
    // range (59648): the windows take ids of the toolkit's own and are found by name.
    static constexpr int kViewId = 59648;
    static constexpr int kTabStripId = 26510, kZoomSliderId = 1247, kSurveyId = 26200;
    static constexpr int kActualSizeId = 26203, kFitId = 26204, kStepLeftId = 27089, kStepRightId = 27088;
    static constexpr int kCompareId = 1244, kZoomTextId = 1246;
    // Controls other windows create whose tips this one answers.
    static constexpr int kZoomInId = 26201, kZoomOutId = 26202;
    // The owner's creation values: zoom controls, slider minimum, maximum and position.
    static constexpr int kOwnerSliderMin = 2, kOwnerSliderMax = 1000, kOwnerSliderPos = 100;

    CBatchViewTabManager() = default;
    ~CBatchViewTabManager() override;
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& name = "window name");
    // The tab strip, the views and, with `zoomControls`, the bottom row.
    void CreateControls(int zoomControls, int sliderMin, int sliderMax, int sliderPos);

    // The image of a view; the first also gives the size the fit command fits.
    void SetFirstImage(const CDIBPtr& image);
    void SetSecondImage(const CDIBPtr& image);
    void SetThirdImage(const CDIBPtr& image);
    void SetFirstTabLabel(const std::wstring& name, bool noPrefix);
    void SetSecondTabLabel(const std::wstring& name, bool noPrefix);
    // 1 keeps (or brings back) the tab under its prefix, 0 removes it; removing the first tab
    // renumbers this window's tabs -1, 0, 1.
    void KeepFirstTab(int keep);
    void KeepSecondTab(int keep);
    void KeepThirdTab(int keep);
    void SetTwoTabMode();
    void SetOneTabMode();
    void SelectTab(int index, int force);
    void ShowTabs(int show);
    void ShowZoomGroup(int show);
    void EnableZoomGroup(int enable);
    void EnableCompareButton(int enable);
    void EnableStepLeft(int enable);
    void EnableStepRight(int enable);
    // The first and second views' zoom, unless the slider reports the zoom and this one reduces.
    void SetZoom(int num, int den, int notify);
    int GetZoomPercent() const;
    int GetFitPercent(int imageWidth, int imageHeight) const;
    void SetEnlargedDrawing(int on);
    void LayoutViews(int left, int top, int right, int bottom);
    void SetNotifyMainWindow(bool on) { m_notifyMain = on; }
    void SetSliderReportsZoom(bool on) { m_sliderReportsZoom = on; }
    // The compare button's press and release: the other of the first and second view.
    void SwitchCompared();
    // The zoom commands of the fit and actual-size buttons.
    void ZoomToFit();
    void ZoomActualSize();

    // For the owner and the tests.
    const BatchTabPositions& GetTabPositions() const { return m_positions; }
    CEditDIBView* GetView(BatchView view) const;
    CEditDIBView* GetCurrentView() const { return m_current; }
    BatchView GetCurrentRole() const;
    CTabCtrlSetColors* GetTabStrip() const { return m_tabs; }
    CZoomSlider* GetZoomSlider() const { return m_zoomSlider; }
    CPushButtonEx* GetCompareButton() const { return m_compare; }
    CSurveyButtonEx* GetSurveyButton() const { return m_survey; }
    CShadeButtonST* GetButton(int id) const;
    wxStaticText* GetZoomText() const { return m_zoomText; }
    CEditSurveyWindow* GetSurveyWindow() const { return m_surveyWindow; }
    BatchZoomMode GetZoomMode() const { return m_zoomMode; }
    // The tip of a control by id, as the tips show it.
    wxString ToolTipFor(int id) const;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnControl(CControlEvent& event);
    void OnTabChanged(wxCommandEvent& event);
    void OnTabKey(wxKeyEvent& event);
    void OnZoomStaticUpdate(wxCommandEvent& event);
    void OnSysColours(wxSysColourChangedEvent& event);
    void ApplyColours();
    void PlaceBottomRow();
    void NoteButtonPlaces();
    void SetTabLabel(BatchView view, const std::wstring& label);
    void KeepTab(BatchView view, int keep);
    void OpenSurvey();
    void CloseSurvey();

    // In the order of the window's description.
    CEditDIBView* m_third = nullptr;
    CEditDIBView* m_first = nullptr;
    CEditDIBView* m_second = nullptr;
    CTabCtrlSetColors* m_tabs = nullptr;
    CZoomSlider* m_zoomSlider = nullptr;
    CSurveyButtonEx* m_survey = nullptr;
    CShadeButtonST* m_actualSize = nullptr;
    CShadeButtonST* m_fit = nullptr;
    CShadeButtonST* m_stepLeft = nullptr;
    CShadeButtonST* m_stepRight = nullptr;
    CPushButtonEx* m_compare = nullptr;
    wxStaticText* m_zoomText = nullptr;
    CEditDIBView* m_current = nullptr;
    bool m_tabsShown = true;
    bool m_notifyMain = false;
    int m_previousTab = -1;
    bool m_zoomControls = false;
    CEditSurveyWindow* m_surveyWindow = nullptr;
    BatchZoomMode m_zoomMode = BatchZoomMode::kManual;
    int m_imageWidth = 0, m_imageHeight = 0;
    bool m_sliderReportsZoom = false;
    BatchTabPositions m_positions;
};
