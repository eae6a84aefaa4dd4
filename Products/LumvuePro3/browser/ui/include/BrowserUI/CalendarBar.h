// The calendar pane of manage mode: it holds the calendar view (its month control over the
// catalog's dates, whose selection the frame lists), made on the first showing, or at once when
// the frame's view filter comes back with calendar ranges. What the view shows, the selected
// ranges, the day in front and the mode, is saved and put back across a switch to another mode; a
// state given before the view exists waits for it. The focus goes to the view's shown control as
// the panel passes it to its children.
#pragma once

#include <vector>

#include "Browser/CalendarViewState.h"
#include "ChromeUI/DockingPanes.h"

class CCalendarView;
class IBrowser;
class wxCommandEvent;
class wxShowEvent;
class wxSizeEvent;

class CCalendarBar : public CLumvueDockingControlBar {
public:
    static constexpr int kMinWidth = 190, kMinHeight = 160;
    // The docking kit's resize step.
    static constexpr int kResizeStep = 356;
    // The caption: the calendar, or the calendar updating (the view's message 1025).
    static constexpr unsigned kCaptionText = 986, kUpdatingCaptionText = 989;

    CCalendarBar(wxWindow* parent, IBrowser* frame);
    ~CCalendarBar() override;

    // The view's mode; the year view's while there is no view.
    int GetViewMode() const;
    // Every part of what the view shows; false, the state untouched, while there is no view.
    bool SaveState(CalendarViewState& state) const;
    // The parts the state holds, at once; before the view exists the state waits for it (a later
    // one replaces it). Nothing is browsed: the listing comes back through the view filter.
    void RestoreState(const CalendarViewState& state);
    // The view's selection, as the frame lists it.
    std::vector<CCalendarDateRange> GetSelectedRanges() const;
    bool HasPendingState() const { return m_pending.valid; }
    // Null until the content is made.
    CCalendarView* GetView() const { return m_view; }
    // The view goes while the frame is whole: it writes its settings and leaves the frame's
    // observers as it goes.
    void DestroyContent();
    int GetResizeStep() const { return kResizeStep; }

protected:
    void CreateContent() override;
    // Commands go to the view first.
    bool TryBefore(wxEvent& event) override;

private:
    void OnViewMessage(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShow(wxShowEvent& event);

    IBrowser* m_frame;
    CCalendarView* m_view = nullptr;
    CalendarViewState m_pending;
};
