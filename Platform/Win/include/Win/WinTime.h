// FILETIME <-> SYSTEMTIME <-> Unix time, with the calendar rules of the
// Windows functions of the same names (proleptic Gregorian, years 1601..30827).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "Win/WinTypes.h"

// 100 ns ticks between 1601-01-01 and 1970-01-01.
inline constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
inline constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

constexpr uint64_t FileTimeToU64(const FILETIME& ft) {
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
constexpr FILETIME U64ToFileTime(uint64_t ticks) {
    return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

// Both fail (FALSE) on out-of-range input, as the system functions do.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

// Returns -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

void GetSystemTimeAsFileTime(FILETIME* fileTime);
void GetSystemTime(SYSTEMTIME* systemTime);
void GetLocalTime(SYSTEMTIME* systemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// A SYSTEMTIME as the registry keeps it: eight little-endian 16-bit fields, year first; and
// back (nothing for another size than 16 bytes).
std::array<uint8_t, 16> SystemTimeBytes(const SYSTEMTIME& time);
std::optional<SYSTEMTIME> SystemTimeFromBytes(const uint8_t* bytes, size_t size);

// Milliseconds since an unspecified start, from the steady clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

namespace win {

// Unix time in nanoseconds <-> FILETIME (ticks before 1601 clamp to 0).
FILETIME FileTimeFromUnixNanoseconds(int64_t ns);
int64_t UnixNanosecondsFromFileTime(const FILETIME& ft);

FILETIME FileTimeFromUnixSeconds(int64_t seconds);
int64_t UnixSecondsFromFileTime(const FILETIME& ft);

FILETIME FileTimeFromSystemClock(std::chrono::system_clock::time_point t);
std::chrono::system_clock::time_point SystemClockFromFileTime(const FILETIME& ft);

// Days from 1601-01-01 to a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t daysSince1601, int& year, unsigned& month, unsigned& day);

// Day of week (0 = Sunday) of a Gregorian date.
int DayOfWeek(int year, int month, int day);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace win
