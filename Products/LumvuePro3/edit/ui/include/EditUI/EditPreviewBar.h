// The edit mode's preview bar, in the preview pane: the image before the current edit above and
// after it below, both at one zoom and scrolled together, with the zoom in, zoom out, 100 % and fit
// buttons between them and the survey button that opens a survey window over the before image.
// The edit manager feeds it the two images.
#pragma once

#include <wx/window.h>

#include "EditUI/SurveyButton.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CEditMgr;
class CEditDIBView;
using CEditSlotView = CEditDIBView;  // as EditUI/EditSlotView.h names it

class CEditPreviewBar : public wxWindow {
public:
    static constexpr int kSurveyId = 26200, kZoomInId = 26201, kZoomOutId = 26202, kActualSizeId = 26203, kFitId = 26204;
    static constexpr int kViewId = 59648;
    static constexpr int kStartLevel = 10;

    CEditPreviewBar() = default;
    ~CEditPreviewBar() override;
    // Makes the two views and the five buttons; false when a view cannot be made.
    bool Create(wxWindow* parent);
    // The pane was shown or hidden.
    void SetShown(bool shown) { m_shown = shown; }
    bool IsPaneShown() const { return m_shown; }

    void SetController(CEditMgr* manager) { m_manager = manager; }
    void SetHighQualityZoomOut(BOOL on);
    // 48- and 64-bit images and 16-bit grey are shown as 24-bit.
    BOOL SetBeforeImage(CDIBPtr image);
    BOOL SetAfterImage(CDIBPtr image);
    // Until a picture is given the bar has nothing to draw, and its pane stays hidden.
    bool HasImage() const { return !m_before.IsNull(); }
    // A level (clamped to 0 ... 34) or kFitZoomRequest.
    void SetZoomLevel(int index);
    int GetZoomLevel() const { return m_level; }
    bool IsFitting() const { return m_fit; }
    void ApplyZoomLevel();

    CEditSlotView* UpperView() const { return m_upper; }
    CEditSlotView* LowerView() const { return m_lower; }
    CSurveyButton* SurveyButton() const { return m_survey; }
    CVykButtonST* Button(int id) const;
    CEditSurveyWindow* SurveyWindow() const { return m_surveyWindow; }

private:
    void Layout(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnControl(CControlEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void Fit() override;
    void SetChecks(bool actualSize, bool fit);
    void OpenSurvey();
    void CloseSurvey();

    CEditSlotView* m_upper = nullptr;
    CEditSlotView* m_lower = nullptr;
    CSurveyButton* m_survey = nullptr;
    CVykButtonST* m_zoomOut = nullptr;
    CVykButtonST* m_zoomIn = nullptr;
    CVykButtonST* m_actualSize = nullptr;
    CVykButtonST* m_fitButton = nullptr;
    CDIBPtr m_before;
    CEditSurveyWindow* m_surveyWindow = nullptr;
    int m_level = kStartLevel;
    bool m_fit = true;
    CEditMgr* m_manager = nullptr;
    bool m_shown = false;
};
