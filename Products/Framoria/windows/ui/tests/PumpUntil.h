// The window tests' wait: the toolkit runs its events until the state checked holds.
#pragma once

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <thread>

namespace framoria_testing {

// Runs the toolkit's pending events and idle work for about `time`.
inline void Pump(std::chrono::milliseconds time = std::chrono::milliseconds(50)) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Pumps the toolkit until `done`, at most `within`.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace framoria_testing
