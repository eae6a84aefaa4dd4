// The viewer's zoom and display commands: the fit modes and zoom steps, the zoom rectangle and
// zoom to selection, the kept zoom and pan lock with the pan position, the pointer tools, the
// display resampling, the exposure warnings and their thresholds dialog, and the continuous
// scrolling of the held arrow keys. Every zoom goes through SetZoom.
#pragma once

#include <cstdint>

#include <wx/timer.h>

#include "Viewer/FitCalculator.h"
#include "Viewer/KeyboardScroll.h"
#include "ViewerUI/ExposureThresholdDlg.h"
#include "ViewerUI/ViewerCommandGroup.h"
#include "Win/WinTypes.h"

class IViewerCommandHost;

// Continuous keyboard scrolling, one step per refresh of the monitor.
inline constexpr int kTimerKeyScroll = 107;
// A zoom above 100 % paints first by pixel replication; the display's resampling refines it
// this long after the last zoom.
inline constexpr int kTimerRefineZoom = 108, kRefineZoomMs = 150;
inline constexpr int kReplicateResampling = 2;
class ImageView;

class ViewerZoomGroup : public ViewerCommandGroup, public IExposureThresholdsSink {
public:
    explicit ViewerZoomGroup(IViewerCommandHost& host);

    const char* GroupName() const override { return "zoom"; }
    std::vector<ViewerCommandRange> CommandRanges() const override;
    bool OnCommand(int command) override;
    bool OnUpdate(wxUpdateUIEvent& event) override;
    // While the own editor shows its canvas, Zoom In, Zoom Out, Actual Size and Fit Picture step
    // the canvas's levels; the other zoom commands act as in view mode.
    bool OnCanvasCommand(int command);
    bool OnCanvasUpdate(wxUpdateUIEvent& event);

    // Every zoom change goes through here: the view, the tool bar's slider, the status bar and
    // the survey pane follow, and the pan position is kept. `fromOutside` is passed by the
    // callers and changes nothing.
    void SetZoom(double zoom, bool fromOutside = true);
    // Applies the zoom of the fit mode to the current picture; the image view.
    ImageView* ApplyFit();
    // Fits again after a resize in the fit modes while the zoom is not fixed.
    bool RefitImage();
    // The room the picture has in the fit modes 1-3, else 0 x 0.
    wxSize GetFitArea();
    void ChooseFit(int mode);
    bool CanZoom(bool in) const;
    void ZoomStep(bool in);
    void ZoomInAtPoint(POINT pressed);
    void ZoomToSelection();
    // Command 2331: the next rectangle drawn is zoomed to; nothing while one is awaited, and a
    // rectangle selection already under way ends instead.
    void StartZoomRectangle();
    void FinishZoomRectangle();
    bool IsZoomRectanglePending() const { return m_zoomRectangle; }
    // The survey pane's zoom in tenths of a percent; from exactly 100 % the zoom becomes fixed.
    void SetZoomTenths(int tenths, double previous);
    void OnZoomKeep();
    void OnTogglePanLock();
    void ZoomToDialog();
    // The view scrolled or zoomed: the pan position follows unless a zoom of ours moved it.
    void OnImageViewMoved();
    // Commands 2094 and 2096: the thresholds dialog, whose changes the picture shows at once; OK
    // stores them.
    void ExposureThresholdsDialog();
    void SetViewTool(int tool);
    // "ViewingResampleLevel": 0 and 1 interpolate above 100 %, 2 replicates.
    int DisplayResampling() const;
    void ApplyClippingMarks();
    void RecordPan(bool forced);
    void RestorePan();
    void UpdateZoomPane();
    // The zoom shown: the image view's, or in edit mode the edit view's.
    double ShownZoom() const;

    ZoomModeState& State() { return m_zoom; }
    const ZoomModeState& ZoomState() const { return m_zoom; }
    double LastZoom() const { return m_lastZoom; }
    PanPosition GetPanPosition() const { return m_pan; }
    // How many zooms SetZoom applied.
    int ZoomChanges() const { return m_zoomChanges; }

    // Continuous keyboard scrolling: the held arrows, the refresh timer (timer id `timerId` of
    // the frame) and one tick of it.
    ScrollKeys& HeldScrollKeys() { return m_keys; }
    bool IsKeyScrolling() const { return m_keyScrollTimer.IsRunning(); }
    void StartKeyScrolling();
    void StopKeyScrolling();
    void KeyScrollTick(uint32_t nowMs);

    // IExposureThresholdsSink: the thresholds dialog's reports.
    void OnExposureWarningCommand(int command) override;
    void OnExposureThresholds(int dark, int bright) override;

private:
    void StepResampleLevel();
    void ToggleExposureWarning(bool over);

    IViewerCommandHost& m_host;
    ZoomModeState m_zoom;
    double m_lastZoom = 1.0;
    PanPosition m_pan;
    int m_zoomChanges = 0;
    bool m_settingZoom = false;
    bool m_zoomRectangle = false;
    ScrollKeys m_keys;
    KeyboardScroller m_scroller;
    wxTimer m_keyScrollTimer;
};
