// The window that shows and edits the brightening and darkening light curves of local contrast
// enhancement: levels 0..255 across, the brightening gain above the boundary row and the
// darkening gain below it, each on a logarithmic axis that follows the curves. Dragging up and
// down, the wheel and double-clicks edit the curves; the axes and the hover markers glide to
// their targets on a 30 ms timer. CLCELightEQCurveCtl, the light equaliser's display, reports
// each edit to its parent as a light-curve edit record instead of editing itself.
#pragma once

#include <wx/cursor.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "ControlsUI/ControlEvents.h"
#include "Develop/LCELightCurve.h"
#include "Edit/LightCurveView.h"

class CLCELightCurveCtl : public wxWindow, public CLCELightCurve {
public:
    // To the parent: 1280 after each edit step (First: the darkening flag; the equaliser's display
    // adds its record as the event's client data), 1281 and 1282 a double-click's brightening or
    // darkening level (First).
    static constexpr int kEditMessage = 1280, kBrighteningLevelMessage = 1281, kDarkeningLevelMessage = 1282;
    static constexpr int kAnimationTimer = 1, kAnimationMilliseconds = 30;

    CLCELightCurveCtl();
    ~CLCELightCurveCtl() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    // Takes the placeholder's place in its parent: the placeholder goes, the control comes with
    // the given id.
    bool CreateInPlaceOf(wxWindow* placeholder, wxWindowID id);

    void SetInteractive(bool on) { m_interactive = on; }
    void SetAutoRescale(bool on);
    void SetBrighteningScale(double scale);
    void SetDarkeningScale(double scale);
    void SetShowBrightening(bool on) { m_input.showBrightening = on, Refresh(false); }
    void SetShowDarkening(bool on) { m_input.showDarkening = on, Refresh(false); }
    void SetMarkers(int brighteningLevel, int darkeningLevel);
    void ClearMarkers();
    void SetColorsFromScheme();
    void SetEditWidth(double width) { m_input.editWidth = width; }
    // The strip over the areas: a grey ramp of the levels, two histogram layers and the marks of
    // the curve object's level statistics; all off at first.
    enum StripLayer { kRampLayer, kFirstHistogramLayer, kSecondHistogramLayer, kLevelsLayer };
    void ShowStripLayer(StripLayer layer, bool on);
    // A histogram layer's two series of 256 counts each (null leaves that series empty).
    void SetStripHistogram(int histogramLayer, const int32_t* first, const int32_t* second);
    const wxCursor& GetCurveCursor() const { return m_cursor; }
    // An edit of one curve at `level` by `amount` (the display's drag and wheel units), from the
    // copy SaveCurves took while there is one, else from the curves as they are: the page's
    // drags and wheel turns on the picture shape the curves as the display's own do.
    void AdjustCurveAtTone(bool darkening, int level, int amount);

    bool IsInteractive() const { return m_interactive; }
    bool IsEditing() const { return m_editing; }
    double GetBrighteningTarget() const { return m_brighteningTarget; }
    double GetDarkeningTarget() const { return m_darkeningTarget; }
    double GetShownBrighteningScale() const { return m_input.brighteningScale; }
    int GetBrighteningMarker() const { return m_brighteningMarker; }
    int GetDarkeningMarker() const { return m_darkeningMarker; }
    const light_curve_view::Palette& GetPalette() const { return m_input.palette; }
    // One animation tick; false when nothing moved (the timer then stops).
    bool StepAnimation();
    // Brings the axes and markers to their targets at once (tests and pictures).
    void FinishAnimation();
    // Paints the frame and the picture into `dc` for a client of `size`.
    void Draw(wxDC& dc, const wxSize& size);

    // The curve object tells of every change.
    void OnCurveChanged() override;

protected:
    virtual void BeginEdit();
    virtual void Edit(bool darkening, int level, int amount);
    virtual void EndEdit();
    bool IsEditingByDrag() const { return m_editing; }

private:
    void Animate();
    void Rescale();
    void Notify(int message, long first, void* record = nullptr);
    void OnPaint(wxPaintEvent& event);
    void OnButtonDown(wxMouseEvent& event);
    void OnButtonUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnTimer(wxTimerEvent& event);

    friend class CLCELightEQCurveCtl;
    light_curve_view::PictureInput m_input;
    double m_brighteningTarget = 5.0, m_darkeningTarget = 3.0;
    int m_brighteningMarker = light_curve_view::kNoMarker, m_darkeningMarker = light_curve_view::kNoMarker;
    bool m_editing = false;
    wxPoint m_dragStart;
    bool m_interactive = false;
    bool m_autoRescale = true;
    wxCursor m_cursor;
    wxTimer m_timer;
    double m_curves[4][256] = {};  // brightening, darkening, and their saved copies while painting
    int32_t m_histograms[2][2][256] = {};  // the strip's histogram layers, two series each
};

class CLCELightEQCurveCtl : public CLCELightCurveCtl {
protected:
    void BeginEdit() override;
    void Edit(bool darkening, int level, int amount) override;
    void EndEdit() override;

private:
    void Report(int kind, bool darkening, int level, int delta);
};
