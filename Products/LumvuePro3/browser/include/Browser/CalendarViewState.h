// What the calendar pane shows, saved and put back: by the mode-return state across a switch to
// another mode, and by the pane itself for a state that comes before its view exists.
#pragma once

#include <vector>

#include "Data/DateRange.h"

// The calendar's views ("CalendarViewMode").
enum : int { kCalendarEventsMode = 0, kCalendarYearMode = 1, kCalendarMonthMode = 2, kCalendarDayMode = 3,
             kCalendarMonthExpandedMode = 4 };

struct CalendarViewState {
    // The parts a state holds.
    enum : int { kSelectionPart = 1, kCollapsedMonthsPart = 2, kModePart = 4, kAllParts = 7 };

    bool valid = false;
    int mode = 0;
    std::vector<CCalendarDateRange> selection;  // the selected ranges, as listed
    std::vector<CDBDate> collapsedMonths;       // the events list's closed month groups
    CDBDate focusedDate;                        // the day in front; empty for none
    int parts = 0;

    // Empties the named parts (the selection goes with the focused date); the state stays valid
    // while a part is left.
    void Clear(int cleared);
    // Nothing held, not valid; or, for a state about to be filled, valid.
    void Reset();
    void Reset(bool stayValid);
};
