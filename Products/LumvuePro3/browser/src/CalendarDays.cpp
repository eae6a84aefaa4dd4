/*
 * Turns calendar days into timestamp ranges and back, and decides whether a pick lists its day.
 */
#include "Browser/CalendarDays.h"

namespace {

SYSTEMTIME At(const CalendarDay& day, WORD hour, WORD minute, WORD second, WORD milliseconds) {
    SYSTEMTIME st{};
    st.wYear = WORD(day.year);
    st.wMonth = WORD(day.month);
    st.wDay = WORD(day.day);
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    st.wMilliseconds = milliseconds;
    return st;
}

}  // namespace

CCalendarDateRange DayRange(const CalendarDay& day) {
    CDBTimestamp start, end;
    CCalendarDateRange range;
    // If either end is refused, the range goes back as constructed, never with one end set.
    if (!start.SetSystemTime(At(day, 0, 0, 0, 0)) || !end.SetSystemTime(At(day, 23, 59, 59, 999))) return range;
    range.SetStartDate(start);
    range.SetEndDate(end);
    return range;
}

CalendarDay DayOf(const CDBTimestamp& time) {
    if (time.IsEmpty()) return {};
    const SYSTEMTIME st = time.GetSystemTime();
    return {st.wYear, st.wMonth, st.wDay};
}

// With May 2024 in front, a single click on 2 June answers false and a double click true.
bool PickListsDay(const CalendarDay& inFront, const CalendarDay& picked, bool doubleClick) {
    return doubleClick || (picked.year == inFront.year && picked.month == inFront.month);
}
