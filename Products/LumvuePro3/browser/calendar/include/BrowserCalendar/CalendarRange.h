// The calendar's selection as a list of closed date-time ranges: the range value, the operations
// on a list of them (containment, subtraction, merging), the hand-over form of the browser frame
// and the Julian day numbers the controls count units and steps with.
//
// The ranges the controls build cover whole units (a day is 00:00:00 to 23:59:59), so that two
// neighbouring units are one second apart and merge.
#pragma once

#include <cstddef>
#include <vector>

#include "Data/DateRange.h"
#include "Foundation/CalDateTime.h"

class CalendarRange {
public:
    CalendarRange() = default;
    CalendarRange(const CalDateTime& start, const CalDateTime& end) : Start(start), End(end) {}

    void Set(const CalDateTime& start, const CalDateTime& end) {
        Start = start;
        End = end;
    }
    // Both ends belong to the range; they may come in either order.
    bool Contains(const CalDateTime& date) const;
    bool ContainsYear(int year) const;

    friend bool operator==(const CalendarRange& a, const CalendarRange& b) {
        return a.Start == b.Start && a.End == b.End;
    }

    CalDateTime Start;
    CalDateTime End;
};

// The selection list with the array operations its callers use. An index outside the list is
// ignored by SetAt and RemoveAt, and InsertAt past the end appends.
class CalendarRangeList {
public:
    CalendarRangeList() = default;
    CalendarRangeList(std::initializer_list<CalendarRange> ranges) : m_ranges(ranges) {}

    int GetSize() const { return int(m_ranges.size()); }
    const CalendarRange& GetAt(int index) const { return m_ranges[size_t(index)]; }
    void SetAt(int index, const CalendarRange& range);
    int Add(const CalendarRange& range);
    void InsertAt(int index, const CalendarRange& range);
    void RemoveAt(int index);
    void RemoveAll() { m_ranges.clear(); }

    const std::vector<CalendarRange>& Ranges() const { return m_ranges; }
    friend bool operator==(const CalendarRangeList&, const CalendarRangeList&) = default;

private:
    std::vector<CalendarRange> m_ranges;
};

bool RangesContainDate(const CalendarRangeList& list, const CalDateTime& date);
bool RangesContainYear(const CalendarRangeList& list, int year);
// Some range has exactly these two ends (in this order).
bool RangesContainRange(const CalendarRangeList& list, const CalendarRange& range);

// Takes [s, e] out of every range of the list. A range that reaches over both ends is split: it
// keeps the part after e and the part before s follows it. Ends compare strictly, so a range
// that ends exactly at s stays whole.
void SubtractRange(CalendarRangeList& list, const CalendarRange& range);
// One pass that joins overlapping ranges and ranges one second apart, keeping the list's order
// (it does not sort). A range grown by the pass may now meet an earlier one: callers run it again
// while the number of ranges falls.
void MergeRanges(CalendarRangeList& list);

// The browser frame's form of a range: the ends as catalog times. A cleared end (day 0) is the
// empty time and back.
CCalendarDateRange ToCalendarDateRange(const CalendarRange& range);
CalendarRange FromCalendarDateRange(const CCalendarDateRange& range);

// The Julian day number of the date (its time ignored) in the proleptic Gregorian calendar, and
// back; the date of a day number has the time 12:00:00.
constexpr int DayNumberOfFields(int year, int month, int day) {
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}
inline int CalDateTimeToDayNumber(const CalDateTime& date) { return DayNumberOfFields(date.year, date.month, date.day); }
void DayNumberToCalDateTime(int number, CalDateTime* out);
