// A turning 16 x 16 symbol on a tool-bar button while transfers run: a timer on the UI thread
// (100 ms while busy, 1000 ms while idle), never a thread drawing on a window.
#pragma once

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

// What the animation asks of the transfer model.
class IBusySource {
public:
    virtual ~IBusySource() = default;
    virtual bool HasPendingTransfers() const = 0;
    virtual bool HasRunningTransfers() const = 0;
};

class CToolBarActivityAnimation : public wxEvtHandler {
public:
    static constexpr int kBusyMs = 100;
    static constexpr int kIdleMs = 1000;

    CToolBarActivityAnimation(const IBusySource* source, const wxRect& buttonRect, wxWindow* toolBar);
    ~CToolBarActivityAnimation() override;

    // The frame goes at the button's centre; the old place is repainted.
    void SetButtonRect(const wxRect& button);
    // Starts once; a second call does nothing.
    void Start();
    void Stop();

    // One step: the next frame while busy, else the symbol is taken away.
    void Tick();
    int FrameIndex() const { return m_frame; }
    int FrameCount() const { return m_count; }
    const wxRect& Rect() const { return m_rect; }
    bool IsDrawing() const { return m_drawing; }
    int Interval() const { return m_timer.IsRunning() ? m_timer.GetInterval() : 0; }

private:
    void DrawFrame();

    const IBusySource* m_source;
    wxWindow* m_bar;
    wxBitmap m_frames;  // 16 x 16 frames side by side
    int m_count = 8;
    int m_frame = 0;
    wxRect m_rect;
    bool m_drawing = false;
    wxTimer m_timer;
};
