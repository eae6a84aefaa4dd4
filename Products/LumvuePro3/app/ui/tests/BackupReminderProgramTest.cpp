// The backup reminder of the started program: with the last backup two months back and a reminder
// every two weeks the start shows it (light and dark scheme, shot); "Remind me later" stores the
// time of the showing, so the next start shows none; "Back up now" opens the backup wizard; with
// "ShowBackupReminder" off nothing shows and the stored time stays.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "LumvueProgramTest.h"
#include "Maintenance/BackupReminder.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace BackupReminderProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// The UTC time `days` ago as the reminder stores it.
SYSTEMTIME DaysAgo(int days) {
    // A day is taken as 86400 seconds, so DaysAgo(61) lies 5,270,400 seconds back and DaysAgo(0)
    // is the present moment.
    const std::time_t then = std::time(nullptr) - std::time_t(days) * 86400;
    std::tm fields{};
    gmtime_r(&then, &fields);
    SYSTEMTIME time;
    // The C fields count years from 1900 and months from 0, while SYSTEMTIME holds the full year
    // and months from 1: tm_year 125 with tm_mon 0 becomes 2025 and 1.
    time.wYear = WORD(fields.tm_year + 1900);
    time.wMonth = WORD(fields.tm_mon + 1);
    time.wDay = WORD(fields.tm_mday);
    time.wHour = WORD(fields.tm_hour);
    time.wMinute = WORD(fields.tm_min);
    time.wSecond = WORD(fields.tm_sec);
    return time;
}

// The parameter is the ColorScheme value that StartChecked stores before a start.
class BackupReminderProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    BackupReminderProgramTest() : LumvueProgramTest("backup-reminder") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreNotFirstRun();
        StoreUserDword(kAppKey, kBackupIntervalValue, 1);  // two weeks
        // 61 days is well past the 14-day interval, so a reminder is due in every test until
        // something stores a newer time.
        StoreLastBackup(DaysAgo(61));
        const fs::path pictures = root_ / "home/Pictures";
        fs::create_directories(pictures);
        Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    }
    // The first run has no reminder: this start is a later one.
    static void StoreNotFirstRun() {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        static const wchar_t kOne[] = L"1";
        RegSetValueExW(key, L"UserRun", 0, REG_SZ, reinterpret_cast<const BYTE*>(kOne), sizeof kOne);
        RegCloseKey(key);
        // Done after the write and before the program starts, so that this process does not keep
        // its hives open while the other one uses the same registry.
        registry::CloseHives();
    }
    static void StoreLastBackup(const SYSTEMTIME& time) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto bytes = SystemTimeBytes(time);
        RegSetValueExW(key, kLastBackupValue, 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    // Gives nullopt when the key or the value cannot be read. The hives are closed first so that
    // the read does not rest on what this process loaded before the program ran.
    static std::optional<SYSTEMTIME> LastBackup() {
        registry::CloseHives();
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
        uint8_t bytes[16];
        // Goes in as the buffer's capacity and comes back as the number of bytes read; a value
        // longer than 16 bytes makes the query fail, which ends in nullopt.
        DWORD size = sizeof bytes;
        const LONG read = RegQueryValueExW(key, kLastBackupValue, nullptr, nullptr, bytes, &size);
        RegCloseKey(key);
        registry::CloseHives();
        if (read != ERROR_SUCCESS) return std::nullopt;
        return SystemTimeFromBytes(bytes, size);
    }
    // Starts the program; the start-up checks' event, or empty (the failure added).
    std::string StartChecked(const fs::path& log, pid_t& pid, std::string& frame) {
        StoreUserDword(kAppKey, L"ColorScheme", DWORD(GetParam()));
        // The mark precedes the start, so the waits below and a test's later look at Since() do
        // not meet events of an earlier start.
        Events().Mark();
        pid = Start({}, log);
        frame = FindFrame(pid);
        const std::string checks = WaitForEvent("startup checks");
        // ADD_FAILURE rather than ASSERT, which needs a function returning void; the test
        // therefore goes on and judges the returned event itself.
        if (frame.empty() || checks.empty()) ADD_FAILURE() << Events().Since() << ReadFile(log);
        return checks;
    }
    // The reminder shown and ready for input: its window, and the places of its controls in `shown`.
    std::string Reminder(pid_t pid, std::string& shown) {
        // The event comes first because it carries the controls' coordinates; without it no window
        // is looked for.
        shown = WaitForEvent("backup reminder shown");
        return shown.empty() ? std::string() : FindWindow(pid, "^Backup$");
    }
    // The event names coordinates by control: key "later" reads "laterx" and "latery".
    static wxPoint Place(const std::string& shown, const std::string& key) {
        return wxPoint(EventNumber(shown, key + "x"), EventNumber(shown, key + "y"));
    }
    // A failed ASSERT in here leaves this helper, not the test that called it. Waiting for the
    // exit also means the program is done with the registry before the test reads it or starts the
    // next run.
    void Quit(const std::string& frame, pid_t pid, const fs::path& log) {
        ASSERT_TRUE(CloseWindow(frame));
        ASSERT_EQ(Wait(pid), 0) << ReadFile(log);
    }
};

