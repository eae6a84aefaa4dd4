// Calendar values as dialogs exchange them: `COleDateTime`, a point in days and seconds from
// 30 Dec 1899 with a valid status (years 100 to 9999), and `CTime`, a local time as `time_t`.
#pragma once

#include <cstdint>
#include <ctime>

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1 };

    // 30 Dec 1899 00:00:00, valid.
    COleDateTime() = default;
    // Not valid when a field lies outside its calendar range.
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // Now, in local time.
    static COleDateTime GetCurrentTime();

    DateTimeStatus GetStatus() const { return m_status; }
    bool IsValid() const { return m_status == valid; }
    // Each answers -1 for a value that is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    // Seconds from 30 Dec 1899 00:00:00.
    int64_t Seconds() const { return m_seconds; }

    friend bool operator==(const COleDateTime& a, const COleDateTime& b) {
        return a.m_status == b.m_status && a.m_seconds == b.m_seconds;
    }
    friend bool operator<(const COleDateTime& a, const COleDateTime& b) { return a.m_seconds < b.m_seconds; }
    friend bool operator>(const COleDateTime& a, const COleDateTime& b) { return b < a; }
    friend bool operator<=(const COleDateTime& a, const COleDateTime& b) { return !(b < a); }
    friend bool operator>=(const COleDateTime& a, const COleDateTime& b) { return !(a < b); }

private:
    int Field(int which) const;

    int64_t m_seconds = 0;
    DateTimeStatus m_status = valid;
};

class CTime {
public:
    CTime() = default;
    explicit CTime(time_t time) : m_time(time) {}
    // Local time; not valid (time -1) for a year before 1900, a month outside 1-12, a day outside
    // 1-31, or fields the C library cannot place.
    CTime(int year, int month, int day, int hour, int minute, int second);

    static CTime GetCurrentTime();

    bool IsValid() const { return m_time != time_t(-1); }
    time_t GetTime() const { return m_time; }
    // Local fields; -1 when not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;

    friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }

private:
    bool Local(std::tm* fields) const;

    time_t m_time = 0;
};
