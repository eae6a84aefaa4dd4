/*
 * Converts between FILETIME ticks of 100 ns, SYSTEMTIME fields, Unix times and the system clock,
 * and supplies local time and tick counts. Calendar work goes through one day number, 0 for
 * 1601-01-01: DaysFromCivil makes it from a date and CivilFromDays undoes it. A FILETIME is split
 * into that day number and the ticks within the day, and put together the same way. Local time is
 * a FILETIME shifted by the zone offset, so the same field conversion serves it. Nothing is cached
 * between calls.
 */
#include "Win/WinTime.h"

#include <ctime>

namespace win {

// H. Hinnant's algorithm, shifted to 1601.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years start in March here: January and February belong to the year before, which puts the
    // leap day at the very end.
    y -= m <= 2;
    // Subtracting 399 turns truncation into floor division: year -1 falls in era -1, and yoe stays
    // within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The days before a month counted from March = 0: April is 1, and (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. 1601-01-01 counts as year 1600: era 4, doe 306, so
    // 584388 + 306 - 719468 = -134774, and the shift below makes it 0.
    const int64_t daysSince1970 = era * 146097 + int64_t(doe) - 719468;
    return daysSince1970 + 134774;  // 1601-01-01 is 134774 days before 1970-01-01
}

void CivilFromDays(int64_t daysSince1601, int& y, unsigned& m, unsigned& d) {
    int64_t z = daysSince1601 - 134774 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096 - 100 + 4
    // - 1 = 145999 gives year 399; without the corrections it would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 10 and 11 counted from March are January and February, and the next line gives them
    // back to the following calendar year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yy + (m <= 2));
}

namespace {

constexpr uint64_t kTicksPerMs = 10000;
constexpr uint64_t kTicksPerDay = 86400ULL * kFileTimeTicksPerSecond;
// 30828-09-14 02:48:05.477 is the last instant a SYSTEMTIME can hold.
constexpr uint64_t kMaxFileTime = 0x7FFFFFFFFFFFFFFFULL;

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 as the length, a caller's check of day against it rejects every day from 1 up.
    if (month < 1 || month > 12) return 0;
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

int DayOfWeek(int year, int month, int day) {
    // 1601-01-01 was a Monday.
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day));
    // The remainder is negative for days before 1601, so 7 is added first. The 1 makes day 0 a
    // Monday, with Sunday as 0.
    return int(((days % 7) + 7 + 1) % 7);
}

FILETIME FileTimeFromUnixNanoseconds(int64_t ns) {
    // Floor division so that times before 1970 round down to their tick.
    int64_t ticks = ns / 100;
    // -150 ns divides to -1 with remainder -50 and becomes tick -2.
    if (ns % 100 < 0) --ticks;
    int64_t total = ticks + int64_t(kFileTimeUnixEpoch);
    // Times before 1601 have no FILETIME and are clamped to 0.
    return U64ToFileTime(total < 0 ? 0 : uint64_t(total));
}

int64_t UnixNanosecondsFromFileTime(const FILETIME& ft) {
    return (int64_t(FileTimeToU64(ft)) - int64_t(kFileTimeUnixEpoch)) * 100;
}

FILETIME FileTimeFromUnixSeconds(int64_t seconds) {
    int64_t total = seconds * int64_t(kFileTimeTicksPerSecond) + int64_t(kFileTimeUnixEpoch);
    return U64ToFileTime(total < 0 ? 0 : uint64_t(total));
}

int64_t UnixSecondsFromFileTime(const FILETIME& ft) {
    int64_t diff = int64_t(FileTimeToU64(ft)) - int64_t(kFileTimeUnixEpoch);
    int64_t s = diff / int64_t(kFileTimeTicksPerSecond);
    // Floor again: one tick before 1970 belongs to second -1, not 0.
    if (diff % int64_t(kFileTimeTicksPerSecond) < 0) --s;
    return s;
}

