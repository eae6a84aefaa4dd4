/*
 * Turns calendar fields into stored times and back for two classes. COleDateTime keeps signed
 * seconds from midnight of 30 Dec 1899 and does its own calendar arithmetic through the day
 * numbers of WinTime, with no time zone involved. CTime keeps a time_t and leaves the calendar to
 * the C library, so its fields are local time. The two meet in COleDateTime::GetCurrentTime, which
 * copies the local fields of a CTime. Getters convert anew on every call and give -1 when there is
 * no valid time.
 */
#include "Win/OleDateTime.h"

#include "Win/WinTime.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 30 Dec 1899 counted from 1 Jan 1601 (a function, so that values built during static
// initialisation elsewhere see it).
int64_t EpochDays() {
    static const int64_t days = win::DaysFromCivil(1899, 12, 30);
    return days;
}

enum { kYear, kMonth, kDay, kHour, kMinute, kSecond };

}  // namespace

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > win::DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_status = invalid;
        return;
    }
    // 31 Dec 1899 06:00 is day 1, so it is stored as 86400 + 21600 = 108000.
    const int64_t days = win::DaysFromCivil(year, unsigned(month), unsigned(day)) - EpochDays();
    m_seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

COleDateTime COleDateTime::GetCurrentTime() {
    // One sample serves all six fields; sampling per field could mix two instants around midnight.
    const CTime now = CTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(),
                        now.GetSecond());
}

int COleDateTime::Field(int which) const {
    if (m_status != valid)
        return -1;
    // Floor division: times before the epoch still count their day from midnight.
    int64_t days = m_seconds / kSecondsPerDay;
    int64_t rest = m_seconds % kSecondsPerDay;
    // 29 Dec 1899 18:00 is stored as -21600: division gives day 0 and rest -21600, corrected to
    // day -1 and rest 64800, which is 18 hours.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    int year = 0;
    unsigned month = 0, day = 0;
    win::CivilFromDays(days + EpochDays(), year, month, day);
    switch (which) {
    case kYear: return year;
    case kMonth: return int(month);
    case kDay: return int(day);
    case kHour: return int(rest / 3600);
    case kMinute: return int(rest / 60 % 60);
    default: return int(rest % 60);
    }
}

int COleDateTime::GetYear() const { return Field(kYear); }
int COleDateTime::GetMonth() const { return Field(kMonth); }
int COleDateTime::GetDay() const { return Field(kDay); }
int COleDateTime::GetHour() const { return Field(kHour); }
int COleDateTime::GetMinute() const { return Field(kMinute); }
int COleDateTime::GetSecond() const { return Field(kSecond); }

CTime::CTime(int year, int month, int day, int hour, int minute, int second) : m_time(-1) {
    // Upper limits of the time fields and short months are left to mktime, which carries them
    // over: 31 April becomes 1 May.
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || minute < 0 || second < 0)
        return;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value makes mktime find out itself whether daylight saving time applies on that
    // date.
    fields.tm_isdst = -1;
    m_time = mktime(&fields);
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

bool CTime::Local(std::tm* fields) const { return IsValid() && localtime_r(&m_time, fields) != nullptr; }

int CTime::GetYear() const {
    std::tm f{};
    return Local(&f) ? f.tm_year + 1900 : -1;
}
int CTime::GetMonth() const {
    std::tm f{};
    return Local(&f) ? f.tm_mon + 1 : -1;
}
int CTime::GetDay() const {
    std::tm f{};
    return Local(&f) ? f.tm_mday : -1;
}
int CTime::GetHour() const {
    std::tm f{};
    return Local(&f) ? f.tm_hour : -1;
}
int CTime::GetMinute() const {
    std::tm f{};
    return Local(&f) ? f.tm_min : -1;
}
int CTime::GetSecond() const {
    std::tm f{};
    return Local(&f) ? f.tm_sec : -1;
}
