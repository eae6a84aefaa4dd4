// The narrow side pane beside a content window: a border, a gradient background and a grip strip
// whose edge can be dragged to change the pane's width (the drag bar is drawn on an overlay), and
// which in auto-hide mode slides open from its grip.
#pragma once

#include <wx/overlay.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Chrome/BasePaneState.h"

class CBasePane : public wxWindow {
public:
    CBasePane(wxWindow* owner, wxWindow* content);
    ~CBasePane() override;

    int GetWidth() const { return m_state.GetWidth(); }
    void SetWidth(int width) { m_state.SetWidth(width); }
    int GetMinimumWidth() const { return BasePaneState::kMinimumWidth; }
    bool IsAutoHide() const { return m_state.IsAutoHide(); }
    void SetAutoHide(bool on);
    const BasePaneState& State() const { return m_state; }
    void SetGripRect(const wxRect& rect) { m_grip = rect; }
    const wxRect& GetGripRect() const { return m_grip; }
    void StartExpanding();
    void UpdateLayout();

    // The picture of the pane into `dc` (the paint handler and the picture tests).
    void PaintTo(wxDC& dc, const wxSize& size);

protected:
    virtual int GetDragLeftLimit() const { return 0; }
    virtual int GetDragRightExtra() const { return 7; }
    // The pane's new rectangle in auto-hide mode; true asks the content to lay out when a
    // collapse ends.
    virtual bool AdjustLayout(const wxRect&) { return false; }
    // One step of an auto-hide slide, on the expanding or the collapsing timer; true while the
    // slide goes on. The default slides in one step.
    virtual bool SlideStep(BasePaneState::Timer) { return false; }
    // A slide of any base pane runs (one at a time in the whole program).
    static bool IsSlideRunning() { return s_sliding != nullptr; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void DrawDragBar();

    wxWindow* m_owner;
    wxWindow* m_content;
    BasePaneState m_state;
    wxRect m_grip;
    bool m_dragging = false;
    wxRect m_dragBar;  // in the owner's client coordinates
    int m_lastX = 0;
    wxOverlay m_overlay;
    wxTimer m_hoverTimer, m_expandTimer, m_closeTimer, m_collapseTimer;
    static inline CBasePane* s_sliding = nullptr;  // the pane whose slide runs; user-interface thread
};
