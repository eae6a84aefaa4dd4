// A progress bar drawn as a rounded capsule: a track with half-disc ends and a fill that
// grows smoothly towards the requested position (fill timer, 100 ms), or in marquee mode
// a segment a third of the bar long that runs from left to right (marquee timer, 90 ms).
// The parent's background colour shows around the capsule.
#pragma once

#include "Controls/ProgressState.h"

#include <wx/timer.h>
#include <wx/window.h>

class CVykProgress : public wxWindow {
public:
    CVykProgress();
    ~CVykProgress() override;

    // A hidden child; the fill timer runs from here on.
    virtual bool Create(const wxRect& rect, wxWindow* parent, wxWindowID id);

    void SetBarColor(const wxColour& colour);
    void SetTrackColor(const wxColour& colour);
    void SetRange(int min, int max);
    void SetPos(int pos, bool immediate = false);
    void StartMarquee();
    void StopMarquee();

    const CProgressState& State() const { return m_state; }
    bool IsMarqueeTimerRunning() const { return m_marqueeTimer.IsRunning(); }
    // Paints the bar into `dc` over (0, 0, size) on `background`.
    void Draw(wxDC& dc, const wxSize& size, const wxColour& background) const;

    // The timers' handlers, public so that tests can tick without waiting.
    void OnFillTimer();
    void OnMarqueeTimer();

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);
    void StopTimers();

    CProgressState m_state;
    wxColour m_bar{255, 102, 0};
    wxColour m_track{255, 255, 255};
    wxTimer m_fillTimer;
    wxTimer m_marqueeTimer;
};
