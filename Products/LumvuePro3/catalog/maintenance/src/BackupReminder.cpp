/*
 * Decides when to remind the user of a backup, from a last time and an interval code kept in the
 * registry. IsBackupDue reads both and leaves the comparison to BackupIntervalElapsed;
 * FinishBackupReminder restarts the interval once the dialog has been answered. Times are local
 * calendar fields, turned into seconds by mktime.
 */
#include "Maintenance/BackupReminder.h"

#include "Foundation/RegistryKey.h"

namespace {

// The months codes 2 to 5 go back by.
constexpr int kIntervalMonths[] = {1, 2, 3, 6};
// The seconds of codes 0, 1 and 6.
constexpr std::time_t kWeek = 604800, kTwoWeeks = 1209600, kYear = 31536000;

// Indexed by the interval code, 0 to 6.
constexpr unsigned kIntervalNames[] = {6245, 6247, 6249, 6251, 6252, 6254, 6256};

std::tm LocalFields(const SYSTEMTIME& time) {
    std::tm fields{};
    fields.tm_year = int(time.wYear) - 1900;
    fields.tm_mon = int(time.wMonth) - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    // Lets mktime find out whether daylight saving time applied on that date.
    fields.tm_isdst = -1;
    return fields;
}

}  // namespace

std::time_t ReminderCalendarTime(const SYSTEMTIME& time) {
    // A year before 1900, such as in an all-zero time, counts as 0 and so as long ago.
    if (time.wYear < 1900) return 0;
    std::tm fields = LocalFields(time);
    return std::mktime(&fields);
}

bool BackupIntervalElapsed(const SYSTEMTIME& lastTime, const SYSTEMTIME& nowTime, DWORD interval) {
    const std::time_t now = ReminderCalendarTime(nowTime), last = ReminderCalendarTime(lastTime);
    if (last >= now) return false;  // the clock was set back
    const std::time_t elapsed = now - last;
    switch (interval) {
    case 0: return elapsed >= kWeek;
    case 1: return elapsed >= kTwoWeeks;
    case 6: return elapsed >= kYear;
    case 2: case 3: case 4: case 5: {
        // The calendar's normalisation: 31 March less a month is "31 February", early March.
        std::tm back = LocalFields(nowTime);
        // 15 February 2024 with code 5 goes back six months: month 1 - 6 = -5 becomes 7 of the
        // year before, 15 August 2023. The time of day is kept, and a backup at exactly that
        // moment is already due.
        back.tm_mon -= kIntervalMonths[interval - 2];
        if (back.tm_mon < 0) {
            back.tm_mon += 12;
            back.tm_year -= 1;
        }
        return last <= std::mktime(&back);
    }
    default: return false;
    }
}

// An empty path or a key that can't be opened gives the default interval.
DWORD ReadBackupInterval(const std::wstring& keyPath) {
    RegistryKey key;
    if (keyPath.empty() || key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS)
        return kDefaultBackupInterval;
    return key.GetDWORD(kBackupIntervalValue, kDefaultBackupInterval);
}

void StoreReminderTime(const std::wstring& keyPath, const SYSTEMTIME& now) {
    RegistryKey key;
    if (keyPath.empty() || key.Open(HKEY_CURRENT_USER, keyPath.c_str()) != ERROR_SUCCESS) return;
    const std::array<uint8_t, 16> bytes = SystemTimeBytes(now);
    key.SetBinary(kLastBackupValue, bytes.data(), DWORD(bytes.size()));
}

// Not a pure query: without a stored time it stores now and answers false, so the first interval
// runs from the first check.
bool IsBackupDue(const std::wstring& keyPath, const SYSTEMTIME& now) {
    std::optional<SYSTEMTIME> last;
    {
        // The block ends this key's life before StoreReminderTime opens the same path for writing.
        RegistryKey key;
        if (!keyPath.empty() && key.OpenReadKey(HKEY_CURRENT_USER, keyPath.c_str()) == ERROR_SUCCESS) {
            uint8_t bytes[16];
            DWORD size = sizeof bytes;
            if (key.QueryBinaryValue(kLastBackupValue, bytes, &size) == ERROR_SUCCESS) last = SystemTimeFromBytes(bytes, size);
        }
    }
    if (!last) {
        StoreReminderTime(keyPath, now);
        return false;
    }
    return BackupIntervalElapsed(*last, now, ReadBackupInterval(keyPath));
}

unsigned BackupIntervalNameId(DWORD interval) {
    // An unknown code gives 0 and never reads past the table.
    return interval < std::size(kIntervalNames) ? kIntervalNames[interval] : 0;
}

BackupReminderAnswer FinishBackupReminder(const std::wstring& keyPath, const SYSTEMTIME& now, int dialogResult,
                                          int backupNow) {
    // Stored whatever the answer was, so declining also puts off the next reminder by a whole
    // interval.
    StoreReminderTime(keyPath, now);
    return {backupNow == 1, dialogResult != 1};
}
