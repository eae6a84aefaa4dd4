// The backup reminder's rule over a registry of the test's own, the clock handed in.
#include <gtest/gtest.h>

#include "Foundation/RegistryKey.h"
#include "Maintenance/BackupReminder.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

constexpr wchar_t kKey[] = L"Software\\Lumvue Tests\\Reminder";

SYSTEMTIME At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    SYSTEMTIME time;
    time.wYear = WORD(year);
    time.wMonth = WORD(month);
    time.wDay = WORD(day);
    time.wHour = WORD(hour);
    time.wMinute = WORD(minute);
    time.wSecond = WORD(second);
    return time;
}

class BackupReminder : public ScratchRegistryTest {
protected:
    // A null time or an empty interval leaves that value out of the key, so a test can set up a
    // key that lacks either one.
    void Store(const SYSTEMTIME* last, std::optional<DWORD> interval) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
        if (last) StoreReminderTime(kKey, *last);
        if (interval) key.SetDWORD(kBackupIntervalValue, *interval);
    }
    // Reads the raw value back, so tests can tell a missing time from a changed one. The buffer is
    // larger than the 16 bytes expected; a value of another size is then fetched with its real
    // size and refused by SystemTimeFromBytes.
    std::optional<SYSTEMTIME> Stored() const {
        RegistryKey key;
        if (key.OpenReadKey(HKEY_CURRENT_USER, kKey) != ERROR_SUCCESS) return std::nullopt;
        uint8_t bytes[32];
        DWORD size = sizeof bytes;
        if (key.QueryBinaryValue(kLastBackupValue, bytes, &size) != ERROR_SUCCESS) return std::nullopt;
        return SystemTimeFromBytes(bytes, size);
    }
};

// The stored form: eight little-endian 16-bit fields, the year first.
TEST_F(BackupReminder, TheTimeIsStoredAsSixteenBytes) {
    SYSTEMTIME time = At(2026, 3, 31, 23, 59, 58);
    time.wDayOfWeek = 2;
    time.wMilliseconds = 999;
    const std::array<uint8_t, 16> bytes = SystemTimeBytes(time);
    // The year 2026 is 0x07EA and is stored as EA 07; the 999 milliseconds are 0x03E7, stored as
    // E7 03. The day of the week stands between the month and the day.
    const std::array<uint8_t, 16> expected = {0xEA, 0x07, 3, 0, 2, 0, 31, 0, 23, 0, 59, 0, 58, 0, 0xE7, 0x03};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(SystemTimeFromBytes(bytes.data(), bytes.size()), time);
    EXPECT_FALSE(SystemTimeFromBytes(bytes.data(), 15));
}

TEST_F(BackupReminder, FirstCheckStartsTheClock) {
    const SYSTEMTIME now = At(2026, 1, 20);
    // With no time stored there is nothing to measure from. The check answers no and stores the
    // current time, so the first reminder comes a full interval later.
    EXPECT_FALSE(IsBackupDue(kKey, now));
    EXPECT_EQ(Stored(), now);
    // A value of another size cannot be read: it is replaced the same way.
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Three bytes cannot be a time. The next check starts the clock again a year later instead of
    // failing each time.
    key.SetBinary(kLastBackupValue, "\x01\x02\x03", 3);
    EXPECT_FALSE(IsBackupDue(kKey, At(2027, 1, 20)));
    EXPECT_EQ(Stored(), At(2027, 1, 20));
}

