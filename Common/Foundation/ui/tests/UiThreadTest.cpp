#include "FoundationUI/UiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <wx/app.h>

namespace {

// Pumps the UI thread's queued calls until `done`.
void PumpUntil(const std::atomic<bool>& done) {
    for (int i = 0; i < 2000 && !done; ++i) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST(UiThread, WorkRunsOnTheUiThreadAndTheCallerWaits) {
    std::atomic<bool> done = false, ranOnMain = false, answer = false;
    std::thread worker([&] {
        answer = RunOnUiThreadAndWait([&] { ranOnMain = wxThread::IsMain(); });
        done = true;
    });
    PumpUntil(done);
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(ranOnMain);
    bool direct = false;
    EXPECT_TRUE(RunOnUiThreadAndWait([&] { direct = true; }));  // on the UI thread: at once
    EXPECT_TRUE(direct);
}

TEST(UiThread, ShutDownCancelsWaitingAndLaterCalls) {
    std::atomic<bool> done = false, ran = false, answer = true;
    std::thread worker([&] {
        answer = RunOnUiThreadAndWait([&] { ran = true; });
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the call is queued, nobody pumps
    SetUiThreadShuttingDown(true);
    worker.join();
    EXPECT_FALSE(answer);
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(ran) << "a cancelled call never runs";
    EXPECT_FALSE(RunOnUiThreadAndWait([&] { ran = true; }));
    EXPECT_FALSE(ran);
    SetUiThreadShuttingDown(false);
}
