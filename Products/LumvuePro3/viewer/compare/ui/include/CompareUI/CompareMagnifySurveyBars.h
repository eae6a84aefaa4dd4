// The comparison window's magnifier and survey panes: the window's magnifying glass above a strip
// with its power and options (kept in the compare options), and the survey of the active image
// above a zoom strip whose slider sets the slots' zoom through the window.
#pragma once

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "ImageLibUI/CompanionWindows.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/ViewerPane.h"

class CCompareOptions;
class ICompareHost;
class ImageView;

// The comparison's magnifier pane is the viewer's, its power and smoothing kept in the compare
// options; they keep no fixed power, so its box starts off in each pane made.
class CCompareMagnifyBar : public CMagnifyBar {
public:
    static constexpr int kHelpContext = 11520;

    explicit CCompareMagnifyBar(wxWindow* parent);
    void SetOptions(CCompareOptions* options);

private:
    int m_fixed = 0;
};

class CCompareSurveyWindowControls : public wxWindow {
public:
    static constexpr int kHeight = 25;
    enum { kSlider = 1001, kText = 1002 };

    CCompareSurveyWindowControls(wxWindow* parent, ICompareHost* host);
    wxSlider* Slider() const { return m_slider; }
    wxStaticText* Text() const { return m_text; }
    void SetHost(ICompareHost* host) { m_host = host; }
    // Slider position = percent / 10 (truncated).
    void SetZoomPercent(int percent);
    void OnSliderMoved();

private:
    void ShowZoom();

    ICompareHost* m_host;
    wxSlider* m_slider;
    wxStaticText* m_text;
};

class CCompareSurveyBar : public CViewerPane {
public:
    static constexpr int kControlsId = 1236, kHelpContext = 11530;

    explicit CCompareSurveyBar(wxWindow* parent);
    // Stores the view and the window and builds the content at once.
    void SetSurvey(ImageView* view, ICompareHost* host);
    void SetSurveyView(ImageView* view);
    void SetZoomPercent(int percent);
    // Gives the survey the view's picture again (after the active slot changed or loaded).
    void UpdateSurvey();
    CCompareSurveyWindowControls* GetControls() const { return m_controls; }
    SurveyWindow* GetSurvey() const { return m_survey; }

protected:
    void CreateContent() override;

private:
    void Arrange();

    ImageView* m_view = nullptr;
    ICompareHost* m_host = nullptr;
    CCompareSurveyWindowControls* m_controls = nullptr;
    SurveyWindow* m_survey = nullptr;
    wxSize m_pictureSize;
};
