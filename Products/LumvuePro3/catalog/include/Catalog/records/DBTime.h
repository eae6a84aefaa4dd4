// The catalog's time values: one FILETIME (100 ns units since 1601, UTC) compared at
// millisecond resolution, and its day-truncated form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Win/WinTypes.h"

class CDBTimestamp {
public:
    static constexpr uint64_t kTicksPerMillisecond = 10000;
    static constexpr uint64_t kTicksPerDay = 864000000000ULL;

    CDBTimestamp() = default;
    explicit CDBTimestamp(const FILETIME& ft) { Set(ft); }
    explicit CDBTimestamp(const SYSTEMTIME& st) { SetSystemTime(st); }

    // -1, 0 or 1; everything below the millisecond is ignored.
    int Compare(const CDBTimestamp& other) const;
    bool IsEmpty() const { return m_value / kTicksPerMillisecond == 0; }
    void Clear() { m_value = 0; }
    void SetToNow();
    void AddDays(uint32_t days) { m_value += uint64_t(days) * kTicksPerDay; }
    void SubtractDays(uint32_t days) { m_value -= uint64_t(days) * kTicksPerDay; }

    void Set(const FILETIME& ft);
    FILETIME GetFileTime() const;
    uint64_t GetValue() const { return m_value; }
    void SetValue(uint64_t value) { m_value = value; }
    // An all-zero SYSTEMTIME is the value 0 and back. False, unchanged, when the fields
    // do not form a calendar time.
    bool SetSystemTime(const SYSTEMTIME& st);
    SYSTEMTIME GetSystemTime() const;

    // "YYYYMMDD hh:mm:ss.mmm" and "YYYYMMDD"; the value 0 gives all-zero fields.
    std::string FormatDateTime() const;
    std::string FormatDate() const;
    // Reads the fixed columns of FormatDateTime. A text too short to hold them, or
    // columns that do not form a calendar time, fail and leave the value unchanged;
    // all-zero columns give 0.
    bool ParseDateTime(std::wstring_view text);

    friend bool operator==(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) != 0; }
    friend bool operator<(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CDBTimestamp& a, const CDBTimestamp& b) { return a.Compare(b) >= 0; }

protected:
    uint64_t m_value = 0;
};

// A calendar day: every way of setting it truncates to the start of the day.
class CDBDate : public CDBTimestamp {
public:
    CDBDate() = default;
    explicit CDBDate(const FILETIME& ft) { Set(ft); }
    explicit CDBDate(const SYSTEMTIME& st) { SetSystemTime(st); }
    explicit CDBDate(const CDBTimestamp& t) { *this = t; }

    CDBDate& operator=(const CDBTimestamp& t) {
        m_value = Truncate(t.GetValue());
        return *this;
    }
    void Set(const FILETIME& ft);
    bool SetSystemTime(const SYSTEMTIME& st);
    void SetValue(uint64_t value) { m_value = Truncate(value); }
    // Reads "YYYYMMDD" from the columns 0-7; fails, unchanged, like ParseDateTime.
    bool SetFromText(std::wstring_view text);
    bool ParseDateTime(std::wstring_view text);
    bool IsSameDay(const CDBTimestamp& t) const { return CDBDate(t) == *this; }

private:
    // FILETIME counts from a midnight, so the start of a day is a whole multiple of it.
    static uint64_t Truncate(uint64_t value) { return value - value % kTicksPerDay; }
};

static_assert(sizeof(CDBTimestamp) == 8 && sizeof(CDBDate) == 8);