// The intervals, each at its edge; months by the calendar's normalisation.
TEST_F(BackupReminder, IntervalTable) {
    struct Case {
        const char* what;
        SYSTEMTIME last, now;
        std::optional<DWORD> interval;
        bool due;
    };
    // Codes 0 and 1 stand for 7 and 14 days, 2 to 5 for one, two, three and six calendar months,
    // and 6 for 365 days. Reaching the interval exactly counts as due. Months are taken off the
    // current time: 15 January 2026 less three months is 15 October 2025, so a backup of 16
    // October is not yet due. Unknown codes are never due, however old the backup is.
    const Case cases[] = {
        {"6 days 23 hours", At(2026, 1, 1, 0), At(2026, 1, 7, 23), 0, false},
        {"exactly 7 days", At(2026, 1, 1, 0), At(2026, 1, 8, 0), 0, true},
        {"two weeks less a second", At(2026, 1, 1), At(2026, 1, 14, 23, 59, 59), 1, false},
        {"two weeks", At(2026, 1, 1), At(2026, 1, 15), 1, true},
        {"two months under two weeks", At(2025, 11, 20), At(2026, 1, 20), 1, true},
        {"no interval stored: one month", At(2025, 12, 20), At(2026, 1, 20), std::nullopt, true},
        {"one month less a second", At(2025, 12, 20, 12, 0, 1), At(2026, 1, 20), 2, false},
        // 31 March less a month is "31 February": 3 March in 2026, 2 March in the leap year 2028.
        {"31 March against 3 March", At(2026, 3, 3), At(2026, 3, 31), 2, true},
        {"31 March against 3 March and a second", At(2026, 3, 3, 12, 0, 1), At(2026, 3, 31), 2, false},
        {"31 March 2028 against 2 March", At(2028, 3, 2), At(2028, 3, 31), 2, true},
        {"31 March 2028 against 2 March and a second", At(2028, 3, 2, 12, 0, 1), At(2028, 3, 31), 2, false},
        {"two months across the year", At(2025, 11, 15), At(2026, 1, 15), 3, true},
        {"three months less a day", At(2025, 10, 16), At(2026, 1, 15), 4, false},
        {"six months", At(2025, 7, 15), At(2026, 1, 15), 5, true},
        {"365 days less a second", At(2025, 1, 15, 12, 0, 1), At(2026, 1, 15), 6, false},
        {"365 days", At(2025, 1, 15), At(2026, 1, 15), 6, true},
        {"the clock set back", At(2027, 1, 1), At(2026, 1, 15), 0, false},
        {"the same moment", At(2026, 1, 15), At(2026, 1, 15), 0, false},
        {"code 7 is never due", At(2000, 1, 1), At(2026, 1, 15), 7, false},
        {"code 0xFFFFFFFF is never due", At(2000, 1, 1), At(2026, 1, 15), 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        // A new registry replaces the one of the case before. Otherwise the case without an
        // interval would find the previous case's interval still stored.
        registry_.emplace();
        Store(&c.last, c.interval);
        EXPECT_EQ(IsBackupDue(kKey, c.now), c.due) << c.what;
        EXPECT_EQ(Stored(), c.last) << c.what << ": only a missing time is written";
    }
}

TEST_F(BackupReminder, AYearBefore1900CountsAsTimeZero) {
    // Such a year gives 0 and not an error, so a last backup dated 1601 still counts as long past
    // and the yearly interval has elapsed.
    EXPECT_EQ(ReminderCalendarTime(At(1899, 12, 31)), 0);
    EXPECT_TRUE(BackupIntervalElapsed(At(1601, 1, 1), At(2026, 1, 1), 6));
}

// Whatever the user chose, the time of the showing is stored.
TEST_F(BackupReminder, AnswersOfTheDialog) {
    struct Case {
        const char* what;
        int dialogResult, backupNow;
        bool backup, keep;
    };
    // The two numbers act independently: a dialog result of 1 turns the reminder off, and
    // backupNow asks for a backup. Cancel and "OK, later" arrive with the same values and so get
    // the same answer.
    const Case cases[] = {
        {"Cancel", 0, 0, false, true},
        {"OK, later", 0, 0, false, true},
        {"OK, back up now", 0, 1, true, true},
        {"OK, back up now, the reminder off", 1, 1, true, false},
        {"OK, later, the reminder off", 1, 0, false, false},
    };
    int day = 1;
    for (const Case& c : cases) {
        // Each case has a day of its own, so a time left by the case before cannot pass for the
        // one just stored.
        const SYSTEMTIME now = At(2026, 2, day++);
        const BackupReminderAnswer answer = FinishBackupReminder(kKey, now, c.dialogResult, c.backupNow);
        EXPECT_EQ(answer.backupNow, c.backup) << c.what;
        EXPECT_EQ(answer.keepReminder, c.keep) << c.what;
        EXPECT_EQ(Stored(), now) << c.what;
    }
    // The ids do not run in step with the codes: 6 is 6256 and not 6251. A code without a name
    // gives 0.
    EXPECT_EQ(BackupIntervalNameId(0), 6245u);
    EXPECT_EQ(BackupIntervalNameId(6), 6256u);
    EXPECT_EQ(BackupIntervalNameId(7), 0u);
}

// A key that cannot be opened reads as a key without values: the default interval, no time.
TEST_F(BackupReminder, NoKeyPathReadsAsAnEmptyKey) {
    // An empty path does not stop the check: reading falls back to the default interval, and the
    // answer is that no backup is due.
    EXPECT_EQ(ReadBackupInterval(L""), kDefaultBackupInterval);
    EXPECT_FALSE(IsBackupDue(L"", At(2026, 1, 1)));
}

}  // namespace
