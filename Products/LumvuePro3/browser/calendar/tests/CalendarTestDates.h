// Dates, whole-day ranges and a readable form of a selection for the calendar's tests.
#pragma once

#include <cstdio>
#include <string>

#include "BrowserCalendar/CalendarRange.h"

namespace calendar_test {

inline CalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return CalDateTime(year, month, day, hour, minute, second);
}
// Whole days, as the controls build them.
inline CalendarRange Days(int year, int month, int firstDay, int lastDay) {
    return {At(year, month, firstDay), At(year, month, lastDay, 23, 59, 59)};
}

inline std::string Text(const CalDateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buffer;
}

inline std::string Text(const CalendarRangeList& list) {
    std::string out;
    for (const CalendarRange& r : list.Ranges()) out += "[" + Text(r.Start) + ".." + Text(r.End) + "]";
    return out;
}

}  // namespace calendar_test
