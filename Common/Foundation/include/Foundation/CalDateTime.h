// The calendar's date-time value and time span: the foundation's six-field date value and
// four-field span with operators (conversions to and from SYSTEMTIME and FILETIME are the
// date value's own). There is no validation: a cleared value (all 0, day 0 meaning
// "none") or a month outside 1..12 is carried into range by the arithmetic and never loops.
#pragma once

#include "Foundation/DateTime.h"

class CalTimeSpan : public CTimeSpanValue {
public:
    CalTimeSpan() = default;
    CalTimeSpan(int days, int hours, int minutes, int seconds) : CTimeSpanValue(days, hours, minutes, seconds) {}
};

class CalDateTime : public CDateTimeValue {
public:
    CalDateTime() = default;
    CalDateTime(int year, int month, int day, int hour, int minute, int second)
        : CDateTimeValue(year, month, day, hour, minute, second) {}

    // Carries upwards and borrows downwards through seconds, minutes, hours, days with the real
    // month lengths, months and years; a span with negative fields moves the other way.
    CalDateTime& operator+=(const CalTimeSpan& span);
    CalDateTime& operator-=(const CalTimeSpan& span);
    friend CalDateTime operator+(CalDateTime value, const CalTimeSpan& span) { return value += span; }
    friend CalDateTime operator-(CalDateTime value, const CalTimeSpan& span) { return value -= span; }

    friend bool operator<(const CalDateTime& a, const CalDateTime& b) { return a.IsBefore(b); }
    friend bool operator>(const CalDateTime& a, const CalDateTime& b) { return a.IsAfter(b); }
    friend bool operator<=(const CalDateTime& a, const CalDateTime& b) { return a.IsNotAfter(b); }
    friend bool operator>=(const CalDateTime& a, const CalDateTime& b) { return a.IsNotBefore(b); }
    friend bool operator==(const CalDateTime& a, const CalDateTime& b) { return a.Equals(b); }
    friend bool operator!=(const CalDateTime& a, const CalDateTime& b) { return a.Differs(b); }

    // 28 to 31, -1 for a month outside 1..12.
    static int GetDaysInMonth(int year, int month) { return DaysInMonth(year, month); }
};

static_assert(sizeof(CalDateTime) == 24 && sizeof(CalTimeSpan) == 16, "six and four 32-bit fields");
