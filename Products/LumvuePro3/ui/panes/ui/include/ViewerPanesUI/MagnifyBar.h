// The viewer's magnifier pane: the image view's magnifier window docked in the pane above a strip
// with the power slider and the smoothing and fixed-power boxes, all kept in the viewer options.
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

class CMagnifySettingsWnd : public wxWindow {
public:
    static constexpr int kHeight = 50;
    enum { kPower = 1000, kSmoothing = 1001, kPowerText = 1002, kLabel = 1003, kFixed = 1004 };

    CMagnifySettingsWnd(CMagnifyBar* pane, CViewerOptions* options);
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
    CViewerOptions* m_options;
    wxSlider* m_slider;
    wxStaticText* m_label;
    wxStaticText* m_powerText;
    wxCheckBox* m_smoothing;
    wxCheckBox* m_fixed;
};

class CMagnifyBar : public CViewerPane {
public:
    static constexpr int kSettingsId = 1236;

    explicit CMagnifyBar(wxWindow* parent);
    void SetImageView(ImageView* view) { m_view = view; }
    void SetViewerOptions(CViewerOptions* options) { m_options = options; }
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
    CViewerOptions* m_options = nullptr;
    MagnifyWindow* m_glassWindow = nullptr;
    CMagnifySettingsWnd* m_settings = nullptr;
    MagnifierSettings m_glass;
};