TEST_P(BackupReminderProgramTest, LaterStoresTheTimeAndTheNextStartShowsNone) {
    const fs::path log = root_ / "later.log";
    pid_t pid = 0;
    std::string frame;
    const std::string checks = StartChecked(log, pid, frame);
    ASSERT_NE(checks.find("\"backupReminder\":1"), std::string::npos) << checks;
    std::string shown;
    const std::string reminder = Reminder(pid, shown);
    ASSERT_FALSE(reminder.empty()) << Events().Since() << ReadFile(log);
    SettledShot(reminder);
    // The time limit keeps a stuck capture from holding up the test. Scheme 0 gives
    // backup-reminder.png, scheme 2 backup-reminder-dark.png, so the two runs do not overwrite
    // each other.
    Output("timeout 10 import -window " + reminder + " " +
           (fs::current_path() / ("backup-reminder" + std::string(GetParam() ? "-dark" : "") + ".png")).string());
    // The reminder opens on the other choice, so "later" has to be picked before OK confirms it.
    ClickFromOutside(reminder, Place(shown, "later"));
    ASSERT_FALSE(WaitForEvent("backup reminder choice", {"\"now\":0"}).empty()) << Events().Since();
    ClickFromOutside(reminder, Place(shown, "ok"));
    ASSERT_FALSE(WaitForEvent("backup reminder", {"\"backupNow\":0", "\"keep\":1"}).empty()) << Events().Since();
    ASSERT_TRUE(WaitForWindowGone(pid, "^Backup$"));
    Quit(frame, pid, log);
    // The showing's time is the last one now: the next start finds nothing due.
    const std::optional<SYSTEMTIME> stored = LastBackup();
    ASSERT_TRUE(stored);
    // The arguments are last backup, present time and interval. From the stored time to now less
    // than two weeks have passed; from the seeded time to the stored one more than two weeks have,
    // so the stored time is a new one.
    EXPECT_FALSE(BackupIntervalElapsed(*stored, DaysAgo(0), 1));
    EXPECT_TRUE(BackupIntervalElapsed(DaysAgo(61), *stored, 1));

    const std::string again = StartChecked(root_ / "again.log", pid, frame);
    EXPECT_NE(again.find("\"backupDue\":0"), std::string::npos) << again;
    EXPECT_NE(again.find("\"backupReminder\":0"), std::string::npos) << again;
    Quit(frame, pid, root_ / "again.log");
    // StartChecked marked the events anew, so the reminder of the first start is not found here.
    // The program has ended by now, so a late reminder would be seen too.
    EXPECT_EQ(Events().Since().find("backup reminder shown"), std::string::npos);
}

TEST_P(BackupReminderProgramTest, BackUpNowOpensTheBackupWizard) {
    const fs::path log = root_ / "now.log";
    pid_t pid = 0;
    std::string frame;
    ASSERT_FALSE(StartChecked(log, pid, frame).empty());
    std::string shown;
    const std::string reminder = Reminder(pid, shown);
    ASSERT_FALSE(reminder.empty()) << Events().Since() << ReadFile(log);
    // "Back up now" is the choice the reminder starts with.
    ClickFromOutside(reminder, Place(shown, "ok"));
    ASSERT_FALSE(WaitForEvent("backup reminder", {"\"backupNow\":1", "\"keep\":1"}).empty()) << Events().Since();
    // The wizard has the same title as the reminder, so its page event is awaited before the
    // window is looked up by that title.
    ASSERT_FALSE(WaitForEvent("backup wizard page", {"\"page\":6015"}).empty()) << Events().Since() << ReadFile(log);
    const std::string wizard = FindWindow(pid, "^Backup$");
    ASSERT_FALSE(wizard.empty());
    ASSERT_TRUE(CloseWindow(wizard));
    // Closing the wizard ends it with no backup done, and the main window is closed after that.
    ASSERT_FALSE(WaitForEvent("backup", {"\"done\":0"}).empty()) << Events().Since();
    Quit(frame, pid, log);
}

TEST_P(BackupReminderProgramTest, WithTheReminderOffNothingShows) {
    // The seeded backup stays 61 days old, so the interval alone would still call for a reminder
    // and this switch is what holds it back.
    StoreUserDword(kAppKey, L"ShowBackupReminder", 0);
    const std::optional<SYSTEMTIME> before = LastBackup();
    const fs::path log = root_ / "off.log";
    pid_t pid = 0;
    std::string frame;
    const std::string checks = StartChecked(log, pid, frame);
    EXPECT_NE(checks.find("\"backupReminder\":0"), std::string::npos) << checks;
    Quit(frame, pid, log);
    EXPECT_EQ(Events().Since().find("backup reminder shown"), std::string::npos);
    EXPECT_EQ(LastBackup(), before) << "the reminder was not asked";
}

// 0 is the light scheme and 2 the dark one; the names end up in the test names, as in
// Schemes/BackupReminderProgramTest.WithTheReminderOffNothingShows/dark.
INSTANTIATE_TEST_SUITE_P(Schemes, BackupReminderProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace BackupReminderProgramTest_cpp
