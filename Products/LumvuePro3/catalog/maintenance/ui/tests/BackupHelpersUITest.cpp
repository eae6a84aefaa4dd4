// The backup pages' title font, their message pump and dates in the user's locale.
#include "MaintenanceUI/BackupHelpersUI.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>

#include "Maintenance/BackupHelpers.h"
#include "Win/WinTime.h"

namespace BackupHelpersUITest_cpp {
namespace {

TEST(BackupHelpersUI, TitleFont) {
    const wxFont font = MakeTitleFont();
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_FALSE(font.GetFaceName().empty());
}

// The pump runs timers but leaves what a worker posted until the work is done.
TEST(BackupHelpersUI, PumpRunsTimersButNotWorkersPosts) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "backup", wxDefaultPosition, wxSize(300, 200));
    frame->Show();
    bool ticked = false, posted = false;
    wxTimer timer(frame);
    frame->Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ticked = true; });
    frame->Bind(wxEVT_THREAD, [&](wxThreadEvent&) { posted = true; });
    wxQueueEvent(frame, new wxThreadEvent());
    timer.StartOnce(10);
    // Bounded only against a lost timer; the loop waits for the tick itself.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ticked && std::chrono::steady_clock::now() < give_up) PumpDialogMessages(frame);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(posted);
    wxTheApp->Yield(true);
    EXPECT_TRUE(posted);
    frame->Destroy();
    wxTheApp->Yield(true);
}

TEST(BackupHelpersUI, DatesInTheProgramsLocale) {
    SYSTEMTIME time{};
    time.wYear = 2009, time.wMonth = 5, time.wDay = 7, time.wHour = 14, time.wMinute = 3, time.wSecond = 9;
    FILETIME date;
    ASSERT_TRUE(SystemTimeToFileTime(&time, &date));
    InstallBackupDateFormatter();
    EXPECT_EQ(FormatBackupDateTime(date), wxDateTime::GetMonthName(wxDateTime::May).ToStdWstring() + L" 07 2009 14:03:09");
    SetBackupDateFormatter(nullptr);
}

}  // namespace
}  // namespace BackupHelpersUITest_cpp