FILETIME FileTimeFromSystemClock(std::chrono::system_clock::time_point t) {
    return FileTimeFromUnixNanoseconds(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

std::chrono::system_clock::time_point SystemClockFromFileTime(const FILETIME& ft) {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(UnixNanosecondsFromFileTime(ft))));
}

}  // namespace win

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* st) {
    if (!fileTime || !st) return FALSE;
    uint64_t ticks = FileTimeToU64(*fileTime);
    // Past this limit the tick count no longer fits a signed 64-bit value.
    if (ticks > win::kMaxFileTime) return FALSE;
    const int64_t days = int64_t(ticks / win::kTicksPerDay);
    uint64_t rest = ticks % win::kTicksPerDay;
    int y;
    unsigned m, d;
    win::CivilFromDays(days, y, m, d);
    st->wYear = WORD(y);
    st->wMonth = WORD(m);
    st->wDay = WORD(d);
    // The formula of DayOfWeek, without its extra 7, as days can't be negative here.
    st->wDayOfWeek = WORD((days + 1) % 7);
    // Peels off the units from the largest down, each taking its share of rest. Ticks below a
    // millisecond are dropped, so converting back may give a slightly earlier time.
    st->wHour = WORD(rest / (3600 * kFileTimeTicksPerSecond));
    rest %= 3600 * kFileTimeTicksPerSecond;
    st->wMinute = WORD(rest / (60 * kFileTimeTicksPerSecond));
    rest %= 60 * kFileTimeTicksPerSecond;
    st->wSecond = WORD(rest / kFileTimeTicksPerSecond);
    rest %= kFileTimeTicksPerSecond;
    st->wMilliseconds = WORD(rest / win::kTicksPerMs);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime) {
    if (!st || !fileTime) return FALSE;
    // The lower year limit keeps the day number from going negative, which the unsigned arithmetic
    // below depends on.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > win::DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999)
        return FALSE;
    // The day of week is ignored on input, as the system does.
    int64_t days = win::DaysFromCivil(st->wYear, st->wMonth, st->wDay);
    uint64_t ticks = uint64_t(days) * win::kTicksPerDay +
                     (uint64_t(st->wHour) * 3600 + uint64_t(st->wMinute) * 60 + st->wSecond) * kFileTimeTicksPerSecond +
                     uint64_t(st->wMilliseconds) * win::kTicksPerMs;
    if (ticks > win::kMaxFileTime) return FALSE;
    *fileTime = U64ToFileTime(ticks);
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    uint64_t x = FileTimeToU64(*a), y = FileTimeToU64(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
    *fileTime = win::FileTimeFromSystemClock(std::chrono::system_clock::now());
}

void GetSystemTime(SYSTEMTIME* st) {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    FileTimeToSystemTime(&ft, st);
}

namespace {
// Offset of local time from UTC, in seconds, at the given Unix time.
int64_t LocalOffsetSeconds(int64_t unixSeconds) {
    time_t t = time_t(unixSeconds);
    struct tm local {};
    // Without a conversion the offset is 0, so local time then equals UTC.
    if (!localtime_r(&t, &local)) return 0;
    // Seconds east of UTC, daylight saving included: 3600 for UTC+1. Hence it is added to get
    // local time and subtracted to get UTC.
    return local.tm_gmtoff;
}
}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (!utc || !local) return FALSE;
    // Uses the offset in force at that instant, not today's, so a summer time keeps its summer
    // offset when converted in winter.
    int64_t offset = LocalOffsetSeconds(win::UnixSecondsFromFileTime(*utc));
    int64_t ticks = int64_t(FileTimeToU64(*utc)) + offset * int64_t(kFileTimeTicksPerSecond);
    if (ticks < 0) return FALSE;
    *local = U64ToFileTime(uint64_t(ticks));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    if (!local || !utc) return FALSE;
    // The offset is taken at the local reading interpreted as UTC, as the system does (no DST search).
    int64_t offset = LocalOffsetSeconds(win::UnixSecondsFromFileTime(*local));
    int64_t ticks = int64_t(FileTimeToU64(*local)) - offset * int64_t(kFileTimeTicksPerSecond);
    if (ticks < 0) return FALSE;
    *utc = U64ToFileTime(uint64_t(ticks));
    return TRUE;
}

void GetLocalTime(SYSTEMTIME* st) {
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    // Falls back to UTC so that the fields are still filled from a set value.
    if (!FileTimeToLocalFileTime(&utc, &local)) local = utc;
    FileTimeToSystemTime(&local, st);
}

ULONGLONG GetTickCount64() {
    // The steady clock doesn't jump when the system time is set, so differences measure elapsed
    // time; the value itself is no date.
    return ULONGLONG(std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count());
}

// Keeps the low 32 bits and so wraps to 0 about every 49.7 days. Unsigned subtraction still gives
// the right interval across one wrap.
DWORD GetTickCount() { return DWORD(GetTickCount64()); }

std::array<uint8_t, 16> SystemTimeBytes(const SYSTEMTIME& time) {
    // The order is part of the byte format and must match SystemTimeFromBytes; note that the day
    // of week stands before the day.
    const WORD fields[8] = {time.wYear, time.wMonth, time.wDayOfWeek, time.wDay,
                            time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
    std::array<uint8_t, 16> bytes{};
    for (int i = 0; i < 8; ++i) {
        // Low byte first on any host: year 2024 is 0x07E8 and is stored as E8 07.
        bytes[size_t(2 * i)] = uint8_t(fields[i] & 0xFF);
        bytes[size_t(2 * i + 1)] = uint8_t(fields[i] >> 8);
    }
    return bytes;
}

std::optional<SYSTEMTIME> SystemTimeFromBytes(const uint8_t* bytes, size_t size) {
    // Checks the size but not the values: a month of 13 passes here and is refused later by
    // SystemTimeToFileTime.
    if (!bytes || size != 16) return std::nullopt;
    WORD fields[8];
    for (int i = 0; i < 8; ++i) fields[i] = WORD(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    SYSTEMTIME time;
    time.wYear = fields[0];
    time.wMonth = fields[1];
    time.wDayOfWeek = fields[2];
    time.wDay = fields[3];
    time.wHour = fields[4];
    time.wMinute = fields[5];
    time.wSecond = fields[6];
    time.wMilliseconds = fields[7];
    return time;
}
