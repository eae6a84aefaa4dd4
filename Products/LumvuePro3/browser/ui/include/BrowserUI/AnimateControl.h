// The busy indicator of the browser's status bar: an optional text, a percentage and a spinning
// 16 x 16 picture at its right end while a folder is listed. A click stops the listing.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Viewer/AnimateControlModel.h"

class CAnimateControl : public wxWindow {
public:
    static constexpr int kId = 101;
    // The four frames of the spinning picture, icon groups 363 to 366.
    static constexpr int kFirstIconId = 363;

    // `onClick` asks the owning frame to stop its listing (nothing happens while it lists nothing).
    CAnimateControl(wxWindow* statusBar, std::function<void()> onClick);

    // The width that holds "100%" and the picture, measured once.
    int GetPreferredWidth();
    // done of total as a whole percentage (a total of 0 shows 0 %).
    void SetProgress(double done, double total);
    void SetText(const std::wstring& text, bool redraw);
    // Percent and frame back to 0; the window shows when `show` is set, and spins.
    void Start(bool show);
    void Stop();
    bool IsRunning() const { return m_model.IsVisible(); }
    int Frame() const { return m_model.Frame(); }
    std::wstring DisplayText() const { return m_model.DisplayText(); }

    // The control's look into `dc` (the paint handler and the picture tests).
    void PaintTo(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void LoadFrames();

    AnimateControlModel m_model;
    std::function<void()> m_onClick;
    wxTimer m_timer;
    std::array<wxBitmap, AnimateControlModel::kFrames> m_frames;
    bool m_framesLoaded = false;
};
