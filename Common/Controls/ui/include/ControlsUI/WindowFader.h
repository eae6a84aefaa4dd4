// A borderless window of one colour that covers a window (or its whole monitor) and fades
// from opaque to clear or from clear to opaque, then tells the window with a
// CControlEvent: its id is the message number, First() is 1 after a fade-out and 0 after
// a fade-in. The cover is shown without activation and never takes the focus. Where the
// display cannot make windows translucent (X11 without a compositor), no cover is
// shown: the fade is over at once and the window hears so at once.
#pragma once

#include "Controls/FadeState.h"
#include "FoundationUI/WxValueAnimator.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxFrame;
class wxGUIEventLoop;
class wxWindow;

// The full rectangle of the monitor holding the window; the primary monitor's for a null
// window or one off every monitor.
wxRect GetMonitorRectOfWindow(const wxWindow* window);

class CWindowFader {
public:
    CWindowFader(wxWindow* window, int wholeMonitor, const wxColour& colour, int fadeOut, double seconds,
                 unsigned message = CFadeState::kDefaultMessage);
    virtual ~CWindowFader();
    CWindowFader(const CWindowFader&) = delete;
    CWindowFader& operator=(const CWindowFader&) = delete;

    int IsDone() const { return m_state.IsDone() ? 1 : 0; }
    // Dispatches events until the fade is over. Returns at once when no fade runs or the
    // toolkit is gone; the fader's destruction ends the wait too.
    void WaitUntilDone();
    void OnAnimationStep(double alpha);

    // The cover window; null when none is shown.
    wxFrame* GetCover() const { return m_cover; }

private:
    void Apply(const CFadeState::Step& step);

    wxWindow* m_window;
    wxFrame* m_cover = nullptr;
    unsigned m_message;
    CFadeState m_state;
    WxValueAnimator m_animator;
    wxGUIEventLoop* m_waiting = nullptr;  // the loop of WaitUntilDone, while it runs
    bool* m_destroyed = nullptr;
};
