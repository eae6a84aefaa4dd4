// The wait of a window test that runs its windows in its own process: the toolkit runs its
// posted events, timers and paints until the state the test checks next holds. A loaded machine
// delays all of them, so a test waits for the state, never for a fixed time alone.
#pragma once

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testing_frame {

// Runs the toolkit's pending events and idle work until `done` answers true, at most `within`;
// `done`'s last answer.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + within;
    for (;;) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs the toolkit for `time` where nothing is to be waited for: a step that must change nothing
// (a check that something did not happen), or the pace of a gesture a person makes.
inline void PumpFor(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

}  // namespace testing_frame
