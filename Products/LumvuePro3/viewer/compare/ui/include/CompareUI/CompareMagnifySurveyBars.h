// The comparison window's magnifier and survey panes: the window's magnifying glass above a strip
// with its power and options (kept in the compare options), and the survey of the active image
// above a zoom strip whose slider sets the slots' zoom through the window.
#pragma once

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "ImageLibUI/CompanionWindows.h"
#include "ViewerPanesUI/ViewerPane.h"

class CCompareOptions;
class ICompareHost;
class ImageView;

class CCompareMagnifySettingsWnd : public wxWindow {
public:
    static constexpr int kHeight = 50;
    enum { kPower = 1000, kSmoothing = 1001, kPowerText = 1002, kLabel = 1003, kFixed = 1004 };

    CCompareMagnifySettingsWnd(wxWindow* parent, CCompareOptions* options,
                               std::function<void(const std::function<void(MagnifierSettings&)>&)> changeGlass);
    wxSlider* Slider() const { return m_slider; }
    wxStaticText* PowerText() const { return m_powerText; }
    wxCheckBox* Smoothing() const { return m_smoothing; }
    wxCheckBox* Fixed() const { return m_fixed; }
    // One step of the slider, shown but not stored; the ends change nothing.
    void StepUp();
    void StepDown();
    void OnSliderMoved();
    void OnSmoothingClicked();
    void OnFixedClicked();

private:
    void ShowPower();
    void Arrange();

    CCompareOptions* m_options;
    std::function<void(const std::function<void(MagnifierSettings&)>&)> m_changeGlass;
    wxSlider* m_slider;
    wxStaticText* m_label;
    wxStaticText* m_powerText;
    wxCheckBox* m_smoothing;
    wxCheckBox* m_fixed;
};

class CCompareMagnifyBar : public CViewerPane {
public:
    static constexpr int kSettingsId = 1236, kHelpContext = 11520;

    explicit CCompareMagnifyBar(wxWindow* parent);
    // The image view whose glass the pane docks (the window's active view).
    void SetMagnifierView(ImageView* view) { m_view = view; }
    void SetOptions(CCompareOptions* options) { m_options = options; }
    void MagnifyStepUp();
    void MagnifyStepDown();
    void RedrawMagnifier();
    const MagnifierSettings& GetGlassSettings() const { return m_glass; }
    MagnifyWindow* GetGlass() const { return m_glassWindow; }
    CCompareMagnifySettingsWnd* GetSettings() const { return m_settings; }

protected:
    void CreateContent() override;

private:
    void ChangeGlass(const std::function<void(MagnifierSettings&)>& change);
    void Arrange();

    ImageView* m_view = nullptr;
    CCompareOptions* m_options = nullptr;
    MagnifyWindow* m_glassWindow = nullptr;
    CCompareMagnifySettingsWnd* m_settings = nullptr;
    MagnifierSettings m_glass;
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
