// Calendar values without time zones: a point in time as six integer fields
// and a duration in days, hours, minutes and seconds, with carries through the
// Gregorian calendar.
#pragma once

#include <string>

#include "Win/WinTypes.h"

// -1 for a month outside 1..12.
int DaysInMonth(int year, int month);
// 0 Sunday .. 6 Saturday; -1 when the date cannot be converted.
int FirstWeekdayOfMonth(int year, int month);

class CDateTimeValue {
public:
    CDateTimeValue() = default;
    explicit CDateTimeValue(const CDateTimeValue* other);
    CDateTimeValue(int year, int month, int day, int hour, int minute, int second);

    void Set(int year, int month, int day, int hour, int minute, int second);
    CDateTimeValue SetAndCopy(int year, int month, int day, int hour, int minute, int second);
    void SetToNow();

    // Exactly 14 decimal digits, YYYYMMDDhhmmss; false and unchanged otherwise.
    bool ParseCompact(const wchar_t* text);
    std::wstring FormatCompact() const;

    void ToSystemTime(SYSTEMTIME& out) const;
    void SetFromSystemTime(SYSTEMTIME time);
    bool ToFileTime(FILETIME& out) const;
    void SetFromFileTime(FILETIME time);

    bool IsBefore(const CDateTimeValue& other) const { return Compare(other) < 0; }
    bool IsAfter(const CDateTimeValue& other) const { return Compare(other) > 0; }
    bool IsNotAfter(const CDateTimeValue& other) const { return !IsAfter(other); }
    bool IsNotBefore(const CDateTimeValue& other) const { return !IsBefore(other); }
    bool Equals(const CDateTimeValue& other) const { return Compare(other) == 0; }
    bool Differs(const CDateTimeValue& other) const { return !Equals(other); }

    CDateTimeValue Add(int days, int hours, int minutes, int seconds);
    CDateTimeValue Subtract(int days, int hours, int minutes, int seconds);
    CDateTimeValue Plus(int days, int hours, int minutes, int seconds) const;
    CDateTimeValue Minus(int days, int hours, int minutes, int seconds) const;
    void NormalizeUp();
    void NormalizeDown();

    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

private:
    int Compare(const CDateTimeValue& other) const;
};

static_assert(sizeof(CDateTimeValue) == 24, "six 32-bit fields");

class CTimeSpanValue {
public:
    CTimeSpanValue() = default;
    explicit CTimeSpanValue(const CTimeSpanValue* other);
    CTimeSpanValue(int days, int hours, int minutes, int seconds);

    void Set(int days, int hours, int minutes, int seconds);
    CTimeSpanValue SetAndCopy(int days, int hours, int minutes, int seconds);
    CTimeSpanValue Add(int days, int hours, int minutes, int seconds);
    // Borrows through the fields; the days never go below 0.
    CTimeSpanValue Subtract(int days, int hours, int minutes, int seconds);
    CTimeSpanValue Plus(int days, int hours, int minutes, int seconds) const;
    CTimeSpanValue Minus(int days, int hours, int minutes, int seconds) const;
    bool Equals(const CTimeSpanValue& other) const;

    int days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

static_assert(sizeof(CTimeSpanValue) == 16, "four 32-bit fields");
