// The magnifier pane of the viewer and of the comparison window: the image view's magnifier window
// docked in the pane above a strip with the power slider and the smoothing and fixed-power boxes,
// each kept where the pane's owner keeps it (the viewer's or the comparison's options).
#pragma once

#include <functional>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "ImageLibUI/CompanionWindows.h"
#include "ViewerPanesUI/ViewerPane.h"

class CViewerOptions;
class ImageView;
class CMagnifyBar;

// Where the strip's choices live between runs: the power × 10, and 0 or 1 for the smoothing and
// the fixed power. A choice without a place starts at its default (power 1.0, smoothed, fixed).
struct MagnifierKeeping {
    int* power = nullptr;
    int* smoothing = nullptr;
    int* fixed = nullptr;
};

class CMagnifySettingsWnd : public wxWindow {
public:
    static constexpr int kHeight = 50;
    enum { kPower = 1000, kSmoothing = 1001, kPowerText = 1002, kLabel = 1003, kFixed = 1004 };

    CMagnifySettingsWnd(CMagnifyBar* pane, const MagnifierKeeping& keeping);
    wxSlider* Slider() const { return m_slider; }
    wxStaticText* PowerText() const { return m_powerText; }
    wxCheckBox* Smoothing() const { return m_smoothing; }
    wxCheckBox* Fixed() const { return m_fixed; }
    void ZoomIn();
    void ZoomOut();
    // The boxes' clicks as the toolkit reports them.
    void OnSmoothingClicked();
    void OnFixedClicked();
    void OnSliderMoved();
    void Recolour();

private:
    void Arrange();
    void ApplyPower();
    void ApplySmoothing();

    CMagnifyBar* m_pane;
    MagnifierKeeping m_keeping;
    wxSlider* m_slider;
    wxStaticText* m_label;
    wxStaticText* m_powerText;
    wxCheckBox* m_smoothing;
    wxCheckBox* m_fixed;
};

class CMagnifyBar : public CViewerPane {
public:
    static constexpr int kSettingsId = 1236;

    explicit CMagnifyBar(wxWindow* parent, const char* name = "Magnifier", unsigned helpContext = 11520);
    // The image view whose glass the pane docks.
    void SetImageView(ImageView* view) { m_view = view; }
    void SetViewerOptions(CViewerOptions* options);
    void SetKeeping(const MagnifierKeeping& keeping) { m_keeping = keeping; }
    void RefreshGlass();
    void ZoomIn();
    void ZoomOut();
    // The glass's settings as the strip last gave them; they reach the magnifier window at once.
    const MagnifierSettings& GetGlassSettings() const { return m_glass; }
    void UpdateGlass(const std::function<void(MagnifierSettings&)>& change);
    MagnifyWindow* GetGlass() const { return m_glassWindow; }
    CMagnifySettingsWnd* GetSettings() const { return m_settings; }

protected:
    void CreateContent() override;

private:
    void Arrange();

    ImageView* m_view = nullptr;
    MagnifierKeeping m_keeping;
    MagnifyWindow* m_glassWindow = nullptr;
    CMagnifySettingsWnd* m_settings = nullptr;
    MagnifierSettings m_glass;
};
