// When the user is reminded to back up the catalog: the time of the last backup (or of the last
// reminder) against the interval the display options chose. Values under the application key:
// "VykDBWizLastBackup" (16 bytes, the UTC time as eight little-endian 16-bit fields) and
// "BackupTimeInterval" (0 one week, 1 two weeks, 2 one month, 3 two months, 4 three months,
// 5 six months, 6 one year; any other code is never due).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "Win/WinTime.h"
#include "Win/WinTypes.h"

inline constexpr const wchar_t* kLastBackupValue = L"VykDBWizLastBackup";
inline constexpr const wchar_t* kBackupIntervalValue = L"BackupTimeInterval";
// The interval when the value is absent (the display options' own default is 3).
inline constexpr DWORD kDefaultBackupInterval = 2;

// A time's fields read as a local time (mktime, daylight saving found by the calendar), so that
// the stored and the current time are treated alike; a year before 1900 gives 0.
std::time_t ReminderCalendarTime(const SYSTEMTIME& time);

// The rule alone: due when `last` lies an interval or more before `now`.
bool BackupIntervalElapsed(const SYSTEMTIME& last, const SYSTEMTIME& now, DWORD interval);

// The reminder's check over the application key at `now` (UTC). Without a stored time, `now`
// is stored and nothing is due: the first check starts the clock. A key that cannot be opened
// reads as a key without values.
bool IsBackupDue(const std::wstring& keyPath, const SYSTEMTIME& now);
DWORD ReadBackupInterval(const std::wstring& keyPath);
void StoreReminderTime(const std::wstring& keyPath, const SYSTEMTIME& now);

// The name string of an interval code (0 for another code).
unsigned BackupIntervalNameId(DWORD interval);

// What the reminder dialog's answers mean: the dialog's result is 1 when the user switched the
// reminder off and pressed OK; `backupNow` 1 when the user chose to back up now. After every
// showing `now` is stored, so that the next reminder counts from this moment.
struct BackupReminderAnswer {
    bool backupNow = false;
    bool keepReminder = true;
};
BackupReminderAnswer FinishBackupReminder(const std::wstring& keyPath, const SYSTEMTIME& now, int dialogResult,
                                          int backupNow);
