#include "FoundationUI/UiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace UiThreadTest_cpp {
namespace {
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

// A stop releases a worker that waits for the UI thread, so that the UI thread may join it; calls
// after it answer "cancel" at once until the release is reset, and calls of others still run.
TEST(UiThread, AReleaseLetsItsWaitingCallerGo) {
    UiWaitRelease release;
    std::atomic<bool> ran = false, answer = true, other = false;
    std::thread worker([&] { answer = RunOnUiThreadAndWait([&] { ran = true; }, release); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the call is queued, nobody pumps
    release.Release();
    worker.join();
    EXPECT_FALSE(answer);
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(ran) << "a released call never runs";
    std::thread later([&] { answer = RunOnUiThreadAndWait([&] { ran = true; }, release); });
    later.join();
    EXPECT_FALSE(answer) << "answered without a pump";
    std::atomic<bool> done = false;
    std::thread unrelated([&] {
        other = RunOnUiThreadAndWait([] {});
        done = true;
    });
    PumpUntil(done);
    unrelated.join();
    EXPECT_TRUE(other) << "another caller's wait is not released";
    release.Reset();
    done = false;
    std::thread again([&] {
        answer = RunOnUiThreadAndWait([&] { ran = true; }, release);
        done = true;
    });
    PumpUntil(done);
    again.join();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(ran);
}

// A worker queues an event just as the UI thread drops the handler's queue, many times over:
// each time the application lists the handler only with an event to give it.
TEST(UiThread, DroppedQueuesLeaveNoHandlerWithoutEvents) {
    static std::atomic<int> emptyCalls;
    emptyCalls = 0;
    const auto previous = wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString&,
                                                const wxString& message) {
        if (message.Contains("pending events")) ++emptyCalls;
    });
    wxEvtHandler handler;
    handler.Bind(wxEVT_THREAD, [](wxThreadEvent&) {});
    constexpr int kRounds = 20000;
    std::atomic<int> round = 0, queued = 0;
    std::thread worker([&] {
        for (int r = 1; r <= kRounds; ++r) {
            while (round < r) {}
            handler.QueueEvent(new wxThreadEvent());
            queued = r;
        }
    });
    for (int r = 1; r <= kRounds; ++r) {
        round = r;
        DropQueuedEvents(handler);
        while (queued < r) {}
        // Bounded: a handler listed with an empty queue would keep the application's loop going.
        for (int i = 0; i < 4 && wxTheApp->HasPendingEvents(); ++i) handler.ProcessPendingEvents();
    }
    worker.join();
    wxSetAssertHandler(previous);
    EXPECT_EQ(emptyCalls, 0);
    EXPECT_FALSE(wxTheApp->HasPendingEvents());
}

// A frame letting go of its catalog drops what a worker queued to it and to the panes inside it
// (a pane queues its own reloads): dropping the frame's queue alone leaves the pane's, which would
// run after the catalog had closed.
TEST(UiThread, ATreesQueuesGoWithItsWindows) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "queues");
    auto* pane = new wxPanel(frame);
    auto* page = new wxPanel(pane);
    int handled = 0;
    for (wxWindow* window : std::initializer_list<wxWindow*>{frame, pane, page})
        window->Bind(wxEVT_THREAD, [&handled](wxThreadEvent&) { ++handled; });
    const auto queueToAll = [&] {
        std::thread worker([&] {
            for (wxWindow* window : std::initializer_list<wxWindow*>{frame, pane, page})
                wxQueueEvent(window, new wxThreadEvent());
        });
        worker.join();
    };

    queueToAll();
    DropQueuedEvents(*frame);
    for (int i = 0; i < 8 && wxTheApp->HasPendingEvents(); ++i) wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(handled, 2);  // the pane's and its page's

    handled = 0;
    queueToAll();
    DropQueuedEventsOfTree(*frame);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(wxTheApp->HasPendingEvents());
    delete frame;
}

}  // namespace
}  // namespace UiThreadTest_cpp
