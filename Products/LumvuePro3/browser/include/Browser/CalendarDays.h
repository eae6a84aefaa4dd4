// The calendar pane's days as the catalog sees them: a picked day is the date range from its
// midnight to its last millisecond.
#pragma once

#include <vector>

#include "Data/DateRange.h"

struct CalendarDay {
    int year = 0, month = 0, day = 0;  // month 1 to 12
    bool operator==(const CalendarDay&) const = default;
};

// The whole day; an impossible day gives an empty range.
CCalendarDateRange DayRange(const CalendarDay& day);
// The day a time falls on; all zero for the empty time.
CalendarDay DayOf(const CDBTimestamp& time);

// A day picked on the calendar is listed unless the pick only turned the page: the calendar
// reports the arrows, and a click on a day of the month before or after, as a pick in the new
// month; a double click lists its day wherever it is.
bool PickListsDay(const CalendarDay& inFront, const CalendarDay& picked, bool doubleClick);
