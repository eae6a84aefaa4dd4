// The translucent control panel over the bottom of a full-screen GL show: counter, speed slider,
// previous, play or pause, next, repeat, random order, mute and the close text. A top-level tool
// frame owned by the show window that stays above it; its rules are ControlPanelModel's
// (SlideShow/ControlPanelModel.h), its pictures and texts the resource bundle's. Where a
// compositor runs it has the screen's RGBA visual and fades through its opacity; without one it is
// opaque and shown or hidden at the fade's ends. Keys and the wheel go on to the show.
#pragma once

#include <array>
#include <functional>
#include <map>

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "SlideShow/ControlPanelModel.h"

class wxColour;
class wxDC;
class wxKeyEvent;

class CSlideshowControlWnd : public wxFrame, private IControlPanelHost {
public:
    // What the show does with the keys and the wheel that reach the panel.
    struct Forwarding {
        std::function<void(wxKeyEvent&)> key;
        std::function<int(int rotation)> wheel;
    };
    // Created visible at alpha 0 (hidden without a compositor) at `screenRect`; `owner` may be null.
    CSlideshowControlWnd(wxWindow* showWindow, IControlPanelOwner* owner, Forwarding forwarding,
                         const wxRect& screenRect);
    ~CSlideshowControlWnd() override;

    // The engine's operations.
    void SetSpeedSliderEnabled(int enabled);
    void SetCounter(int current, int total);
    void SyncFromShow() { m_model.SyncFromShow(); }
    void PlayShow() { m_model.PlayShow(); }
    void PauseShow() { m_model.PauseShow(); }
    void StartFadeIn();
    void ReleaseBitmaps() { m_pictures.clear(); }
    void SetAutoHide(int on) { m_model.autoHide = on; }
    void SetHideDelay(int ms) { m_model.hideDelay = ms; }
    // Off: hidden whatever the fades do, and no fade starts.
    void SetControlsShown(bool shown);
    // The show goes: nothing more is told to it.
    void DetachOwner() { m_model.DetachOwner(); }

    const ControlPanelModel& Model() const { return m_model; }
    bool IsComposited() const { return m_composited; }
    // Where the panel lies on the screen, as the X server has it.
    wxRect ScreenRect() const;
    // Paintings so far, for the tests that wait for one.
    int PaintCount() const { return m_paints; }
    // The whole panel as a paint draws it (the paint handler's and the benchmark's).
    void PaintPanel(wxDC& dc);
    // The commands 32753 to 32761.
    bool RunCommand(int id) { return m_model.Command(id); }

private:
    void StartTimer(int id, int ms) override;
    void StopTimer(int id) override;
    void ApplyAlpha(int alpha) override;
    void Invalidate(const RECT* rect) override;
    void ArmTracking(int hoverMs) override;
    bool CursorInside() override;

    wxTimer* TimerFor(int id);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnShowWindow(wxShowEvent& event);
    const wxString& Text(UINT id);
    const wxBitmap& TextPicture(const wxString& text, const wxColour& colour);
    wxSize Extent(const wxString& text);
    void DrawLine(wxDC& dc, const wxString& text, const wxColour& colour, const wxRect& box);

    ControlPanelModel m_model;
    Forwarding m_forwarding;
    std::map<UINT, wxBitmap> m_pictures;
    wxTimer m_fadeIn, m_fadeOut, m_hideCheck, m_hover;
    wxBitmap m_buffer, m_base, m_knob;
    bool m_baseHasTrack = false;
    std::map<UINT, wxString> m_texts;
    std::map<wxString, wxBitmap> m_textPictures;
    bool m_composited = false, m_shownSetting = true;
    int m_paints = 0;
};
