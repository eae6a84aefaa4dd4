// The calendar menu: the nine-row list of years, months or days that a right click on a
// control's title opens, centred on the pointer and kept on its display. It scrolls while the
// pointer is above or below it and picks on the qualifying button's release. A popup window (a
// transient one would close at the first click) holding the pointer, with a local event loop that
// runs only its own window's events, painting and timers: the caller's handler is not entered
// again while it runs. The arithmetic is CalendarMenuModel's.
#pragma once

#include <atomic>

#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/timer.h>

#include "BrowserCalendar/CalendarMenu.h"

class wxGUIEventLoop;

class CCalendarMenu : public wxPopupWindow {
public:
    static constexpr int kScrollTimer = 1;
    static constexpr int kFirstScrollMs = 200;

    explicit CCalendarMenu(wxWindow* parent);
    ~CCalendarMenu() override;

    // Shows the list at the screen point for `current` and runs it until a release, Escape or a
    // loss of the pointer: the picked date, else `current`.
    CalDateTime Track(int x, int y, const CalDateTime& current, int level, int mask, const CalDateTime& earliest,
                      const CalDateTime& latest);

    // Ends the list without a pick (Escape).
    void Cancel();
    const CalendarMenuModel& GetModel() const { return m_model; }
    int GetRowHeight() const { return m_rowHeight; }

    // What a test driving the pointer from another thread waits for: a list open, where it lies
    // on the screen, and how often it scrolled since it opened.
    struct Watch {
        std::atomic<int> Open{0};
        std::atomic<int> ScrollSteps{0};
        std::atomic<int> X{0}, Y{0}, Width{0}, Height{0}, RowHeight{0};
    };
    static Watch& Watched();

private:
    class LoopFilter;

    void Measure();
    void End(bool picked);
    int RowAtPointer() const;
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRelease(wxMouseEvent& event, int button);
    void OnTimer(wxTimerEvent& event);

    wxFont m_font;
    CalendarMenuModel m_model;
    int m_width = 0;
    int m_rowHeight = 0;
    int m_pointX = 0;
    int m_pointY = 0;
    int m_scrolling = 0;
    bool m_picked = false;
    wxTimer m_timer;
    wxGUIEventLoop* m_loop = nullptr;
};
