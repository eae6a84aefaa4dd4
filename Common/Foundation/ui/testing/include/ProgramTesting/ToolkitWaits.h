// The waits of the window tests that drive windows inside their own process: the toolkit runs
// its events until the state a test checks holds, and a command that needs the toolkit's answers
// while it runs (a drag, a selection request of xclip) runs beside the toolkit's loop.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <wx/app.h>

#include "ProgramTesting/Commands.h"

namespace testing_frame {

// Runs the toolkit's events until `done` holds or `within` has passed (a loaded machine takes its
// time: a test waits for a state, and the limit only ends a wait that would not end); its last
// answer.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Runs the toolkit's events and idle work for `time`.
inline void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(50)) {
    PumpUntil([] { return false; }, time);
}

// What `command` prints, run on a thread of its own while the toolkit's loop goes on (at most
// `within` of the loop; the command is waited for in any case).
inline std::string RunBeside(const std::string& command, std::chrono::milliseconds within = std::chrono::seconds(15)) {
    std::atomic<bool> finished{false};
    std::string out;
    std::thread runner([&] {
        out = testing_program::Output(command);
        finished = true;
    });
    PumpUntil([&] { return finished.load(); }, within);
    runner.join();
    return out;
}

}  // namespace testing_frame
